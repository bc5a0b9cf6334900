#include "tools/zoltkeeper/ModePasswords.h"

#include "common/ErrorReporter.h"
#include "common/TextNumbers.h"
#include "platform/db.h"
#include "platform/hexdigit.h"

#include <cmath>
#include <limits>

namespace zd::keeper {
namespace {

const QString kDefault = QStringLiteral("Default");

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

// "&H..." or "&O..." (or "&" and octal digits): the digits up to the first
// that does not belong, as a 16-bit number when they fit 16 bits.
std::optional<qint32> radixNumber(QStringView text)
{
    int base = 8;
    qsizetype i = 1;
    if (i < text.size() && (text[i] == u'H' || text[i] == u'h')) {
        base = 16;
        ++i;
    } else if (i < text.size() && (text[i] == u'O' || text[i] == u'o')) {
        ++i;
    }
    quint64 value = 0;
    for (; i < text.size(); ++i) {
        const int digit = zd::hexDigitValue(text[i].unicode());
        if (digit < 0 || digit >= base)
            break;
        value = value * base + static_cast<quint64>(digit);
        if (value > 0xFFFFFFFFull)
            return std::nullopt;
    }
    return value <= 0xFFFF ? qint32(qint16(quint16(value))) : qint32(quint32(value));
}

} // namespace

const std::array<const char*, 8>& ModePasswords::modes()
{
    static const std::array<const char*, 8> names = {"X", "S", "Z", "P", "U", "R", "D", "M"};
    return names;
}

const std::array<const char*, 8>& ModePasswords::columns()
{
    static const std::array<const char*, 8> names = {"PWD_XMode", "PWD_SMode", "PWD_ZMode", "PWD_PMode",
                                                     "PWD_UMode", "PWD_RMode", "PWD_DMode", "PWD_MMode"};
    return names;
}

std::optional<qint32> ModePasswords::ModeNumber(const QString& text)
{
    qsizetype start = 0;
    while (start < text.size() && isBlank(text[start]))
        ++start;
    if (start < text.size() && text[start] == u'&')
        return radixNumber(QStringView(text).mid(start));
    bool overflow = false;
    const double value = TextNumbers::leadingNumber(text, &overflow);
    if (overflow || std::fabs(value) > 4e9)
        return std::nullopt;
    const qint64 rounded = TextNumbers::roundHalfEven(value);
    if (rounded < std::numeric_limits<qint32>::min() || rounded > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return static_cast<qint32>(rounded);
}

std::optional<ModeTexts> ModePasswords::Load(db::Database& main, ErrorReporter& reporter)
{
    QStringList names;
    for (const char* c : columns())
        names << QString::fromLatin1(c);
    const QString sql = QStringLiteral("SELECT %1 FROM PASSWORD WHERE SC_IP = ? ORDER BY PWD_Code LIMIT 1")
                            .arg(names.join(u','));
    const auto row = main.query(sql, {kDefault});
    if (!row) {
        reporter.report(QStringLiteral("GetDBData"), main.lastError());
        return std::nullopt;
    }
    if (row->eof())
        return std::nullopt;
    ModeTexts texts;
    for (size_t i = 0; i < texts.size(); ++i)
        texts[i] = row->value(static_cast<int>(i)).toString();
    return texts;
}

bool ModePasswords::Save(db::Database& main, const ModeValues& values, ErrorReporter& reporter)
{
    QStringList names;
    for (const char* c : columns())
        names << QString::fromLatin1(c);
    QVariantList params{kDefault, 1};
    for (qint32 v : values)
        params << v;
    db::Transaction tx(main);
    const bool ok = tx.isActive() && main.exec(QStringLiteral("DELETE FROM PASSWORD WHERE SC_IP = ?"), {kDefault}) &&
                    main.exec(QStringLiteral("INSERT INTO PASSWORD (SC_IP, PWD_Code, %1) VALUES (?, ?, %2)")
                                  .arg(names.join(QStringLiteral(", ")), QStringLiteral("?, ?, ?, ?, ?, ?, ?, ?")),
                              params) &&
                    tx.commit();
    // The statement's values are the passwords: the report names the step only.
    if (!ok)
        reporter.report(QStringLiteral("cmdSave"), main.lastError());
    return ok;
}

} // namespace zd::keeper
