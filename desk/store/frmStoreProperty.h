#pragma once
// Edits the store: its name and barcode and label defaults, and the store
// number kept in the settings file (key StoreID of section Setting), which
// is apart from the store row's own number. The caller reads m_bCancel.
#include "desk/store/PropertyDialog.h"

namespace zd::desk {

class frmStoreProperty : public PropertyDialog {
    Q_OBJECT
public:
    frmStoreProperty(PropertyContext context, QWidget* parent = nullptr);

protected:
    void openRow() override;
    std::optional<PropertyRow> reloadRow() override;
    void onOK() override;
};

} // namespace zd::desk
