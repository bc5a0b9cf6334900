/*
 * Asks whether the report follows the current date or covers a fixed range, and keeps the answer
 * in m_choice until Next. The constructor loads m_choice from the draft and shows it; the option
 * buttons then change it and redraw through display(), while the date pickers write their days
 * straight into it. Next checks the order of the range before it stores the choice in the draft,
 * and Back and Cancel store nothing.
 */
#include "reports/frmReportStep5.h"

#include "controls/Glosspush.h"
#include "reports/ReportDraft.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace zd::report {

frmReportStep5::frmReportStep5(ReportProgram& program, ReportDraft& draft, QWidget* parent)
    : WizardWindow(program, QStringLiteral("frmReportStep5"), 7455, 7065, parent), m_draft(draft)
{
    addLine(QStringLiteral("lblLine1"), QStringLiteral("Select the date range of the report"));
    addLine(QStringLiteral("lblLine2"), QStringLiteral("Click the Next button to continue."));

    auto* options = new QGroupBox(this);
    options->setObjectName(QStringLiteral("Frame1"));
    auto* optionLayout = new QVBoxLayout(options);
    m_always = new QRadioButton(QStringLiteral("Always use CURRENT DATE for the date range."), options);
    m_always->setObjectName(QStringLiteral("optAlways"));
    m_range = new QRadioButton(QStringLiteral("Include Date range in report generated."), options);
    m_range->setObjectName(QStringLiteral("optInclude"));
    optionLayout->addWidget(m_always);
    optionLayout->addWidget(m_range);
    body()->addWidget(options);

    auto* range = new QGroupBox(QStringLiteral("Select Date Range"), this);
    range->setObjectName(QStringLiteral("FramDateRange"));
    auto* rangeLayout = new QGridLayout(range);
    // Adds one labelled date field as a row of the grid and returns it. The label becomes its
    // buddy, and the calendar opens from the field.
    const auto picker = [&](const char* labelName, const char* labelText, const char* name, int row) {
        auto* label = new QLabel(QString::fromLatin1(labelText), range);
        label->setObjectName(QString::fromLatin1(labelName));
        auto* edit = new QDateEdit(range);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setCalendarPopup(true);
        edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        label->setBuddy(edit);
        rangeLayout->addWidget(label, row, 0);
        rangeLayout->addWidget(edit, row, 1);
        return edit;
    };
    m_start = picker("lblFrom", "From:", "DTPStart", 0);
    m_end = picker("lblTo", "To:", "DTPEnd", 1);
    // The empty third column takes the spare width, so the pickers stay beside their labels.
    rangeLayout->setColumnStretch(2, 1);
    body()->addWidget(range);
    body()->addStretch();

    Glosspush* back = addButton(QStringLiteral("cmdBack"), QStringLiteral("Back"));
    Glosspush* next = addButton(QStringLiteral("cmdNext"), QStringLiteral("Next"), true);
    Glosspush* cancel = addButton(QStringLiteral("cmdCancel"), QStringLiteral("Cancel"));
    connect(back, &Glosspush::clicked, this, [this] { close(Move::Back); });
    connect(next, &Glosspush::clicked, this, &frmReportStep5::Next);
    connect(cancel, &Glosspush::clicked, this, [this] { close(Move::Cancel); });

    m_choice.Load(draft, QDate::currentDate());
    display();
    // The options use clicked, which only a user's action emits, so the setChecked in display()
    // does not lead back here.
    connect(m_always, &QRadioButton::clicked, this, [this] {
        m_choice.setAlways(true);
        display();
    });
    connect(m_range, &QRadioButton::clicked, this, [this] {
        m_choice.setAlways(false);
        display();
    });
    // The order of the two days is not checked here, since a range may be reversed for a moment
    // while the user changes one end after the other.
    connect(m_start, &QDateEdit::dateChanged, this, [this](const QDate& d) { m_choice.start = d; });
    connect(m_end, &QDateEdit::dateChanged, this, [this](const QDate& d) { m_choice.end = d; });
    finishLoad();
    (m_choice.always ? m_always : m_range)->setFocus();
}

void frmReportStep5::display()
{
    (m_choice.always ? m_always : m_range)->setChecked(true);
    // Without the blockers, setDate would run the dateChanged handlers and write into m_choice
    // while it is being shown.
    const QSignalBlocker a(m_start);
    const QSignalBlocker b(m_end);
    m_start->setDate(m_choice.start);
    m_end->setDate(m_choice.end);
    m_start->setEnabled(m_choice.pickersEnabled());
    m_end->setEnabled(m_choice.pickersEnabled());
}

void frmReportStep5::Next()
{
    // With a reversed range the user gets a warning and the cursor in the start picker. The window
    // stays open and the draft keeps what it held.
    if (!m_choice.rangeInOrder()) {
        message("msgDateRangeError", "msgDateRangeErrorTitle", QMessageBox::Warning);
        m_start->setFocus();
        return;
    }
    m_choice.Next(m_draft);
    close(Move::Next);
}

} // namespace zd::report
