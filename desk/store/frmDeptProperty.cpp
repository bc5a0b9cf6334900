#include "desk/store/frmDeptProperty.h"

#include "common/DbConnections.h"
#include "common/LanguageTexts.h"
#include "desk/store/StoreRepository.h"

#include <QLineEdit>

namespace zd::desk {

frmDeptProperty::frmDeptProperty(PropertyContext context, QWidget* parent)
    : PropertyDialog(PropertyLevel::Dept, std::move(context), 2, parent)
{
}

void frmDeptProperty::load()
{
    m_loaded = true;
    if (m_bAddNew) {
        const int proposed = m_ctx.db.FindMinUnusedID(QStringLiteral("DEPT"), QStringLiteral("DP_No"));
        openNew(proposed > 0 ? QString::number(proposed) : QString(),
                text(QStringLiteral("frmMain"), QStringLiteral("DefaultDept")));
        return;
    }
    openExisting(m_store.read(PropertyLevel::Dept, m_iOldID), m_iOldID == StoreRepository::kDefaultDept);
    m_txtNumber->setText(QString::number(m_iOldID));
}

int frmDeptProperty::exec()
{
    if (!m_loaded)
        load();
    return PropertyDialog::exec();
}

std::optional<PropertyRow> frmDeptProperty::reloadRow()
{
    return m_store.read(PropertyLevel::Dept, m_iOldID);
}

void frmDeptProperty::onOK()
{
    if (!checkInput())
        return;
    const int number = PropertyRules::typedNumber(m_txtNumber->text());
    const auto result = m_store.saveDept(m_bAddNew, m_iOldID, m_iStoreID, number, m_txtName->text(),
                                         collectDefaults(), !m_ctx.useMainGroup,
                                         text(QStringLiteral("frmMain"), QStringLiteral("DefaultMainGroup")));
    if (!handleSaveResult(result, QStringLiteral("msgDeptExist"), QStringLiteral("msgDeptInUse")))
        return;
    m_bCancel = false;
    m_iOldID = number;
    if (m_ctx.LoadMGProperties)
        m_ctx.LoadMGProperties();
    accept();
}

} // namespace zd::desk
