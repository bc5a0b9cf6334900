/*
 * Lets the user enter or change one scale and stores the result. The caller sets m_bAddNew
 * together with m_strSectNo or m_strIP and then calls load, which translates the form, fills the
 * three lists from the database and either blanks the controls or shows the stored scale. save
 * checks the entries, builds a ScaleRecord from them and passes it to AddNewScale or UpdateScale;
 * the update also needs the m_oldRecord that load has read, so load must run first. m_bCancel
 * tells the caller the outcome: it stays true until a save succeeds.
 */
#include "frmScaleEdit.h"

#include "FormSupport.h"
#include "KitSession.h"
#include "ScaleFunctions.h"

#include "common/MessageBoxes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace zd::kitlib {
namespace {

const char* const kForm = "frmScaleEdit";

// The entry whose text is exactly the given one, else the first entry.
void SelectComboByText(QComboBox* list, const QString& text)
{
    // findText gives -1 when no entry matches. A list of three entries then falls back to index 0,
    // while an empty list gets -1, which save later refuses.
    const int index = list->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    list->setCurrentIndex(index >= 0 ? index : (list->count() > 0 ? 0 : -1));
}

} // namespace

// Builds the empty controls and connects OK to save. No data is read here, so the lists stay empty
// until load runs.
frmScaleEdit::frmScaleEdit(KitSession& session, QWidget* parent)
    : QDialog(parent, FormSupport::editorFlags()), m_session(session)
{
    setObjectName(QString::fromLatin1(kForm));
    m_captionBar = FormSupport::makeCaptionBar(this);
    m_txtNo = new QLineEdit(this);
    m_txtNo->setObjectName(QStringLiteral("txtNo"));
    m_txtNo->setMaxLength(16);
    m_txtIP = new QLineEdit(this);
    m_txtIP->setObjectName(QStringLiteral("txtIP"));
    // A dotted IPv4 address, leading zeros included, fits in 15 characters.
    m_txtIP->setMaxLength(15);
    m_cboScaleModal = new QComboBox(this);
    m_cboScaleModal->setObjectName(QStringLiteral("cboScaleModal"));
    m_cboScaleSection = new QComboBox(this);
    m_cboScaleSection->setObjectName(QStringLiteral("cboScaleSection"));
    m_cboPDMLayout = new QComboBox(this);
    m_cboPDMLayout->setObjectName(QStringLiteral("cboPDMLayout"));
    m_txtDesc = new QPlainTextEdit(this);
    m_txtDesc->setObjectName(QStringLiteral("txtDesc"));
    // Tab moves on to the next control instead of typing a tab character into the description.
    m_txtDesc->setTabChangesFocus(true);
    // The filter sees key presses before the text box does; without it Enter would only break the
    // line and never reach save.
    m_txtDesc->installEventFilter(this);
    m_chkUsed = new QCheckBox(QStringLiteral("Used"), this);
    m_chkUsed->setObjectName(QStringLiteral("chkUsed"));
    m_cmdOK = FormSupport::namedButton(this, "cmdOK", "OK");
    m_cmdCancel = FormSupport::namedButton(this, "cmdCancel", "Cancel");

    auto* form = new QFormLayout;
    form->addRow(FormSupport::namedLabel(this, "lblNo", "Scale No."), m_txtNo);
    form->addRow(FormSupport::namedLabel(this, "lblIP", "IP Address"), m_txtIP);
    form->addRow(FormSupport::namedLabel(this, "lblModel", "Scale Model"), m_cboScaleModal);
    form->addRow(FormSupport::namedLabel(this, "lblSection", "Section"), m_cboScaleSection);
    form->addRow(FormSupport::namedLabel(this, "lblPDMLayout", "Preset Key Layout"), m_cboPDMLayout);
    form->addRow(FormSupport::namedLabel(this, "lblDesc", "Description"), m_txtDesc);
    form->addRow(QString(), m_chkUsed);
    FormSupport::layOutEditor(this, m_captionBar, form, m_cmdOK, m_cmdCancel);
    connect(m_cmdOK, &QPushButton::clicked, this, &frmScaleEdit::save);
}

// Makes one entry per row: the callback composes the text shown, and the value of dataColumn goes
// along as item data, which save reads back with currentData. The old entries go first, so a query
// without a recordset leaves the list empty.
void frmScaleEdit::fillList(QComboBox* list, const QString& sql,
                            const std::function<QString(const db::Recordset&)>& text, const QString& dataColumn)
{
    list->clear();
    auto rs = m_session.QueryZoltDB(sql);
    if (!rs)
        return;
    for (; !rs->eof(); rs->moveNext())
        list->addItem(text(*rs), rs->value(dataColumn));
}

void frmScaleEdit::load()
{
    // Every step goes on after a failure of its own: the window still opens.
    FormSupport::SetFormLangString(this, m_session);
    // What the number, the address and the description are for, in the
    // empty boxes and as tips.
    const QString form = QString::fromLatin1(kForm);
    const QString noHint = m_session.GetLangString(form, QStringLiteral("txtNoHint"));
    const QString ipHint = m_session.GetLangString(form, QStringLiteral("txtIPHint"));
    const QString descHint = m_session.GetLangString(form, QStringLiteral("txtDescHint"));
    m_txtNo->setPlaceholderText(noHint);
    m_txtNo->setToolTip(noHint);
    m_txtIP->setPlaceholderText(ipHint);
    m_txtIP->setToolTip(ipHint);
    m_txtDesc->setPlaceholderText(descHint);
    m_txtDesc->setToolTip(descHint);
    // The boxes show their hints whole.
    int hintWidth = 0;
    for (const QString& hint : {noHint, ipHint, descHint})
        hintWidth = std::max(hintWidth, m_txtNo->fontMetrics().horizontalAdvance(hint));
    // One minimum width serves all three boxes, taken from the widest hint in the number box's
    // font: hints of 120, 200 and 90 pixels give 224 for each box.
    for (QWidget* box : {static_cast<QWidget*>(m_txtNo), static_cast<QWidget*>(m_txtIP),
                         static_cast<QWidget*>(m_txtDesc)})
        box->setMinimumWidth(hintWidth + 24);
    // The lists have to be full before the add or edit branch below, which picks their entries by
    // text.
    fillList(m_cboScaleModal, QStringLiteral("select * from SCALE_MODEL"),
             [](const db::Recordset& rs) { return rs.text(QStringLiteral("SCALE_NAME")); }, QStringLiteral("ID"));
    fillList(m_cboScaleSection, QStringLiteral("select * from SCALE_SECT"),
             [](const db::Recordset& rs) { return rs.text(QStringLiteral("SECT_Name")); }, QStringLiteral("SECT_No"));
    // The same text as GetPDMLayoutInfo, so that a scale's layout is found by it.
    fillList(m_cboPDMLayout, QStringLiteral("select * from PDM_DESC"),
             [](const db::Recordset& rs) {
                 // A type of 4 and a sum of 60 show as "4:60".
                 return rs.text(QStringLiteral("SC_Type")) + QLatin1Char(':') + rs.text(QStringLiteral("PDM_Sum"));
             },
             QStringLiteral("ID"));

    if (m_bAddNew) {
        setWindowTitle(m_session.GetLangString(QString::fromLatin1(kForm), QStringLiteral("CaptionAdd")));
        m_txtNo->clear();
        m_txtIP->clear();
        m_txtDesc->clear();
        m_chkUsed->setChecked(true);
        for (QComboBox* list : {m_cboScaleModal, m_cboScaleSection, m_cboPDMLayout})
            list->setCurrentIndex(list->count() > 0 ? 0 : -1);
        bool isNumber = false;
        // An empty or non-numeric section text leaves isNumber false, and the first section stays
        // chosen. " 7 " is trimmed to 7, and the entry with that section's name is selected.
        const int sectNo = m_strSectNo.trimmed().toInt(&isNumber);
        if (isNumber)
            SelectComboByText(m_cboScaleSection, GetSectionName(m_session, sectNo));
    } else {
        // The record is kept whole because save hands it to UpdateScale beside the new values; by
        // then the address box may hold another address than the one the scale was found by.
        m_oldRecord = GetScaleByIP(m_session, m_strIP);
        m_txtNo->setText(m_oldRecord.SC_No);
        m_txtIP->setText(m_oldRecord.SC_IP);
        m_txtDesc->setPlainText(m_oldRecord.SC_Dest);
        m_chkUsed->setChecked(m_oldRecord.SC_Used);
        // The record holds ids, but the lists are searched by their text, so each id is first
        // turned into the name or layout text shown for it.
        SelectComboByText(m_cboScaleModal, GetScaleModelName(m_session, m_oldRecord.SC_MODEL_ID));
        SelectComboByText(m_cboScaleSection, GetSectionName(m_session, m_oldRecord.SECT_No));
        SelectComboByText(m_cboPDMLayout, GetPDMLayoutInfo(m_session, m_oldRecord.SC_PDM_Layout));
        setWindowTitle(m_session.GetLangString(QString::fromLatin1(kForm), QStringLiteral("CaptionEdit")));
    }
    // Both branches set the window title, so the caption bar can take it over only after them.
    FormSupport::showCaption(m_captionBar, m_session, windowTitle());
    // Set on each load, so that an editor loaded a second time does not keep the false of an
    // earlier save.
    m_bCancel = true;
}

void frmScaleEdit::save()
{
    // An empty list (no section made yet, say) is the user's to mend: the
    // message says what to choose, and the editor stays open.
    const std::pair<QComboBox*, const char*> lists[] = {
        {m_cboScaleModal, "msgNoScaleModel"},
        {m_cboScaleSection, "msgNoScaleSection"},
        {m_cboPDMLayout, "msgNoPDMLayout"},
    };
    // The lists are checked in their order on the form, and only the first one without a choice is
    // reported.
    for (const auto& [list, key] : lists) {
        // Without this test currentData would be an invalid value, toInt would turn it into 0, and
        // the scale would be stored with 0 as its id.
        if (list->currentIndex() < 0) {
            MessageBoxes::show(this, QString::fromLatin1(KitSession::kComponent),
                               m_session.GetLangString(QString::fromLatin1(kForm), QString::fromLatin1(key)),
                               QMessageBox::Ok, QMessageBox::Warning);
            list->setFocus();
            return;
        }
    }
    // The result window and the drivers read the number as 16-bit: "abc"
    // would show as scale 0.
    if (!IsScaleNumber(m_txtNo->text())) {
        MessageBoxes::show(this, QString::fromLatin1(KitSession::kComponent),
                           m_session.GetLangString(QString::fromLatin1(kForm), QStringLiteral("msgBadScaleNo"))
                               .arg(kHighestScaleNumber),
                           QMessageBox::Ok, QMessageBox::Warning);
        m_txtNo->setFocus();
        // With the whole text selected, the next key typed replaces the refused number.
        m_txtNo->selectAll();
        return;
    }
    ScaleRecord record;
    record.SC_No = m_txtNo->text().trimmed();
    record.SC_IP = m_txtIP->text();
    record.SC_Dest = m_txtDesc->toPlainText();
    // The item data from fillList is stored here, not the text the user sees.
    record.SC_MODEL_ID = m_cboScaleModal->currentData().toInt();
    record.SECT_No = m_cboScaleSection->currentData().toInt();
    record.SC_PDM_Layout = static_cast<qint16>(m_cboPDMLayout->currentData().toInt());
    record.SC_Used = m_chkUsed->isChecked();
    // A false from either function ends the save with m_bCancel still true and all entries still
    // in the boxes.
    const bool saved = m_bAddNew ? AddNewScale(m_session, record) : UpdateScale(m_session, m_oldRecord, record);
    if (!saved)
        return;
    // Cleared before accept, because accept closes the window and the caller may then read the
    // flag at once.
    m_bCancel = false;
    accept();
}

bool frmScaleEdit::eventFilter(QObject* watched, QEvent* event)
{
    // Enter without Shift saves, also inside the description.
    if (watched == m_txtDesc && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Key_Return is the main keyboard's key and Key_Enter the one on the number pad. With
        // Shift held the event goes on to the text box, which breaks the line.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            !(key->modifiers() & Qt::ShiftModifier)) {
            save();
            // The key counts as handled even after a refused save, so no stray line break lands in
            // the description.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace zd::kitlib
