#pragma once
// The column layout of the PLU grids: columns follow the PLU field table
// (one per field, in table order, shown when the field is visible), then a
// saved layout text is laid over them and the field table takes back the
// visibility of each column. The layout text is the header's own state as
// base64, so that it fits one line of the settings file.
#include <QString>

class QHeaderView;
class QStandardItemModel;

namespace zd {

class PluFieldTable;

class GridLayout {
public:
    // Gives the model one column per field, captioned by the field's caption.
    static void buildColumns(QStandardItemModel* model, const PluFieldTable& fields);

    // Lays the columns out as described above. readBack: the field table
    // follows the restored columns (the main grid); false leaves it alone.
    // A layout text that does not read back is ignored. When the header has
    // no columns yet the layout waits until its model gives it some.
    static void LoadGridLayout(QHeaderView* header, PluFieldTable& fields, const QString& layoutText,
                               bool readBack);

    // The header's layout text; empty while it has no columns.
    static QString layoutText(const QHeaderView* header);

    // Applies a layout text now; false when it does not read back.
    static bool restore(QHeaderView* header, const QString& layoutText);

    // From now on the follower's columns are moved, hidden and sized as the
    // leader's whenever the leader's change (the selection grid follows the
    // PLU list). The follower keeps its own sort indicator.
    static void followLayout(QHeaderView* leader, QHeaderView* follower);
};

} // namespace zd
