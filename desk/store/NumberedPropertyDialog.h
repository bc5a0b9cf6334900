#pragma once
// The department and main-group property dialogs alike: a row found by its
// number, a new row proposed under the lowest free number with the default
// name, the default row's number locked, and a save refused when the number
// is taken or still referred to. They differ in their table, their texts and
// the parent row a new one hangs under.
#include "desk/store/PropertyDialog.h"

namespace zd::desk {

// What tells the department dialog from the main-group dialog.
struct NumberedRowNames {
    QString table;             // where the lowest free number is looked up
    QString numberColumn;
    QString defaultNameKey;    // under frmMain: the name a new row proposes
    int defaultNumber = 0;     // the row whose number cannot change
    QString existsKey;         // under the dialog's form: the refusals of a save
    QString inUseKey;
};

class NumberedPropertyDialog : public PropertyDialog {
    Q_OBJECT
public:
    bool m_bAddNew = false;
    int m_iOldID = 0;

protected:
    NumberedPropertyDialog(PropertyLevel level, NumberedRowNames names, PropertyContext context, int numberLength,
                           QWidget* parent);

    void openRow() override;
    std::optional<PropertyRow> reloadRow() override;
    void onOK() override;

    // Saves the row under the typed number.
    virtual PropertyStore::SaveResult save(int number) = 0;

private:
    NumberedRowNames m_names;
};

} // namespace zd::desk
