/*
 * Implements the script's text functions and offers them as one table. Each handler takes the host
 * and the argument list, checks its numbers, turns its operands into text and returns a new value;
 * failures leave as script errors. Positions are 1-based in scripts and 0-based in QString, so the
 * handlers shift by one on the way in and out. Handlers whose cost grows with their input mostly
 * charge the host before doing the work, so a spent budget can stop them early. InStr, InStrRev,
 * Replace, Split and Filter share TextSearch for matching.
 */
#include "conversion/script/TextBuiltins.h"

#include "conversion/script/BuiltinArgs.h"
#include "conversion/script/ScriptError.h"
#include "conversion/script/TextSearch.h"
#include "platform/codepage.h"

#include <algorithm>

namespace zd::script {
namespace {

// Reads the optional compare argument at index i. Left out or 0 means case counts, a positive
// number means it does not, and a negative one is an error.
Qt::CaseSensitivity compareMode(Args a, size_t i)
{
    if (!given(a, i))
        return Qt::CaseSensitive;
    const qint32 mode = a[i].toLong();
    if (mode < 0)
        invalid();
    return mode == 0 ? Qt::CaseSensitive : Qt::CaseInsensitive;
}

// A number is measured by its text, so Len(12345) is 5; Null gives Null.
Value fnLen(BuiltinHost&, Args a)
{
    if (a[0].isNull())
        return Value::null();
    return Value::longValue(qint32(a[0].toText().size()));
}

// Left and Right in one body. A count beyond the length is no error: QString's left and right then
// return the whole text, so Left("abc", 5) is "abc".
template <bool FromLeft>
Value edge(BuiltinHost&, Args a)
{
    if (a[0].isNull())
        return Value::null();
    const qint32 n = a[1].toLong();
    if (n < 0)
        invalid();
    const QString s = a[0].toText();
    return Value::string(FromLeft ? s.left(n) : s.right(n));
}

Value fnMid(BuiltinHost&, Args a)
{
    if (a[0].isNull())
        return Value::null();
    const qint32 start = a[1].toLong();
    // -1 stands for a length left out, which QString::mid reads as "to the end". The test below
    // therefore rejects a negative length only when the script gave one.
    const qint32 length = given(a, 2) ? a[2].toLong() : -1;
    if (start < 1 || (given(a, 2) && length < 0))
        invalid();
    const QString s = a[0].toText();
    if (start > s.size())
        return Value::string(QString());
    // Mid("abcdef", 3, 2) becomes mid(2, 2) and gives "cd".
    return Value::string(s.mid(start - 1, length));
}

Value fnInStr(BuiltinHost& host, Args a)
{
    // k is the index of the text to search. With three or more arguments the first is the start
    // position and the texts move up by one, so a compare mode can only be given together with a
    // start.
    size_t k = 0;
    qint32 start = 1;
    if (a.size() >= 3) {
        if (a[0].isNull())
            throw ScriptError::make(errc::InvalidUseOfNull);
        start = a[0].toLong();
        k = 1;
    }
    if (start < 1)
        invalid();
    if (k + 1 >= a.size() || a[k].isMissing() || a[k + 1].isMissing())
        throw ScriptError::make(errc::WrongArgumentCount, QStringLiteral("InStr"));
    // The mode is read before the Null test, so a bad mode fails even when a text is Null.
    const Qt::CaseSensitivity cs = compareMode(a, k + 2);
    if (a[k].isNull() || a[k + 1].isNull())
        return Value::null();
    const QString s = a[k].toText();
    const QString find = a[k + 1].toText();
    // The order of these tests decides the edge cases: an empty text gives 0 even for an empty
    // needle, and an empty needle gives start even past the end, so InStr(9, "abc", "") is 9.
    if (s.isEmpty())
        return Value::longValue(0);
    if (find.isEmpty())
        return Value::longValue(start);
    if (start > s.size())
        return Value::longValue(0);
    host.work((s.size() - start + 1 + find.size()) * kCharWork);
    // find gives -1 when there is no match, and adding 1 turns that into the script's 0.
    return Value::longValue(qint32(TextSearch(find, cs).find(s, start - 1) + 1));
}

Value fnInStrRev(BuiltinHost& host, Args a)
{
    qint32 start = given(a, 2) ? a[2].toLong() : -1;
    // -1 is accepted as "from the end", the same as leaving the argument out; 0 and anything lower
    // are errors.
    if (start == 0 || start < -1)
        invalid();
    const Qt::CaseSensitivity cs = compareMode(a, 3);
    if (a[0].isNull() || a[1].isNull())
        return Value::null();
    const QString s = a[0].toText();
    const QString find = a[1].toText();
    if (s.isEmpty())
        return Value::longValue(0);
    if (start == -1)
        start = qint32(s.size());
    if (find.isEmpty())
        return Value::longValue(start);
    if (start > s.size())
        return Value::longValue(0);
    // The whole match must end at or before start, so the last allowed 0-based beginning is start
    // less the needle's length. InStrRev("abcabc", "bc", 5) searches back from 3, finds the match
    // at 1 and returns 2.
    const qsizetype from = start - find.size();
    if (from < 0)
        return Value::longValue(0);
    host.work((start + find.size()) * kCharWork);
    return Value::longValue(qint32(TextSearch(find, cs, TextSearch::Direction::Backward).find(s, from) + 1));
}

// Replace returns the text from `start` on, as VBScript's does.
Value fnReplace(BuiltinHost& host, Args a)
{
    const qint32 start = given(a, 3) ? a[3].toLong() : 1;
    const qint32 count = given(a, 4) ? a[4].toLong() : -1;
    if (start < 1 || count < -1)
        invalid();
    const Qt::CaseSensitivity cs = compareMode(a, 5);
    if (a[0].isNull() || a[1].isNull() || a[2].isNull())
        return Value::null();
    // What lies before start is dropped here for good: Replace("aXbXc", "X", "-", 3) works on
    // "bXc" and returns "b-c".
    const QString s = a[0].toText().mid(start - 1);
    const QString find = a[1].toText();
    const QString with = a[2].toText();
    if (find.isEmpty() || count == 0)
        return Value::string(s);
    host.work((s.size() + find.size()) * kCharWork);
    const TextSearch search(find, cs);
    QString out;
    qsizetype pos = 0;
    for (qint32 n = 0; count == -1 || n < count; ++n) {
        const qsizetype hit = search.find(s, pos);
        if (hit < 0)
            break;
        // Checked before appending, so an oversized result fails before the memory for it is
        // taken.
        if (out.size() + (hit - pos) + with.size() > kMaxStringLength)
            throw ScriptError::make(errc::OutOfStringSpace);
        // Each hit is charged for what it copies, because a long replacement can make the output
        // far larger than the text searched.
        host.work(kMatchWork + (hit - pos + with.size()) * kCopyWork);
        out += QStringView(s).mid(pos, hit - pos);
        out += with;
        // The search goes on behind the match, so matches never overlap and inserted text is not
        // searched: "aaa" with "aa" replaced by "b" gives "ba".
        pos = hit + find.size();
    }
    out += QStringView(s).mid(pos);
    return Value::string(out);
}

Value fnSplit(BuiltinHost& host, Args a)
{
    const QString s = a[0].toText();
    const QString delimiter = given(a, 1) ? a[1].toText() : QStringLiteral(" ");
    const qint32 count = given(a, 2) ? a[2].toLong() : -1;
    if (count < -1)
        invalid();
    const Qt::CaseSensitivity cs = compareMode(a, 3);
    std::vector<Value> items;
    // An empty text gives an array with no elements, not one holding an empty text.
    if (s.isEmpty() || count == 0)
        return Value::array(ArrayData::list({}));
    if (delimiter.isEmpty()) {
        items.push_back(Value::string(s));
        return Value::array(ArrayData::list(std::move(items)));
    }
    host.work((s.size() + delimiter.size()) * kCharWork);
    const TextSearch search(delimiter, cs);
    qsizetype pos = 0;
    for (;;) {
        // Stops one short of count, as the rest of the text becomes the last element:
        // Split("a,b,c", ",", 2) gives "a" and "b,c".
        if (count != -1 && qint32(items.size()) == count - 1)
            break;
        const qsizetype hit = search.find(s, pos);
        if (hit < 0)
            break;
        host.work(kTextWork + kSlotWork);
        items.push_back(Value::string(s.mid(pos, hit - pos)));
        if (qsizetype(items.size()) > kMaxArrayElements)
            throw ScriptError::make(errc::OutOfMemory);
        pos = hit + delimiter.size();
    }
    items.push_back(Value::string(s.mid(pos)));
    return Value::array(ArrayData::list(std::move(items)));
}

// Raises a type mismatch for anything but an array of at most one dimension. It returns a
// reference into the array, which is valid only as long as the argument holds it.
const ArrayData& oneDimension(const Value& v)
{
    if (!v.isArray() || v.arrayData()->upper.size() > 1)
        throw ScriptError::make(errc::TypeMismatch);
    return *v.arrayData();
}

Value fnJoin(BuiltinHost& host, Args a)
{
    const ArrayData& list = oneDimension(a[0]);
    const QString delimiter = given(a, 1) ? a[1].toText() : QStringLiteral(" ");
    QString out;
    for (size_t i = 0; i < list.items.size(); ++i) {
        const QString item = list.items[i].joinText();
        // The delimiter goes between elements, so the first adds only its own length.
        const qsizetype added = (i > 0 ? delimiter.size() : 0) + item.size();
        if (out.size() + added > kMaxStringLength)
            throw ScriptError::make(errc::OutOfStringSpace);
        host.work(kSlotWork + added * kCopyWork);
        if (i > 0)
            out += delimiter;
        out += item;
    }
    return Value::string(out);
}

Value fnFilter(BuiltinHost& host, Args a)
{
    const ArrayData& list = oneDimension(a[0]);
    const QString match = a[1].toText();
    const bool include = given(a, 2) ? a[2].toBool() : true;
    const Qt::CaseSensitivity cs = compareMode(a, 3);
    const TextSearch search(match, cs);
    std::vector<Value> items;
    for (const Value& item : list.items) {
        const QString text = item.toText();
        host.work(kSlotWork + (text.size() + match.size()) * kCharWork);
        // An empty match is found at 0 in every element, so it keeps all of them when include is
        // true and none when it is false.
        if ((search.find(text, 0) >= 0) == include) {
            host.work(item.isString() ? kSlotWork : kTextWork);
            // A text element is kept as it is: the copy shares its characters.
            items.push_back(item.isString() ? item : Value::string(text));
        }
    }
    return Value::array(ArrayData::list(std::move(items)));
}

// Strips only the space character; tabs and line breaks stay. The from < to bounds make a text of
// spaces end as an empty one.
template <bool Left, bool Right>
Value trim(BuiltinHost& host, Args a)
{
    if (a[0].isNull())
        return Value::null();
    const QString s = a[0].toText();
    host.work(s.size() * kCharWork);
    qsizetype from = 0;
    qsizetype to = s.size();
    if (Left)
        while (from < to && s[from] == u' ')
            ++from;
    if (Right)
        while (to > from && s[to - 1] == u' ')
            --to;
    return Value::string(s.mid(from, to - from));
}

template <bool Upper>
Value letterCase(BuiltinHost& host, Args a)
{
    if (a[0].isNull())
        return Value::null();
    const QString s = a[0].toText();
    host.work(s.size() * kCaseWork);
    return Value::string(Upper ? s.toUpper() : s.toLower());
}

// Checks a requested length for Space and String before they charge work or allocate.
qint32 length(const Value& v)
{
    const qint32 n = v.toLong();
    if (n < 0)
        invalid();
    if (n > kMaxStringLength)
        throw ScriptError::make(errc::OutOfStringSpace);
    return n;
}

Value fnSpace(BuiltinHost& host, Args a)
{
    const qint32 n = length(a[0]);
    host.work(n * kCopyWork);
    return Value::string(QString(n, u' '));
}

Value fnString(BuiltinHost& host, Args a)
{
    const qint32 n = length(a[0]);
    host.work(n * kCopyWork);
    // Tested after the length, so a negative count fails even when the character is Null.
    if (a[1].isNull())
        return Value::null();
    QChar c;
    // A text argument gives its first character, even when it looks like a number: "65" gives "6".
    // Only other values are taken as codes, wrapped to 0..255, so 321 counts as 65.
    if (a[1].isString()) {
        if (a[1].rawString().isEmpty())
            invalid();
        c = a[1].rawString()[0];
    } else {
        const qint32 code = a[1].toLong();
        if (code < 0)
            invalid();
        c = codepage::ansiChar(code % 256);
    }
    return Value::string(QString(n, c));
}

Value fnStrReverse(BuiltinHost& host, Args a)
{
    QString s = a[0].toText();
    host.work(s.size() * kCopyWork);
    std::reverse(s.begin(), s.end());
    return Value::string(s);
}

Value fnStrComp(BuiltinHost& host, Args a)
{
    const Qt::CaseSensitivity cs = compareMode(a, 2);
    if (a[0].isNull() || a[1].isNull())
        return Value::null();
    const QString x = a[0].toText();
    const QString y = a[1].toText();
    // A comparison never reads past the shorter text, so that length sets the charge.
    host.work(std::min(x.size(), y.size()) * (cs == Qt::CaseSensitive ? kCopyWork : kCaseWork));
    const int c = QString::compare(x, y, cs);
    // QString::compare promises only the sign, so the result is brought to -1, 0 or 1.
    return Value::integer(c < 0 ? -1 : c > 0 ? 1 : 0);
}

QChar firstChar(const Value& v)
{
    const QString s = v.toText();
    if (s.isEmpty())
        invalid();
    return s[0];
}

Value fnAsc(BuiltinHost&, Args a)
{
    return Value::integer(codepage::ansiCode(firstChar(a[0])));
}

Value fnAscW(BuiltinHost&, Args a)
{
    // The code is returned as a signed 16-bit number, so U+FFFF gives -1.
    return Value::integer(qint16(firstChar(a[0]).unicode()));
}

Value fnChr(BuiltinHost&, Args a)
{
    const qint32 code = a[0].toLong();
    if (code < 0 || code > 255)
        invalid();
    return Value::string(QString(codepage::ansiChar(code)));
}

Value fnChrW(BuiltinHost&, Args a)
{
    const qint32 code = a[0].toLong();
    // Both the signed and the unsigned form of a code are accepted, so what AscW returns can be
    // passed back: -1 and 65535 give the same character.
    if (code < -32768 || code > 65535)
        invalid();
    return Value::string(QString(QChar(char16_t(quint16(code)))));
}

// The two numbers are the fewest and the most arguments. Handlers read the required ones without a
// test and check only the optional ones with given, so these limits must match the code above.
constexpr BuiltinDef kBuiltins[] = {
    {"Len", 1, 1, fnLen},
    {"Left", 2, 2, edge<true>},
    {"Right", 2, 2, edge<false>},
    {"Mid", 2, 3, fnMid},
    {"InStr", 2, 4, fnInStr},
    {"InStrRev", 2, 4, fnInStrRev},
    {"Replace", 3, 6, fnReplace},
    {"Split", 1, 4, fnSplit},
    {"Join", 1, 2, fnJoin},
    {"Filter", 2, 4, fnFilter},
    {"Trim", 1, 1, trim<true, true>},
    {"LTrim", 1, 1, trim<true, false>},
    {"RTrim", 1, 1, trim<false, true>},
    {"UCase", 1, 1, letterCase<true>},
    {"LCase", 1, 1, letterCase<false>},
    {"Space", 1, 1, fnSpace},
    {"String", 2, 2, fnString},
    {"StrReverse", 1, 1, fnStrReverse},
    {"StrComp", 2, 3, fnStrComp},
    {"Asc", 1, 1, fnAsc},
    {"AscW", 1, 1, fnAscW},
    {"Chr", 1, 1, fnChr},
    {"ChrW", 1, 1, fnChrW},
};

} // namespace

std::span<const BuiltinDef> textBuiltins()
{
    // The table has static storage, so the span stays valid for the whole run.
    return kBuiltins;
}

} // namespace zd::script
