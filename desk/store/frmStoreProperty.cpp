#include "desk/store/frmStoreProperty.h"

#include <QLineEdit>

namespace zd::desk {

frmStoreProperty::frmStoreProperty(PropertyContext context, QWidget* parent)
    : PropertyDialog(PropertyLevel::Store, std::move(context), 5, parent)
{
}

void frmStoreProperty::openRow()
{
    openExisting(m_store.read(PropertyLevel::Store), false);
    m_txtNumber->setText(PropertyStore::readStoreId(m_ctx.iniPath));
}

std::optional<PropertyRow> frmStoreProperty::reloadRow()
{
    return m_store.read(PropertyLevel::Store);
}

void frmStoreProperty::onOK()
{
    if (!checkInput())
        return;
    if (!handleSaveResult(m_store.saveStore(m_txtName->text(), collectDefaults()), QString(), QString()))
        return;
    m_bCancel = false;
    // The row is saved; a settings file that cannot be written is reported
    // and the dialog closes as saved.
    PropertyStore::writeStoreId(m_ctx.iniPath, m_txtNumber->text(), m_ctx.reporter);
    accept();
}

} // namespace zd::desk
