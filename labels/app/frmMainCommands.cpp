// The main window's document, file and exchange commands.
#include "common/MessageBoxes.h"
#include "common/WindowPlacement.h"
#include "labels/app/FileDialogs.h"
#include "labels/app/frmExchangeProgress.h"
#include "labels/app/frmDocument.h"
#include "labels/app/frmMain.h"
#include "labels/app/frmSelectLabelType.h"
#include "labels/model/DesignerCommands.h"
#include "labels/model/DesignerServices.h"
#include "labels/model/FieldTypes.h"
#include "labels/model/FormatData.h"
#include "labels/model/FormatFileImport.h"
#include "labels/model/TextData.h"
#include "scaledialogs/clsScaleConfig.h"
#include "scaledialogs/clsScaleSelect.h"

#include <QComboBox>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QStatusBar>
#include <QTimer>

namespace zd::tagcraft {

namespace {
const char* const kLayoutFilter = "Tagcraft File(*.TGL)|*.TGL|All Files (*.*)|*.*";
const char* const kDataFilter = "Data Files (*.DAT)|*.DAT|All Files (*.*)|*.*||";
// Title of a document that has no file yet, followed by its number, as in "Tagcraft 3".
// mnuFileSave_Click recognises such documents by this prefix, trailing blank included.
const QString kNewTitle = QStringLiteral("Tagcraft ");
} // namespace

frmDocument* frmMain::activeDocument() const
{
    // currentSubWindow still answers while a dialog, a floating pane or another program has the
    // focus; activeSubWindow would give null then and commands would lose their document.
    QMdiSubWindow* sub = m_mdi->currentSubWindow();
    return sub ? qobject_cast<frmDocument*>(sub->widget()) : nullptr;
}

QList<frmDocument*> frmMain::documents() const
{
    QList<frmDocument*> out;
    for (QMdiSubWindow* sub : m_mdi->subWindowList()) {
        if (auto* doc = qobject_cast<frmDocument*>(sub->widget()))
            out << doc;
    }
    return out;
}

// Opens a window around the given document, or around none for an empty start, and makes it the
// active one. The counter rises for opened and imported labels too, and it is not lowered when a
// window closes, so a number is not used twice in a session.
frmDocument* frmMain::NewDocument(bool askModel, std::unique_ptr<LabelDocument> document)
{
    ++m_documentCounter;
    // These callbacks capture the main window, which is why its destructor detaches the host from
    // the documents still open.
    frmDocument::Host host;
    host.statusText = [this](const QString& t) { setStatusText(t); };
    host.save = [this](frmDocument* d) { return mnuFileSave_Click(d); };
    host.changed = [this] { UpdateCommands(); };
    auto* doc = new frmDocument(m_services, m_property, m_toolbox, std::move(host), std::move(document));
    doc->setTitle(kNewTitle + QString::number(m_documentCounter));
    QMdiSubWindow* sub = m_mdi->addSubWindow(doc);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    // A document that closes empties the panes; the one still active shows
    // itself in them again.
    connect(sub, &QObject::destroyed, this, [this] {
        // The signal comes in the middle of the sub window's destruction. Waiting for the event
        // loop lets the area settle on its next current window first, and with this as context the
        // call is dropped if the main window goes meanwhile.
        QTimer::singleShot(0, this, [this] {
            if (frmDocument* active = activeDocument())
                active->Form_Activate();
            UpdateCommands();
        });
    });
    sub->resize(documentWindowSize(doc));
    sub->show();
    m_mdi->setActiveSubWindow(sub);
    doc->Form_Activate();

    if (askModel) {
        frmSelectLabelType dialog(m_services.models().names(), m_services.texts(), this);
        dialog.exec();
        doc->document().SetScaleModelIndex(dialog.m_iScaleModalIndex);
        // The grid was filled by Form_Activate before the model was chosen, so it is filled again
        // for the new model.
        doc->ResetProperty();
    }
    UpdateCommands();
    return doc;
}

// Loads the file into the active document's window, replacing its label; a new window is made only
// when there is none. The file is chosen before the save question, so cancelling the dialog asks
// nothing further, and a refused question leaves the label untouched.
void frmMain::OpenDocument()
{
    const QString file =
        m_dialogs->open(this, QStringLiteral("Open"), QString::fromLatin1(kLayoutFilter));
    if (file.isEmpty())
        return;
    // A changed label is not replaced without the question.
    if (activeDocument() && !activeDocument()->QuerySave())
        return;
    if (!activeDocument())
        NewDocument(false);
    // NewDocument has made its window the active one, so there is a document here in both cases.
    frmDocument* doc = activeDocument();
    doc->OpenFromFile(file);
    doc->Form_Activate();
}

// Serves both the Save command and the documents themselves, which call it through their host's
// save callback. The title decides: a new document's title leads to the file dialog, while
// otherwise the title itself is the path to write to. A cancelled dialog counts as not saved.
bool frmMain::mnuFileSave_Click(frmDocument* doc)
{
    if (!doc)
        doc = activeDocument();
    if (!doc)
        return false;
    if (doc->title().startsWith(kNewTitle)) {
        const QString file =
            m_dialogs->save(this, QStringLiteral("Save"), QString::fromLatin1(kLayoutFilter), QStringLiteral("TGL"));
        if (file.isEmpty())
            return false;
        return doc->SaveToFile(file);
    }
    return doc->SaveToFile(doc->title());
}

void frmMain::SaveDocumentAs()
{
    frmDocument* doc = activeDocument();
    if (!doc)
        return;
    const QString file =
        m_dialogs->save(this, QStringLiteral("Save As"), QString::fromLatin1(kLayoutFilter), QStringLiteral("TGL"));
    if (file.isEmpty())
        return;
    // The title follows the file only once it is written.
    doc->SaveToFile(file);
}

void frmMain::ExportFormat()
{
    frmDocument* doc = activeDocument();
    if (!doc)
        return;
    const QString file = m_dialogs->save(this, text("frmMain", "msgExportFormatTo"), QString::fromLatin1(kDataFilter),
                                         QStringLiteral("DAT"));
    if (!file.isEmpty())
        FormatData::ExportFormatData(doc->document(), file);
}

void frmMain::ExportText(int fieldType)
{
    frmDocument* doc = activeDocument();
    if (!doc)
        return;
    // Only the dialog's title depends on the comparison, where a type other than TEXT reads as
    // shop names; the type itself is passed on unchanged.
    const QString file = m_dialogs->save(
        this, text("frmMain", fieldType == TEXT ? "msgExportTextTo" : "msgExportShopNameTo"),
        QString::fromLatin1(kDataFilter), QStringLiteral("DAT"));
    if (!file.isEmpty())
        TextData::ExportTextData(doc->document(), file, fieldType);
}

void frmMain::ImportFormat()
{
    const QString file = m_dialogs->open(this, text("frmMain", "msgImportFormatFrom"), QString::fromLatin1(kDataFilter));
    // Needs no open document, since the formats open their own. No text or shop name files go with
    // it, and the labels take the first model row, 0.
    if (!file.isEmpty())
        ImportFormatFile(file, QString(), QString(), 0);
}

void frmMain::ImportText(int fieldType)
{
    frmDocument* doc = activeDocument();
    if (!doc)
        return;
    const QString file =
        m_dialogs->open(this, text("frmMain", fieldType == TEXT ? "msgImportTextFrom" : "msgImportShopNameFrom"),
                        QString::fromLatin1(kDataFilter));
    if (!file.isEmpty())
        doc->ImportTextData(file, fieldType);
}

void frmMain::ImportFormatFile(const QString& formatFile, const QString& textFile, const QString& shopNameFile,
                               int modelIndex)
{
    std::vector<FormatFault> faults;
    auto imported = FormatFileImport::ImportFormatFile(m_services.context(), formatFile, textFile, shopNameFile,
                                                       modelIndex, &faults);
    // Ownership of each label moves into its new window. Each window becomes active in turn, so
    // the last label of the file ends up in front.
    for (auto& document : imported)
        NewDocument(false, std::move(document));
    // Every fault of the file in one box, each naming its record; the
    // formats read stay open.
    if (!faults.empty()) {
        m_services.reporter().report(
            QStringLiteral("ImportFormatFile (") + formatFile + u')',
            FormatFileImport::FaultsText(formatFile, faults, [this](const QString& key) {
                return m_services.GetLangString(QStringLiteral("Global"), key);
            }));
    }
    if (frmDocument* doc = activeDocument())
        doc->ResetProperty();
}

void frmMain::Zoom(int percent)
{
    frmDocument* doc = activeDocument();
    if (!doc)
        return;
    // The document takes a factor: 150 percent becomes 1.5.
    doc->ZoomDocument(static_cast<float>(percent) / 100.0f);
    // Written directly because UpdateCommands skips the box while it has the focus, as it does
    // after Enter. A typed "150" thus turns into "150%".
    m_zoomBox->setEditText(QString::number(percent) + u'%');
}

void frmMain::StartCodeweave()
{
    const QFileInfo program(m_codeweave);
    // Starting is tried only on an existing, executable file. The editor runs detached, so it goes
    // on when the designer closes, with its own folder as working directory.
    if (!program.isFile() || !program.isExecutable() ||
        !QProcess::startDetached(program.absoluteFilePath(), {}, program.absolutePath())) {
        m_services.reporter().report(QStringLiteral("Codeweave"),
                                     QStringLiteral("The barcode format editor %1 could not be started.")
                                         .arg(program.absoluteFilePath()));
    }
}

void frmMain::ScaleOption()
{
    kitlib::clsScaleConfig config;
    config.m_pParent = this;
    config.Show();
}

void frmMain::showDriverNotStarted(const QString& message)
{
    MessageBoxes::show(this, QString::fromLatin1(DesignerServices::kProgram), message, QMessageBox::Ok,
                       QMessageBox::Critical, QMessageBox::NoButton, &m_services.log());
}

namespace {
// The scales the user picks; empty after a cancel.
QStringList pickScales(QWidget* parent, bool several)
{
    kitlib::clsScaleSelect picker;
    picker.m_bMultiSelect = several;
    picker.m_iDeptID = -1;
    picker.m_pParent = parent;
    picker.Show();
    // A cancel and an empty choice both give an empty list, which the callers take as nothing to
    // do.
    if (picker.m_bCancel || picker.m_strScales.isEmpty())
        return {};
    // The picked scales come as one string parted by semicolons; empty parts are dropped, so
    // "3;;7;" gives 3 and 7.
    return picker.m_strScales.split(u';', Qt::SkipEmptyParts);
}
} // namespace

void frmMain::SendToScale()
{
    frmDocument* doc = activeDocument();
    // The window still handles events during an exchange, so the command could arrive again; a
    // second exchange is not begun.
    if (!doc || m_exchange.isRunning())
        return;
    const QStringList scales = pickScales(this, true);
    if (scales.isEmpty())
        return;
    // The references captured here stay valid because runExchange calls the function before it
    // returns.
    const LabelExchange::Outcome outcome = runExchange([&] { return m_exchange.SendToScale(doc->document(), scales); });
    showOutcome(outcome);
}

void frmMain::ReceiveFromScale()
{
    if (m_exchange.isRunning())
        return;
    const QStringList scales = pickScales(this, false);
    if (scales.isEmpty())
        return;
    // Needs no open document: the callback hands the received files to ImportFormatFile, which
    // opens one window per label. It runs within the exchange, while the progress window is still
    // up.
    const LabelExchange::Outcome outcome = runExchange([&] {
        return m_exchange.ReceiveFromScale(
            scales.front(), [this](const QString& format, const QString& texts, const QString& shops, int model) {
                ImportFormatFile(format, texts, shops, model);
            });
    });
    showOutcome(outcome);
}

LabelExchange::Outcome frmMain::runExchange(const std::function<LabelExchange::Outcome()>& exchange)
{
    // Where the exchange stands shows while it runs, with a way to stop it.
    frmExchangeProgress progress(
        m_services.texts(),
        [this](const QString& form, const QString& key) { return m_services.GetLangString(form, key); },
        [this] { m_exchange.Stop(); }, this);
    // The progress window lives on this function's stack. Both m_progress and the callback below
    // refer to it, so both are cleared before the function returns.
    m_progress = &progress;
    m_exchange.setProgressChanged([&progress](const LabelExchange::Progress& p) { progress.ShowProgress(p); });
    WindowPlacement::centreOver(&progress, this);
    progress.show();
    const LabelExchange::Outcome outcome = exchange();
    m_exchange.setProgressChanged({});
    m_progress = nullptr;
    // The window does not let itself be closed before finish() has told it that the exchange is
    // over, so this call must come before close().
    progress.finish();
    progress.close();
    UpdateCommands();
    return outcome;
}

// Called after the progress window has gone. A popup leaves the user free to go on working, while
// a driver that did not start is told in a message box; an outcome of another kind shows nothing.
void frmMain::showOutcome(const LabelExchange::Outcome& outcome)
{
    if (outcome.kind == LabelExchange::Outcome::Kind::Popup)
        ShowPopupMessage(outcome.message, outcome.title, outcome.popupKind, outcome.stays);
    else if (outcome.kind == LabelExchange::Outcome::Kind::DriverNotStarted)
        showDriverNotStarted(outcome.message);
}

} // namespace zd::tagcraft
