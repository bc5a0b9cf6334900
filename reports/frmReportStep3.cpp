/*
 * Holds the user's grouping and sorting in m_choice until Next hands them to the draft. The
 * constructor builds the controls, loads m_choice from the draft, shows it through display() and
 * only then connects the signals. From there on a clicked box or a newly picked column changes
 * m_choice first, and display() redraws the controls from it, so they show what the rules made of
 * the click. Back and Cancel close the window without storing the choice.
 */
#include "reports/frmReportStep3.h"

#include "controls/Glosspush.h"
#include "reports/ReportDraft.h"
#include "reports/ReportProgram.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace zd::report {

frmReportStep3::frmReportStep3(ReportProgram& program, ReportDraft& draft, QWidget* parent)
    : WizardWindow(program, QStringLiteral("frmReportStep3"), 7455, 7065, parent), m_draft(draft)
{
    addLine(QStringLiteral("lblLine1"), QStringLiteral("You may group and sort the report now"));
    addLine(QStringLiteral("lblLine2"), QStringLiteral("Click the Next button to continue."));

    auto* group = new QGroupBox(QStringLiteral("Group By"), this);
    group->setObjectName(QStringLiteral("framGroupby"));
    auto* groupLayout = new QVBoxLayout(group);
    const auto box = [group, groupLayout](const char* name, const char* text) {
        auto* b = new QCheckBox(QString::fromLatin1(text), group);
        b->setObjectName(QString::fromLatin1(name));
        groupLayout->addWidget(b);
        return b;
    };
    m_scale = box("chkScaleNo", "Scale No.");
    m_mainGroup = box("chkMG", "Main Group");
    m_none = box("chkNone", "None");
    body()->addWidget(group);

    auto* sort = new QGroupBox(QStringLiteral("Sort By"), this);
    sort->setObjectName(QStringLiteral("framSortby"));
    auto* sortLayout = new QGridLayout(sort);
    auto* label = new QLabel(QStringLiteral("Column:"), sort);
    label->setObjectName(QStringLiteral("lblColumn"));
    m_column = new QComboBox(sort);
    m_column->setObjectName(QStringLiteral("cboColumn"));
    label->setBuddy(m_column);
    m_asc = new QRadioButton(QStringLiteral("Ascending Order"), sort);
    m_asc->setObjectName(QStringLiteral("optAsc"));
    m_desc = new QRadioButton(QStringLiteral("Descending Order"), sort);
    m_desc->setObjectName(QStringLiteral("optDesc"));
    sortLayout->addWidget(label, 0, 0);
    sortLayout->addWidget(m_column, 0, 1);
    sortLayout->addWidget(m_asc, 1, 1);
    sortLayout->addWidget(m_desc, 2, 1);
    sortLayout->setColumnStretch(1, 1);
    body()->addWidget(sort);
    body()->addStretch();

    Glosspush* back = addButton(QStringLiteral("cmdBack"), QStringLiteral("Back"));
    Glosspush* next = addButton(QStringLiteral("cmdNext"), QStringLiteral("Next"), true);
    Glosspush* cancel = addButton(QStringLiteral("cmdCancel"), QStringLiteral("Cancel"));
    connect(back, &Glosspush::clicked, this, [this] { close(Move::Back); });
    connect(next, &Glosspush::clicked, this, &frmReportStep3::Next);
    connect(cancel, &Glosspush::clicked, this, [this] { close(Move::Cancel); });

    // A field with no text in the language table is listed under its own name, so no entry of the
    // column list comes out blank.
    m_choice.Load(draft, text(QStringLiteral("cboColumn")), [this](const QString& f) {
        const QString caption = m_program.GetLangString(m_draft.FieldCaptionPrefix, f);
        return caption.isEmpty() ? f : caption;
    });
    display();
    // The user's clicks go through the rules, which keep None apart from the others.
    connect(m_scale, &QCheckBox::clicked, this, [this](bool on) {
        m_choice.setByScale(on);
        display();
    });
    connect(m_mainGroup, &QCheckBox::clicked, this, [this](bool on) {
        m_choice.setByMainGroup(on);
        display();
    });
    connect(m_none, &QCheckBox::clicked, this, [this](bool on) {
        m_choice.setNone(on);
        display();
    });
    // The combo box reports index -1 when nothing is selected; that counts as entry 0. The redraw
    // also brings the two order buttons in line with orderEnabled().
    connect(m_column, &QComboBox::currentIndexChanged, this, [this](int index) {
        m_choice.sortIndex = std::max(0, index);
        display();
    });
    // The two radio buttons exclude each other, so following the descending one alone catches a
    // change in either direction.
    connect(m_desc, &QRadioButton::toggled, this, [this](bool on) { m_choice.descending = on; });
    finishLoad();
    m_scale->setFocus();
}

// Shows m_choice in the controls. The check boxes need no blocker, because their handlers listen
// to clicked, which setChecked does not emit.
void frmReportStep3::display()
{
    const QSignalBlocker a(m_column);
    // The list is filled when its count differs from that of the entries, as on the first call.
    // Clearing and filling move the current index, and without the blocker the column's handler
    // would overwrite sortIndex before it is shown.
    if (m_column->count() != m_choice.sortEntries.size()) {
        m_column->clear();
        m_column->addItems(m_choice.sortEntries);
    }
    m_column->setCurrentIndex(m_choice.sortIndex);
    m_scale->setChecked(m_choice.byScale);
    m_mainGroup->setChecked(m_choice.byMainGroup);
    m_none->setChecked(m_choice.none);
    {
        // Keeps toggled from running the handler that writes m_choice.descending while that value
        // is being shown.
        const QSignalBlocker b(m_desc);
        (m_choice.descending ? m_desc : m_asc)->setChecked(true);
    }
    m_asc->setEnabled(m_choice.orderEnabled());
    m_desc->setEnabled(m_choice.orderEnabled());
}

void frmReportStep3::Next()
{
    // The draft is filled before the window closes with Move::Next, so the step that follows finds
    // the grouping and order in it.
    m_choice.Next(m_draft, QDate::currentDate());
    close(Move::Next);
}

} // namespace zd::report
