/*
 * Reads one scale's row together with the lists of models, sections and layouts, and writes back
 * the two values that can be edited. load() turns a stored id into its name and the name into a
 * list position, so the entry shown is found through its text and not through the id. save() works
 * on the Data that load() filled: the scale's address, the ids behind the layout list and the
 * fallback layout are taken from there.
 */
#include "keylayouts/model/ScaleProperties.h"

#include "keylayouts/model/PadmapSession.h"

namespace zd::padmap {
namespace {

// Builds the entry's text with the callback and reads its id from idColumn. A query that gives no
// record set ends in an empty list, just like a table without rows.
std::vector<ScaleProperties::Entry> entries(PadmapSession& session, const QString& sql,
                                            const std::function<QString(const db::Recordset&)>& text,
                                            const char* idColumn)
{
    std::vector<ScaleProperties::Entry> out;
    auto rs = session.GetDBData(sql);
    for (; rs && !rs->eof(); rs->moveNext())
        out.push_back({text(*rs), static_cast<int>(rs->integer(QString::fromLatin1(idColumn)))});
    return out;
}

} // namespace

int ScaleProperties::SelectComboByText(const std::vector<Entry>& list, const QString& text)
{
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].text == text)
            return static_cast<int>(i);
    }
    return list.empty() ? -1 : 0;
}

QString ScaleProperties::textOf(const std::vector<Entry>& list, int id)
{
    for (const Entry& e : list) {
        if (e.id == id)
            return e.text;
    }
    return QString();
}

ScaleProperties::Data ScaleProperties::load(PadmapSession& session, const QString& ip)
{
    Data d;
    d.models = entries(session, QStringLiteral("select * from SCALE_MODEL order by ID"),
                       [](const db::Recordset& rs) { return rs.text(QStringLiteral("SCALE_NAME")); }, "ID");
    d.sections = entries(session, QStringLiteral("select * from SCALE_SECT"),
                         [](const db::Recordset& rs) { return rs.text(QStringLiteral("SECT_Name")); }, "SECT_No");
    d.layouts = entries(session, QStringLiteral("select * from PDM_DESC"),
                        [](const db::Recordset& rs) {
                            return rs.text(QStringLiteral("SC_Type")) + QLatin1Char(':') +
                                   rs.text(QStringLiteral("PDM_Sum"));
                        },
                        "ID");
    int modelId = 0;
    int sectNo = 0;
    auto rs = session.GetDBData(QStringLiteral("select * from SCALE where SC_IP=?"), {ip});
    if (rs && !rs->eof()) {
        d.found = true;
        d.no = rs->text(QStringLiteral("SC_No"));
        d.ip = rs->text(QStringLiteral("SC_IP"));
        d.desc = rs->text(QStringLiteral("SC_Dest"));
        d.used = rs->flag(QStringLiteral("SC_Used"));
        modelId = static_cast<int>(rs->integer(QStringLiteral("SC_MODEL_ID")));
        sectNo = static_cast<int>(rs->integer(QStringLiteral("SECT_No")));
        // Cut to 16 bits here and again in save(), so a stored 65537 would be handled as layout 1.
        d.layoutId = static_cast<qint16>(rs->integer(QStringLiteral("SC_PDM_Layout")));
    }
    // A value without a row of its own shows as the empty name, as a look-up
    // that finds nothing gives.
    d.model = SelectComboByText(d.models, textOf(d.models, modelId));
    // Entries that share a name cannot be told apart: if ids 1 and 2 are both called "A", a stored
    // 2 shows the entry that comes first.
    d.section = SelectComboByText(d.sections, textOf(d.sections, sectNo));
    d.layout = SelectComboByText(d.layouts, textOf(d.layouts, d.layoutId));
    return d;
}

bool ScaleProperties::save(PadmapSession& session, const Data& data, int layoutIndex, bool used)
{
    // An index outside the list, such as the -1 of an empty one, makes save() write the layout id
    // that load() read.
    const bool chosen = layoutIndex >= 0 && layoutIndex < static_cast<int>(data.layouts.size());
    const int layout = static_cast<qint16>(chosen ? data.layouts[static_cast<size_t>(layoutIndex)].id : data.layoutId);
    const QString source = QStringLiteral("UpdateScale(%1, %1)").arg(data.ip);
    bool gone = false;
    const bool ok = session.writeInTransaction(source, [&](db::Database& db) {
        if (!db.exec(QStringLiteral("update SCALE set SC_PDM_Layout=?, SC_Used=? where SC_IP=?"),
                     {layout, used ? 1 : 0, data.ip}))
            return false;
        // An update that matches no row still counts as a success, so the missing row is
        // remembered here and reported once the transaction is over.
        gone = db.changes() == 0;
        return true;
    });
    if (ok && gone)
        session.ShowError(source, QStringLiteral("The scale %1 is no longer in the database.").arg(data.ip));
    return ok && !gone;
}

} // namespace zd::padmap
