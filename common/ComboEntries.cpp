/*
 * Builds the texts of drop-down entries and finds an entry again from its text alone. Coded
 * entries begin with their number, which findByCode reads back, so a changed format must keep the
 * number in front.
 */
#include "common/ComboEntries.h"

#include "common/TextNumbers.h"

namespace zd {

QStringList ComboEntries::fromList(const QString& list)
{
    QStringList out;
    const QStringList parts = list.split(QStringLiteral("\r\n"));
    for (const QString& part : parts) {
        // Trimming serves the test only: "A", " " and " B" give "A" and " B", the latter with its
        // blank.
        if (!part.trimmed().isEmpty())
            out << part;
    }
    return out;
}

QString ComboEntries::fontEntry(int code, const QString& name)
{
    return QString::number(code) + QStringLiteral(" : ") + name;
}

QString ComboEntries::codeNameEntry(const QVariant& code, const QVariant& name)
{
    return code.toString() + QStringLiteral(": ") + (name.isNull() ? QString() : name.toString());
}

QString ComboEntries::barcodeFormatEntry(int index, const QString& barType, const QString& description)
{
    return QString::number(index) + QStringLiteral(" : ") + barType + QStringLiteral(" : ") + description;
}

QString ComboEntries::noPrintEntry()
{
    // Starts with no number, so it reads as 0 and findByCode finds it for code 0.
    return QStringLiteral("Null: No Print");
}

QStringList ComboEntries::booleanEntries()
{
    return {QStringLiteral("TRUE"), QStringLiteral("FALSE")};
}

double ComboEntries::leadingNumber(const QString& entry)
{
    return TextNumbers::leadingNumber(entry);
}

int ComboEntries::findByCode(const QStringList& entries, int code)
{
    for (int i = 0; i < entries.size(); ++i) {
        if (leadingNumber(entries.at(i)) == static_cast<double>(code))
            return i;
    }
    return -1;
}

int ComboEntries::findByText(const QStringList& entries, const QString& text, TextMatch match)
{
    // Only the given text is raised: "true" finds "TRUE", but an entry spelled "True" is not found
    // in this mode.
    const QString wanted = match == TextMatch::UpperCaseOfGiven ? text.toUpper() : text;
    return static_cast<int>(entries.indexOf(wanted));
}

int ComboEntries::secondTagcraftCode(int storedValue)
{
    // 1 gives 17 and 5 gives 21, while 0 and negative values give 0. The result must not be passed
    // in again, as 17 would become 33.
    return storedValue >= 1 ? storedValue + 16 : 0;
}

} // namespace zd
