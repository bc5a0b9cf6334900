/*
 * Runs the window in which a scale is picked from a tree and its key grid is shown, edited,
 * printed, copied and exchanged. The constructor fills the replaceable function members with the
 * real dialogs and transfers and builds the widgets; load() must follow, as it opens the databases
 * and fills the tree. A change of the current node leads to showSelected(), which rebuilds
 * m_layout, m_table, m_shownIp and the sheet from the database. Commands that change the shown
 * scale's keys write to the database and call showSelected() again, so the grid follows what is
 * stored. Printing uses m_layout and therefore belongs to the scale shown.
 */
#include "keylayouts/app/frmMain.h"

#include "common/FocusOrder.h"
#include "common/FormTranslator.h"
#include "common/MessageBoxes.h"
#include "common/Named.h"
#include "exchange/link/KVZTCP.h"
#include "keylayouts/app/FrmScaleProperties.h"
#include "keylayouts/app/KeySheetView.h"
#include "keylayouts/app/frmAutoPDMConfig.h"
#include "keylayouts/app/frmPLUSelect.h"
#include "keylayouts/app/frmPrintViewPDM.h"
#include "keylayouts/model/AutoAssign.h"
#include "keylayouts/model/KeyCopy.h"
#include "keylayouts/model/KeyGrid.h"
#include "keylayouts/model/KeySheet.h"
#include "keylayouts/model/KeyWriters.h"
#include "keylayouts/model/PadmapSession.h"
#include "keylayouts/model/ScaleListText.h"
#include "platform/paths.h"
#include "scaledialogs/clsScaleConfig.h"
#include "scaledialogs/KitScalePicker.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QFontDialog>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QVBoxLayout>
#include <QStyle>
#include <QTreeWidget>

namespace zd::padmap {
namespace {

const QString kForm = QStringLiteral("frmMain");
const QString kGlobal = QStringLiteral("Global");
// A node's kind: "Root" for the store, "Scale" followed by the address for a scale.
constexpr int kKeyRole = Qt::UserRole;
// The bare address of a scale node; the root carries none.
constexpr int kTagRole = Qt::UserRole + 1;
// The design's 12990 x 8310 twips.
const QSize kDesignSize(866, 554);

// The leading space parts the version from the window title it is appended to: 1, 2 and 3 give "
// V1.2.3". The test looks at the major number alone, so the three macros must be defined together.
QString versionText()
{
#if defined(PADMAP_VERSION_MAJOR)
    return QStringLiteral(" V%1.%2.%3").arg(PADMAP_VERSION_MAJOR).arg(PADMAP_VERSION_MINOR).arg(PADMAP_VERSION_PATCH);
#else
    return QString();
#endif
}

} // namespace

// The session is kept by reference and must outlive the window. No database is opened here, so the
// function members can still be replaced before load().
frmMain::frmMain(PadmapSession& session, QWidget* parent) : QWidget(parent), m_session(session)
{
    setObjectName(kForm);
    // No maximise button: the window keeps its design unless the user drags it larger.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    // The commands call through these members, so a replacement takes effect at the next command,
    // without any reconnecting.
    pickScales = [this](bool multiSelect, const QStringList& startUnticked) {
        return defaultPickScales(multiSelect, startUnticked);
    };
    configureScales = [this] {
        kitlib::clsScaleConfig config;
        config.m_pParent = this;
        config.Show();
    };
    WRFPDM = [](const QString& list) { zoltlink::KVZTCP().WRFPDM(list); };
    RDFPDM = [](const QString& list) { zoltlink::KVZTCP().RDFPDM(list); };
    chooseFont = [](QWidget* parent, const QFont& preset) -> std::optional<QFont> {
        // After a cancel getFont() returns the preset font, so the flag is what tells a cancel
        // from a choice of the same font.
        bool ok = false;
        const QFont font = QFontDialog::getFont(&ok, preset, parent, QString(), QFontDialog::ScalableFonts);
        if (!ok)
            return std::nullopt;
        return font;
    };
    build();
}

frmMain::~frmMain() = default;

void frmMain::build()
{
    treSection = named(new QTreeWidget(this), "treSection");
    treSection->setHeaderHidden(true);
    treSection->setColumnCount(1);
    treSection->setMinimumWidth(161);
    // Lets eventFilter() see Enter before the tree handles it.
    treSection->installEventFilter(this);
    tbkPDMSheet = new KeySheetView(this);
    tbkPDMSheet->setMinimumSize(336, 220);
    cmdAutoAssign = named(new QPushButton(this), "cmdAutoAssign");
    cmdFontSetting = named(new QPushButton(this), "cmdFontSetting");
    cmdSend = named(new QPushButton(this), "cmdSend");
    cmdReceviePDM = named(new QPushButton(this), "cmdReceviePDM");
    cmdScaleConfig = named(new QPushButton(this), "cmdScaleConfig");
    cmdPrintView = named(new QPushButton(this), "cmdPrintView");
    cmdPrint = named(new QPushButton(this), "cmdPrint");
    cmdCopyPadmap = named(new QPushButton(this), "cmdCopyPadmap");
    cmdExit = named(new QPushButton(this), "cmdExit");
    cmdDelAllPDM = named(new QPushButton(this), "cmdDelAllPDM");
    // Stays hidden until load() has checked whether the main program lies beside the editor.
    cmdScaleConfig->hide();

    auto* buttons = new QGridLayout;
    // The two lists set both the places and the tab order of the buttons: first[i] stands above
    // second[i] in column i. The loop counts over first and indexes second as well, so the lists
    // must stay equally long, five buttons each.
    const QList<QPushButton*> first = {cmdAutoAssign, cmdFontSetting, cmdSend, cmdReceviePDM, cmdScaleConfig};
    const QList<QPushButton*> second = {cmdPrintView, cmdPrint, cmdCopyPadmap, cmdExit, cmdDelAllPDM};
    for (int i = 0; i < first.size(); ++i) {
        buttons->addWidget(first[i], 0, i);
        buttons->addWidget(second[i], 1, i);
        buttons->setColumnStretch(i, 1);
    }
    // The tree beside the sheet and its buttons; the user may move the border.
    auto* right = new QWidget(this);
    auto* column = new QVBoxLayout(right);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(tbkPDMSheet, 1);
    column->addLayout(buttons);
    auto* split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(treSection);
    split->addWidget(right);
    // Width gained by enlarging the window goes to the sheet's side; the tree keeps its own.
    split->setStretchFactor(1, 1);
    split->setChildrenCollapsible(false);
    // The design's 2415 twips for the tree.
    split->setSizes({161, kDesignSize.width() - 161});
    auto* main = new QVBoxLayout(this);
    main->addWidget(split);
    // The sheet is left out of this chain because its labels come and go with the scale shown.
    FocusOrder::chain(QList<QWidget*>{treSection} + QList<QWidget*>(first.begin(), first.end()) +
                      QList<QWidget*>(second.begin(), second.end()));
    // Tab passes from the tree to the sheet's focus key and on to cmdAutoAssign; the sheet needs
    // both neighbours to link in whichever label is current.
    tbkPDMSheet->setTabNeighbours(treSection, cmdAutoAssign);

    // Fires for mouse, arrow keys and setCurrentItem() alike; BuildSectionTree() blocks it while
    // it refills the tree.
    connect(treSection, &QTreeWidget::currentItemChanged, this, [this] { showSelected(); });
    connect(treSection, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        // openProperties() works on the tree's current item, which the first press of the
        // double-click has already set.
        if (item && item->data(0, kKeyRole).toString() != QLatin1String("Root"))
            openProperties();
    });
    // Queued: the dialog's end redraws the grid, which must not take away
    // the label whose event is still running.
    connect(tbkPDMSheet, &KeySheetView::keyActivated, this, &frmMain::openKey, Qt::QueuedConnection);
    const auto command = [this](QPushButton* button, void (frmMain::*run)()) {
        connect(button, &QPushButton::clicked, this, run);
    };
    command(cmdAutoAssign, &frmMain::AutoAssign);
    command(cmdFontSetting, &frmMain::FontSetting);
    command(cmdSend, &frmMain::Send);
    command(cmdReceviePDM, &frmMain::Receive);
    command(cmdScaleConfig, &frmMain::ScaleConfig);
    command(cmdPrintView, &frmMain::PrintView);
    command(cmdPrint, &frmMain::Print);
    command(cmdCopyPadmap, &frmMain::CopyPadmap);
    command(cmdDelAllPDM, &frmMain::DelAllPDM);
    // Goes through close() so that closeEvent() runs and the databases are closed, as with the
    // title bar's button.
    connect(cmdExit, &QPushButton::clicked, this, &QWidget::close);
}

// The order of the steps counts. The language database opens first because the translation needs
// its texts, the version is appended after the translation so that a title set there cannot drop
// it, and the main database must be open before the tree is read.
void frmMain::load()
{
    m_session.OpenLngDBConn(true);
    // Installed beside the main program, the editor leaves the scale
    // configuration to it.
    const QString mainProgram = paths::resolveCaseInsensitive(m_session.programFolder(),
                                                              QString::fromLatin1(PadmapSession::kMainProgram));
    cmdScaleConfig->setVisible(!QFileInfo::exists(mainProgram));
    m_session.readSettings();
    FormTranslator::SetFormLangString(this, m_session.texts(), m_session.look());
    m_session.OpenDBConn(true);
    setWindowTitle(windowTitle() + versionText());
    BuildSectionTree();
    // Asked once and kept for the sheet images, so a replacement for this member must be in place
    // before load(). An empty function counts as 0.
    m_deviceResolution = printing.deviceResolution ? printing.deviceResolution() : 0;

    // Resized before the move, as rect() must already have the final size. On a free screen area
    // of 1920 x 1080 from the origin, a window of 866 x 554 has its centre at 432, 276 and the
    // screen at 959, 539, which puts the window at 527, 263.
    resize(sizeHint().expandedTo(kDesignSize));
    if (const QScreen* screen = QApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

// The commands that work on one scale start here and return at once on an empty answer. It is also
// empty when the tree has no current item, since IsScaleNode() accepts null.
QString frmMain::selectedScale() const
{
    const QTreeWidgetItem* node = treSection->currentItem();
    return IsScaleNode(node) ? node->data(0, kTagRole).toString() : QString();
}

bool frmMain::IsScaleNode(const QTreeWidgetItem* node)
{
    if (!node)
        return false;
    const QString key = node->data(0, kKeyRole).toString();
    // The first four letters decide, whatever their case: "Scale" plus an address gives "SCAL",
    // while "Root" gives "ROOT" and fails.
    return !key.isEmpty() && key.left(4).toUpper() == QLatin1String("SCAL");
}

// Reads the store and its scales anew and puts the selection back by address, as the old node
// pointers do not survive clear().
void frmMain::BuildSectionTree()
{
    const QString kept = selectedScale();
    // Without the blocker clear() and setCurrentItem() would each set off showSelected() in the
    // middle of the rebuild. It holds until the method returns, so the sheet is brought up to date
    // by hand at the end.
    const QSignalBlocker quiet(treSection);
    treSection->clear();
    // A database that could not be opened was reported once; the tree stays empty.
    if (!m_session.mainOpen())
        return;
    auto* root = new QTreeWidgetItem(treSection);
    root->setData(0, kKeyRole, QStringLiteral("Root"));
    root->setIcon(0, style()->standardIcon(QStyle::SP_DirHomeIcon));
    // With no store row the root stays without a text but still carries the scales.
    if (auto store = m_session.GetDBData(QStringLiteral("select ST_Name from STORE")); store && !store->eof())
        root->setText(0, store->value(0).toString());
    QTreeWidgetItem* keep = nullptr;
    auto scales = m_session.GetDBData(QStringLiteral("select SC_No, SC_IP from SCALE order by SC_No"));
    // A query that gives no result skips the loop and leaves the root alone in the tree.
    for (; scales && !scales->eof(); scales->moveNext()) {
        const QString ip = scales->text(QStringLiteral("SC_IP"));
        auto* node = new QTreeWidgetItem(root);
        node->setText(0, scales->text(QStringLiteral("SC_No")));
        node->setData(0, kKeyRole, QStringLiteral("Scale") + ip);
        node->setData(0, kTagRole, ip);
        node->setIcon(0, style()->standardIcon(QStyle::SP_ComputerIcon));
        // Matched by address, not by number: a scale that was renumbered stays selected, one that
        // got a new address does not, and the root becomes current instead.
        if (!kept.isEmpty() && ip == kept)
            keep = node;
    }
    root->setExpanded(true);
    treSection->setCurrentItem(keep ? keep : root);
    // The scale kept shows what is stored now, as its layout may have
    // changed; one that is gone takes its grid with it.
    if (keep) {
        showSelected();
    } else if (!m_shownIp.isEmpty()) {
        tbkPDMSheet->RemoveKeyLabels();
        m_table.clear();
        m_layout = KeyLayout();
        m_shownIp.clear();
    }
}

// The fallback is used twice: it is handed to toFont() with a stored font, and it is the result
// itself when no font is stored.
QFont frmMain::captionFont(const QFont& unknownStyle) const
{
    const auto font = CaptionFont::read(const_cast<PadmapSession&>(m_session));
    return font ? font->toFont(unknownStyle) : unknownStyle;
}

// Clears sheet, table, layout and address before it looks at the selection, so that the root shows
// an empty sheet and nothing of the former scale remains. The labels are drawn before the captions
// are set, because setCaption() finds a label by its creation number.
void frmMain::showSelected()
{
    tbkPDMSheet->RemoveKeyLabels();
    m_table.clear();
    m_layout = KeyLayout();
    m_shownIp.clear();
    const QString ip = selectedScale();
    if (ip.isEmpty())
        return;
    // Set even when no layout is found, as Receive() and BuildSectionTree() use it to know whose
    // data the window holds.
    m_shownIp = ip;
    // Without a stored layout m_layout stays the default one just assigned; AutoAssign() and the
    // printing test it with isUsable().
    if (const auto layout = KeyLayout::LoadPDMLayout(m_session, ip))
        m_layout = *layout;
    tbkPDMSheet->DrawPDMLayout(KeyGrid::DrawPDMLayout(m_layout), captionFont(tbkPDMSheet->font()));
    m_table = KeyTable::loadPDMContent(m_session, ip);
    const bool displayCode = m_session.settings().displayPLUCode;
    for (KeyLabel* label : tbkPDMSheet->labels()) {
        // The creation number addresses the label, the layout key its entry in the table; the two
        // must not be swapped. A label with layout key 0 keeps the caption that DrawPDMLayout()
        // gave it.
        if (label->key().layoutKey != 0)
            tbkPDMSheet->setCaption(label->key().creation, KeyCaption(label->key().layoutKey, m_table, displayCode));
    }
}

void frmMain::openKey(int layoutKey)
{
    // Read anew because the call comes through the event queue, after the event that asked for it;
    // the selection at this moment counts.
    const QString ip = selectedScale();
    if (ip.isEmpty() || layoutKey <= 0)
        return;
    frmPLUSelect dialog(m_session, m_table, this);
    // The dialog takes its input through these members, so they are filled before Show().
    dialog.m_iKeyNo = layoutKey;
    dialog.m_iPageNo = 1;
    dialog.m_sScaleIP = ip;
    dialog.m_iMaxPDMValueLen = m_layout.captionLimit();
    dialog.Show();
    // Whatever the dialog did, the grid shows what is stored.
    showSelected();
    // The keyboard stays on the key that was opened.
    tbkPDMSheet->focusLayoutKey(layoutKey);
}

void frmMain::openProperties()
{
    const QString ip = selectedScale();
    if (ip.isEmpty())
        return;
    FrmScaleProperties dialog(m_session, this);
    dialog.m_bAddNew = false;
    dialog.m_strIP = ip;
    dialog.Show();
    // The dialog may have changed the scale's number or address, so the tree is read again; for a
    // scale that is still there this redraws its grid too.
    if (!dialog.m_bCancel)
        BuildSectionTree();
}

// The text is looked up by key in the "Global" section. The extra is appended as it is,
// untranslated, and no button is marked as the safe one.
QMessageBox::StandardButton frmMain::message(const QString& key, QMessageBox::StandardButtons buttons,
                                             QMessageBox::Icon icon, const QString& extra)
{
    return ask(m_session.GetLangString(kGlobal, key) + extra, buttons, icon, QMessageBox::NoButton);
}

// Takes the text by value because it rewrites the line ends before showing it.
QMessageBox::StandardButton frmMain::ask(QString text, QMessageBox::StandardButtons buttons, QMessageBox::Icon icon,
                                         QMessageBox::StandardButton safe)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return MessageBoxes::show(this, QString::fromLatin1(PadmapSession::kProgram), text, buttons, icon, safe);
}

// Asks for the pages, prepares a plan, has the loss of existing keys confirmed and then writes.
// Leaving the page dialog or refusing the question returns before Write() is reached.
void frmMain::AutoAssign()
{
    const QString ip = selectedScale();
    if (ip.isEmpty())
        return;
    if (!m_layout.isUsable()) {
        message(QStringLiteral("msgNoPDMLayout"), QMessageBox::Ok, QMessageBox::Information);
        return;
    }
    // Reset before the dialog opens, so that the count of an earlier run is not left standing
    // while this one is undecided.
    m_iAutoCreatePages = 0;
    frmAutoPDMConfig dialog(m_session, this);
    m_iAutoCreatePages = dialog.Show();
    if (m_iAutoCreatePages == 0)
        return;
    const AutoAssign::Plan plan = AutoAssign::Prepare(m_session, ip, m_iAutoCreatePages, m_layout);
    // Keys set by hand are lost to the run: the user says so first, and
    // Enter keeps them.
    if (plan.outcome == AutoAssign::Outcome::Ready && plan.replaced > 0) {
        // The lower place marker takes the replaced keys, the next one the assigned keys. With 3
        // replaced and 40 assigned, %1 becomes 3 and %2 becomes 40, so translations must keep this
        // numbering.
        const QString question = m_session.GetLangString(kGlobal, QStringLiteral("gm_confirmautoassign"))
                                     .arg(plan.replaced)
                                     .arg(plan.assigned);
        if (ask(question, QMessageBox::Yes | QMessageBox::No, QMessageBox::Question, QMessageBox::No) !=
            QMessageBox::Yes)
            return;
    }
    // A plan that is not Ready, or that replaces nothing, gets here without a question. What the
    // user is told depends on the outcome of Write(), not on that of the plan.
    switch (AutoAssign::Write(m_session, ip, plan, m_table)) {
    case AutoAssign::Outcome::NoLayout:
    case AutoAssign::Outcome::Ready:
        break;
    case AutoAssign::Outcome::NoPlus:
        message(QStringLiteral("msgNoPLUForKeys"), QMessageBox::Ok, QMessageBox::Information);
        break;
    case AutoAssign::Outcome::Written:
    case AutoAssign::Outcome::Failed:
        // A failed run redraws as well, so that the grid shows the database and not what the plan
        // intended.
        showSelected();
        break;
    }
}

void frmMain::FontSetting()
{
    // The dialog opens on the stored caption font, or on the application's default font when none
    // is stored.
    const std::optional<QFont> chosen = chooseFont(this, captionFont(QFont()));
    if (!chosen)
        return;
    CaptionFont::fromChosen(*chosen).write(m_session);
    // The grid shows what is stored, changed or not.
    showSelected();
}

QStringList frmMain::defaultPickScales(bool multiSelect, const QStringList& startUnticked)
{
    // Every used scale; the editor has no user of its own whose rights apply.
    kitlib::KitScalePicker picker(QString(), this);
    // Read at each call, so probeProgram may be set at any time before a command opens the picker.
    picker.setProbeProgram(probeProgram);
    picker.setStartUnticked(startUnticked);
    return picker.PickScales(-1, multiSelect);
}

// The scales come from the picker, not from the tree, so sending works with the store selected
// too. An empty list means a cancel and ends the command.
void frmMain::Send()
{
    const QStringList scales = pickScales(true, {});
    if (scales.isEmpty())
        return;
    WRFPDM(BuildScaleList(scales));
}

void frmMain::Receive()
{
    const QStringList scales = pickScales(true, {});
    if (scales.isEmpty())
        return;
    const QString list = BuildScaleList(scales);
    // Logged before the transfer, so that the log shows the attempt even if the call does not
    // return.
    m_session.Do_Log(QStringLiteral("g_dllKVZ.RDFPDM ") + list);
    RDFPDM(list);
    // The grid of a scale read anew would show, and a key dialog would
    // write back, what the scale no longer holds.
    if (!m_shownIp.isEmpty() && scales.contains(m_shownIp))
        showSelected();
}

void frmMain::ScaleConfig()
{
    // The configuration returns no result, so the tree is rebuilt whether or not something was
    // changed.
    configureScales();
    BuildSectionTree();
}

// One sheet with three ways out: an image file, a PDF when the machine has no printer, or a chosen
// printer. The geometry comes from m_layout but the keys are read for the given address, so that
// address must be the scale shown. False covers a cancel as well as a failure.
bool frmMain::PrintPDMSheet(const QString& ip, bool toFile)
{
    std::optional<QString> path;
    if (toFile) {
        // The path is derived from the address; one that is no dotted IPv4 address yields no path
        // and is reported.
        path = KeySheet::imagePath(m_session.programFolder(), ip);
        if (!path) {
            m_session.ShowError(QStringLiteral("PrintPDMSheet(%1, True)").arg(ip),
                                m_session.GetLangString(kGlobal, QStringLiteral("msgSheetNotWritten")) +
                                    QStringLiteral(" \"%1\" is no dotted IPv4 address.").arg(ip));
            return false;
        }
        // The former sheet goes in any case: a scale without a layout has none.
        QFile::remove(*path);
    }
    // Returns without a message: PrintView() asks isUsable() itself to tell this case from a
    // failure that was already reported.
    if (!m_layout.isUsable())
        return false;
    const KeySheet::Geometry geometry = KeySheet::layout(m_layout);
    const QFont font = captionFont(QFont());
    // Read from the database at this moment; the captions held in m_table play no part in the
    // sheet.
    const auto keys = KeySheet::readKeys(m_session, ip);
    const KeySheet::Options options{m_session.settings().onlyDisplayCommodity, m_session.settings().displayPLUCode};
    if (toFile) {
        // Uses the resolution kept since load(). If the result is 0, a fixed image resolution
        // takes its place, so that writeImage() never gets 0.
        int resolution = KeySheet::outputResolution(m_deviceResolution);
        if (resolution == 0)
            resolution = KeySheet::kImageResolutionWithoutPrinter;
        QString error;
        if (!KeySheet::writeImage(*path, resolution, geometry, keys, options, font, &error)) {
            m_session.ShowError(QStringLiteral("PrintPDMSheet(%1, True)").arg(ip),
                                m_session.GetLangString(kGlobal, QStringLiteral("msgSheetNotWritten")) +
                                    QLatin1Char(' ') + *path + QStringLiteral(": ") + error);
            return false;
        }
        return true;
    }
    // Serves as the name of the print job and, with ".pdf" added, as the file name proposed in the
    // save dialog.
    const QString title = QStringLiteral("RZ Series's PreSet-Key");
    const QString source = QStringLiteral("PrintPDMSheet(%1, False)").arg(ip);
    const QString notWritten = m_session.GetLangString(kGlobal, QStringLiteral("msgSheetNotWritten"));
    // Asked at each print, so a printer installed while the editor runs is offered the next time.
    if (!printing.hasPrinter()) {
        const QString pdf = printing.choosePdf(this, title);
        if (pdf.isEmpty())
            return false;
        QString error;
        if (!KeySheet::writePdf(pdf, title, geometry, keys, options, font, &error)) {
            m_session.ShowError(source, notWritten + QLatin1Char(' ') + error);
            return false;
        }
        return true;
    }
    // The sheet's extent lets the print dialog open on a page of the sheet's own size. Null means
    // the user cancelled, which needs no message.
    const std::shared_ptr<QPaintDevice> device = printing.chooseTarget(this, title, geometry.extent());
    if (!device)
        return false;
    // Declared after the device, so that it is destroyed before the device it paints on.
    QPainter painter;
    if (!painter.begin(device.get())) {
        // The target may be some other paint device than a QPrinter; the cast then gives null and
        // the message goes without a printer name.
        const auto* printer = dynamic_cast<const QPrinter*>(device.get());
        const QString name = printer ? printer->printerName() : QString();
        m_session.ShowError(source, notWritten + QLatin1Char(' ') +
                                        (name.isEmpty() ? QString() : name + QStringLiteral(": ")) +
                                        m_session.GetLangString(kGlobal, QStringLiteral("msgPrinterNoPage")));
        return false;
    }
    KeySheet::draw(painter, geometry, keys, options, font);
    // Finishes the output while the device still exists and before success is returned.
    painter.end();
    return true;
}

// Writes the sheet as an image first and then opens the preview on that file.
void frmMain::PrintView()
{
    const QString ip = selectedScale();
    if (ip.isEmpty())
        return;
    const bool written = PrintPDMSheet(ip, true);
    // A failure was reported; a scale without a layout opens on the message.
    if (!written && m_layout.isUsable())
        return;
    // PrintPDMSheet() returns just a bool, so the path is derived again; the same folder and
    // address give the same file.
    const std::optional<QString> path = KeySheet::imagePath(m_session.programFolder(), ip);
    if (!path)
        return;
    frmPrintViewPDM view(m_session, this);
    view.m_sScaleIP = ip;
    view.m_sPDMPicName = *path;
    // Printing from the preview takes the same route as Print(). The lambda may hold this, as the
    // view is a local object that ends before the window does.
    view.printSheet = [this](const QString& scale) { PrintPDMSheet(scale, false); };
    view.Show();
}

void frmMain::Print()
{
    const QString ip = selectedScale();
    if (!ip.isEmpty())
        PrintPDMSheet(ip, false);
}

// Copy() is reached when the check refuses nothing and the user has answered Yes; each other way
// returns before it.
void frmMain::CopyPadmap()
{
    const QString source = selectedScale();
    if (source.isEmpty())
        return;
    // The source starts unticked: it may not be among its own targets.
    const QStringList targets = pickScales(true, {source});
    if (targets.isEmpty())
        return;
    // The source starts unticked, but the user can still tick it, so the picked list is checked.
    // No value at all ends the command here.
    const auto check = KeyCopy::CheckTargets(m_session, source, targets);
    if (!check)
        return;
    switch (check->refusal) {
    case KeyCopy::Refusal::SourceAmongTargets:
        message(QStringLiteral("msgDstIncludeSrc"), QMessageBox::Ok, QMessageBox::Critical);
        return;
    case KeyCopy::Refusal::DifferentScaleType:
        // The differing entries follow the message on a line of their own, separated by commas.
        message(QStringLiteral("msgDifferentScaleType"), QMessageBox::Ok, QMessageBox::Critical,
                QStringLiteral("\n") + check->differing.join(QLatin1Char(',')));
        return;
    case KeyCopy::Refusal::None:
        break;
    }
    const QString question = KeyCopy::ConfirmText(
        m_session.GetLangString(kGlobal, QStringLiteral("msgDupSrcToDst")), source, targets);
    // The targets' own keys go: Enter keeps them.
    if (ask(question, QMessageBox::Yes | QMessageBox::No, QMessageBox::Question, QMessageBox::No) != QMessageBox::Yes)
        return;
    // No redraw is needed: the sheet shows the source, which the check has kept out of the
    // targets.
    if (KeyCopy::Copy(m_session, source, targets))
        message(QStringLiteral("msgDuplicateFinished"), QMessageBox::Ok, QMessageBox::Information);
}

void frmMain::DelAllPDM()
{
    const QString ip = selectedScale();
    if (ip.isEmpty())
        return;
    // Enter keeps the keys: deleting them all is the answer spelt out.
    if (ask(m_session.GetLangString(kGlobal, QStringLiteral("gm_confirmdelallpdm")),
                QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Question,
                QMessageBox::Cancel) != QMessageBox::Ok)
        return;
    // The grid is then read back from the database instead of being emptied by hand, so it shows
    // what was in fact deleted.
    KeyWriters::DeleteAll(m_session, ip);
    showSelected();
}

// Closes what load() opened, the main database first and the language database last, the reverse
// of the opening.
void frmMain::closeEvent(QCloseEvent* event)
{
    m_session.OpenDBConn(false);
    m_session.OpenLngDBConn(false);
    QWidget::closeEvent(event);
}

bool frmMain::eventFilter(QObject* watched, QEvent* event)
{
    // Enter on a scale of the tree opens its properties, as a double-click does.
    if (watched == treSection && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // On the root this does nothing, as no scale is selected.
            openProperties();
            // Enter is consumed here and does not reach the tree's own key handling; other keys
            // pass on to it.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace zd::padmap
