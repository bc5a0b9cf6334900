#pragma once
// Creates a main group or edits one: its number, name and barcode and label
// defaults. The caller sets m_bAddNew with m_iDeptID (new) or m_iOldID
// (edit), calls exec(), and after a save (m_bCancel false) reads m_iOldID,
// the number the row was saved under.
#include "desk/store/NumberedPropertyDialog.h"

namespace zd::desk {

class frmMainGroupProperty : public NumberedPropertyDialog {
    Q_OBJECT
public:
    frmMainGroupProperty(PropertyContext context, QWidget* parent = nullptr);

    int m_iDeptID = 0;

protected:
    PropertyStore::SaveResult save(int number) override;
};

} // namespace zd::desk
