#pragma once
// Creates a department or edits one: its number, name and barcode and label
// defaults. The caller sets m_bAddNew with m_iStoreID (new) or m_iOldID
// (edit), calls exec(), and after a save (m_bCancel false) reads m_iOldID.
// While main groups are not in use a new department gets one main group.
#include "desk/store/NumberedPropertyDialog.h"

namespace zd::desk {

class frmDeptProperty : public NumberedPropertyDialog {
    Q_OBJECT
public:
    frmDeptProperty(PropertyContext context, QWidget* parent = nullptr);

    int m_iStoreID = 0;

protected:
    PropertyStore::SaveResult save(int number) override;
};

} // namespace zd::desk
