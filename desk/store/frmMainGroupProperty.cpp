/*
 * Binds the shared numbered dialog to the main group level and hands the typed row to
 * saveMainGroup.
 */
#include "desk/store/frmMainGroupProperty.h"

#include "desk/store/StoreRepository.h"

#include <QLineEdit>

namespace zd::desk {

frmMainGroupProperty::frmMainGroupProperty(PropertyContext context, QWidget* parent)
    : NumberedPropertyDialog(PropertyLevel::MainGroup,
                             {QStringLiteral("MG"), QStringLiteral("MG_No"), QStringLiteral("DefaultMainGroup"),
                              StoreRepository::kDefaultMainGroup, QStringLiteral("msgMGExist"),
                              QStringLiteral("msgMGInUse")},
                             std::move(context), 3, parent)
{
}

PropertyStore::SaveResult frmMainGroupProperty::save(int number)
{
    // Old number and department both go along in either mode; m_bAddNew tells an insert from an
    // edit.
    return m_store.saveMainGroup(m_bAddNew, m_iOldID, m_iDeptID, number, m_txtName->text(), collectDefaults());
}

} // namespace zd::desk
