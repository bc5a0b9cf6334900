/*
 * Turns the texts of eight boxes into 32-bit numbers and moves them to and from one row of the
 * PASSWORD table. Load and Save both build their column list from columns(), so index i means the
 * same mode in the texts, the values, modes() and the row. Nothing is remembered between calls;
 * database errors go to the reporter the caller passes in.
 */
#include "tools/zoltkeeper/ModePasswords.h"

#include "common/ErrorReporter.h"
#include "platform/db.h"

#include <QRegularExpression>

namespace zd::keeper {
namespace {

const QString kDefault = QStringLiteral("Default");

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

std::optional<qint32> ModePasswords::ModeNumber(const QString& text, bool* tooLarge)
{
    if (tooLarge)
        *tooLarge = false;
    // The pattern refuses 0012 and 1.5 but would let -0 through, hence the separate comparison
    // below.
    static const QRegularExpression shown(QStringLiteral("^-?(0|[1-9][0-9]*)$"));
    const QString figures = text.trimmed();
    if (!shown.match(figures).hasMatch() || figures == QLatin1String("-0"))
        return std::nullopt;
    bool fits = false;
    // Only whole numbers get this far, so a failing conversion means overflow: 2147483647 passes,
    // 2147483648 sets *tooLarge.
    const qint32 number = figures.toInt(&fits);
    if (!fits) {
        if (tooLarge)
            *tooLarge = true;
        return std::nullopt;
    }
    return number;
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
    // Same order as the insert's columns: SC_IP, PWD_Code, then the eight values, ten for ten
    // placeholders.
    QVariantList params{kDefault, 1};
    for (qint32 v : values)
        params << v;
    db::Transaction tx(main);
    // The chain stops at the first step that fails, so commit is reached only after both
    // statements worked.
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
