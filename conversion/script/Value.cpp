/*
 * Makes script values, converts them between subtypes and manages the arrays they share. The
 * makers set a type tag with its payload, and the converters switch on that tag, hand texts to
 * NumberText or DateText, and send an object through resolved() to its default value before trying
 * again. Arrays and long texts keep their memory charge behind one shared pointer, so copying a
 * Value copies no elements. Code that writes to an array must go through mutableArray(), or the
 * other holders would see the change.
 */
#include "conversion/script/Value.h"

#include "conversion/script/DateText.h"
#include "conversion/script/NumberText.h"
#include "conversion/script/ScriptError.h"

#include <cmath>
#include <limits>

namespace zd::script {

// If Value outgrew this size, scripts would be charged less memory per element than they really
// take.
static_assert(sizeof(Value) <= 56, "kElementBytes counts an element as 56 bytes");

namespace {

[[noreturn]] void mismatch()
{
    throw ScriptError::make(errc::TypeMismatch);
}

[[noreturn]] void nullUse()
{
    throw ScriptError::make(errc::InvalidUseOfNull);
}

// VBScript rounds to the even integer when it turns a Double into a whole
// number (CInt(2.5) = 2, CInt(3.5) = 4).
double roundHalfEven(double v)
{
    const double r = std::nearbyint(v); // the default rounding mode is to nearest, ties to even
    // A value such as -0.4 rounds to negative zero, which compares equal to 0 and is replaced by a
    // plain zero here.
    return r == 0 ? 0.0 : r;
}

// Reading a number, a truth or a date out of a text takes time in its
// length: a long one is charged to the running script.
void chargeReading(const QString& text)
{
    // Texts of up to 64 characters are read free of charge, and so is any text when no meter is
    // current.
    if (text.size() > 64)
        if (Meter* meter = Meter::current())
            meter->work(qint64(text.size()) * kCharWork);
}

} // namespace

Value Value::null()
{
    Value v;
    v.m_type = Type::Null;
    return v;
}

Value Value::missing()
{
    Value v;
    v.m_type = Type::Missing;
    return v;
}

Value Value::boolean(bool b)
{
    Value v;
    v.m_type = Type::Boolean;
    v.m_u.b = b;
    return v;
}

// The range is not checked here or in integer(): the caller must pass 0 to 255, or a 16-bit number
// there.
Value Value::byte(int b)
{
    Value v;
    v.m_type = Type::Byte;
    v.m_u.i = b;
    return v;
}

Value Value::integer(int i)
{
    Value v;
    v.m_type = Type::Integer;
    v.m_u.i = i;
    return v;
}

Value Value::longValue(qint32 i)
{
    Value v;
    v.m_type = Type::Long;
    v.m_u.i = i;
    return v;
}

Value Value::number(double d)
{
    // A script never holds an infinity or a NaN: the operation that would
    // make one fails instead, as the script language's do.
    if (!std::isfinite(d))
        throw ScriptError::make(std::isnan(d) ? errc::InvalidCall : errc::Overflow);
    Value v;
    v.m_type = Type::Double;
    v.m_u.d = d;
    return v;
}

Value Value::date(double d)
{
    if (!DateText::inRange(d))
        throw ScriptError::make(errc::Overflow);
    Value v;
    v.m_type = Type::Date;
    v.m_u.d = d;
    return v;
}

Value Value::string(QString s)
{
    if (s.size() > kMaxStringLength)
        throw ScriptError::make(errc::OutOfStringSpace);
    Value v;
    v.m_type = Type::String;
    // A text of 17 characters takes 64 + 34 = 98 bytes. Copies of the Value share the holder, so
    // the text is charged once and given back when the last copy goes. The size must be read
    // before s is moved away.
    if (s.size() > kShortText)
        v.m_shared = std::make_shared<HeldBytes>(kTextOverhead + 2 * qint64(s.size()));
    v.m_str = std::move(s);
    return v;
}

Value Value::array(std::shared_ptr<ArrayData> a)
{
    Value v;
    v.m_type = Type::Array;
    v.m_shared = std::move(a);
    return v;
}

// The pointer is not owned, so the object must outlive the value. Null is accepted and fails only
// in resolved().
Value Value::object(ScriptObject* o)
{
    Value v;
    v.m_type = Type::Object;
    v.m_u.o = o;
    return v;
}

// With atLeast Byte, 200 stays a Byte, while 300 and -1 become Integers. With atLeast Integer,
// 40000 becomes a Long and 2147483648 a Double.
Value Value::whole(qint64 v, Type atLeast)
{
    if (atLeast == Type::Byte && v >= 0 && v <= 255)
        return byte(int(v));
    if (atLeast != Type::Long && v >= -32768 && v <= 32767)
        return integer(int(v));
    if (v >= std::numeric_limits<qint32>::min() && v <= std::numeric_limits<qint32>::max())
        return longValue(qint32(v));
    return number(double(v));
}

double Value::toDouble() const
{
    switch (m_type) {
    case Type::Empty: return 0;
    case Type::Null: nullUse();
    case Type::Boolean: return m_u.b ? -1 : 0;
    case Type::Byte:
    case Type::Integer:
    case Type::Long: return m_u.i;
    case Type::Double:
    case Type::Date: return m_u.d;
    case Type::String: {
        chargeReading(rawString());
        double d = 0;
        if (!NumberText::parse(rawString(), &d))
            mismatch();
        return d;
    }
    case Type::Object: return resolved().toDouble();
    default: mismatch();
    }
}

qint32 Value::toLong() const
{
    if (isWhole())
        return m_u.i;
    if (m_type == Type::Boolean)
        return m_u.b ? -1 : 0;
    const double r = roundHalfEven(toDouble());
    // The range is tested after rounding: 2147483647.4 passes, 2147483647.5 rounds up and
    // overflows. The test must precede the cast, which is undefined for a double outside the
    // range.
    if (!(r >= -2147483648.0 && r <= 2147483647.0))
        throw ScriptError::make(errc::Overflow);
    return qint32(r);
}

qint16 Value::toInteger() const
{
    const double r = isWhole() ? double(m_u.i) : roundHalfEven(toDouble());
    if (!(r >= -32768.0 && r <= 32767.0))
        throw ScriptError::make(errc::Overflow);
    return qint16(r);
}

bool Value::toBool() const
{
    switch (m_type) {
    case Type::Empty: return false;
    case Type::Null: nullUse();
    case Type::Boolean: return m_u.b;
    case Type::Byte:
    case Type::Integer:
    case Type::Long: return m_u.i != 0;
    case Type::Double:
    case Type::Date: return m_u.d != 0;
    case Type::String: {
        chargeReading(rawString());
        const QString t = rawString().trimmed();
        // The two words are tried before the number, so " True " is true, "2" is true by its
        // value, and "x" is a type mismatch.
        if (t.compare(u"true", Qt::CaseInsensitive) == 0)
            return true;
        if (t.compare(u"false", Qt::CaseInsensitive) == 0)
            return false;
        double d = 0;
        if (!NumberText::parse(rawString(), &d))
            mismatch();
        return d != 0;
    }
    case Type::Object: return resolved().toBool();
    default: mismatch();
    }
}

double Value::toDate() const
{
    double d = 0;
    switch (m_type) {
    case Type::Null: nullUse();
    case Type::String:
        chargeReading(rawString());
        if (!DateText::parse(rawString(), &d))
            mismatch();
        return d;
    case Type::Array:
    case Type::Missing: mismatch();
    case Type::Object: return resolved().toDate();
    // Numbers, Booleans and Empty count as days, so they need a range check that the text case
    // leaves to DateText.
    default:
        d = toDouble();
        if (!DateText::inRange(d))
            throw ScriptError::make(errc::Overflow);
        return d;
    }
}

QString Value::toText() const
{
    switch (m_type) {
    case Type::Empty: return QString();
    case Type::Null: nullUse();
    case Type::Boolean: return m_u.b ? QStringLiteral("True") : QStringLiteral("False");
    case Type::Byte:
    case Type::Integer:
    case Type::Long: return QString::number(m_u.i);
    case Type::Double: return NumberText::format(m_u.d);
    case Type::Date: return DateText::format(m_u.d);
    case Type::String: return rawString();
    case Type::Object: return resolved().toText();
    default: mismatch();
    }
}

QString Value::joinText() const
{
    return m_type == Type::Null ? QString() : toText();
}

bool Value::condition() const
{
    return m_type == Type::Null ? false : toBool();
}

// Goes one level only; the converters call themselves on the result. A value that is no object
// comes back as a copy.
Value Value::resolved() const
{
    if (m_type != Type::Object)
        return *this;
    if (!m_u.o)
        throw ScriptError::make(errc::ObjectNotSet);
    return m_u.o->defaultValue();
}

// The value must be an Array. The copy duplicates one level: nested arrays stay shared until they
// are written themselves. If making the copy throws, the value still holds the old array.
ArrayData& Value::mutableArray()
{
    if (m_shared.use_count() > 1)
        m_shared = std::make_shared<ArrayData>(*arrayData());
    return *arrayData();
}

std::shared_ptr<ArrayData> Value::arrayPtr() const
{
    // A long text also uses m_shared, for its HeldBytes, so the type must be checked before the
    // cast.
    return m_type == Type::Array ? std::static_pointer_cast<ArrayData>(m_shared) : nullptr;
}

std::shared_ptr<ArrayData> Value::takeArray()
{
    auto a = std::static_pointer_cast<ArrayData>(std::move(m_shared));
    // Without this the value would still call itself an Array while its pointer is null.
    m_type = Type::Empty;
    return a;
}

ArrayData::~ArrayData()
{
    std::vector<std::shared_ptr<ArrayData>> last;
    // Arrays that nothing else holds are emptied here; the rest only lose
    // a holder, which frees nothing.
    auto takeLast = [&last](std::vector<Value>& from) {
        for (Value& item : from)
            if (item.isArray() && !item.arrayShared())
                last.push_back(item.takeArray());
    };
    takeLast(items);
    // If A holds B and B holds C, B is moved into the list first. The loop takes B out, moves C
    // into the list and frees B, whose own destructor then finds nothing to take; C follows in the
    // next round.
    while (!last.empty()) {
        std::shared_ptr<ArrayData> a = std::move(last.back());
        last.pop_back();
        takeLast(a->items);
    } // a goes with no array of its own left in it
}

// An array of 100 elements takes 128 + 100 * 120 = 12128 bytes.
ArrayData::ArrayData(qint64 elements) : held(kArrayOverhead + elements * kElementBytes) {}

ArrayData::ArrayData(const ArrayData& other)
    : held(kArrayOverhead + qint64(other.items.size()) * kElementBytes), upper(other.upper), items(other.items),
      fixed(other.fixed)
{
}

// Bounds {2, 3} give 3 * 4 = 12 elements, and a bound of -1 gives none. Testing the limit after
// each factor keeps the product within 64 bits.
qint64 ArrayData::count(std::span<const qint32> upper)
{
    if (upper.empty())
        return 0;
    qint64 count = 1;
    for (qint32 u : upper) {
        if (u < -1)
            throw ScriptError::make(errc::SubscriptOutOfRange);
        count *= qint64(u) + 1;
        if (count > kMaxArrayElements)
            throw ScriptError::make(errc::OutOfMemory);
    }
    return count;
}

std::shared_ptr<ArrayData> ArrayData::make(std::vector<qint32> upper, bool fixed)
{
    // Counting comes first, so that bad bounds throw before memory is taken, and because upper is
    // moved away below.
    const qint64 n = count(upper);
    auto a = std::make_shared<ArrayData>(n);
    a->upper = std::move(upper);
    a->items.resize(size_t(n));
    a->fixed = fixed;
    return a;
}

std::shared_ptr<ArrayData> ArrayData::list(std::vector<Value> items)
{
    auto a = std::make_shared<ArrayData>(qint64(items.size()));
    // An empty list gets the upper bound -1.
    a->upper = {qint32(items.size()) - 1};
    a->items = std::move(items);
    return a;
}

size_t ArrayData::offset(std::span<const qint32> index) const
{
    if (index.size() != upper.size())
        throw ScriptError::make(errc::SubscriptOutOfRange);
    size_t position = 0;
    size_t stride = 1;
    for (size_t k = 0; k < index.size(); ++k) {
        if (index[k] < 0 || index[k] > upper[k])
            throw ScriptError::make(errc::SubscriptOutOfRange);
        // With bounds {2, 3}, index (1, 2) lies at 1 + 2 * 3 = 7.
        position += size_t(index[k]) * stride;
        stride *= size_t(upper[k]) + 1;
    }
    return position;
}

} // namespace zd::script
