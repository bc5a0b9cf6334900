#pragma once
// Numbers as text the way VBScript writes and reads them with the en-US
// conventions, whatever the machine's locale: "." is the decimal point and
// "," groups thousands. An infinity or a NaN is no script value: the writers
// refuse one with ScriptError (overflow) instead of writing digits.
#include <QString>
#include <QStringView>

namespace zd::script {

class NumberText {
public:
    // Reads a number as CDbl reads text: blanks around it, a sign, digits
    // with thousands commas, a decimal point, an exponent, or &H/&O forms.
    static bool parse(QStringView text, double* out);
    // CStr of a Double: up to 15 significant digits, "1E+15" beyond.
    static QString format(double value);
    // The value rounded to `decimals` places, judged on its 15 significant
    // digits (so 2.675 counts as 2.675), as plain decimal text: "-12.50".
    // Halves go to the even digit (Round) or away from zero (FormatNumber).
    static QString fixed(double value, int decimals, bool halfEven);
    static double round(double value, int decimals);
    static QString formatNumber(double value, int decimals, bool leadingDigit, bool parens, bool group);
};

} // namespace zd::script
