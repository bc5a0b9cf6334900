#pragma once
// Small SQL text helpers. Values never enter SQL through these: statements
// bind their values. SqlQuote stays for the text of a statement as it is
// shown in a message box or written to a log.
#include <QString>
#include <QVariantList>

namespace zd {

class SqlHelpers {
public:
    // Every single quote doubled, ready to stand between single quotes.
    static QString SqlQuote(const QString& text);

    // The number that begins after the last "." of the text (the whole text
    // when it has no dot), 0 when nothing there reads as a number. Used for
    // the last part of an IP address and for the number in a tree node key.
    // A number outside the 16-bit range gives 0 and sets *ok to false.
    static int GetKeyNumber(const QString& text, bool* ok = nullptr);

    // The statement as a reader sees it: every "?" outside quoted text
    // replaced by its value (texts quoted with SqlQuote, NULL for none).
    static QString displayText(const QString& sql, const QVariantList& params);

    // A table or column name in double quotes (inner quotes doubled), for
    // names that have been checked against the schema.
    static QString quoteName(const QString& name);
};

} // namespace zd
