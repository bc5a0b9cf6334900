#pragma once
// Creates a department or edits one: its number, name and barcode and label
// defaults. The caller sets m_bAddNew with m_iStoreID (new) or m_iOldID
// (edit), calls exec(), and after a save (m_bCancel false) reads m_iOldID.
// While main groups are not in use a new department gets one main group.
#include "desk/store/PropertyDialog.h"

namespace zd::desk {

class frmDeptProperty : public PropertyDialog {
    Q_OBJECT
public:
    frmDeptProperty(PropertyContext context, QWidget* parent = nullptr);

    bool m_bAddNew = false;
    int m_iOldID = 0;
    int m_iStoreID = 0;

    void load();
    int exec() override;

protected:
    std::optional<PropertyRow> reloadRow() override;
    void onOK() override;

private:
    bool m_loaded = false;
};

} // namespace zd::desk
