/*
 * Turns a label document into comma-separated text and back. Saving looks for texts the code page
 * cannot hold, then builds the lines with LayoutText and hands them to WriteTextFile. Opening cuts
 * the decoded bytes into tokens, and Values hands these out one by one, checking form and range.
 * The reader relies on the order of the values alone, not on where lines end, so LayoutText and
 * the reading in OpenFromFile and ReadSlot must change together. Read slots wait in a local list
 * until the last one has passed, and then the document is filled.
 */
#include "labels/model/LayoutFile.h"

#include "common/ErrorReporter.h"
#include "labels/model/FieldList.h"
#include "labels/model/FieldRecord.h"
#include "labels/model/LabelDocument.h"
#include "labels/model/TextFiles.h"
#include "platform/codepage.h"

#include <QFile>
#include <QRegularExpression>

#include <charconv>
#include <limits>
#include <string>
#include <vector>

namespace zd::tagcraft {
namespace {

// Bounds of a signed 16-bit number, -32768 to 32767, kept as qint64 because Values::whole compares
// in that type.
constexpr qint64 kInt16Min = std::numeric_limits<qint16>::min();
constexpr qint64 kInt16Max = std::numeric_limits<qint16>::max();

// Tokenize undoes this: 5" pipe becomes "5"" pipe" and reads back as 5" pipe. An empty text
// becomes a pair of quotes, which still counts as one value, so the values behind it keep their
// places.
QString Quoted(const QString& text)
{
    QString inner = text;
    inner.replace(u'"', QStringLiteral("\"\""));
    return u'"' + inner + u'"';
}

QString Boolean(bool value)
{
    return value ? QStringLiteral("#TRUE#") : QStringLiteral("#FALSE#");
}

// The shortest text that reads back as the same value, "." as the point and
// never an exponent.
template <typename T>
QString Number(T value)
{
    // Without an exponent the largest and smallest doubles run to more than 300 characters, which
    // still fit here. T stays the caller's own type: the float 0.1 gives "0.1", while widened to
    // double first it would give "0.10000000149011612".
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

// One value of the file. The kind keeps a quoted "12" apart from a bare 12, so a text cannot pass
// as a number. The text is stored without its outer quotes and with doubled quotes made single;
// the line is where the value starts, for messages.
struct Token {
    enum class Kind { Text, Bare };
    Kind kind = Kind::Bare;
    QString text;
    int line = 0;
};

// Values one after another, wherever the lines end: a value ends at a comma
// or a line end; a quoted text may hold commas and doubled quotes.
bool Tokenize(const QString& s, std::vector<Token>& out, QString* error)
{
    // After an error, out still holds the tokens finished before it; OpenFromFile uses that to
    // choose the outcome.
    qsizetype i = 0;
    int line = 1;
    auto isLineEnd = [&](qsizetype at) { return at < s.size() && (s[at] == u'\r' || s[at] == u'\n'); };
    // CR, LF and CR LF each count as one line end, so the line number goes up once.
    auto skipLineEnd = [&]() {
        if (i < s.size() && s[i] == u'\r')
            ++i;
        if (i < s.size() && s[i] == u'\n')
            ++i;
        ++line;
    };
    while (i < s.size()) {
        while (i < s.size() && (s[i] == u' ' || s[i] == u'\t'))
            ++i;
        if (i >= s.size())
            break;
        // Empty lines give no token, and neither does a line end right after a comma. Two commas
        // in a row do: "1,,2" gives three tokens, the middle one bare and empty.
        if (isLineEnd(i)) {
            skipLineEnd();
            continue;
        }
        Token t;
        t.line = line;
        if (s[i] == u'"') {
            t.kind = Token::Kind::Text;
            ++i;
            bool closed = false;
            while (i < s.size()) {
                // The doubled quote has to be tested before the closing one, or a text would end
                // at its first inner quote.
                if (s[i] == u'"') {
                    if (i + 1 < s.size() && s[i + 1] == u'"') {
                        t.text += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                // Line ends between the quotes belong to the text too and are kept as they are.
                t.text += s[i++];
            }
            if (!closed) {
                *error = QStringLiteral("line %1: a text has no closing double quote").arg(t.line);
                return false;
            }
            while (i < s.size() && (s[i] == u' ' || s[i] == u'\t'))
                ++i;
            // Behind the closing quote and its blanks a separator or the end of the input must
            // follow; "a"b is refused, not split into two values.
            if (i < s.size() && s[i] != u',' && !isLineEnd(i)) {
                *error = QStringLiteral("line %1: characters follow a text's closing double quote").arg(t.line);
                return false;
            }
        } else {
            // Blanks before the value were skipped above and those behind it are trimmed; blanks
            // and quotes inside it stay.
            const qsizetype start = i;
            while (i < s.size() && s[i] != u',' && !isLineEnd(i))
                ++i;
            t.text = s.mid(start, i - start).trimmed();
        }
        out.push_back(std::move(t));
        // One separator is used up per value. A line end behind a comma is left to the top of the
        // loop.
        if (i < s.size() && s[i] == u',')
            ++i;
        else if (isLineEnd(i))
            skipLineEnd();
    }
    return true;
}

// Hands out the tokens in order, one per read. A read that fails has used up its token and leaves
// its message in m_error, so callers chain the reads with || and stop at the first failure; a
// later failure would overwrite the message.
class Values {
public:
    explicit Values(std::vector<Token> tokens) : m_tokens(std::move(tokens)) {}

    const QString& error() const { return m_error; }

    bool text(QString& out, const char* what)
    {
        const Token* t = next(what);
        if (!t)
            return false;
        if (t->kind != Token::Kind::Text)
            return fail(*t, what, "a text in double quotes");
        out = t->text;
        return true;
    }
    bool boolean(bool& out, const char* what)
    {
        const Token* t = next(what);
        if (!t)
            return false;
        // Letter case is ignored, so #true# passes, but the same word in quotes is a text and
        // fails.
        const QString v = t->text.toUpper();
        if (t->kind != Token::Kind::Bare || (v != QLatin1String("#TRUE#") && v != QLatin1String("#FALSE#")))
            return fail(*t, what, "#TRUE# or #FALSE#");
        out = v == QLatin1String("#TRUE#");
        return true;
    }
    bool whole(qint64& out, qint64 low, qint64 high, const char* what)
    {
        const Token* t = next(what);
        if (!t)
            return false;
        // Reading as a double lets 3.0 and 1e2 pass as 3 and 100. 2.5 fails because cutting it to
        // 2 changes the value. The 16-bit and 32-bit numbers read here are exact in a double.
        double v = 0;
        if (!parse(*t, v) || v != static_cast<double>(static_cast<qint64>(v)) || v < low || v > high)
            return fail(*t, what, qPrintable(QStringLiteral("a whole number from %1 to %2").arg(low).arg(high)));
        out = static_cast<qint64>(v);
        return true;
    }
    bool whole(int& out, qint64 low, qint64 high, const char* what)
    {
        // The bounds passed in must fit an int, as the narrowing below relies on them. On failure
        // out keeps its value.
        qint64 v = 0;
        if (!whole(v, low, high, what))
            return false;
        out = static_cast<int>(v);
        return true;
    }
    template <typename T>
    bool real(T& out, const char* what)
    {
        // The number is parsed straight into T, so a value written by Number comes back as the
        // same value of that type.
        const Token* t = next(what);
        if (!t)
            return false;
        if (!parse(*t, out))
            return fail(*t, what, "a number");
        return true;
    }

private:
    const Token* next(const char* what)
    {
        // The callers return at once on null, which keeps this message from being replaced.
        if (m_pos >= m_tokens.size()) {
            m_error = QStringLiteral("the file ends before the %1").arg(QString::fromLatin1(what));
            return nullptr;
        }
        // The pointer stays valid because the token list does not change after construction.
        return &m_tokens[m_pos++];
    }
    bool fail(const Token& t, const char* what, const char* expected)
    {
        m_error = QStringLiteral("line %1: the %2 \"%3\" is not %4")
                      .arg(t.line)
                      .arg(QString::fromLatin1(what), t.text, QString::fromLatin1(expected));
        return false;
    }
    // Decimal numbers with or without a digit before the point.
    template <typename T>
    static bool parse(const Token& t, T& out)
    {
        // Takes 5, 5., .5 and +1e3. It also keeps out an empty value and words such as inf and
        // nan, which from_chars would read as numbers.
        static const QRegularExpression form(QStringLiteral(R"(^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$)"));
        if (t.kind != Token::Kind::Bare || !form.match(t.text).hasMatch())
            return false;
        std::string s = t.text.toStdString();
        // from_chars knows a leading minus but no plus. It also reports numbers beyond the range
        // of T, such as 1e999, and these are refused.
        if (!s.empty() && s.front() == '+')
            s.erase(0, 1);
        const auto r = std::from_chars(s.data(), s.data() + s.size(), out);
        return r.ec == std::errc() && r.ptr == s.data() + s.size();
    }

    std::vector<Token> m_tokens;
    size_t m_pos = 0;
    QString m_error;
};

// Reads one slot in the order LayoutText writes it: 12 single values, then a font and a text per
// line, which makes 52 values with 20 lines. On failure r may be partly filled, so the caller must
// drop it.
bool ReadSlot(Values& v, FieldRecord& r)
{
    // Read with 64 bits and checked against the 32-bit range before it is narrowed. Negative
    // numbers are allowed, since a word with its top bit set is written as one.
    qint64 attribute = 0;
    if (!v.boolean(r.bUsed, "placed flag") || !v.real(r.sngX, "x") || !v.real(r.sngY, "y") ||
        !v.whole(attribute, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max(),
                 "attribute word") ||
        !v.real(r.sngHeight, "height") || !v.real(r.sngWidth, "width") ||
        !v.whole(r.iReserved, kInt16Min, kInt16Max, "reserved value") || !v.text(r.strLogoSize, "logo size") ||
        !v.real(r.dblThickness, "thickness") || !v.whole(r.iImageNumber, kInt16Min, kInt16Max, "image number") ||
        !v.whole(r.iNumOfFigures, kInt16Min, kInt16Max, "number of figures") ||
        !v.whole(r.iLineCount, 0, kMaxTextLines, "line count"))
        return false;
    r.lAttribute = static_cast<qint32>(attribute);
    // All lines are read, not just the first iLineCount, because LayoutText writes them all and
    // every slot takes up the same number of values.
    for (size_t k = 0; k < kMaxTextLines; ++k) {
        if (!v.text(r.strFont[k], "font of a line") || !v.text(r.strText[k], "text of a line"))
            return false;
    }
    return true;
}

} // namespace

QString LayoutFile::LayoutText(const LabelDocument& doc)
{
    // The context must have a field list here; the reporter, in contrast, may be null.
    const FieldList& fields = *doc.context().fields;
    QStringList lines;
    // The first slot index is fixed at 0, and OpenFromFile refuses any other.
    lines << Quoted(QString::fromLatin1(kHeader)) + QStringLiteral(",0,") + QString::number(fields.lastIndex());
    QStringList types;
    // These types let OpenFromFile tell a different field list of the same length.
    for (int i = 0; i < fields.size(); ++i)
        types << QString::number(fields.type(i));
    lines << types.join(u',');
    lines << QString::number(doc.HoriRulerWidth()) + u',' + QString::number(doc.VertRulerHeight());
    lines << QString::number(doc.FormatNo()) + u',' + QString::number(doc.ScaleModelIndex()) + u',' +
                 QString::number(doc.Selected());
    // Slots that are not placed are written too, because a slot is known by its position alone.
    // The reader expects fields.size() slots, so FieldCount() must agree with it.
    for (int i = 0; i < doc.FieldCount(); ++i) {
        const FieldRecord& r = doc.Field(i);
        QStringList v;
        v << Boolean(r.bUsed) << Number(r.sngX) << Number(r.sngY) << QString::number(r.lAttribute)
          << Number(r.sngHeight) << Number(r.sngWidth) << QString::number(r.iReserved) << Quoted(r.strLogoSize)
          << Number(r.dblThickness) << QString::number(r.iImageNumber) << QString::number(r.iNumOfFigures)
          << QString::number(r.iLineCount);
        for (size_t k = 0; k < kMaxTextLines; ++k)
            v << Quoted(r.strFont[k]) << Quoted(r.strText[k]);
        lines << v.join(u',');
    }
    return lines.join(QStringLiteral("\r\n"));
}

namespace {

// The first text of the document that the PC's code page has no code for:
// written, it would come back as "?". Empty when every text can be written.
QString UnwritableText(const LabelDocument& doc)
{
    // Covers the slots and lines LayoutText writes, including those not placed or beyond the line
    // count. Slots are named by their index from 0, lines from 1.
    const FieldList& fields = *doc.context().fields;
    for (int i = 0; i < doc.FieldCount(); ++i) {
        const FieldRecord& r = doc.Field(i);
        const QString slot = QStringLiteral("Slot %1 (%2)").arg(i).arg(fields.at(i).name);
        if (!codepage::canEncode(r.strLogoSize))
            return QStringLiteral("%1: the logo size \"%2\"").arg(slot, r.strLogoSize);
        for (size_t k = 0; k < kMaxTextLines; ++k) {
            if (!codepage::canEncode(r.strFont[k]))
                return QStringLiteral("%1, line %2: the font \"%3\"").arg(slot).arg(k + 1).arg(r.strFont[k]);
            if (!codepage::canEncode(r.strText[k]))
                return QStringLiteral("%1, line %2: the text \"%3\"").arg(slot).arg(k + 1).arg(r.strText[k]);
        }
    }
    return QString();
}

} // namespace

bool LayoutFile::SaveToFile(LabelDocument& doc, const QString& file)
{
    const QString source = QStringLiteral("SaveToFile (") + file + u')';
    // Checked before any writing starts, so the file on disk is not touched when a text does not
    // fit.
    const QString unwritable = UnwritableText(doc);
    if (!unwritable.isEmpty()) {
        if (ErrorReporter* reporter = doc.context().reporter)
            reporter->report(source, QStringLiteral("%1 holds characters that the code page %2 cannot write; "
                                                    "the file was not saved.")
                                         .arg(unwritable, codepage::ansiCodePage()));
        return false;
    }
    if (!WriteTextFile(file, LayoutText(doc), doc.context().reporter, source))
        return false;
    // Reached only after the write succeeded, so after a failed save the document keeps its title
    // and its modified state.
    doc.SetTitle(file);
    doc.SetModifiedFlag(false);
    return true;
}

LayoutFile::OpenResult LayoutFile::OpenFromFile(LabelDocument& doc, const QString& file)
{
    doc.SelectField(-1);
    const LabelContext& ctx = doc.context();
    const FieldList& fields = *ctx.fields;
    OpenResult result;
    // The two helpers fill result and return it, so a failing step needs one return. This one also
    // tells the reporter, if there is one; notALayout stays silent and leaves the message to the
    // caller.
    auto unreadable = [&](const QString& detail) {
        result.outcome = Outcome::Unreadable;
        result.detail = detail;
        if (ctx.reporter)
            ctx.reporter->report(QStringLiteral("OpenFromFile (") + file + u')', detail);
        return result;
    };
    auto notALayout = [&](const QString& detail) {
        result.outcome = Outcome::NotALayout;
        result.detail = detail;
        return result;
    };

    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return unreadable(in.errorString());
    const QByteArray bytes = in.readAll();
    // readAll returns what it got even when reading broke off, so the error state has to be asked
    // for separately.
    if (in.error() != QFileDevice::NoError)
        return unreadable(in.errorString());
    std::vector<Token> tokens;
    QString error;
    // When not even one token could be read, the file counts as no layout; after at least one it
    // counts as a damaged one.
    if (!Tokenize(codepage::fromAnsi(bytes), tokens, &error))
        return tokens.empty() ? notALayout(error) : unreadable(error);
    Values v(std::move(tokens));

    QString header;
    qint64 first = 0;
    qint64 last = 0;
    // The header need not match kHeader in full; the designer's name anywhere in it is enough.
    if (!v.text(header, "header") || !header.contains(QLatin1String("Tagcraft")))
        return notALayout(QStringLiteral("no header of the label designer"));
    // The comparisons come after both reads because || stops at the first failure. A missing or
    // malformed index here also counts as another field list.
    if (!v.whole(first, kInt16Min, kInt16Max, "first slot index") ||
        !v.whole(last, kInt16Min, kInt16Max, "last slot index") || first != 0 || last != fields.lastIndex())
        return notALayout(QStringLiteral("the file was made with another field list"));
    for (int i = 0; i <= fields.lastIndex(); ++i) {
        qint64 type = -1;
        if (!v.whole(type, kInt16Min, kInt16Max, "slot type") || type != fields.type(i))
            return notALayout(QStringLiteral("slot %1 has another type in the file").arg(i));
    }

    // The file is now known to fit the field list, so a bad value from here on is reported with
    // its line.
    int width = 0, height = 0, formatNo = 0, model = 0, selected = -1;
    if (!v.whole(width, kInt16Min, kInt16Max, "label width") || !v.whole(height, kInt16Min, kInt16Max, "label height") ||
        !v.whole(formatNo, kInt16Min, kInt16Max, "format number") ||
        !v.whole(model, kInt16Min, kInt16Max, "scale model") || !v.whole(selected, kInt16Min, kInt16Max, "selection"))
        return unreadable(v.error());
    // Filled completely before the document is touched; a bad value in the last slot thus costs
    // nothing but this list.
    std::vector<FieldRecord> records(static_cast<size_t>(fields.size()));
    for (FieldRecord& r : records) {
        if (!ReadSlot(v, r))
            return unreadable(v.error());
    }

    doc.SetLabelSize(width, height);
    doc.SetFormatNo(formatNo);
    doc.SetScaleModelIndex(model);
    for (int i = 0; i < fields.size(); ++i)
        doc.SetField(i, records[static_cast<size_t>(i)]);
    // The selection follows the records, so it refers to the new content.
    doc.SelectField(selected);
    doc.AdjustAllLabels();
    doc.SetTitle(file);
    // Comes last, so the document counts as unmodified whatever the calls above did to the flag.
    doc.SetModifiedFlag(false);
    result.outcome = Outcome::Opened;
    return result;
}

} // namespace zd::tagcraft
