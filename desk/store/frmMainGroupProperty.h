#pragma once
// Creates a main group or edits one: its number, name and barcode and label
// defaults. The caller sets m_bAddNew with m_iDeptID (new) or m_iOldID
// (edit), calls exec(), and after a save (m_bCancel false) reads m_iOldID,
// the number the row was saved under.
#include "desk/store/PropertyDialog.h"

namespace zd::desk {

class frmMainGroupProperty : public PropertyDialog {
    Q_OBJECT
public:
    frmMainGroupProperty(PropertyContext context, QWidget* parent = nullptr);

    bool m_bAddNew = false;
    int m_iOldID = 0;
    int m_iDeptID = 0;

    // Opens the row the members name; exec() does it when it was not done.
    void load();
    int exec() override;

protected:
    std::optional<PropertyRow> reloadRow() override;
    void onOK() override;

private:
    bool m_loaded = false;
};

} // namespace zd::desk
