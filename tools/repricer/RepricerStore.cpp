#include "tools/repricer/RepricerStore.h"

#include "common/DbConnections.h"
#include "common/ErrorReporter.h"
#include "common/PluFieldTable.h"
#include "exchange/records/PluRecordRun.h"
#include "platform/db.h"

namespace zd::repricer {

RepricerStore::RepricerStore(DbConnections& db, const PluFieldTable& fields, const ScaleTextCodec& codec,
                             ErrorReporter& reporter, QString rootDir)
    : m_db(db), m_fields(fields), m_codec(codec), m_reporter(reporter), m_root(std::move(rootDir))
{
}

std::optional<QStringList> RepricerStore::QueryPLUForEditor(qint32 pluNo)
{
    // A PLU marked deleted is out of every list; its record is a deletion,
    // so a new price would never reach a scale.
    auto rs = m_db.QueryZoltDB(QStringLiteral("select ") + m_fields.fieldList()
                                   + QStringLiteral(" from PLU where PLU_No=? and PLU_DELETE=0"),
                               {pluNo});
    if (!rs || rs->recordCount() == 0)
        return std::nullopt;
    QStringList values;
    for (int i = 0; i < m_fields.size(); ++i) {
        const QVariant v = rs->value(i);
        values << (v.isNull() ? QString() : v.toString());
    }
    return values;
}

bool RepricerStore::fail(const QString& why)
{
    m_reporter.report(QString::fromLatin1(kSaveSource), why);
    return false;
}

RepricerStore::SaveResult RepricerStore::SaveToDatabase(const PriceEditorState::SaveValues& v)
{
    // One save, one box: what the record build says on the way and that
    // nothing was saved are lines of the same box.
    ErrorReporter::OneBox failures;
    db::Database& main = m_db.main();
    db::Transaction tx(main);
    if (!tx.isActive()) {
        fail(main.lastError());
        return SaveResult::Failed;
    }
    auto found = m_db.QueryZoltDB(QStringLiteral("select PLU_No from PLU where PLU_No=? and PLU_DELETE=0"),
                                  {v.pluNo});
    if (!found)
        return SaveResult::Failed;
    if (found->recordCount() == 0)
        return SaveResult::UnknownPlu;
    // Empty texts are stored as Null, as the main program's editor stores them.
    const auto textOrNull = [](const QString& s) { return s.isEmpty() ? QVariant() : QVariant(s); };
    if (!m_db.QueryZoltDB(QStringLiteral("update PLU set PLU_UPrice=?,PLU_UBDate=?,PLU_CommFonts=?,PLU_Commodity=?,"
                                         "PLU_UPDate=?,PLU_UPTime=?,Print_Status=? where PLU_No=?"),
                          {v.price, v.usedByDays, textOrNull(v.fonts), textOrNull(v.commodity), v.date, v.time,
                           v.mark, v.pluNo})) {
        return SaveResult::Failed;
    }
    // The scale records carry the new price and text from this save on; a
    // record that cannot be built takes the save back with it, so that no
    // PLU waits to be sent with an old or empty record.
    const records::PluRecordRun::Outcome built =
        records::PluRecordRun().CreatePLUData(main, m_codec, m_reporter, m_root, QStringLiteral("SINGLE"), v.pluNo);
    if (!built.ok()) {
        fail(QStringLiteral("The scale record of PLU %1 could not be built; nothing was saved.").arg(v.pluNo));
        return SaveResult::Failed;
    }
    if (!tx.commit()) {
        fail(main.lastError());
        return SaveResult::Failed;
    }
    return SaveResult::Saved;
}

bool RepricerStore::ClearAllMarks()
{
    return m_db.QueryZoltDB(QStringLiteral("update PLU set Print_Status=? where Print_Status=?"), {kUnmarked, kChanged})
        .has_value();
}

} // namespace zd::repricer
