/*
 * Turns the text of a scale list into a table of targets filled from the matching SCALE rows.
 * AnalyScaleParameter drives the run: it reads the sections' main groups, empties the table, has
 * ParseScaleList split the text, then hands the lines with a dotted address to LoadScaleRows,
 * which adds a target or joins the keys to one already there. The section links come first because
 * a new target copies its groups from them. The address helpers rest on Ipv4Value, so lookups
 * compare numbers, not spellings. Pointers returned by the lookups point into vectors and hold
 * until these are rebuilt or grow.
 */
#include "exchange/link/ScaleTargets.h"

#include "common/TextBlanks.h"
#include "platform/db.h"

#include <limits>

namespace zd::zoltlink {
namespace {

QString joinNumbers(const QList<qint64>& numbers)
{
    QStringList parts;
    parts.reserve(numbers.size());
    for (qint64 n : numbers)
        parts << QString::number(n);
    return parts.join(QLatin1Char(','));
}

} // namespace

qint32 LeadingWhole(const QString& field)
{
    return LeadingWhole(QStringView(field));
}

// Reading stops at the first character that is no digit, so " +12ab" gives 12 and "ab" gives 0.
// The limit is tested on the digits before the sign is applied, so "-2147483648" gives 0 as well.
qint32 LeadingWhole(QStringView field)
{
    qsizetype i = 0;
    const qsizetype n = field.size();
    while (i < n && (field.at(i) == QLatin1Char(' ') || field.at(i) == QLatin1Char('\t')))
        ++i;
    bool negative = false;
    if (i < n && (field.at(i) == QLatin1Char('-') || field.at(i) == QLatin1Char('+'))) {
        negative = field.at(i) == QLatin1Char('-');
        ++i;
    }
    qint64 value = 0;
    bool any = false;
    for (; i < n; ++i) {
        const QChar c = field.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            break;
        any = true;
        value = value * 10 + (c.unicode() - '0');
        // Tested after each digit, so the value multiplied by 10 is at most 2147483647 and the
        // 64-bit sum cannot overflow, however long the field is.
        if (value > std::numeric_limits<qint32>::max())
            return 0;
    }
    if (!any)
        return 0;
    return static_cast<qint32>(negative ? -value : value);
}

std::optional<quint32> Ipv4Value(const QString& address)
{
    // Empty parts are kept by the split, so "1..2.3" has four parts and fails on the empty one
    // below.
    const QStringList parts = address.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return std::nullopt;
    quint32 value = 0;
    for (const QString& part : parts) {
        // Three digits at most keep the number at 999 or less, so it cannot overflow before the
        // test against 255.
        if (part.isEmpty() || part.size() > 3)
            return std::nullopt;
        int number = 0;
        for (QChar c : part) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return std::nullopt;
            number = number * 10 + (c.unicode() - '0');
        }
        if (number > 255)
            return std::nullopt;
        value = (value << 8) | static_cast<quint32>(number);
    }
    return value;
}

bool IsDottedIPv4(const QString& address)
{
    return Ipv4Value(address).has_value();
}

QString PlainIPv4(const QString& address)
{
    const auto value = Ipv4Value(address);
    if (!value)
        return QString();
    return QStringLiteral("%1.%2.%3.%4")
        .arg((*value >> 24) & 0xFF)
        .arg((*value >> 16) & 0xFF)
        .arg((*value >> 8) & 0xFF)
        .arg(*value & 0xFF);
}

qint32 DefaultPort(const QString& address)
{
    const auto value = Ipv4Value(address);
    if (!value)
        return 0;
    return 2000 + static_cast<qint32>(*value & 0xFF);
}

namespace {

// The lists are written by programs, which pad with blanks only.
QStringView trimBlanks(QStringView text)
{
    // Both ends move inwards and stop where they meet, so a text of blanks gives an empty view.
    // The view points into the caller's text and must not outlive it.
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin] == u' ')
        ++begin;
    while (end > begin && text[end - 1] == u' ')
        --end;
    return text.sliced(begin, end - begin);
}

void appendNumber(QString& out, qint64 value)
{
    // Room enough for a 64-bit number: 19 digits and a sign. The digits are filled in from the
    // end, as the lowest one comes first.
    char16_t digits[24];
    char16_t* end = digits + 24;
    char16_t* p = end;
    const bool negative = value < 0;
    // Negated as an unsigned number, because the smallest qint64 has no positive counterpart and
    // negating it as signed would overflow.
    quint64 n = negative ? 0 - static_cast<quint64>(value) : static_cast<quint64>(value);
    // The body runs once even for 0, which is thus written as "0" and not as nothing.
    do {
        *--p = static_cast<char16_t>(u'0' + n % 10);
        n /= 10;
    } while (n > 0);
    if (negative)
        *--p = u'-';
    out.append(QStringView(p, end - p));
}

// True when the field is what appendNumber writes for its number: digits
// without a leading zero (or one zero), few enough to fit.
bool writtenAsNumber(QStringView field)
{
    // Nine digits stay below the 32-bit limit, where LeadingWhole would give 0 instead of the
    // number. A ten-digit or negative field is turned down here too, which merely sends the list
    // through the rewriting of its numbers.
    if (field.isEmpty() || field.size() > 9 || (field.size() > 1 && field.front() == u'0'))
        return false;
    for (const QChar c : field) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

} // namespace

ParsedScaleList ParseScaleList(const QString& text)
{
    // A list names every PLU of every scale: it is read in place, without a
    // text per key.
    ParsedScaleList parsed;
    // Most lists send the same PLUs to every scale: a key text read before
    // gives its numbers again.
    QHash<QStringView, std::size_t> readBefore;
    // The keys of readBefore are views into this text, so they stay valid as long as the hash
    // does.
    const QStringView all(text);
    int lineNumber = 0;
    qsizetype start = 0;
    // After a closing CR LF, start equals the size and gives one last empty piece. Without one,
    // end is the size and start goes two past it, which ends the loop.
    while (start <= all.size()) {
        // A line of a list names thousands of keys: its end is found by the
        // CR alone, which is searched for a block at a time.
        qsizetype end = all.indexOf(u'\r', start);
        while (end >= 0 && (end + 1 >= all.size() || all[end + 1] != u'\n'))
            end = all.indexOf(u'\r', end + 1);
        if (end < 0)
            end = all.size();
        const QStringView piece = all.sliced(start, end - start);
        start = end + 2;
        // Counted before empty pieces are passed over, so the number in an error is the line's
        // place in the text.
        ++lineNumber;
        if (piece.isEmpty())
            continue;
        const QStringView line = trimBlanks(piece);
        const qsizetype firstComma = line.indexOf(u',');
        if (firstComma < 0) {
            parsed.error = QStringLiteral("Line %1 of the scale list (\"%2\") has no port: an address, a comma "
                                          "and a port are expected.")
                               .arg(lineNumber)
                               .arg(line);
            return parsed;
        }
        ScaleListLine entry;
        // Blanks between the address and the comma stay in it, and make IsDottedIPv4 turn the
        // address down later.
        entry.address = line.first(firstComma).toString();
        qsizetype field = firstComma + 1;
        qsizetype comma = line.indexOf(u',', field);
        entry.port = LeadingWhole(line.sliced(field, (comma < 0 ? line.size() : comma) - field));
        if (comma >= 0) {
            if (const auto same = readBefore.constFind(line.sliced(comma + 1)); same != readBefore.constEnd()) {
                entry.keyValues = parsed.lines[*same].keyValues;
                entry.keysText = parsed.lines[*same].keysText;
                parsed.lines.push_back(std::move(entry));
                continue;
            }
            // The index this entry gets when it is pushed below. An index stays right when the
            // vector grows and moves its lines, where a pointer would not.
            readBefore.insert(line.sliced(comma + 1), parsed.lines.size());
            entry.keyValues.reserve(line.sliced(comma).count(u','));
            const qsizetype keysStart = comma + 1;
            // Fields are a few characters each: a plain scan for the next
            // comma costs less than a search set up per field.
            const char16_t* const chars = line.utf16();
            const qsizetype size = line.size();
            // Whether every field is written as its number is: then the
            // keys' text is the line's own, and no number is written again.
            bool asWritten = true;
            // Here comma is the one before the field to read, and -1 after the last field. An
            // empty field still counts as a key: "7,,8" gives 7, 0 and 8, and a line ending in the
            // comma after its port has the single key 0.
            while (comma >= 0) {
                field = comma + 1;
                qsizetype next = field;
                while (next < size && chars[next] != u',')
                    ++next;
                comma = next < size ? next : -1;
                const QStringView text = line.sliced(field, next - field);
                entry.keyValues << LeadingWhole(text);
                asWritten = asWritten && writtenAsNumber(text);
            }
            if (asWritten) {
                entry.keysText = line.sliced(keysStart).toString();
            } else {
                entry.keysText.reserve(line.size() - keysStart);
                // The text is rebuilt from the numbers so that both agree: " 07,+8" becomes "7,8".
                for (qsizetype k = 0; k < entry.keyValues.size(); ++k) {
                    if (k > 0)
                        entry.keysText += u',';
                    appendNumber(entry.keysText, entry.keyValues.at(k));
                }
            }
        }
        parsed.lines.push_back(std::move(entry));
    }
    return parsed;
}

void ScaleTargetTable::clear()
{
    // The section links and the exchange number stay as they are.
    m_rows.clear();
}

bool ScaleTargetTable::GetScaleSECTLinkMG(db::Database& mainDb)
{
    m_sections.clear();
    m_sectionIndex.clear();
    const auto sections = mainDb.query(QStringLiteral("SELECT SECT_No FROM SCALE_SECT ORDER BY SECT_No"));
    if (!sections)
        return false;
    for (const QVariantList& row : sections->rows()) {
        SectionLink link;
        link.sectNo = row.value(0).toLongLong();
        // The position the link is about to take in m_sections, so this must come before the push.
        m_sectionIndex.insert(link.sectNo, static_cast<int>(m_sections.size()));
        m_sections.push_back(link);
    }
    const auto groups = mainDb.query(QStringLiteral(
        "SELECT ds.SECT_No, m.MG_No FROM DEPT_SECT ds JOIN MG m ON m.DP_No = ds.DEPT_No "
        "ORDER BY ds.SECT_No, ds.DEPT_No, m.MG_No"));
    if (!groups)
        return false;
    for (const QVariantList& row : groups->rows()) {
        // DEPT_SECT may name a section that SCALE_SECT lacks; its groups are passed over.
        const auto it = m_sectionIndex.constFind(row.value(0).toLongLong());
        if (it == m_sectionIndex.constEnd())
            continue;
        m_sections[*it].mainGroups << row.value(1).toLongLong();
    }
    // Joined once all groups are in, in the order of the query: department 1 with groups 30 and 40
    // and department 2 with group 10 give "30,40,10".
    for (SectionLink& link : m_sections)
        link.LinkedMG = joinNumbers(link.mainGroups);
    return true;
}

const SectionLink* ScaleTargetTable::section(qint64 sectNo) const
{
    const auto it = m_sectionIndex.constFind(sectNo);
    return it == m_sectionIndex.constEnd() ? nullptr : &m_sections[*it];
}

ScaleTarget* ScaleTargetTable::find(const QString& address, qint32 port)
{
    const auto value = Ipv4Value(address);
    if (!value)
        return nullptr;
    for (ScaleTarget& row : m_rows) {
        // The wanted value is set here, so a row whose address cannot be read compares unequal and
        // is passed over.
        if (row.Port == port && Ipv4Value(row.SC_IP) == value)
            return &row;
    }
    return nullptr;
}

const ScaleTarget* ScaleTargetTable::find(const QString& address, qint32 port) const
{
    // Casting const away is sound because the other overload changes nothing itself.
    return const_cast<ScaleTargetTable*>(this)->find(address, port);
}

const ScaleTarget* ScaleTargetTable::findByAddress(const QString& address) const
{
    const auto value = Ipv4Value(address);
    if (!value)
        return nullptr;
    for (const ScaleTarget& row : m_rows) {
        if (Ipv4Value(row.SC_IP) == value)
            return &row;
    }
    return nullptr;
}

bool ScaleTargetTable::LoadScaleRows(db::Database& mainDb, const ScaleListLine& line)
{
    // Stored addresses are plain ("192.168.0.15"); a list may spell one with
    // zeros ("192.168.000.015"). A text that is no address is looked up as
    // it stands and finds nothing.
    const QString plain = PlainIPv4(line.address);
    // The comparison with model 6 yields 1 or 0 in SQLite and is matched to the table's kind. The
    // inner join leaves out a scale whose model has no SCALE_MODEL row.
    const auto rows = mainDb.query(
        QStringLiteral("SELECT s.SC_No, s.SECT_No, s.SC_IP, s.SC_MODEL_ID, m.SC_RptFileType "
                       "FROM SCALE s INNER JOIN SCALE_MODEL m ON s.SC_MODEL_ID = m.ID "
                       "WHERE (s.SC_MODEL_ID = 6) = ? AND s.SC_IP = ?"),
        {m_ftpModel ? 1 : 0, plain.isEmpty() ? line.address : plain});
    if (!rows || rows->recordCount() == 0)
        return false;

    const QList<qint64>& keyValues = line.keyValues;

    bool added = false;
    for (const QVariantList& row : rows->rows()) {
        const QString storedIp = row.value(2).toString();
        // The stored address names files and command-line arguments: it
        // must be as plain as the listed one.
        if (!IsDottedIPv4(storedIp))
            continue;
        // The stored address was just checked, so DefaultPort cannot give 0 here.
        const qint32 port = line.port != 0 ? line.port : DefaultPort(storedIp);
        // Looked up for each row, so a second SCALE row with the same address also joins the
        // target made from the first.
        ScaleTarget* same = find(storedIp, port);
        if (!same && m_ftpModel)
            same = const_cast<ScaleTarget*>(findByAddress(storedIp));
        if (same) {
            // One scale, one target: the later line's keys join the first's.
            for (qsizetype i = 0; i < keyValues.size(); ++i) {
                // Keys 1,2 followed by a line with 2,3 give "1,2,3". Repeats within the first line
                // itself are kept, as its keys are taken over whole.
                if (!same->KeyValues.contains(keyValues.at(i))) {
                    same->KeyValues << keyValues.at(i);
                    same->Keys += (same->Keys.isEmpty() ? QString() : QStringLiteral(",")) +
                                  QString::number(keyValues.at(i));
                }
            }
            same->RecordCount = static_cast<qint32>(same->KeyValues.size());
            added = true;
            continue;
        }
        ScaleTarget target;
        target.SC_No = static_cast<qint16>(row.value(0).toString().trimmed().toInt());
        target.SECT_No = static_cast<qint16>(row.value(1).toInt());
        target.SC_IP = storedIp;
        target.SC_MODEL_ID = static_cast<qint16>(row.value(3).toInt());
        target.SC_RptFileType = row.value(4).toString();
        target.Keys = line.keysText;
        target.KeyValues = keyValues;
        target.RecordCount = static_cast<qint32>(keyValues.size());
        target.Port = port;
        // The groups are copied, so the target keeps them when the links are rebuilt. A section
        // without a link leaves both fields empty.
        if (const SectionLink* link = section(target.SECT_No)) {
            target.LinkedMG = link->LinkedMG;
            target.LinkedMGs = link->mainGroups;
        }
        m_rows.push_back(std::move(target));
        added = true;
    }
    return added;
}

ScaleTargetTable::Outcome ScaleTargetTable::AnalyScaleParameter(db::Database& mainDb, const QString& scaleList,
                                                                QString* error, QStringList* skipped)
{
    GetScaleSECTLinkMG(mainDb);
    // Emptied before the list is parsed, so a refused list leaves no targets of an earlier one
    // behind.
    m_rows.clear();

    const ParsedScaleList parsed = ParseScaleList(scaleList);
    if (parsed.error) {
        if (error)
            *error = *parsed.error;
        return Outcome::Refused;
    }
    bool found = false;
    for (const ScaleListLine& line : parsed.lines) {
        if (!IsDottedIPv4(line.address)) {
            if (skipped)
                *skipped << line.address;
            continue;
        }
        // The call stands before the "||": the other way round, lines after the first match would
        // no longer be loaded.
        found = LoadScaleRows(mainDb, line) || found;
    }
    return found ? Outcome::Found : Outcome::NoneFound;
}

} // namespace zd::zoltlink
