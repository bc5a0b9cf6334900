#include "conversion/morph/PluRowWriter.h"

#include "common/SqlHelpers.h"
#include "common/TextNumbers.h"
#include "conversion/morph/HostValues.h"
#include "exchange/records/FieldCodec.h"
#include "exchange/records/PluFieldCheck.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zd::morph {
namespace {

using Kind = schema::ColumnKind;

const char* const kTextColumns[] = {"PLU_IngreFonts", "PLU_Ingredient", "PLU_SPMFonts", "PLU_SPMessage"};

bool isOneOf(const QString& name, std::initializer_list<const char*> names)
{
    for (const char* n : names) {
        if (name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

std::optional<QVariant> numberFor(Kind kind, const QString& text, QString* why)
{
    QString t = text;
    t.replace(u',', u'.');
    const std::optional<double> number = HostValues::number(t);
    if (!number) {
        *why = QStringLiteral("\"%1\" is not a number").arg(text);
        return std::nullopt;
    }
    switch (kind) {
    case Kind::Integer: {
        const double rounded = std::nearbyint(*number);
        if (rounded < std::numeric_limits<qint32>::min() || rounded > std::numeric_limits<qint32>::max()) {
            *why = QStringLiteral("%1 is too large for a whole-number column").arg(text);
            return std::nullopt;
        }
        return QVariant(static_cast<qint64>(rounded));
    }
    case Kind::Real:
        return QVariant(*number);
    case Kind::Bool:
        return QVariant(*number != 0 ? 1 : 0);
    case Kind::Text:
        return QVariant(HostValues::numberText(*number));
    case Kind::Date:
    case Kind::Time:
        break;
    }
    *why = QStringLiteral("the number %1 cannot go into a date or time column").arg(text);
    return std::nullopt;
}

std::optional<QVariant> dateFor(Kind kind, const QString& text, QString* why)
{
    const std::optional<HostDateTime> value = HostValues::dateTime(text);
    if (!value) {
        *why = QStringLiteral("\"%1\" is not a date").arg(text);
        return std::nullopt;
    }
    switch (kind) {
    case Kind::Time:
        return QVariant(value->time.toString(QStringLiteral("HH:mm:ss")));
    case Kind::Date:
    case Kind::Text:
        if (!value->date.isValid())
            break;
        return QVariant(HostValues::dateText(QDateTime(value->date, value->time)));
    case Kind::Integer:
    case Kind::Real:
    case Kind::Bool:
        *why = QStringLiteral("the date %1 cannot go into a number column").arg(text);
        return std::nullopt;
    }
    *why = QStringLiteral("\"%1\" is not a date").arg(text);
    return std::nullopt;
}

// Whether binding the value as execute() binds it would store just what the
// column holds; false when in doubt, so that the column is written.
bool holds(const db::Statement::Value& stored, const QVariant& value)
{
    using Stored = db::Statement::Kind;
    switch (value.typeId()) {
    case QMetaType::UnknownType:
        return stored.kind == Stored::Null;
    case QMetaType::Int:
    case QMetaType::LongLong:
        return stored.kind == Stored::Integer && stored.integer == value.toLongLong();
    case QMetaType::Double: {
        const double number = value.toDouble();
        return stored.kind == Stored::Real && stored.real == number && std::signbit(stored.real) == std::signbit(number);
    }
    case QMetaType::QString: {
        const QString& text = *static_cast<const QString*>(value.constData());
        return stored.kind == Stored::Text && QStringView(text).isValidUtf16() && text.toUtf8() == stored.utf8;
    }
    default:
        return false;
    }
}

} // namespace

PluRowWriter::PluRowWriter(db::Database& db) : m_db(db) {}

std::optional<QString> PluRowWriter::unreadPrice(const PluRow& row, int item)
{
    for (const auto& [index, typed] : row.unreadPrices) {
        if (index == item)
            return QStringLiteral("\"%1\" is not a number").arg(typed);
    }
    return std::nullopt;
}

QString PluRowWriter::recordProblem(const QString& column, const QVariant& value) const
{
    return m_check ? m_check->whyNot(column, value) : QString();
}

std::optional<QVariant> PluRowWriter::columnValue(Kind kind, const QString& dataType, const QString& text, QString* why)
{
    // Called for every value of every line: the type is compared in place.
    const QStringView type = QStringView(dataType).trimmed();
    if (type.compare(u"DATE", Qt::CaseInsensitive) == 0)
        return dateFor(kind, text, why);
    if (type.compare(u"TXT", Qt::CaseInsensitive) == 0) {
        // A text stands as it is in a text column; elsewhere it must read as
        // what the column holds.
        if (kind == Kind::Text)
            return QVariant(text);
        if (kind == Kind::Date || kind == Kind::Time)
            return dateFor(kind, text, why);
        return numberFor(kind, text, why);
    }
    return numberFor(kind, text, why);
}

bool PluRowWriter::prepare(const FieldLayout& layout, QString* error)
{
    m_columns.clear();
    const schema::Table* plu = schema::findTable(QStringLiteral("PLU"));
    const auto& items = layout.items();
    for (int i = 0; i < static_cast<int>(items.size()); ++i) {
        const FieldItem& item = items[static_cast<size_t>(i)];
        if (!item.FieldInDBtable || !item.used)
            continue;
        const QString wanted = item.ItemInDBName.trimmed();
        if (isOneOf(wanted, {kTextColumns[0], kTextColumns[1], kTextColumns[2], kTextColumns[3]}))
            continue;
        // The record and the change mark are the import's own.
        if (isOneOf(wanted, {"KVZBinData", "Print_Status"}))
            continue;
        const QString name = m_db.checkedColumn(QStringLiteral("PLU"), wanted);
        const schema::Column* def = plu ? plu->column(name) : nullptr;
        if (name.isEmpty() || !def) {
            *error = QStringLiteral("The layout item \"%1\" names \"%2\", which is not a column of PLU.")
                         .arg(item.ItemName, item.ItemInDBName);
            return false;
        }
        auto same = std::find_if(m_columns.begin(), m_columns.end(), [&](const Column& c) { return c.name == name; });
        if (same != m_columns.end()) {
            same->item = i; // the later item of a column gives its value
            continue;
        }
        Column c;
        c.name = name;
        c.kind = def->kind;
        c.item = i;
        c.key = name.compare(QLatin1String("PLU_No"), Qt::CaseInsensitive) == 0;
        c.price = name.compare(QLatin1String("PLU_UPrice"), Qt::CaseInsensitive) == 0;
        m_columns.push_back(c);
    }
    // An inserted row always carries its number, also when the layout does
    // not write it as a column.
    if (std::none_of(m_columns.begin(), m_columns.end(), [](const Column& c) { return c.key; })) {
        Column key;
        key.name = QStringLiteral("PLU_No");
        key.kind = Kind::Integer;
        key.key = true;
        m_columns.insert(m_columns.begin(), key);
    }
    m_hasPrice = std::any_of(m_columns.begin(), m_columns.end(), [](const Column& c) { return c.price; });
    const FieldItem* ingredient = layout.item(QStringLiteral("PLU_INGREDIENT"));
    const FieldItem* specialMessage = layout.item(QStringLiteral("PLU_SPMESSAGE"));
    m_ingredient = ingredient && ingredient->used;
    m_specialMessage = specialMessage && specialMessage->used;

    QStringList insertColumns;
    m_sets.clear();
    for (const Column& c : m_columns) {
        insertColumns << SqlHelpers::quoteName(c.name);
        if (!c.key)
            m_sets << SqlHelpers::quoteName(c.name);
    }
    insertColumns << QStringLiteral("KVZBinData") << QStringLiteral("Print_Status") << QStringLiteral("PLU_IngreFonts")
                  << QStringLiteral("PLU_Ingredient") << QStringLiteral("PLU_SPMFonts") << QStringLiteral("PLU_SPMessage");
    if (m_ingredient)
        m_sets << QStringLiteral("PLU_IngreFonts") << QStringLiteral("PLU_Ingredient");
    if (m_specialMessage)
        m_sets << QStringLiteral("PLU_SPMFonts") << QStringLiteral("PLU_SPMessage");
    m_updates.clear();
    QStringList marks;
    for (qsizetype i = 0; i < insertColumns.size(); ++i)
        marks << QStringLiteral("?");

    // The stored values in the order the update binds them, to see whether
    // a line changes anything at all.
    QStringList stored{QStringLiteral("PLU_UPrice"), QStringLiteral("KVZBinData")};
    for (const Column& c : m_columns) {
        if (!c.key)
            stored << SqlHelpers::quoteName(c.name);
    }
    if (m_ingredient)
        stored << QStringLiteral("PLU_IngreFonts") << QStringLiteral("PLU_Ingredient");
    if (m_specialMessage)
        stored << QStringLiteral("PLU_SPMFonts") << QStringLiteral("PLU_SPMessage");
    m_select = m_db.prepare(QStringLiteral("SELECT %1 FROM PLU WHERE PLU_No = ?").arg(stored.join(u',')));
    m_insert = m_db.prepare(QStringLiteral("INSERT INTO PLU (%1) VALUES (%2)").arg(insertColumns.join(u','), marks.join(u',')));
    m_update = m_db.prepare(updateSql(std::vector<bool>(static_cast<size_t>(m_sets.size()), true)));
    if (!m_select.isValid() || !m_insert.isValid() || !m_update.isValid()) {
        *error = m_db.lastError();
        return false;
    }
    return true;
}

PluRowWriter::ReadyRow PluRowWriter::ready(const FieldLayout& layout, PluRow row) const
{
    ReadyRow out;
    out.values.resize(m_columns.size());
    const auto& items = layout.items();
    for (size_t i = 0; i < m_columns.size(); ++i) {
        const Column& c = m_columns[i];
        if (c.key)
            continue;
        ReadyValue& v = out.values[i];
        const FieldItem& item = items[static_cast<size_t>(c.item)];
        v.zeroPrice = c.price && TextNumbers::leadingNumber(item.Value) == 0;
        QString reason;
        const std::optional<QVariant> value = columnValue(c.kind, item.DataTypeInFile, item.Value, &reason);
        if (value)
            reason = recordProblem(c.name, *value);
        else if (item.Value.isEmpty())
            reason = unreadPrice(row, c.item).value_or(reason);
        if (!value || !reason.isEmpty())
            v.refusal = QStringLiteral("%1 (%2): %3").arg(c.name, item.ItemName, reason);
        else
            v.value = *value;
    }
    const std::pair<const char*, const QString*> texts[] = {
        {"PLU_Ingredient", m_ingredient ? &row.texts.ingreText : nullptr},
        {"PLU_SPMessage", m_specialMessage ? &row.texts.spmText : nullptr}};
    for (const auto& [column, text] : texts) {
        if (!text)
            continue;
        if (const QString reason = recordProblem(QString::fromLatin1(column), *text); !reason.isEmpty()) {
            out.textRefusal = QStringLiteral("%1: %2").arg(QString::fromLatin1(column), reason);
            break;
        }
    }
    out.row = std::move(row);
    return out;
}

std::optional<QVariantList> PluRowWriter::values(const ReadyRow& ready, bool update, const QVariant& storedPrice,
                                                 QString* why) const
{
    const PluRow& row = ready.row;
    QVariantList out;
    out.reserve(static_cast<qsizetype>(m_columns.size()) + 7);
    for (size_t i = 0; i < m_columns.size(); ++i) {
        const Column& c = m_columns[i];
        if (c.key) {
            if (!update)
                out << QVariant(static_cast<qint64>(row.pluNo));
            continue;
        }
        const ReadyValue& v = ready.values[i];
        // A missing or zero price never replaces a stored one.
        if (update && v.zeroPrice) {
            out << storedPrice;
            continue;
        }
        if (!v.refusal.isEmpty()) {
            *why = v.refusal;
            return std::nullopt;
        }
        out << v.value;
    }
    if (!ready.textRefusal.isEmpty()) {
        *why = ready.textRefusal;
        return std::nullopt;
    }
    if (!update) {
        // A new row takes its price from the line or from nowhere at all.
        if (!m_hasPrice) {
            *why = QStringLiteral("PLU_UPrice: the layout gives no price (its item is not used), and a PLU new to "
                                  "the table needs its price");
            return std::nullopt;
        }
        out << QString() << 1;
        out << (m_ingredient ? row.texts.ingreFonts : QString()) << (m_ingredient ? row.texts.ingreText : QString());
        out << (m_specialMessage ? row.texts.spmFonts : QString())
            << (m_specialMessage ? row.texts.spmText : QString());
        return out;
    }
    if (m_ingredient)
        out << row.texts.ingreFonts << row.texts.ingreText;
    if (m_specialMessage)
        out << row.texts.spmFonts << row.texts.spmText;
    out << QVariant(static_cast<qint64>(row.pluNo));
    return out;
}

QString PluRowWriter::updateSql(const std::vector<bool>& written) const
{
    // The record is emptied whatever else changes: the rebuild after the
    // import finds the rows to build by it.
    QStringList sets;
    for (qsizetype i = 0; i < m_sets.size(); ++i) {
        if (written[static_cast<size_t>(i)])
            sets << m_sets[i] + QStringLiteral(" = ?");
    }
    sets << QStringLiteral("KVZBinData = ''");
    return QStringLiteral("UPDATE PLU SET %1 WHERE PLU_No = ?").arg(sets.join(QStringLiteral(", ")));
}

db::Statement* PluRowWriter::updateOf(const std::vector<bool>& written)
{
    if (std::all_of(written.begin(), written.end(), [](bool w) { return w; }))
        return &m_update;
    auto it = m_updates.find(written);
    if (it == m_updates.end()) {
        // A file whose lines each change other columns would prepare a
        // statement for every set of them; past a few, the whole row is
        // written.
        constexpr size_t kMostStatements = 64;
        if (m_updates.size() >= kMostStatements)
            return nullptr;
        db::Statement st = m_db.prepare(updateSql(written));
        if (!st.isValid())
            return nullptr;
        it = m_updates.emplace(written, std::move(st)).first;
    }
    return &it->second;
}

bool PluRowWriter::execute(db::Statement& st, const QVariantList& params)
{
    // Texts go to SQLite as the UTF-8 it stores them in, in place of the
    // UTF-16 it would translate on every line; a text that is no valid
    // UTF-16 keeps the general road, which stores it as it always did.
    st.reset();
    std::vector<QByteArray> texts;
    texts.reserve(static_cast<size_t>(params.size()));
    bool ok = true;
    for (qsizetype i = 0; i < params.size() && ok; ++i) {
        const QVariant& value = params[i];
        const int index = static_cast<int>(i) + 1;
        const QString text = value.typeId() == QMetaType::QString ? value.toString() : QString();
        if (value.typeId() == QMetaType::QString && QStringView(text).isValidUtf16()) {
            texts.push_back(text.toUtf8());
            ok = st.bindUtf8(index, texts.back(), db::Statement::Copy::No);
        } else {
            ok = st.bindValue(index, value);
        }
    }
    ok = ok && st.run();
    // The texts bound in place end with this call: no binding outlives them
    // (the database keeps the error of a failed run).
    st.reset();
    return ok;
}

PluRowWriter::Outcome PluRowWriter::WritePLUTextFields(const FieldLayout& layout, const PluRow& row, QString* why)
{
    return write(ready(layout, row), why);
}

PluRowWriter::Outcome PluRowWriter::write(const ReadyRow& ready, QString* why)
{
    const PluRow& row = ready.row;
    if (row.pluNo < 1 || row.pluNo > kHighestPlu) {
        *why = QStringLiteral("the PLU number %1 is not from 1 to %2").arg(row.pluNo).arg(kHighestPlu);
        return Outcome::NotWritten;
    }
    if (!m_select.bind({static_cast<qint64>(row.pluNo)})) {
        *why = m_db.lastError();
        return Outcome::Failed;
    }
    const bool exists = m_select.step();
    if (m_select.failed()) {
        m_select.reset();
        *why = m_db.lastError();
        return Outcome::Failed;
    }
    // The stored row stays on the statement until the line is compared
    // with it.
    const QVariant storedPrice = exists ? m_select.column(0) : QVariant();
    // A record never built (Null) is built when the row is written.
    const bool built = exists && !m_select.isNull(1);
    const int storedCount = exists ? m_select.columnCount() - 2 : 0;
    const std::optional<QVariantList> params = values(ready, exists, storedPrice, why);
    if (!params) {
        m_select.reset();
        return Outcome::Refused;
    }
    // A line that changes nothing leaves the row, and its record, as they
    // are: an update file read again must not mark every PLU for a rebuild.
    // Of the rest only the columns whose stored value the line changes are
    // written: a daily update changes a price or two, and every other column
    // written would cost its binding and the upkeep of its indexes. The
    // stored bytes are compared before anything reads them as other text.
    const bool comparable = exists && params->size() == storedCount + 1 && storedCount == m_sets.size();
    std::vector<bool> written(static_cast<size_t>(comparable ? storedCount : 0), true);
    for (size_t i = 0; i < written.size(); ++i)
        written[i] = !holds(m_select.value(static_cast<int>(i) + 2), (*params)[static_cast<qsizetype>(i)]);
    // A column that holds the value reads as its text too.
    bool same = comparable && built;
    for (size_t i = 0; i < written.size() && same; ++i) {
        same = !written[i] || records::FieldCodec::textOf(m_select.column(static_cast<int>(i) + 2)) ==
                                  records::FieldCodec::textOf((*params)[static_cast<qsizetype>(i)]);
    }
    m_select.reset();
    if (same)
        return Outcome::Unchanged;
    if (!exists) {
        if (!execute(m_insert, *params)) {
            *why = m_db.lastError();
            return Outcome::Failed;
        }
        return Outcome::Inserted;
    }
    db::Statement* update = comparable ? updateOf(written) : nullptr;
    bool ok = false;
    if (update && update != &m_update) {
        QVariantList changed;
        for (size_t i = 0; i < written.size(); ++i) {
            if (written[i])
                changed << (*params)[static_cast<qsizetype>(i)];
        }
        changed << params->last();
        ok = execute(*update, changed);
    } else {
        ok = execute(m_update, *params);
    }
    if (!ok) {
        *why = m_db.lastError();
        return Outcome::Failed;
    }
    return Outcome::Updated;
}

} // namespace zd::morph
