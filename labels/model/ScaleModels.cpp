/*
 * Loads the scale models into a list kept in query order and finds them by index, name or id. A
 * lookup that misses falls back to index 0, and row gives a built-in model while the list is
 * empty. A reference from row points into the list, so it must not be kept across a new load.
 */
#include "labels/model/ScaleModels.h"

#include "common/DbConnections.h"

#include <QStringList>

namespace zd::tagcraft {

bool ScaleModels::LoadScaleModels(DbConnections& db)
{
    // Cleared before the query, so a failed load leaves an empty table, not the old one.
    m_rows.clear();
    auto rs = db.QueryZoltDB(QStringLiteral("select * from SCALE_MODEL order by SCALE_NAME"));
    if (!rs)
        return false;
    for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
        ScaleModel m;
        m.id = static_cast<int>(rs->integer(QStringLiteral("ID")));
        m.name = rs->text(QStringLiteral("SCALE_NAME"));
        m.maxWidth = static_cast<int>(rs->integer(QStringLiteral("MAX_WIDTH")));
        m.minWidth = static_cast<int>(rs->integer(QStringLiteral("MIN_WIDTH")));
        m.maxHeight = static_cast<int>(rs->integer(QStringLiteral("MAX_HEIGHT")));
        m.minHeight = static_cast<int>(rs->integer(QStringLiteral("MIN_HEIGHT")));
        m.mmPerKDot = static_cast<float>(rs->number(QStringLiteral("MM_PER_KDOT")));
        // Written as a negation so that NaN is caught as well as 0 and negative values.
        if (!(m.mmPerKDot > 0)) {
            db.reporter().report(QStringLiteral("LoadScaleModels"),
                                 QStringLiteral("The scale model %1 has no MM_PER_KDOT above 0; 125 is used.")
                                     .arg(m.name));
            m.mmPerKDot = 125;
        }
        m_rows.push_back(std::move(m));
    }
    return true;
}

const ScaleModel& ScaleModels::row(int index) const
{
    // Static, because row returns a reference that must outlive the call.
    static const ScaleModel kNoModel{0, QString(), 32767, 1, 32767, 1, 125};
    if (m_rows.empty())
        return kNoModel;
    return m_rows[static_cast<size_t>(isValidIndex(index) ? index : 0)];
}

int ScaleModels::GetModelIndexByName(const QString& name) const
{
    for (int i = 0; i < size(); ++i) {
        if (m_rows[static_cast<size_t>(i)].name == name)
            return i;
    }
    // Also the index of a real first row, so the result alone does not tell a miss from a match.
    return 0;
}

int ScaleModels::GetModelIndexById(int id) const
{
    for (int i = 0; i < size(); ++i) {
        if (m_rows[static_cast<size_t>(i)].id == id)
            return i;
    }
    return 0;
}

QStringList ScaleModels::names() const
{
    QStringList out;
    for (const ScaleModel& m : m_rows)
        out << m.name;
    return out;
}

} // namespace zd::tagcraft
