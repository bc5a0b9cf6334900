#include "conversion/script/Builtins.h"

#include "conversion/script/DateText.h"
#include "conversion/script/NumberText.h"
#include "conversion/script/ScriptError.h"
#include "conversion/script/TextSearch.h"
#include "platform/clock.h"
#include "platform/codepage.h"

#include <QHash>

#include <cmath>

namespace zd::script {
namespace {

using Args = std::span<const Value>;

[[noreturn]] void invalid()
{
    throw ScriptError::make(errc::InvalidCall);
}

bool given(Args a, size_t i)
{
    return i < a.size() && !a[i].isMissing();
}

Qt::CaseSensitivity compareMode(Args a, size_t i)
{
    if (!given(a, i))
        return Qt::CaseSensitive;
    const qint32 mode = a[i].toLong();
    if (mode < 0)
        invalid();
    return mode == 0 ? Qt::CaseSensitive : Qt::CaseInsensitive;
}

qint64 floorDiv(qint64 a, qint64 b)
{
    qint64 q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

Value dateValue(double serial)
{
    if (!DateText::inRange(serial))
        invalid();
    return Value::date(serial);
}

// ---- strings ----

Value fnLen(BuiltinHost&, Args a)
{
    if (a[0].isNull())
        return Value::null();
    return Value::longValue(qint32(a[0].toText().size()));
}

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
    const qint32 length = given(a, 2) ? a[2].toLong() : -1;
    if (start < 1 || (given(a, 2) && length < 0))
        invalid();
    const QString s = a[0].toText();
    if (start > s.size())
        return Value::string(QString());
    return Value::string(s.mid(start - 1, length));
}

Value fnInStr(BuiltinHost& host, Args a)
{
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
    const Qt::CaseSensitivity cs = compareMode(a, k + 2);
    if (a[k].isNull() || a[k + 1].isNull())
        return Value::null();
    const QString s = a[k].toText();
    const QString find = a[k + 1].toText();
    if (s.isEmpty())
        return Value::longValue(0);
    if (find.isEmpty())
        return Value::longValue(start);
    if (start > s.size())
        return Value::longValue(0);
    host.work((s.size() - start + 1 + find.size()) * kCharWork);
    return Value::longValue(qint32(TextSearch(find, cs).find(s, start - 1) + 1));
}

Value fnInStrRev(BuiltinHost& host, Args a)
{
    qint32 start = given(a, 2) ? a[2].toLong() : -1;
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
        if (out.size() + (hit - pos) + with.size() > kMaxStringLength)
            throw ScriptError::make(errc::OutOfStringSpace);
        host.work(kMatchWork + (hit - pos + with.size()) * kCopyWork);
        out += QStringView(s).mid(pos, hit - pos);
        out += with;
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
        if ((search.find(text, 0) >= 0) == include) {
            host.work(item.isString() ? kSlotWork : kTextWork);
            // A text element is kept as it is: the copy shares its characters.
            items.push_back(item.isString() ? item : Value::string(text));
        }
    }
    return Value::array(ArrayData::list(std::move(items)));
}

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
    if (a[1].isNull())
        return Value::null();
    QChar c;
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
    host.work(std::min(x.size(), y.size()) * (cs == Qt::CaseSensitive ? kCopyWork : kCaseWork));
    const int c = QString::compare(x, y, cs);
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
    if (code < -32768 || code > 65535)
        invalid();
    return Value::string(QString(QChar(char16_t(quint16(code)))));
}

// ---- conversions ----

Value fnCStr(BuiltinHost&, Args a)
{
    return a[0].isString() ? a[0] : Value::string(a[0].toText());
}

Value fnCInt(BuiltinHost&, Args a)
{
    return Value::integer(a[0].toInteger());
}

Value fnCLng(BuiltinHost&, Args a)
{
    return Value::longValue(a[0].toLong());
}

Value fnCDbl(BuiltinHost&, Args a)
{
    return Value::number(a[0].toDouble());
}

// Currency keeps four decimals; the value stays a Double here, as the
// interpreter has no Currency subtype.
Value fnCCur(BuiltinHost&, Args a)
{
    const double d = a[0].toDouble();
    if (std::fabs(d) > 922337203685477.0)
        throw ScriptError::make(errc::Overflow);
    return Value::number(NumberText::round(d, 4));
}

Value fnCByte(BuiltinHost&, Args a)
{
    const qint32 v = a[0].toLong();
    if (v < 0 || v > 255)
        throw ScriptError::make(errc::Overflow);
    return Value::byte(v);
}

Value fnCBool(BuiltinHost&, Args a)
{
    return Value::boolean(a[0].toBool());
}

Value fnCDate(BuiltinHost&, Args a)
{
    return Value::date(a[0].toDate());
}

// Int and Fix keep whole numbers and dates as they are typed.
template <bool Floor>
Value wholePart(BuiltinHost&, Args a)
{
    const Value& v = a[0];
    switch (v.type()) {
    case Type::Null: return Value::null();
    case Type::Empty: return Value::integer(0);
    case Type::Boolean: return Value::integer(v.rawBool() ? -1 : 0);
    case Type::Byte:
    case Type::Integer:
    case Type::Long: return v;
    case Type::Date: return Value::date(Floor ? std::floor(v.rawDouble()) : std::trunc(v.rawDouble()));
    default: {
        const double d = v.toDouble();
        const double r = Floor ? std::floor(d) : std::trunc(d);
        return Value::number(r == 0 ? 0.0 : r);
    }
    }
}

Value fnRound(BuiltinHost&, Args a)
{
    const Value& v = a[0];
    const qint32 decimals = given(a, 1) ? a[1].toLong() : 0;
    if (decimals < 0)
        invalid();
    switch (v.type()) {
    case Type::Null: return Value::null();
    case Type::Empty: return Value::integer(0);
    case Type::Boolean: return Value::integer(v.rawBool() ? -1 : 0);
    case Type::Byte:
    case Type::Integer:
    case Type::Long: return v;
    default: return Value::number(NumberText::round(v.toDouble(), decimals));
    }
}

Value fnAbs(BuiltinHost&, Args a)
{
    const Value& v = a[0];
    switch (v.type()) {
    case Type::Null: return Value::null();
    case Type::Empty: return Value::integer(0);
    case Type::Boolean: return Value::integer(v.rawBool() ? 1 : 0);
    case Type::Byte:
    case Type::Integer:
    case Type::Long: return Value::whole(std::abs(qint64(v.rawInt())), v.type());
    case Type::Date: return Value::date(std::fabs(v.rawDouble()));
    default: return Value::number(std::fabs(v.toDouble()));
    }
}

Value fnSgn(BuiltinHost&, Args a)
{
    const double d = a[0].toDouble();
    return Value::integer(d < 0 ? -1 : d > 0 ? 1 : 0);
}

template <int Base>
Value radix(BuiltinHost&, Args a)
{
    const Value& v = a[0];
    if (v.isNull())
        return Value::null();
    const qint32 n = v.toLong();
    const bool narrow = v.type() == Type::Integer || v.type() == Type::Byte || v.type() == Type::Boolean
        || v.type() == Type::Empty;
    const quint32 bits = narrow && n < 0 ? quint32(quint16(n)) : quint32(n);
    return Value::string(QString::number(bits, Base).toUpper());
}

Value fnSqr(BuiltinHost&, Args a)
{
    const double d = a[0].toDouble();
    if (d < 0)
        invalid();
    return Value::number(std::sqrt(d));
}

Value fnExp(BuiltinHost&, Args a)
{
    return Value::number(std::exp(a[0].toDouble()));
}

Value fnLog(BuiltinHost&, Args a)
{
    const double d = a[0].toDouble();
    if (d <= 0)
        invalid();
    return Value::number(std::log(d));
}

template <double (*F)(double)>
Value math(BuiltinHost&, Args a)
{
    return Value::number(F(a[0].toDouble()));
}

double atnOf(double d) { return std::atan(d); }
double sinOf(double d) { return std::sin(d); }
double cosOf(double d) { return std::cos(d); }
double tanOf(double d) { return std::tan(d); }

// ---- tests ----

Value fnIsNumeric(BuiltinHost& host, Args a)
{
    const Value v = a[0].isObject() && a[0].objectPtr() ? a[0].resolved() : a[0];
    switch (v.type()) {
    case Type::Empty:
    case Type::Boolean:
    case Type::Byte:
    case Type::Integer:
    case Type::Long:
    case Type::Double: return Value::boolean(true);
    case Type::String: {
        host.work(v.rawString().size() * kCharWork);
        double d = 0;
        return Value::boolean(NumberText::parse(v.rawString(), &d));
    }
    default: return Value::boolean(false);
    }
}

template <bool (Value::*Is)() const>
Value kindTest(BuiltinHost&, Args a)
{
    return Value::boolean((a[0].*Is)());
}

Value fnIsDate(BuiltinHost& host, Args a)
{
    if (a[0].type() == Type::Date)
        return Value::boolean(true);
    host.work(a[0].isString() ? a[0].rawString().size() * kCharWork : 0);
    double d = 0;
    return Value::boolean(a[0].isString() && DateText::parse(a[0].rawString(), &d));
}

int varType(const Value& v)
{
    switch (v.type()) {
    case Type::Empty: return 0;
    case Type::Null: return 1;
    case Type::Integer: return 2;
    case Type::Long: return 3;
    case Type::Double: return 5;
    case Type::Date: return 7;
    case Type::String: return 8;
    case Type::Object: return 9;
    case Type::Boolean: return 11;
    case Type::Byte: return 17;
    case Type::Array: return 8192 + 12;
    default: return 10;
    }
}

Value fnVarType(BuiltinHost&, Args a)
{
    return Value::integer(varType(a[0]));
}

Value fnTypeName(BuiltinHost&, Args a)
{
    const Value& v = a[0];
    switch (v.type()) {
    case Type::Empty: return Value::string(QStringLiteral("Empty"));
    case Type::Null: return Value::string(QStringLiteral("Null"));
    case Type::Boolean: return Value::string(QStringLiteral("Boolean"));
    case Type::Byte: return Value::string(QStringLiteral("Byte"));
    case Type::Integer: return Value::string(QStringLiteral("Integer"));
    case Type::Long: return Value::string(QStringLiteral("Long"));
    case Type::Double: return Value::string(QStringLiteral("Double"));
    case Type::Date: return Value::string(QStringLiteral("Date"));
    case Type::String: return Value::string(QStringLiteral("String"));
    case Type::Array: return Value::string(QStringLiteral("Variant()"));
    case Type::Object:
        return Value::string(v.objectPtr() ? v.objectPtr()->typeName() : QStringLiteral("Nothing"));
    default: return Value::string(QStringLiteral("Error"));
    }
}

// ---- dates ----

// VBScript's clock reads whole seconds.
double nowSerial()
{
    const QDateTime now = Clock::now();
    return DateText::compose(DateText::dayNumberOf(now.date()), (now.time().msecsSinceStartOfDay() / 1000) / 86400.0);
}

Value fnNow(BuiltinHost&, Args)
{
    return Value::date(nowSerial());
}

Value fnDate(BuiltinHost&, Args)
{
    return Value::date(double(DateText::dayNumberOf(Clock::today())));
}

Value fnTime(BuiltinHost&, Args)
{
    return Value::date((Clock::now().time().msecsSinceStartOfDay() / 1000) / 86400.0);
}

Value fnTimer(BuiltinHost&, Args)
{
    return Value::number(Clock::now().time().msecsSinceStartOfDay() / 1000.0);
}

template <int DateParts::*Field>
Value datePart(BuiltinHost&, Args a)
{
    if (a[0].isNull())
        return Value::null();
    return Value::integer(DateText::split(a[0].toDate()).*Field);
}

int firstDayOfWeek(Args a, size_t i)
{
    const qint32 first = given(a, i) ? a[i].toLong() : 1;
    if (first < 0 || first > 7)
        invalid();
    return first == 0 ? 1 : first;
}

int relativeWeekday(int weekday, int first)
{
    return (weekday - first + 7) % 7 + 1;
}

Value fnWeekday(BuiltinHost&, Args a)
{
    const int first = firstDayOfWeek(a, 1);
    if (a[0].isNull())
        return Value::null();
    return Value::integer(relativeWeekday(DateText::split(a[0].toDate()).weekday, first));
}

Value fnDateSerial(BuiltinHost&, Args a)
{
    qint64 year = a[0].toLong();
    const qint64 month = a[1].toLong();
    const qint64 day = a[2].toLong();
    if (year >= 0 && year <= 99)
        year += year < 30 ? 2000 : 1900;
    const qint64 months = year * 12 + (month - 1);
    const qint64 y = floorDiv(months, 12);
    const int m = int(months - y * 12) + 1;
    qint64 first = 0;
    if (y < 100 || y > 9999 || !DateText::dayNumber(int(y), m, 1, &first))
        invalid();
    return dateValue(double(first + day - 1));
}

Value fnTimeSerial(BuiltinHost&, Args a)
{
    const qint64 total = qint64(a[0].toLong()) * 3600 + qint64(a[1].toLong()) * 60 + a[2].toLong();
    const qint64 day = floorDiv(total, 86400);
    return dateValue(DateText::compose(day, double(total - day * 86400) / 86400.0));
}

double secondsOfDay(const DateParts& p)
{
    return p.hour * 3600 + p.minute * 60 + p.second;
}

// The date `months` later, its day cut to the new month's length.
double addMonths(double serial, qint64 months)
{
    const DateParts p = DateText::split(serial);
    const qint64 total = qint64(p.year) * 12 + (p.month - 1) + months;
    const qint64 y = floorDiv(total, 12);
    const int m = int(total - y * 12) + 1;
    if (y < 100 || y > 9999)
        invalid();
    const int day = std::min(p.day, QDate(int(y), m, 1).daysInMonth());
    qint64 number = 0;
    DateText::dayNumber(int(y), m, day, &number);
    return DateText::compose(number, secondsOfDay(p) / 86400.0);
}

double addSeconds(double serial, qint64 seconds)
{
    const DateParts p = DateText::split(serial);
    const qint64 total = p.dayNumber * 86400 + qint64(secondsOfDay(p)) + seconds;
    const qint64 day = floorDiv(total, 86400);
    return DateText::compose(day, double(total - day * 86400) / 86400.0);
}

// The interval of DateAdd, DateDiff and DatePart in lower case; none of
// them is longer than "yyyy", so a longer text is no interval.
QString intervalOf(const Value& v)
{
    const QString text = v.toText();
    return text.size() <= 4 ? text.toLower() : QString();
}

Value fnDateAdd(BuiltinHost&, Args a)
{
    const QString interval = intervalOf(a[0]);
    const qint64 n = a[1].toLong();
    if (a[2].isNull())
        return Value::null();
    const double d = a[2].toDate();
    double r = 0;
    if (interval == u"yyyy")
        r = addMonths(d, n * 12);
    else if (interval == u"q")
        r = addMonths(d, n * 3);
    else if (interval == u"m")
        r = addMonths(d, n);
    else if (interval == u"y" || interval == u"d" || interval == u"w")
        r = addSeconds(d, n * 86400);
    else if (interval == u"ww")
        r = addSeconds(d, n * 7 * 86400);
    else if (interval == u"h")
        r = addSeconds(d, n * 3600);
    else if (interval == u"n")
        r = addSeconds(d, n * 60);
    else if (interval == u"s")
        r = addSeconds(d, n);
    else
        invalid();
    return dateValue(r);
}

qint64 weekStart(const DateParts& p, int first)
{
    return p.dayNumber - (p.weekday - first + 7) % 7;
}

Value fnDateDiff(BuiltinHost&, Args a)
{
    const QString interval = intervalOf(a[0]);
    const int first = firstDayOfWeek(a, 3);
    if (a[1].isNull() || a[2].isNull())
        return Value::null();
    const DateParts p = DateText::split(a[1].toDate());
    const DateParts q = DateText::split(a[2].toDate());
    const qint64 hours1 = p.dayNumber * 24 + p.hour;
    const qint64 hours2 = q.dayNumber * 24 + q.hour;
    qint64 r = 0;
    if (interval == u"yyyy")
        r = q.year - p.year;
    else if (interval == u"q")
        r = (q.year * 4 + (q.month - 1) / 3) - (p.year * 4 + (p.month - 1) / 3);
    else if (interval == u"m")
        r = (q.year * 12 + q.month) - (p.year * 12 + p.month);
    else if (interval == u"y" || interval == u"d")
        r = q.dayNumber - p.dayNumber;
    else if (interval == u"w")
        r = (q.dayNumber - p.dayNumber) / 7;
    else if (interval == u"ww")
        r = (weekStart(q, first) - weekStart(p, first)) / 7;
    else if (interval == u"h")
        r = hours2 - hours1;
    else if (interval == u"n")
        r = (hours2 * 60 + q.minute) - (hours1 * 60 + p.minute);
    else if (interval == u"s")
        r = (hours2 * 3600 + q.minute * 60 + q.second) - (hours1 * 3600 + p.minute * 60 + p.second);
    else
        invalid();
    return Value::whole(r, Type::Long);
}

// The week of the year, by the first day of the week and the rule for the
// first week: 1 the week of January 1, 2 the first with four days, 3 the
// first whole week.
int weekOfYear(const DateParts& p, int first, int rule)
{
    for (int year = p.year;; --year) {
        qint64 jan1 = 0;
        DateText::dayNumber(year, 1, 1, &jan1);
        const int jan1Weekday = DateText::split(double(jan1)).weekday;
        const int offset = (jan1Weekday - first + 7) % 7;
        qint64 start = jan1 - offset;
        if ((rule == 2 && 7 - offset < 4) || (rule == 3 && offset != 0))
            start += 7;
        if (p.dayNumber >= start || year <= 100)
            return int(floorDiv(p.dayNumber - start, 7)) + 1;
    }
}

Value fnDatePart(BuiltinHost&, Args a)
{
    const QString interval = intervalOf(a[0]);
    const int first = firstDayOfWeek(a, 2);
    const qint32 rule = given(a, 3) ? a[3].toLong() : 1;
    if (rule < 0 || rule > 3)
        invalid();
    if (a[1].isNull())
        return Value::null();
    const DateParts p = DateText::split(a[1].toDate());
    int r = 0;
    if (interval == u"yyyy")
        r = p.year;
    else if (interval == u"q")
        r = (p.month - 1) / 3 + 1;
    else if (interval == u"m")
        r = p.month;
    else if (interval == u"y")
        r = p.dayOfYear;
    else if (interval == u"d")
        r = p.day;
    else if (interval == u"w")
        r = relativeWeekday(p.weekday, first);
    else if (interval == u"ww")
        r = weekOfYear(p, first, rule == 0 ? 1 : rule);
    else if (interval == u"h")
        r = p.hour;
    else if (interval == u"n")
        r = p.minute;
    else if (interval == u"s")
        r = p.second;
    else
        invalid();
    return Value::integer(r);
}

Value fnMonthName(BuiltinHost&, Args a)
{
    const qint32 m = a[0].toLong();
    if (m < 1 || m > 12)
        invalid();
    return Value::string(DateText::monthName(m, given(a, 1) && a[1].toBool()));
}

Value fnWeekdayName(BuiltinHost&, Args a)
{
    const qint32 w = a[0].toLong();
    if (w < 1 || w > 7)
        invalid();
    const int first = firstDayOfWeek(a, 2);
    return Value::string(DateText::weekdayName((w - 1 + first - 1) % 7 + 1, given(a, 1) && a[1].toBool()));
}

Value fnDateValue(BuiltinHost&, Args a)
{
    return Value::date(double(DateText::split(a[0].toDate()).dayNumber));
}

Value fnTimeValue(BuiltinHost&, Args a)
{
    return Value::date(secondsOfDay(DateText::split(a[0].toDate())) / 86400.0);
}

// ---- formatting ----

Value fnFormatDateTime(BuiltinHost&, Args a)
{
    const qint32 format = given(a, 1) ? a[1].toLong() : 0;
    if (format < 0 || format > 4)
        invalid();
    return Value::string(DateText::format(a[0].toDate(), format));
}

// A Tristate argument: -1 True, 0 False, -2 (or left out) the default.
bool tristate(Args a, size_t i, bool fallback)
{
    if (!given(a, i))
        return fallback;
    const qint32 v = a[i].toLong();
    return v == -2 ? fallback : v != 0;
}

Value formatted(Args a, double scale, const QString& suffix)
{
    const double v = Value::number(a[0].toDouble() * scale).rawDouble();
    qint32 decimals = given(a, 1) ? a[1].toLong() : -1;
    if (decimals == -1)
        decimals = 2;
    if (decimals < 0 || decimals > 99)
        invalid();
    return Value::string(NumberText::formatNumber(v, decimals, tristate(a, 2, true), tristate(a, 3, false),
                                                  tristate(a, 4, true))
                         + suffix);
}

Value fnFormatNumber(BuiltinHost&, Args a)
{
    return formatted(a, 1, QString());
}

Value fnFormatPercent(BuiltinHost&, Args a)
{
    return formatted(a, 100, QStringLiteral("%"));
}

// ---- arrays ----

Value fnArray(BuiltinHost& host, Args a)
{
    host.work(qint64(a.size()) * kSlotWork);
    std::vector<Value> items;
    items.reserve(a.size());
    for (const Value& v : a) {
        if (v.isMissing())
            throw ScriptError::make(errc::WrongArgumentCount, QStringLiteral("Array"));
        items.push_back(v);
    }
    return Value::array(ArrayData::list(std::move(items)));
}

qint32 dimension(Args a)
{
    if (!a[0].isArray())
        throw ScriptError::make(errc::TypeMismatch);
    const qint32 dim = given(a, 1) ? a[1].toLong() : 1;
    if (dim < 1 || dim > qint32(a[0].arrayData()->upper.size()))
        throw ScriptError::make(errc::SubscriptOutOfRange);
    return dim;
}

Value fnUBound(BuiltinHost&, Args a)
{
    const qint32 dim = dimension(a);
    return Value::longValue(a[0].arrayData()->upper[size_t(dim) - 1]);
}

Value fnLBound(BuiltinHost&, Args a)
{
    dimension(a);
    return Value::longValue(0);
}

// ---- the sandbox ----

Value fnMsgBox(BuiltinHost& host, Args a)
{
    QString line = QStringLiteral("MsgBox");
    if (given(a, 2))
        line += QStringLiteral(" [%1]").arg(a[2].joinText());
    host.log(line + QStringLiteral(": ") + a[0].joinText());
    return Value::integer(1); // vbOK
}

Value fnInputBox(BuiltinHost& host, Args a)
{
    host.log(QStringLiteral("InputBox: ") + a[0].joinText());
    return Value::string(given(a, 2) ? a[2].joinText() : QString());
}

Value fnErr(BuiltinHost& host, Args)
{
    return host.errObject();
}

template <const char* Name>
Value refused(BuiltinHost&, Args)
{
    throw ScriptError::make(errc::PermissionDenied, QString::fromLatin1(Name));
}

constexpr char kCreateObject[] = "CreateObject";
constexpr char kGetObject[] = "GetObject";
constexpr char kExecute[] = "Execute";
constexpr char kExecuteGlobal[] = "ExecuteGlobal";
constexpr char kEval[] = "Eval";
constexpr char kGetRef[] = "GetRef";
constexpr char kLoadPicture[] = "LoadPicture";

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
    {"CStr", 1, 1, fnCStr},
    {"CInt", 1, 1, fnCInt},
    {"CLng", 1, 1, fnCLng},
    {"CDbl", 1, 1, fnCDbl},
    {"CSng", 1, 1, fnCDbl},
    {"CByte", 1, 1, fnCByte},
    {"CCur", 1, 1, fnCCur},
    {"CBool", 1, 1, fnCBool},
    {"CDate", 1, 1, fnCDate},
    {"Int", 1, 1, wholePart<true>},
    {"Fix", 1, 1, wholePart<false>},
    {"Round", 1, 2, fnRound},
    {"Abs", 1, 1, fnAbs},
    {"Sgn", 1, 1, fnSgn},
    {"Hex", 1, 1, radix<16>},
    {"Oct", 1, 1, radix<8>},
    {"Sqr", 1, 1, fnSqr},
    {"Exp", 1, 1, fnExp},
    {"Log", 1, 1, fnLog},
    {"Atn", 1, 1, math<atnOf>},
    {"Sin", 1, 1, math<sinOf>},
    {"Cos", 1, 1, math<cosOf>},
    {"Tan", 1, 1, math<tanOf>},
    {"IsNumeric", 1, 1, fnIsNumeric},
    {"IsEmpty", 1, 1, kindTest<&Value::isEmpty>},
    {"IsNull", 1, 1, kindTest<&Value::isNull>},
    {"IsArray", 1, 1, kindTest<&Value::isArray>},
    {"IsObject", 1, 1, kindTest<&Value::isObject>},
    {"IsDate", 1, 1, fnIsDate},
    {"VarType", 1, 1, fnVarType},
    {"TypeName", 1, 1, fnTypeName},
    {"Now", 0, 0, fnNow},
    {"Date", 0, 0, fnDate},
    {"Time", 0, 0, fnTime},
    {"Timer", 0, 0, fnTimer},
    {"Year", 1, 1, datePart<&DateParts::year>},
    {"Month", 1, 1, datePart<&DateParts::month>},
    {"Day", 1, 1, datePart<&DateParts::day>},
    {"Hour", 1, 1, datePart<&DateParts::hour>},
    {"Minute", 1, 1, datePart<&DateParts::minute>},
    {"Second", 1, 1, datePart<&DateParts::second>},
    {"Weekday", 1, 2, fnWeekday},
    {"DateSerial", 3, 3, fnDateSerial},
    {"TimeSerial", 3, 3, fnTimeSerial},
    {"DateAdd", 3, 3, fnDateAdd},
    {"DateDiff", 3, 5, fnDateDiff},
    {"DatePart", 2, 4, fnDatePart},
    {"MonthName", 1, 2, fnMonthName},
    {"WeekdayName", 1, 3, fnWeekdayName},
    {"DateValue", 1, 1, fnDateValue},
    {"TimeValue", 1, 1, fnTimeValue},
    {"FormatDateTime", 1, 2, fnFormatDateTime},
    {"FormatNumber", 1, 5, fnFormatNumber},
    {"FormatPercent", 1, 5, fnFormatPercent},
    {"Array", 0, -1, fnArray},
    {"UBound", 1, 2, fnUBound},
    {"LBound", 1, 2, fnLBound},
    {"MsgBox", 1, 5, fnMsgBox},
    {"InputBox", 1, 7, fnInputBox},
    {"Err", 0, 0, fnErr},
    {kCreateObject, 0, -1, refused<kCreateObject>},
    {kGetObject, 0, -1, refused<kGetObject>},
    {kExecute, 0, -1, refused<kExecute>},
    {kExecuteGlobal, 0, -1, refused<kExecuteGlobal>},
    {kEval, 0, -1, refused<kEval>},
    {kGetRef, 0, -1, refused<kGetRef>},
    {kLoadPicture, 0, -1, refused<kLoadPicture>},
};

const QHash<QString, const BuiltinDef*>& builtinTable()
{
    static const QHash<QString, const BuiltinDef*> table = [] {
        QHash<QString, const BuiltinDef*> t;
        for (const BuiltinDef& def : kBuiltins)
            t.insert(QString::fromLatin1(def.name).toLower(), &def);
        return t;
    }();
    return table;
}

const QHash<QString, Value>& constantTable()
{
    static const QHash<QString, Value> table = [] {
        QHash<QString, Value> t;
        auto text = [&t](const char* name, QString value) { t.insert(QString::fromLatin1(name).toLower(), Value::string(value)); };
        auto number = [&t](const char* name, qint32 value) { t.insert(QString::fromLatin1(name).toLower(), Value::longValue(value)); };
        text("vbCr", QStringLiteral("\r"));
        text("vbLf", QStringLiteral("\n"));
        text("vbCrLf", QStringLiteral("\r\n"));
        text("vbNewLine", QStringLiteral("\r\n"));
        text("vbTab", QStringLiteral("\t"));
        text("vbNullString", QString());
        text("vbNullChar", QString(QChar(0)));
        text("vbBack", QStringLiteral("\b"));
        text("vbFormFeed", QStringLiteral("\f"));
        text("vbVerticalTab", QStringLiteral("\v"));
        number("vbBinaryCompare", 0);
        number("vbTextCompare", 1);
        number("vbUseSystemDayOfWeek", 0);
        number("vbSunday", 1);
        number("vbMonday", 2);
        number("vbTuesday", 3);
        number("vbWednesday", 4);
        number("vbThursday", 5);
        number("vbFriday", 6);
        number("vbSaturday", 7);
        number("vbUseSystem", 0);
        number("vbFirstJan1", 1);
        number("vbFirstFourDays", 2);
        number("vbFirstFullWeek", 3);
        number("vbGeneralDate", 0);
        number("vbLongDate", 1);
        number("vbShortDate", 2);
        number("vbLongTime", 3);
        number("vbShortTime", 4);
        number("vbTrue", -1);
        number("vbFalse", 0);
        number("vbUseDefault", -2);
        number("vbObjectError", qint32(0x80040000u));
        number("vbOKOnly", 0);
        number("vbOKCancel", 1);
        number("vbAbortRetryIgnore", 2);
        number("vbYesNoCancel", 3);
        number("vbYesNo", 4);
        number("vbRetryCancel", 5);
        number("vbCritical", 16);
        number("vbQuestion", 32);
        number("vbExclamation", 48);
        number("vbInformation", 64);
        number("vbOK", 1);
        number("vbCancel", 2);
        number("vbAbort", 3);
        number("vbRetry", 4);
        number("vbIgnore", 5);
        number("vbYes", 6);
        number("vbNo", 7);
        number("vbEmpty", 0);
        number("vbNull", 1);
        number("vbInteger", 2);
        number("vbLong", 3);
        number("vbSingle", 4);
        number("vbDouble", 5);
        number("vbCurrency", 6);
        number("vbDate", 7);
        number("vbString", 8);
        number("vbObject", 9);
        number("vbError", 10);
        number("vbBoolean", 11);
        number("vbVariant", 12);
        number("vbByte", 17);
        number("vbArray", 8192);
        return t;
    }();
    return table;
}

} // namespace

const BuiltinDef* Builtins::find(const QString& key)
{
    return builtinTable().value(key, nullptr);
}

const Value* Builtins::constant(const QString& key)
{
    const auto& table = constantTable();
    const auto it = table.constFind(key);
    return it == table.cend() ? nullptr : &*it;
}

} // namespace zd::script
