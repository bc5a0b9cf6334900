/*
 * Builds the frame that the wizard windows fill in and decides how they end. A derived constructor
 * adds its lines, body and buttons, then calls finishLoad once, which sets the texts, then the
 * fonts, then the fixed size and place. Each way out passes through close, which records the move
 * before the dialog ends, so the wizard can read it afterwards.
 */
#include "reports/WizardWindow.h"

#include "common/FormTranslator.h"
#include "common/MessageBoxes.h"
#include "common/WindowPlacement.h"
#include "controls/Glosspush.h"
#include "reports/ReportProgram.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace zd::report {

WizardWindow::WizardWindow(ReportProgram& program, const QString& name, int widthTwips, int heightTwips,
                           QWidget* parent)
    : QDialog(parent), m_program(program)
{
    setObjectName(name);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    // Only remembered here; finishLoad applies it when the contents are known.
    m_design = QSize(twips(widthTwips), twips(heightTwips));

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, twips(180));
    outer->setSpacing(twips(120));
    m_band = new QLabel(this);
    m_band->setObjectName(QStringLiteral("wndCaption"));
    m_band->setAutoFillBackground(true);
    m_band->setMargin(twips(120));
    QPalette band = m_band->palette();
    band.setColor(QPalette::Window, band.color(QPalette::Highlight));
    band.setColor(QPalette::WindowText, band.color(QPalette::HighlightedText));
    m_band->setPalette(band);
    outer->addWidget(m_band);

    auto* inner = new QVBoxLayout;
    inner->setContentsMargins(twips(360), 0, twips(360), 0);
    inner->setSpacing(twips(120));
    m_lines = new QVBoxLayout;
    m_lines->setSpacing(twips(60));
    inner->addLayout(m_lines);
    m_body = new QVBoxLayout;
    m_body->setSpacing(twips(120));
    inner->addLayout(m_body, 1);
    outer->addLayout(inner, 1);

    auto* rule = new QFrame(this);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    outer->addWidget(rule);
    m_buttons = new QHBoxLayout;
    m_buttons->setContentsMargins(twips(360), 0, twips(360), 0);
    m_buttons->setSpacing(twips(120));
    // The stretch comes before any button, so the row sits at the right edge, in the order of the
    // addButton calls.
    m_buttons->addStretch();
    outer->addLayout(m_buttons);
}

// A twip is 1/1440 inch: at 96 dpi, 1215 twips are 81 pixels and 375 are 25. Heights use the
// horizontal resolution too.
int WizardWindow::twips(int value) const
{
    return qRound(value * logicalDpiX() / 1440.0);
}

QString WizardWindow::text(const QString& key) const
{
    return m_program.GetLangString(objectName(), key);
}

QLabel* WizardWindow::addLine(const QString& name, const QString& designText)
{
    auto* label = new QLabel(designText, this);
    label->setObjectName(name);
    label->setWordWrap(true);
    m_lines->addWidget(label);
    return label;
}

Glosspush* WizardWindow::makeButton(const QString& name, const QString& designCaption)
{
    auto* b = new Glosspush(designCaption, this);
    b->setObjectName(name);
    b->setMinimumSize(twips(1215), twips(375));
    b->setFocusPolicy(Qt::StrongFocus);
    return b;
}

Glosspush* WizardWindow::addButton(const QString& name, const QString& designCaption, bool isDefault)
{
    Glosspush* b = makeButton(name, designCaption);
    m_buttons->addWidget(b);
    // One button at most is the default: a later call with isDefault set replaces the earlier one.
    if (isDefault)
        m_default = b;
    return b;
}

Glosspush* WizardWindow::button(const QString& name) const
{
    return findChild<Glosspush*>(name);
}

void WizardWindow::finishLoad()
{
    if (m_program.texts) {
        FormTranslator::SetFormLangString(this, *m_program.texts);
        // The push button is a control of its own: the translator leaves it alone.
        for (Glosspush* b : findChildren<Glosspush*>()) {
            // A button without an entry in the table keeps the design caption it was made with.
            const QString caption = text(b->objectName());
            if (!caption.isEmpty())
                b->setCaption(caption);
        }
    }
    // The translator lets labels show what lies under them; the band has its own colour.
    m_band->setAutoFillBackground(true);
    QFont bandFont = m_band->font();
    bandFont.setBold(true);
    bandFont.setPointSize(bandFont.pointSize() + 2);
    m_band->setFont(bandFont);
    // Long translations may ask for more than the designed size.
    layout()->activate();
    // The larger value counts in each direction. A design of 7455 by 7065 twips is 497 by 471
    // pixels at 96 dpi; if the contents need 520 by 400, the window becomes 520 by 471.
    setFixedSize(m_design.expandedTo(minimumSizeHint()));
    WindowPlacement::centreOver(this);
}

// Back and Finished both end as accepted, so a caller has to ask move() rather than the dialog's
// result to tell them apart. The QDialog:: prefix is needed: an unqualified reject() would call
// the override below, which calls close again without end.
void WizardWindow::close(Move move)
{
    m_move = move;
    if (move == Move::Cancel)
        QDialog::reject();
    else
        QDialog::accept();
}

void WizardWindow::reject()
{
    // Esc and the title bar's close button cancel, as the Cancel button does.
    close(Move::Cancel);
}

void WizardWindow::keyPressEvent(QKeyEvent* event)
{
    // Emitting the signal takes the same path as a click, and returning keeps the key from
    // QDialog's own handling.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && m_default &&
        !qobject_cast<Glosspush*>(focusWidget())) {
        // Enter runs the default button wherever the focus stands, except on
        // a push button, which runs itself.
        emit m_default->clicked();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Both keys are looked up under this window's object name, so each window needs its own entries
// for them.
QMessageBox::StandardButton WizardWindow::message(const char* textKey, const char* titleKey, QMessageBox::Icon icon)
{
    return MessageBoxes::show(this, text(QString::fromLatin1(titleKey)), text(QString::fromLatin1(textKey)),
                              QMessageBox::Ok, icon);
}

} // namespace zd::report
