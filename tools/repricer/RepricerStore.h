#pragma once
// The batch price tool's reads and writes of table PLU. Every value is bound.
// A save is one transaction: the PLU's price, used-by days, commodity text,
// change time and mark, and the PLU's scale records rebuilt from the row as
// it now stands. When anything of it fails nothing changes, and the failure
// is reported.
#include "tools/repricer/PriceEditorState.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace zd {
class DbConnections;
class ErrorReporter;
class PluFieldTable;
class ScaleTextCodec;
}

namespace zd::repricer {

class RepricerStore {
public:
    // The mark of a PLU changed here and not yet sent.
    static constexpr int kChanged = 3;
    static constexpr int kUnmarked = 0;
    // The error source of a failed save.
    static constexpr const char* kSaveSource = "frmItemsmith.SaveToDatabase";

    // rootDir holds the settings and the descriptor files the record build reads.
    RepricerStore(DbConnections& db, const PluFieldTable& fields, const ScaleTextCodec& codec,
                  ErrorReporter& reporter, QString rootDir);

    // QueryPLUForEditor: the field values of the PLU (Null as an empty
    // text); nullopt when there is no such PLU, it is marked deleted, or the
    // query failed (reported).
    std::optional<QStringList> QueryPLUForEditor(qint32 pluNo);

    enum class SaveResult { Saved, UnknownPlu, Failed };
    // SaveToDatabase with the record build of the PLU, in one transaction.
    SaveResult SaveToDatabase(const PriceEditorState::SaveValues& values);

    // Takes the mark off every marked PLU in one statement; false (reported)
    // when it fails.
    bool ClearAllMarks();

    // The condition of the grid of marked PLUs, with its value.
    static QString markedCondition() { return QStringLiteral("Print_Status=?"); }

private:
    bool fail(const QString& why);

    DbConnections& m_db;
    const PluFieldTable& m_fields;
    const ScaleTextCodec& m_codec;
    ErrorReporter& m_reporter;
    QString m_root;
};

} // namespace zd::repricer
