#pragma once
// The columns of the item list, from the layout descriptor
// "CONVERT_FORMAT_FILE.dsc": every row names a column of CONVERT_FILE_FORMAT
// that the list's query selects, in the file's order; the rows marked shown
// are the list's columns, with their widths, and "BOL" rows show a check box.
#include "conversion/morph/ConvertFormatDescriptor.h"
#include "platform/db.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace zd::recaster {

struct ListColumn {
    QString column;      // the table's column, as the schema spells it
    int field = 0;       // its position among the query's columns
    int width = 0;
    bool checkBox = false;
};

class LayoutColumns {
public:
    // ReadKVZFixedDescFile and FillItemColumns: the rows of the file up to
    // the first one that is not a layout row. A file that cannot be read,
    // such a line, and a row whose column the table does not have are each
    // a line of *problems; what was read before stays in use.
    static LayoutColumns load(db::Database& db, const QString& descriptorPath, QStringList* problems);
    static LayoutColumns fromRows(db::Database& db, const std::vector<morph::ConvertFormatColumn>& rows,
                                  QStringList* problems);

    // Every column the list's queries select, shown or not, in file order;
    // ID is added at the end when no row names it, since an opened row is
    // found by it.
    const QStringList& queryColumns() const { return m_query; }
    const std::vector<ListColumn>& shown() const { return m_shown; }
    int idField() const { return m_idField; }

    // FillItemList's statement: all items of file 37, or only those used
    // and displayed, in ID order.
    QString listQuery(bool usedOnly) const;
    std::optional<db::Recordset> FillItemList(db::Database& db, bool usedOnly) const;

private:
    QStringList m_query;
    std::vector<ListColumn> m_shown;
    int m_idField = -1;
};

} // namespace zd::recaster
