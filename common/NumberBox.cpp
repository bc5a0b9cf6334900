/*
 * A line edit that checks typing against a digit pattern and a range, and formats its number when
 * the focus leaves. Typed text goes through the validator to acceptsTyped, while text set by the
 * program is not rejected. The text is the only store of the number: value parses it at each call,
 * so whatever rewrites the text also decides what value returns.
 */
#include "common/NumberBox.h"

#include "common/TextNumbers.h"

#include <QFocusEvent>
#include <QRegularExpression>
#include <QTimer>
#include <QValidator>

namespace zd {
namespace {

// The value with that many decimals, or as it stands where it has more.
QString decimalsText(double value, int decimals)
{
    // Parsing the text back shows whether rounding lost digits: with 2 decimals, 12.5 gives
    // "12.50" and passes, while 12.345 fails the comparison and is written in full.
    const QString fixed = QString::number(value, 'f', decimals);
    return fixed.toDouble() == value ? fixed : TextNumbers::plainText(value);
}

} // namespace

// Asks the box at each check instead of copying its limits, so a later setPattern or setRange
// applies to the next input. The box is its parent and deletes it.
class NumberBox::Validator : public QValidator {
public:
    explicit Validator(NumberBox* box) : QValidator(box), m_box(box) {}
    State validate(QString& input, int&) const override
    {
        // This changes the edited text itself, so a typed comma appears as a point.
        input.replace(u',', u'.');
        if (input.isEmpty())
            return Acceptable;
        return m_box->acceptsTyped(input) ? Acceptable
               : (input == QLatin1String("-") && m_box->minimum() < 0) ? Intermediate
                                                                         : Invalid;
    }

private:
    NumberBox* m_box;
};

NumberBox::NumberBox(QWidget* parent) : QLineEdit(parent)
{
    setValidator(new Validator(this));
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

// Text already in the box is not checked against the new pattern.
void NumberBox::setPattern(int digits, int decimals)
{
    m_digits = qMax(1, digits);
    m_decimals = qMax(0, decimals);
}

void NumberBox::setRange(double minimum, double maximum)
{
    m_min = minimum;
    m_max = maximum;
}

void NumberBox::setDisplay(Display display)
{
    m_display = display;
    applyDisplay();
}

void NumberBox::setSelectOnFocus(bool select, bool nullToZero)
{
    m_selectOnFocus = select;
    m_nullToZero = nullToZero;
}

bool NumberBox::acceptsTyped(const QString& text) const
{
    static const QRegularExpression number(QStringLiteral("^(-?)(\\d*)(?:\\.(\\d*))?$"));
    const QRegularExpressionMatch m = number.match(text);
    if (!m.hasMatch())
        return false;
    if (!m.captured(1).isEmpty() && m_min >= 0)
        return false;
    if (text.contains(u'.') && m_decimals == 0)
        return false;
    const int places = static_cast<int>(m.captured(2).size());
    // After setDigitsText("0012345") in a box of 5 places the allowance is 7, so deleting one
    // digit leaves 6, which is still accepted.
    if (places > qMax(m_digits, m_allowance))
        return false;
    if (m.captured(3).size() > m_decimals)
        return false;
    const QString digitsOnly = m.captured(2) + m.captured(3);
    // A sign or point alone has to pass, or no number could be started with it; value reads such
    // text as Null.
    if (digitsOnly.isEmpty())
        return true;
    const double v = text.toDouble();
    // A value longer than the pattern was set by the program: it may be
    // shortened, never replaced by another one beyond the limits.
    if (places <= m_digits && (v > m_max || v < m_min))
        return false;
    return true;
}

std::optional<double> NumberBox::value() const
{
    const QString t = text().trimmed();
    if (t.isEmpty() || t == QLatin1String("-") || t == QLatin1String("."))
        return std::nullopt;
    bool ok = false;
    const double v = QString(t).replace(u',', u'.').toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return v;
}

void NumberBox::setValue(std::optional<double> value)
{
    // Extra places come from setDigitsText alone; a value set here withdraws them.
    m_allowance = 0;
    if (!value) {
        setText(QString());
        return;
    }
    if (m_display == Display::TwoDecimals)
        setText(QString::number(*value, 'f', 2));
    else if (m_display == Display::Decimals)
        setText(decimalsText(*value, m_displayDecimals));
    else
        setText(TextNumbers::plainText(*value));
}

void NumberBox::setDigitsText(const QString& digits)
{
    const QString integerPart = digits.section(u'.', 0, 0);
    m_allowance = static_cast<int>(integerPart.size());
    setText(digits);
    // The Integer and AsTyped displays leave the text untouched, which keeps leading zeros; the
    // decimal displays rewrite it.
    applyDisplay();
}

QString NumberBox::valueText() const
{
    const std::optional<double> v = value();
    return v ? TextNumbers::plainText(*v) : QString();
}

QString NumberBox::integerDigits() const
{
    return text().trimmed().section(u'.', 0, 0).remove(u'-');
}

void NumberBox::applyDisplay(bool leaving)
{
    // Text is not reformatted while the user is editing it. The flag lets focusOutEvent format
    // whatever hasFocus reports at that moment.
    if (!leaving && hasFocus())
        return;
    const std::optional<double> v = value();
    if (!v)
        return;
    if (m_display == Display::TwoDecimals)
        setText(QString::number(*v, 'f', 2));
    else if (m_display == Display::Decimals)
        setText(decimalsText(*v, m_displayDecimals));
}

void NumberBox::setDisplayDecimals(int decimals)
{
    m_displayDecimals = qMax(0, decimals);
    m_display = Display::Decimals;
    applyDisplay();
}

void NumberBox::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    // Done before the selection is queued, so that the new 0 is selected too.
    if (m_nullToZero && !value())
        setValue(0);
    // Delayed until the current event is finished, because a mouse press that gives the focus also
    // places the cursor and would clear the selection. With the box as context, the call is
    // dropped if the box is destroyed first.
    if (m_selectOnFocus)
        QTimer::singleShot(0, this, [this] { selectAll(); });
}

void NumberBox::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    applyDisplay(true);
}

} // namespace zd
