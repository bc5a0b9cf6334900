/*
 * Binds the shared numbered dialog to the department level and passes what was typed on to the
 * store in a single saveDept call.
 */
#include "desk/store/frmDeptProperty.h"

#include "desk/store/StoreRepository.h"

#include <QLineEdit>

namespace zd::desk {

frmDeptProperty::frmDeptProperty(PropertyContext context, QWidget* parent)
    : NumberedPropertyDialog(PropertyLevel::Dept,
                             {QStringLiteral("DEPT"), QStringLiteral("DP_No"), QStringLiteral("DefaultDept"),
                              StoreRepository::kDefaultDept, QStringLiteral("msgDeptExist"),
                              QStringLiteral("msgDeptInUse")},
                             std::move(context), 2, parent)
{
}

PropertyStore::SaveResult frmDeptProperty::save(int number)
{
    // The trailing flag is the setting negated, so it is true while main groups are not in use.
    return m_store.saveDept(m_bAddNew, m_iOldID, m_iStoreID, number, m_txtName->text(), collectDefaults(),
                            !m_ctx.useMainGroup, text(QStringLiteral("frmMain"), QStringLiteral("DefaultMainGroup")));
}

} // namespace zd::desk
