#include "desk/store/frmMainGroupProperty.h"

#include "common/DbConnections.h"
#include "common/LanguageTexts.h"
#include "desk/store/StoreRepository.h"

#include <QLineEdit>

namespace zd::desk {

frmMainGroupProperty::frmMainGroupProperty(PropertyContext context, QWidget* parent)
    : PropertyDialog(PropertyLevel::MainGroup, std::move(context), 3, parent)
{
}

void frmMainGroupProperty::load()
{
    m_loaded = true;
    if (m_bAddNew) {
        const int proposed = m_ctx.db.FindMinUnusedID(QStringLiteral("MG"), QStringLiteral("MG_No"));
        openNew(proposed > 0 ? QString::number(proposed) : QString(),
                text(QStringLiteral("frmMain"), QStringLiteral("DefaultMainGroup")));
        return;
    }
    openExisting(m_store.read(PropertyLevel::MainGroup, m_iOldID),
                 m_iOldID == StoreRepository::kDefaultMainGroup);
    m_txtNumber->setText(QString::number(m_iOldID));
}

int frmMainGroupProperty::exec()
{
    if (!m_loaded)
        load();
    return PropertyDialog::exec();
}

std::optional<PropertyRow> frmMainGroupProperty::reloadRow()
{
    return m_store.read(PropertyLevel::MainGroup, m_iOldID);
}

void frmMainGroupProperty::onOK()
{
    if (!checkInput())
        return;
    const int number = PropertyRules::typedNumber(m_txtNumber->text());
    const auto result =
        m_store.saveMainGroup(m_bAddNew, m_iOldID, m_iDeptID, number, m_txtName->text(), collectDefaults());
    if (!handleSaveResult(result, QStringLiteral("msgMGExist"), QStringLiteral("msgMGInUse")))
        return;
    m_bCancel = false;
    m_iOldID = number;
    if (m_ctx.LoadMGProperties)
        m_ctx.LoadMGProperties();
    accept();
}

} // namespace zd::desk
