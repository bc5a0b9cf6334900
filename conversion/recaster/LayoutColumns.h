#pragma once
// The columns of the item list, from the layout descriptor
// "CONVERT_FORMAT_FILE.dsc" (see ListColumns), and the list's queries of
// CONVERT_FILE_FORMAT.
#include "common/ListColumns.h"
#include "platform/db.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace zd::recaster {

using zd::ListColumn;

class LayoutColumns {
public:
    // ReadKVZFixedDescFile and FillItemColumns.
    static LayoutColumns load(db::Database& db, const QString& descriptorPath, QStringList* problems);

    const QStringList& queryColumns() const { return m_columns.queryColumns(); }
    const std::vector<ListColumn>& shown() const { return m_columns.shown(); }
    int idField() const { return m_columns.idField(); }

    // FillItemList's statement: all items of file 37, or only those used
    // and displayed, in ID order.
    QString listQuery(bool usedOnly) const;
    std::optional<db::Recordset> FillItemList(db::Database& db, bool usedOnly) const;

private:
    ListColumns m_columns;
};

} // namespace zd::recaster
