/*
 * Holds a scale's key assignments in memory and makes the label lines of a key from them. The
 * entries lie in a vector and m_index maps each PKEY_No to a position there, so both must change
 * together. loadPDMContent fills a table from the database through add, and KeyCaption looks the
 * entries up page by page.
 */
#include "keylayouts/model/KeyTable.h"

#include "keylayouts/model/KeyLayout.h"
#include "keylayouts/model/PadmapSession.h"

#include <limits>

namespace zd::padmap {
namespace {

// A value outside T's range becomes 0 instead of being cut to its low bits: 40000 read into a
// qint16 field gives 0.
template <typename T>
T bounded(const db::Recordset& rs, const char* column)
{
    const qint64 value = rs.integer(QString::fromLatin1(column));
    if (value < std::numeric_limits<T>::min() || value > std::numeric_limits<T>::max())
        return 0;
    return static_cast<T>(value);
}

} // namespace

void KeyTable::clear()
{
    m_entries.clear();
    m_index.clear();
}

// The returned reference can dangle once a later add appends and the vector grows.
KeyEntry& KeyTable::add(const KeyEntry& entry)
{
    if (KeyEntry* existing = find(entry.PKEY_No)) {
        *existing = entry;
        return *existing;
    }
    // size() is read before the push, so it is the position the new entry will get: 0 for the
    // first.
    m_index.insert(entry.PKEY_No, size());
    m_entries.push_back(entry);
    return m_entries.back();
}

KeyEntry* KeyTable::find(int keyNo)
{
    const auto it = m_index.constFind(keyNo);
    return it == m_index.constEnd() ? nullptr : &m_entries[static_cast<size_t>(*it)];
}

const KeyEntry* KeyTable::find(int keyNo) const
{
    return const_cast<KeyTable*>(this)->find(keyNo);
}

KeyTable KeyTable::loadPDMContent(PadmapSession& session, const QString& scaleIp)
{
    KeyTable table;
    auto rs = session.GetDBData(QStringLiteral("select * from PADMAP where SC_IP=? order by PKEY_No"),
                                {scaleIp.trimmed()});
    if (!rs)
        return table;
    for (; !rs->eof(); rs->moveNext()) {
        KeyEntry e;
        e.PKEY_No = bounded<qint16>(*rs, "PKEY_No");
        e.PKEY_PageNo = bounded<qint16>(*rs, "PKEY_PageNo");
        e.PKEY_LayNo = bounded<qint16>(*rs, "PKEY_LayNo");
        e.PKEY_KeySwitch = bounded<qint32>(*rs, "PKEY_KeySwitch");
        e.PKEY_Status = bounded<qint16>(*rs, "PKEY_Status");
        e.PKEY_CSize = bounded<qint16>(*rs, "PKEY_CSize");
        e.PKEY_Name = rs->text(QStringLiteral("PKEY_Name"));
        e.PKEY_Refer = rs->text(QStringLiteral("PKEY_Refer"));
        e.Comm_Name = rs->text(QStringLiteral("Comm_Name"));
        table.add(e);
    }
    return table;
}

QStringList KeyCaption(int layoutKey, const KeyTable& table, bool displayPLUCode)
{
    QStringList lines;
    // With the option on and a filled table the number is left out, so a key without entries gets
    // no lines.
    if (!displayPLUCode || table.isEmpty())
        lines << QString::number(layoutKey);
    if (table.isEmpty())
        return lines;
    for (int page = 1; page <= KeyLayout::kPages; ++page) {
        const KeyEntry* e = table.find(KeyLayout::keyNo(page, layoutKey));
        if (!e)
            continue;
        if (displayPLUCode)
            lines << QString::number(e->PKEY_KeySwitch);
        lines << e->PKEY_Name;
    }
    return lines;
}

} // namespace zd::padmap
