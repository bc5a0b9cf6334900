#pragma once
// The plain-SQLite reference beside a figure that runs a query through the
// suite: SQLite's own calls prepare the same statement, bind the same values,
// step every row and read every column, on the same connection, so that the
// cache it finds is the one the suite's query found.
#include <QElapsedTimer>
#include <QString>
#include <QVariant>

#include <sqlite3.h>

#include <vector>

namespace bench {

// Milliseconds for one run of the statement; -1 when it cannot be prepared.
inline double plainQueryMs(sqlite3* db, const QString& sql, const QVariantList& params)
{
    QElapsedTimer timer;
    timer.start();
    sqlite3_stmt* stmt = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(db, text.constData(), static_cast<int>(text.size()), &stmt, nullptr) != SQLITE_OK)
        return -1;
    std::vector<QByteArray> keep;
    for (int i = 0; i < params.size(); ++i) {
        const QVariant& v = params[i];
        switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::Bool:
            sqlite3_bind_int64(stmt, i + 1, v.toLongLong());
            break;
        case QMetaType::Double:
            sqlite3_bind_double(stmt, i + 1, v.toDouble());
            break;
        default:
            if (v.isNull()) {
                sqlite3_bind_null(stmt, i + 1);
            } else {
                keep.push_back(v.toString().toUtf8());
                sqlite3_bind_text(stmt, i + 1, keep.back().constData(), static_cast<int>(keep.back().size()),
                                  SQLITE_STATIC);
            }
        }
    }
    const int columns = sqlite3_column_count(stmt);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        for (int c = 0; c < columns; ++c)
            sqlite3_column_text(stmt, c);
    }
    sqlite3_finalize(stmt);
    return timer.nsecsElapsed() / 1e6;
}

} // namespace bench
