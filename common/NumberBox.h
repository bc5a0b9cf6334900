#pragma once
// A box for numbers: an input pattern of digit places before and after the
// decimal point, a minimum and a maximum, a display format while it does not
// have the focus, and a value that may be empty (Null). Only numbers can be
// typed; "," is taken as the decimal point. The box keeps the digits it is
// given, leading zeros included, and accepts a longer value that was set by
// the program (a stored item code longer than its format) without letting the
// user type a longer one.
#include <QLineEdit>

#include <optional>

namespace zd {

class NumberBox : public QLineEdit {
    Q_OBJECT
public:
    enum class Display {
        AsTyped,      // the digits as they stand ("0" display format)
        Integer,      // "####0;;Null": whole number, empty for Null
        TwoDecimals,  // "0.00"
        Decimals,     // as many decimals as setDisplayDecimals says, more where the value has them
    };

    explicit NumberBox(QWidget* parent = nullptr);

    // The input pattern: digit places before and after the decimal point.
    void setPattern(int digits, int decimals = 0);
    int digits() const { return m_digits; }
    int decimals() const { return m_decimals; }
    void setRange(double minimum, double maximum);
    double minimum() const { return m_min; }
    double maximum() const { return m_max; }
    void setDisplay(Display display);
    // Display::Decimals with this many decimals (a price of the scales'
    // decimal places): "12.50" for 2, "12" for 0; a value with more decimals
    // shows them all, so that nothing typed is hidden by rounding.
    void setDisplayDecimals(int decimals);
    // Select the whole content when the box gets the focus; nullToZero
    // first makes an empty box 0.
    void setSelectOnFocus(bool select, bool nullToZero = false);

    std::optional<double> value() const;
    void setValue(std::optional<double> value);
    // Digits set by the program as they stand ("00123").
    void setDigitsText(const QString& digits);
    // The value written plainly ("123" for "00123"); empty for Null.
    QString valueText() const;
    // The digits before the decimal point, leading zeros included.
    QString integerDigits() const;

    // Whether the text is a number this box accepts as typed input.
    bool acceptsTyped(const QString& text) const;

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    class Validator;
    void applyDisplay(bool leaving = false);
    int m_digits = 10;
    int m_decimals = 0;
    double m_min = 0;
    double m_max = 9999999999.0;
    int m_allowance = 0;  // digit places a value set by the program may use
    Display m_display = Display::Integer;
    int m_displayDecimals = 2;
    bool m_selectOnFocus = false;
    bool m_nullToZero = false;
};

} // namespace zd
