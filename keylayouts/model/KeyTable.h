#pragma once
// The editor's copy of one scale's preset-key assignments: one entry per
// PADMAP row (without the scale's address) in the order they were added, and
// an index from the key number PKEY_No to its entry.
#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

namespace zd::padmap {

class PadmapSession;

struct KeyEntry {
    qint16 PKEY_No = 0;
    qint16 PKEY_PageNo = 0;
    qint16 PKEY_LayNo = 0;
    qint32 PKEY_KeySwitch = 0;  // PLU number or function code
    qint16 PKEY_Status = 0;     // 0 PLU key, any other value a function key
    qint16 PKEY_CSize = 0;
    QString PKEY_Name;
    QString PKEY_Refer;         // a number kept as text
    QString Comm_Name;

    bool isFunction() const { return PKEY_Status != 0; }
    bool operator==(const KeyEntry&) const = default;
};

class KeyTable {
public:
    void clear();
    bool isEmpty() const { return m_entries.empty(); }
    int size() const { return static_cast<int>(m_entries.size()); }
    const std::vector<KeyEntry>& entries() const { return m_entries; }

    // Appends the entry and indexes it under its PKEY_No; an entry already
    // indexed under that number is replaced instead, so that a key number
    // never has two entries.
    KeyEntry& add(const KeyEntry& entry);
    KeyEntry* find(int keyNo);
    const KeyEntry* find(int keyNo) const;

    // The stored rows of the scale in PKEY_No order; an empty table when
    // there are none or the query fails.
    static KeyTable loadPDMContent(PadmapSession& session, const QString& scaleIp);

private:
    std::vector<KeyEntry> m_entries;
    QHash<int, int> m_index;  // PKEY_No -> position in m_entries
};

// The lines of a key label in the main window's grid: the key number, then
// each page's name (with the PLU number or function code before it when the
// option says so). With the option on, a scale without stored assignments
// still shows the numbers.
QStringList KeyCaption(int layoutKey, const KeyTable& table, bool displayPLUCode);

} // namespace zd::padmap
