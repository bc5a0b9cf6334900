/*
 * Builds the designer's main window and turns menu, tool bar and zoom box actions into command
 * ids. Control runs from the bars to ExecuteCommand and on to a handler in the router; afterwards
 * UpdateCommands reads the window and the active document and sets the bars from what it finds.
 * The construction order counts: the tool bar reuses the actions that the menu bar's m_bars holds,
 * and the panes come after both. A toolbox click goes to the active document, while a grid edit
 * goes to the document that owns the value. A running exchange shares the window, so closing is
 * refused until it ends.
 */
#include "labels/app/frmMain.h"

#include "common/CommandActions.h"
#include "common/CommandRouter.h"
#include "common/MainSettings.h"
#include "common/MessageBoxes.h"
#include "common/WindowPlacement.h"
#include "labels/app/DesignerIcons.h"
#include "labels/app/FileDialogs.h"
#include "labels/app/PopupMsg.h"
#include "labels/app/frmAbout.h"
#include "labels/app/frmDocument.h"
#include "labels/app/frmProperty.h"
#include "labels/app/frmToolbox.h"
#include "labels/model/DesignerCommands.h"
#include "labels/model/DesignerServices.h"
#include "labels/model/FieldTypes.h"
#include "platform/paths.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QDockWidget>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>

#include <map>

namespace zd::tagcraft {

frmMain::frmMain(DesignerServices& services, QWidget* parent)
    : QMainWindow(parent),
      m_services(services),
      m_exchange(services),
      m_dialogs(std::make_unique<QtFileDialogs>()),
      m_codeweave(paths::join(services.folders().program, QStringLiteral("Codeweave")))
{
    // caption() uses the object name as the form under which it looks up texts, so the name must
    // be set before the first caption is read on the next line.
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(caption(QStringLiteral("Caption")));

    // Position and size as the user left them; the first start fills most
    // of the screen, which the stored defaults would leave too small for
    // the bars.
    const WindowPlacement placement{QString::fromLatin1(DesignerServices::kProgram)};
    if (placement.stored(QStringLiteral("Main"))) {
        placement.restore(this, QStringLiteral("Main"), WindowPlacement::kMain);
        WindowPlacement::fitOnScreen(this);
    } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // Integer arithmetic on the space left free by task bars and the like. With 1920 x 1040
        // free at the origin the size becomes 1728 x 936, and the centre (959, 519) less half of
        // that puts the corner at (95, 51).
        const QRect free = screen->availableGeometry();
        const QSize size(free.width() * 9 / 10, free.height() * 9 / 10);
        setGeometry(QRect(free.center() - QPoint(size.width() / 2, size.height() / 2), size));
    }

    m_mdi = new QMdiArea(this);
    m_mdi->setObjectName(QStringLiteral("mdiDocuments"));
    m_mdi->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(m_mdi);
    // The signal also comes with a null window when none is active any more. There is no document
    // to activate then, but the commands must still be updated so that those needing a document
    // follow.
    connect(m_mdi, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* sub) {
        if (sub) {
            if (auto* doc = qobject_cast<frmDocument*>(sub->widget()))
                doc->Form_Activate();
        }
        UpdateCommands();
    });

    // One pane over the whole bar; the bars' status tips show over it for a
    // moment and leave it as it was.
    statusBar()->setObjectName(QStringLiteral("StatusBar"));
    // Starts with the window title; later texts come from the documents through the statusText
    // callback that NewDocument hands them.
    m_statusPane = new QLabel(windowTitle(), statusBar());
    m_statusPane->setObjectName(QStringLiteral("statusPane0"));
    statusBar()->addWidget(m_statusPane, 1);

    // CreateMenuBar must run before CreateToolbar, which dereferences m_bars and looks up its
    // actions there.
    registerCommands();
    CreateMenuBar();
    CreateToolbar();
    CreatePanes();

    // Keeps the commands in step with the exchange, since its running state is one of the inputs
    // of UpdateCommands.
    m_exchange.setRunningChanged([this] { UpdateCommands(); });
    m_popup = new PopupMsg(this);
    connect(m_popup, &PopupMsg::itemClicked, this, [this](int id) {
        if (id == 1)
            m_popup->close();
    });
    UpdateCommands();
}

// Qt deletes the child widgets in the base class destructors, when this class's members are
// already gone. A signal such as visibilityChanged arriving then would run UpdateCommands on a
// half destroyed window, so the connections are cut here, while the object is still whole.
frmMain::~frmMain()
{
    // The panes and documents going with the window must not call back into it.
    for (QObject* source : {static_cast<QObject*>(m_fieldsPane), static_cast<QObject*>(m_propertyPane),
                            static_cast<QObject*>(m_mdi), static_cast<QObject*>(m_toolbox),
                            static_cast<QObject*>(m_property)})
        if (source)
            source->disconnect(this);
    // m_exchange is itself a member and outlives this body; without its callback it cannot reach
    // UpdateCommands while the members are being destroyed.
    m_exchange.setRunningChanged({});
    for (frmDocument* doc : documents())
        doc->detachHost();
}

// Looks up a text of this window; the form is the object name set in the constructor.
QString frmMain::caption(const QString& key) const
{
    return m_services.GetLangString(objectName(), key);
}

QString frmMain::text(const char* form, const char* key) const
{
    return m_services.GetLangString(QString::fromLatin1(form), QString::fromLatin1(key));
}

void frmMain::setFileDialogs(std::unique_ptr<FileDialogs> dialogs)
{
    m_dialogs = std::move(dialogs);
}

// Gives null for an id that is not one of the two panes.
QDockWidget* frmMain::pane(int id) const
{
    return id == kPaneFields ? m_fieldsPane : id == kPaneProperty ? m_propertyPane : nullptr;
}

// --- the bars

namespace {
// The designer's pictures and check marks on the shared command bars.
class DesignerCommandBars : public CommandActions {
public:
    using CommandActions::CommandActions;

protected:
    QIcon iconFor(const MenuEntry& entry) const override { return DesignerIcons::icon(entry.id); }
    bool isCheckable(int id) const override { return DesignerCommands::isCheckable(id); }
};
} // namespace

// The order of the checks matters. The zoom box comes first because its command's own action was
// taken out of the tool bar and m_zoomAction stands there instead; a pop-up is then answered by
// its menu's action, and the rest by the plain command action.
QAction* frmMain::action(int id) const
{
    if (id == kZoomBox)
        return m_zoomAction;
    if (QMenu* popup = m_bars->popup(id))
        return popup->menuAction();
    return m_bars->action(id);
}

QMenu* frmMain::menu(int id) const
{
    return m_bars->popup(id);
}

void frmMain::CreateMenuBar()
{
    m_bars = new DesignerCommandBars(this);
    CommandActions::Services services;
    services.caption = [this](const QString& key) { return caption(key); };
    // The open document windows are listed when the Window menu opens.
    services.include = [](const MenuEntry& e) { return e.id != kWindowList; };
    m_bars->BuildMenuBar(DesignerCommands::menuBar(), services);
    // Qt's key codes for A to Z equal the capital letters' character codes, so the letter S
    // combined with CTRL gives Ctrl+S. A binding whose id has no action in the bars is passed
    // over.
    for (const auto& [letter, id] : DesignerCommands::keyBindings()) {
        if (QAction* a = m_bars->action(id))
            a->setShortcut(QKeySequence(Qt::CTRL | static_cast<Qt::Key>(letter)));
    }
    connect(m_bars, &CommandActions::commandTriggered, this, [this](int id) { ExecuteCommand(id); });
    // Check marks and enabled states are refreshed just before a menu shows, which also covers
    // changes that no signal announced.
    connect(m_bars, &CommandActions::aboutToShowMenu, this, &frmMain::UpdateCommands);
    connect(m_bars->popup(kWindowMenu), &QMenu::aboutToShow, this, &frmMain::fillWindowList);
}

// Rebuilds the numbered window entries each time the Window menu opens. m_windowList remembers
// what was added, separator included, so that the next opening removes exactly those entries and
// leaves the fixed commands alone.
void frmMain::fillWindowList()
{
    QMenu* menu = m_bars->popup(kWindowMenu);
    for (QAction* a : m_windowList) {
        menu->removeAction(a);
        // The entry leaves the menu at once but is deleted only from the event loop, so an action
        // whose signal is still being delivered stays valid.
        a->deleteLater();
    }
    m_windowList.clear();
    const QList<QMdiSubWindow*> windows = m_mdi->subWindowList();
    if (!windows.isEmpty())
        m_windowList << menu->addSeparator();
    int n = 0;
    for (QMdiSubWindow* sub : windows) {
        // The ampersand makes the digit after it the access key: the second window, titled Label,
        // reads "&2 Label". From the tenth window on that digit is the 1 of the number. The title
        // is filled in last, so a percent sign in it is not taken for a placeholder.
        auto* a = menu->addAction(QStringLiteral("&%1 %2").arg(++n).arg(sub->windowTitle()));
        a->setCheckable(true);
        a->setChecked(sub == m_mdi->currentSubWindow());
        connect(a, &QAction::triggered, this, [this, sub] { m_mdi->setActiveSubWindow(sub); });
        m_windowList << a;
    }
}

// Builds the bar from the actions the menu bar already made, adds the tips, then swaps the zoom
// command for an editable box. Both ways of entering a zoom, picking and typing, end in
// ExecuteCommand with the box's text.
void frmMain::CreateToolbar()
{
    CommandActions::Services services;
    services.caption = [this](const QString& key) { return caption(key); };
    m_toolBar = m_bars->BuildToolBar(caption(QStringLiteral("tlbStandard")), DesignerCommands::toolbarEntries(), services);
    m_toolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    for (const ToolbarEntry& t : DesignerCommands::toolbar()) {
        QAction* a = m_bars->action(t.id);
        // Entries of the bar without an action of their own have nowhere to put a tip.
        if (!a)
            continue;
        a->setToolTip(caption(t.tipKey));
        if (!t.descriptionKey.isEmpty())
            a->setStatusTip(caption(t.descriptionKey));
    }

    // The zoom box takes the place of its command in the bar.
    m_zoomBox = new QComboBox(m_toolBar);
    m_zoomBox->setObjectName(QStringLiteral("tlbZoomComboBox"));
    m_zoomBox->setEditable(true);
    // Without this, Qt would add typed text to the list when Enter is pressed.
    m_zoomBox->setInsertPolicy(QComboBox::NoInsert);
    // What is typed is applied: completing "20" to "200%" would zoom to ten times that.
    m_zoomBox->setCompleter(nullptr);
    for (const QString& entry : DesignerCommands::ZoomEntries())
        m_zoomBox->addItem(entry);
    m_zoomBox->setToolTip(caption(QStringLiteral("tlbZoomComboBox")));
    m_zoomBox->setMinimumContentsLength(5);
    // The activated signal comes from the user's choice only, not from setEditText, so
    // UpdateCommands can write the zoom into the box without starting another zoom.
    connect(m_zoomBox, &QComboBox::activated, this,
            [this](int index) { ExecuteCommand(kZoomBox, m_zoomBox->itemText(index)); });
    connect(m_zoomBox->lineEdit(), &QLineEdit::returnPressed, this,
            [this] { ExecuteCommand(kZoomBox, m_zoomBox->currentText()); });
    QAction* placeholder = m_bars->action(kZoomBox);
    // The placeholder marks the position, so the box is inserted before it first and the
    // placeholder is removed afterwards. It leaves only the tool bar; m_bars still knows the
    // command.
    m_zoomAction = m_toolBar->insertWidget(placeholder, m_zoomBox);
    m_zoomAction->setObjectName(QStringLiteral("tlbZoomComboBox"));
    m_toolBar->removeAction(placeholder);
}

void frmMain::CreatePanes()
{
    m_toolbox = new frmToolbox(m_services.fieldList(), this);
    m_fieldsPane = new QDockWidget(caption(QStringLiteral("panPLUFields")), this);
    m_fieldsPane->setObjectName(QStringLiteral("panPLUFields"));
    // The field toolbox has no close button; the View menu shows and hides it.
    m_fieldsPane->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    m_fieldsPane->setWidget(m_toolbox);
    addDockWidget(Qt::LeftDockWidgetArea, m_fieldsPane);
    // Without an active document the click is dropped.
    connect(m_toolbox, &frmToolbox::itemClicked, this, [this](int slot) {
        if (frmDocument* doc = activeDocument())
            doc->ToolboxItemClicked(slot);
    });

    m_property = new frmProperty([this](const QString& key) {
        return m_services.GetLangString(QStringLiteral("frmProperty"), key);
    }, this);
    m_propertyPane = new QDockWidget(caption(QStringLiteral("panProperty")), this);
    m_propertyPane->setObjectName(QStringLiteral("panProperty"));
    m_propertyPane->setWidget(m_property);
    addDockWidget(Qt::RightDockWidgetArea, m_propertyPane);
    // The owner travels with the signal because the edited value may belong to a document that is
    // no longer the active one; using activeDocument() here could write the value into the wrong
    // label.
    connect(m_property, &frmProperty::valueChanged, this,
            [this](QObject* owner, int field, int id, const QString& value) {
                // A document closed meanwhile takes nothing more.
                auto* doc = qobject_cast<frmDocument*>(owner);
                if (!doc)
                    return;
                doc->GridValueChanged(field, id, value);
                // The grid belongs to the active document again.
                if (frmDocument* active = activeDocument(); active && active != doc)
                    active->ResetProperty();
            });
    // A pane can also be hidden by its own close button, without passing through ExecuteCommand;
    // this signal keeps the View menu's marks right in that case too.
    for (QDockWidget* d : {m_fieldsPane, m_propertyPane})
        connect(d, &QDockWidget::visibilityChanged, this, &frmMain::UpdateCommands);
    // Wide enough for the field names and the grid's captions and values.
    resizeDocks({m_fieldsPane, m_propertyPane},
                {std::max(m_toolbox->sizeHint().width(), fontMetrics().averageCharWidth() * 24),
                 fontMetrics().averageCharWidth() * 44},
                Qt::Horizontal);
}

// --- the dispatcher and the update rule

void frmMain::registerCommands()
{
    m_router = std::make_unique<CommandRouter>(&m_services.reporter());
    // The undo, redo and zoom step handlers dereference activeDocument() without a check. They
    // rely on ExecuteCommand returning early, so their ids must be among those for which
    // DesignerCommands::needsDocument is true.
    const std::map<int, std::function<void()>> handlers = {
        {kFileNew, [this] { NewDocument(true); }},
        {kFileOpen, [this] { OpenDocument(); }},
        {kFileClose, [this] {
             // The document may refuse to close. Once it accepts, the sub window is deleted,
             // because NewDocument sets WA_DeleteOnClose on it.
             if (QMdiSubWindow* sub = m_mdi->currentSubWindow())
                 sub->close();
         }},
        {kFileSave, [this] { mnuFileSave_Click(); }},
        {kFileSaveAs, [this] { SaveDocumentAs(); }},
        {kFileExit, [this] { close(); }},
        {kFileExportAll, [this] {
             // Three separate exports, each asking for its own file. Cancelling one dialog skips
             // that file only; the next question still comes.
             ExportFormat();
             ExportText(TEXT);
             ExportText(SHOPNAME);
         }},
        {kFileExportFormat, [this] { ExportFormat(); }},
        {kFileExportText, [this] { ExportText(TEXT); }},
        {kFileExportShopname, [this] { ExportText(SHOPNAME); }},
        {kFileImportAll, [this] {
             // The formats come first because they open new document windows; the two text imports
             // then go into whichever document is active at that moment.
             ImportFormat();
             ImportText(TEXT);
             ImportText(SHOPNAME);
         }},
        {kFileImportFormat, [this] { ImportFormat(); }},
        {kFileImportText, [this] { ImportText(TEXT); }},
        {kFileImportShopname, [this] { ImportText(SHOPNAME); }},
        {kEditUndo, [this] { activeDocument()->Undo(); }},
        {kEditRedo, [this] { activeDocument()->Redo(); }},
        {kEditOption, [this] { ScaleOption(); }},
        {kEditCodeweave, [this] { StartCodeweave(); }},
        {kSendToScale, [this] { SendToScale(); }},
        {kSendReceive, [this] { ReceiveFromScale(); }},
        {kViewStatusBar, [this] { statusBar()->setVisible(!statusBar()->isVisible()); }},
        {kPaneFields, [this] { m_fieldsPane->setVisible(!m_fieldsPane->isVisible()); }},
        {kPaneProperty, [this] { m_propertyPane->setVisible(!m_propertyPane->isVisible()); }},
        {kLanguageEnglish, [this] { ChooseLanguage(kLanguageEnglish); }},
        {kLanguageChinese, [this] { ChooseLanguage(kLanguageChinese); }},
        {kLanguageOther, [this] { ChooseLanguage(kLanguageOther); }},
        {kWindowCascade, [this] { cascade(); }},
        {kWindowTileHori, [this] { tile(Qt::Vertical); }},
        {kWindowTileVert, [this] { tile(Qt::Horizontal); }},
        {kHelpAbout, [this] { About(); }},
        {kZoomOut, [this] { Zoom(DesignerCommands::ZoomOutPercent(activeDocument()->document().LabelScale())); }},
        {kZoomIn, [this] { Zoom(DesignerCommands::ZoomInPercent(activeDocument()->document().LabelScale())); }},
    };
    for (const auto& [id, handler] : handlers)
        m_router->setHandler(id, handler);
}

// The single entry for commands from the bars. The zoom box is handled here because it alone
// carries a text, which the router's handlers do not take. The state of the bars is refreshed
// afterwards, whether or not the command succeeded.
void frmMain::ExecuteCommand(int id, const QString& text)
{
    // Commands on the active document do nothing without one.
    if (DesignerCommands::needsDocument(id) && !activeDocument())
        return;
    if (id == kZoomBox) {
        if (DesignerCommands::IsZoomText(text)) {
            Zoom(DesignerCommands::ZoomTypedPercent(text));
        } else {
            // The parameter named text hides the method of the same name, hence this->text.
            MessageBoxes::show(this, QString::fromLatin1(DesignerServices::kProgram),
                               this->text("frmMain", "msgZoomNotANumber").arg(text.trimmed()), QMessageBox::Ok,
                               QMessageBox::Warning, QMessageBox::NoButton, &m_services.log());
            // Puts the document's present zoom back in place of the rejected text and selects it,
            // so the next key replaces it. UpdateCommands would not do this, as it leaves the box
            // alone while it has the focus.
            m_zoomBox->setEditText(DesignerCommands::ZoomText(activeDocument()->document().LabelScale()));
            m_zoomBox->lineEdit()->selectAll();
        }
    } else
        m_router->Execute(id); // a failing step is reported; the window goes on
    UpdateCommands();
}

// Collects the state of the window in one input and derives the commands' states from it, so they
// cannot disagree about whether, say, a document is open. It may be called at any time, even
// during construction.
void frmMain::UpdateCommands()
{
    // The constructor connects the document area's signal before the bars exist. The null checks
    // on the panes and the zoom box below serve such early calls as well.
    if (!m_bars)
        return;
    CommandStateInput in;
    const frmDocument* doc = activeDocument();
    in.document = doc != nullptr;
    if (doc) {
        in.canUndo = doc->document().CanUndo();
        in.canRedo = doc->document().CanRedo();
        in.zoom = doc->document().LabelScale();
    }
    // isVisible is false for a part of a window that is itself not shown yet, so marks computed in
    // the constructor are provisional; the update before a menu opens corrects them.
    in.statusBarVisible = statusBar()->isVisible();
    in.fieldsPaneShown = m_fieldsPane && m_fieldsPane->isVisible();
    in.propertyPaneShown = m_propertyPane && m_propertyPane->isVisible();
    in.language = m_services.language();
    in.exchangeRunning = m_exchange.isRunning();
    for (int id : m_bars->commandIds())
        m_bars->applyState(id, DesignerCommands::UpdateCommand(id, in));
    // The export pop-up is a menu, so its state is set on the menu's own action. A state without a
    // value for enabled leaves that action as it is.
    const CommandState exportState = DesignerCommands::UpdateCommand(kFileExport, in);
    if (QMenu* exportMenu = m_bars->popup(kFileExport); exportMenu && exportState.enabled)
        exportMenu->menuAction()->setEnabled(*exportState.enabled);
    if (m_zoomBox) {
        const CommandState zoom = DesignerCommands::UpdateCommand(kZoomBox, in);
        m_zoomBox->setEnabled(in.document);
        m_zoomAction->setEnabled(in.document);
        // While the user types, the box keeps the typed text; writing the current zoom there would
        // wipe out a half entered number.
        if (zoom.text && !m_zoomBox->lineEdit()->hasFocus())
            m_zoomBox->setEditText(*zoom.text);
    }
}

// --- the window's own commands

QString frmMain::statusText() const
{
    return m_statusPane->text();
}

void frmMain::setStatusText(const QString& text)
{
    m_statusPane->setText(text);
}

void frmMain::ChooseLanguage(int id)
{
    MainSettings::writeKey(m_services.folders().settings, QStringLiteral("Setting"), QStringLiteral("Language"),
                           DesignerCommands::languageOf(id), m_services.reporter());
    // The texts change at the next start; until then the marks stay too.
    MessageBoxes::show(this, QString::fromLatin1(DesignerServices::kProgram), text("frmMain", "msgAvailableNextStart"),
                       QMessageBox::Ok, QMessageBox::Information);
}

void frmMain::tile(Qt::Orientation stacking)
{
    // Horizontal tiles lie one above the other, vertical ones side by side.
    const QList<QMdiSubWindow*> windows = m_mdi->subWindowList();
    if (windows.isEmpty())
        return;
    const QRect area = m_mdi->viewport()->rect();
    const int n = static_cast<int>(windows.size());
    for (int i = 0; i < n; ++i) {
        QMdiSubWindow* sub = windows[i];
        // A maximised or minimised window would not keep the tile's geometry, so it is brought
        // back to its normal state first.
        sub->showNormal();
        if (stacking == Qt::Vertical) {
            // The last window takes what the division leaves over, so no strip stays bare. Three
            // windows in a height of 500 get 166 each, at 0, 166 and 332, and the last one is 168
            // high.
            const int h = area.height() / n;
            sub->setGeometry(0, i * h, area.width(), i == n - 1 ? area.height() - i * h : h);
        } else {
            // The same rule across: a width of 1000 for three windows gives 333, 333 and 334.
            const int w = area.width() / n;
            sub->setGeometry(i * w, 0, i == n - 1 ? area.width() - i * w : w, area.height());
        }
    }
}

QSize frmMain::documentWindowSize(const frmDocument* doc) const
{
    // The minimum is applied last and so wins over the area. A hint of 900 x 400 in an area of 800
    // x 600 gives 800 x 400, but an area of 200 x 150 still gives 240 x 200.
    return doc->sizeHint().boundedTo(m_mdi->viewport()->size()).expandedTo(QSize(240, 200));
}

void frmMain::cascade()
{
    // The area steps the windows by their size hints; each is then kept within the area.
    m_mdi->cascadeSubWindows();
    for (QMdiSubWindow* sub : m_mdi->subWindowList()) {
        // Only the size is replaced; the positions given by the cascade stay.
        if (const auto* doc = qobject_cast<frmDocument*>(sub->widget()))
            sub->resize(documentWindowSize(doc));
    }
}

void frmMain::About()
{
    frmAbout about(m_services.texts(), this);
    about.exec();
}

void frmMain::ShowPopupMessage(const QString& message, const QString& title, int kind, bool stays)
{
    const QRect main = frameGeometry();
    // Stands in when the window has no screen: the window's own far corner then serves as the
    // screen's. QRect::right() is the last pixel inside, so a window at 100 with a width of 800
    // has right() 899 and its edge at 900.
    QRect screen(0, 0, main.right() + 1, main.bottom() + 1);
    if (const QScreen* s = this->screen())
        screen = s->geometry();
    // The last two arguments are the screen's far edges, not its size. On a second screen that
    // begins at 1920 and is 1280 wide, the right edge passed is 3200.
    PopupLayout layout = DesignerServices::ShowPopupMessage(message, title, kind, main.x(), main.y(),
                                                                  main.width(), main.height(),
                                                                  screen.x() + screen.width(),
                                                                  screen.y() + screen.height());
    layout.stays = stays;
    m_popup->showLayout(layout, m_services.folders().program);
}

void frmMain::closeEvent(QCloseEvent* event)
{
    // The exchange's driver still runs in this window's wait.
    if (m_exchange.isRunning()) {
        event->ignore();
        return;
    }
    // Every document asks its own question; one cancelled keeps the program open.
    for (QMdiSubWindow* sub : m_mdi->subWindowList()) {
        // The first refusal stops the loop. Documents closed before it are gone already and do not
        // come back.
        if (!sub->close()) {
            event->ignore();
            return;
        }
    }
    // Reached only after all documents have closed, so a refused close leaves the stored placement
    // as it was.
    WindowPlacement(QString::fromLatin1(DesignerServices::kProgram)).save(this, QStringLiteral("Main"));
    m_popup->close();
    event->accept();
}

} // namespace zd::tagcraft
