#pragma once
// The entry texts of the suite's drop-down lists and the rules that find an
// entry again: the select procedures read the code back from the start of an
// entry's text, so the formats and the rules belong together.
#include <QString>
#include <QStringList>
#include <QVariant>

namespace zd {

class ComboEntries {
public:
    // The entries of a CR LF separated list; blank entries left out, the
    // others kept as they stand.
    static QStringList fromList(const QString& list);

    static QString fontEntry(int code, const QString& name);              // "12 : Arial"
    static QString codeNameEntry(const QVariant& code, const QVariant& name); // "3: Fruit", "3: " for a NULL name
    static QString barcodeFormatEntry(int index, const QString& barType, const QString& description);
    static QString noPrintEntry();                                        // "Null: No Print"
    static QStringList booleanEntries();                                  // "TRUE", "FALSE"

    // The number an entry begins with (0 when none); "12 : Arial" gives 12.
    static double leadingNumber(const QString& entry);

    // The first entry whose leading number equals the code; -1 when none.
    static int findByCode(const QStringList& entries, int code);

    enum class TextMatch {
        UpperCaseOfGiven,   // the entry equals the given text in upper case (TRUE/FALSE lists)
        Exact,              // the entry equals the given text as it stands
    };
    static int findByText(const QStringList& entries, const QString& text, TextMatch match);

    // The label-format code that a stored second label stands for: value + 16
    // for 1 and more, 0 (no print) otherwise.
    static int secondTagcraftCode(int storedValue);
    static constexpr int kFirstSecondTagcraftCode = 17;
};

} // namespace zd
