#pragma once
// A script value: VBScript's variant. Numbers keep VBScript's subtypes
// (Integer is 16 bits, Long 32), because the subtype decides overflow,
// Hex() and TypeName(). Arrays copy on assignment, as VBScript's do; the
// copy is deferred until one of the sharers writes. Arrays, and texts longer
// than a line's field, count against the memory of the script that made
// them (Meter) for as long as any copy holds them; a short text counts as
// part of the array element that may hold it.
#include "conversion/script/Meter.h"

#include <QString>

#include <memory>
#include <span>
#include <vector>

namespace zd::script {

enum class Type : quint8 {
    Empty, Null, Boolean, Byte, Integer, Long, Double, Date, String, Array, Object,
    Missing // an argument left out of a call ("FormatNumber(x, , , , False)")
};

class Value;

// The only objects a script sees are built in (Err); scripts cannot make any.
class ScriptObject {
public:
    virtual ~ScriptObject() = default;
    virtual QString typeName() const = 0;
    virtual Value get(const QString& member) = 0;
    virtual void set(const QString& member, const Value& value) = 0;
    virtual Value call(const QString& member, std::span<const Value> args) = 0;
    virtual Value defaultValue() = 0;
};

struct ArrayData;

class Value {
public:
    Value() noexcept { m_u.d = 0; }

    static Value null();
    static Value missing();
    static Value boolean(bool b);
    static Value byte(int v);
    static Value integer(int v);
    static Value longValue(qint32 v);
    static Value number(double v);
    static Value date(double v);
    static Value string(QString s);
    static Value array(std::shared_ptr<ArrayData> a);
    static Value object(ScriptObject* o);
    // The narrowest of Byte, Integer, Long and Double that holds v and is
    // not narrower than atLeast: how VBScript widens on overflow.
    static Value whole(qint64 v, Type atLeast);

    Type type() const { return m_type; }
    bool isEmpty() const { return m_type == Type::Empty; }
    bool isNull() const { return m_type == Type::Null; }
    bool isString() const { return m_type == Type::String; }
    bool isArray() const { return m_type == Type::Array; }
    bool isObject() const { return m_type == Type::Object; }
    bool isMissing() const { return m_type == Type::Missing; }
    bool isWhole() const { return m_type == Type::Byte || m_type == Type::Integer || m_type == Type::Long; }

    bool rawBool() const { return m_u.b; }
    qint32 rawInt() const { return m_u.i; }
    double rawDouble() const { return m_u.d; }
    const QString& rawString() const { return m_str; }
    ArrayData* arrayData() const { return m_type == Type::Array ? static_cast<ArrayData*>(m_shared.get()) : nullptr; }
    std::shared_ptr<ArrayData> arrayPtr() const;
    // Whether another value holds the same array.
    bool arrayShared() const { return m_shared.use_count() > 1; }
    ScriptObject* objectPtr() const { return m_u.o; }

    // Conversions as CDbl, CLng, CInt, CBool, CDate and CStr do them; they
    // throw ScriptError (type mismatch, overflow, invalid use of Null).
    double toDouble() const;
    qint32 toLong() const;
    qint16 toInteger() const;
    bool toBool() const;
    double toDate() const;
    QString toText() const;
    // Text for "&" and Join: Null counts as "".
    QString joinText() const;
    // The truth of an If or loop condition: Null counts as False.
    bool condition() const;
    // An object stands for its default property in expressions.
    Value resolved() const;
    // The array for writing, copied first when another value shares it.
    ArrayData& mutableArray();
    // Gives up the array, leaving Empty behind.
    std::shared_ptr<ArrayData> takeArray();

private:
    Type m_type = Type::Empty;
    union {
        bool b;
        qint32 i;
        double d;
        ScriptObject* o;
    } m_u;
    QString m_str;
    // An Array's data; a long text's share of the script's memory.
    std::shared_ptr<void> m_shared;
};

// Lower bounds are always 0. The first index varies fastest, so that
// ReDim Preserve, which may change only the last dimension, keeps the
// elements where they are.
struct ArrayData {
    // Takes the memory of `elements` elements from the script before any is
    // made; the elements themselves are added by the maker.
    explicit ArrayData(qint64 elements);
    ArrayData(const ArrayData& other);
    ArrayData& operator=(const ArrayData&) = delete;
    // Frees arrays nested in it one level at a time, so that an array
    // nested thousands deep ("g = Array(g)" in a loop) does not take one
    // stack frame per level.
    ~ArrayData();

    HeldBytes held; // first: taken before the elements are made, given back after they go
    std::vector<qint32> upper;
    std::vector<Value> items;
    bool fixed = false; // declared with its size (Dim a(5)): ReDim refuses it

    // The number of elements of an array with these upper bounds; throws
    // "Subscript out of range" or "Out of memory".
    static qint64 count(std::span<const qint32> upper);
    static std::shared_ptr<ArrayData> make(std::vector<qint32> upper, bool fixed);
    static std::shared_ptr<ArrayData> list(std::vector<Value> items);
    // Position of an element; throws "Subscript out of range".
    size_t offset(std::span<const qint32> index) const;
};

// Limits that keep one script from taking the machine's memory: one text
// and one array (everything the script holds at once: kDefaultMemoryLimit).
constexpr qsizetype kMaxStringLength = 16 * 1024 * 1024;
constexpr qsizetype kMaxArrayElements = 4 * 1024 * 1024;
// Texts up to this length count as part of the array element that holds
// them, longer ones on their own: a script's memory is counted without
// slowing the short texts that conversion scripts work on.
constexpr qsizetype kShortText = 16;
// What a text, an array and one array element hold.
constexpr qint64 kTextOverhead = 64;
constexpr qint64 kArrayOverhead = 128;
constexpr qint64 kElementBytes = 56 + 2 * kShortText + 32;

} // namespace zd::script
