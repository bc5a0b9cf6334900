/*
 * Shows one scale's row in a modal dialog and saves its key layout and in-use flag. The caller
 * sets m_strIP and then calls Show, which loads the data, fills the fields and runs the dialog.
 * The loaded data stays in m_data until OK, where it goes to ScaleProperties::save with the two
 * values the user can change. Afterwards m_bCancel tells the caller whether the row was updated.
 */
#include "keylayouts/app/FrmScaleProperties.h"

#include "common/FocusOrder.h"
#include "common/FormTranslator.h"
#include "common/Named.h"
#include "keylayouts/model/PadmapSession.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zd::padmap {
namespace {

// Clears the list first, so a second load doesn't add the entries again. selected is a position in
// entries, not an id; -1 leaves the box without a choice.
void fill(QComboBox* combo, const std::vector<ScaleProperties::Entry>& entries, int selected)
{
    combo->clear();
    for (const auto& e : entries)
        combo->addItem(e.text, e.id);
    combo->setCurrentIndex(selected);
}

} // namespace

FrmScaleProperties::FrmScaleProperties(PadmapSession& session, QWidget* parent) : QDialog(parent), m_session(session)
{
    setObjectName(QStringLiteral("FrmScaleProperties"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    udtScaleEditCaption = named(new QLabel(this), "udtScaleEditCaption");
    udtScaleEditCaption->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    udtScaleEditCaption->setMargin(4);
    txtNo = named(new QLineEdit(this), "txtNo");
    txtNo->setMaxLength(16);
    txtIP = named(new QLineEdit(this), "txtIP");
    cboScaleModal = named(new QComboBox(this), "cboScaleModal");
    cboScaleSection = named(new QComboBox(this), "cboScaleSection");
    cboPDMLayout = named(new QComboBox(this), "cboPDMLayout");
    txtDesc = named(new QPlainTextEdit(this), "txtDesc");
    // Tab leaves the field instead of putting a tab character into the text.
    txtDesc->setTabChangesFocus(true);
    txtDesc->setFixedHeight(txtDesc->fontMetrics().lineSpacing() * 4 + 10);
    chkUsed = named(new QCheckBox(this), "chkUsed");
    cmdOK = named(new QPushButton(this), "cmdOK");
    cmdCancel = named(new QPushButton(this), "cmdCancel");
    cmdOK->setDefault(true);
    // Only the layout and the flag may change here.
    for (QWidget* w : std::initializer_list<QWidget*>{txtNo, txtIP, cboScaleModal, cboScaleSection, txtDesc})
        w->setEnabled(false);

    auto* form = new QFormLayout;
    const struct {
        const char* label;
        QWidget* field;
    } rows[] = {{"lblNo", txtNo},           {"lblIP", txtIP},           {"lblScaleModal", cboScaleModal},
                {"lblScaleSection", cboScaleSection}, {"lblPDMLayout", cboPDMLayout}, {"lblDesc", txtDesc}};
    for (const auto& r : rows) {
        auto* label = named(new QLabel(this), r.label);
        // Ties the label to its field, so that a shortcut letter in the label's text moves the
        // focus there.
        label->setBuddy(r.field);
        form->addRow(label, r.field);
    }
    form->addRow(QString(), chkUsed);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* main = new QVBoxLayout(this);
    main->addWidget(udtScaleEditCaption);
    main->addLayout(form);
    main->addStretch();
    main->addLayout(buttons);
    // Runs last, when the layouts hold all the fields whose order it sets.
    FocusOrder::byLayout(this);

    connect(cmdOK, &QPushButton::clicked, this, &FrmScaleProperties::ok);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void FrmScaleProperties::load()
{
    // Comes before the rest because the caption below copies the window title, and the size at the
    // end is worked out from the texts.
    FormTranslator::SetFormLangString(this, m_session.texts(), m_session.look());
    m_data = ScaleProperties::load(m_session, m_strIP);
    fill(cboScaleModal, m_data.models, m_data.model);
    fill(cboScaleSection, m_data.sections, m_data.section);
    fill(cboPDMLayout, m_data.layouts, m_data.layout);
    txtNo->setText(m_data.no);
    txtIP->setText(m_data.ip);
    txtDesc->setPlainText(m_data.desc);
    chkUsed->setChecked(m_data.used);
    udtScaleEditCaption->setText(windowTitle());
    // Set again at each load, so that closing the dialog or pressing Cancel after an earlier
    // successful OK still counts as cancelled.
    m_bCancel = true;
    // The design's 4695 x 5925 twips, or what the texts need.
    setFixedSize(sizeHint().expandedTo(QSize(313, 395)));
}

void FrmScaleProperties::Show()
{
    load();
    // The layout is the first field that can be changed, so the focus starts there.
    cboPDMLayout->setFocus();
    exec();
}

void FrmScaleProperties::ok()
{
    // The layout is passed as its position in the box. That matches m_data.layouts because fill
    // adds the entries in their order, so the box must not be sorted.
    m_bCancel = !ScaleProperties::save(m_session, m_data, cboPDMLayout->currentIndex(), chkUsed->isChecked());
    // Closes the dialog even when save returned false, so callers must go by m_bCancel and not by
    // the dialog's result.
    accept();
}

} // namespace zd::padmap
