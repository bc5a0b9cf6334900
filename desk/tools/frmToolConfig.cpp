/*
 * Lets the user edit a list of menu tools in memory and writes it to the INI file only on OK. A
 * button's handler passes the field texts or the wish to move or delete to m_state; when that
 * returns true, showList rebuilds the list widget from the records and refreshes the buttons. The
 * widget is therefore a view of m_state, and its row numbers are indexes into the records.
 * Choosing a row goes the other way, through the selection signal into m_state.
 */
#include "desk/tools/frmToolConfig.h"

#include "common/ErrorReporter.h"
#include "common/FormTranslator.h"
#include "common/LanguageTexts.h"
#include "common/WindowHelpers.h"
#include "common/WindowPlacement.h"
#include "desk/NamedControl.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace zd::desk {

namespace {

// Serves both as the dialog's object name and as the form name under which text() looks up its
// strings.
const QString kForm = QStringLiteral("frmToolConfig");

} // namespace

// The texts and the reporter are kept by reference, so both must outlive this dialog, which is not
// modal and can stay open long after the caller has returned.
frmToolConfig::frmToolConfig(const QString& iniPath, const LanguageTexts& texts, ErrorReporter& reporter,
                             const FormLook& look, QWidget* parent)
    : QDialog(parent), m_iniPath(iniPath), m_texts(texts), m_reporter(reporter)
{
    setObjectName(kForm);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // The dialog frees itself once it is closed, so it has to be created with new, and no pointer
    // to it may be used after OK or Cancel.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);

    // Created in the order Tab visits them.
    wndToolConfig = namedControl<QLabel>(this, "wndToolConfig");
    wndToolConfig->setFrameShape(QFrame::StyledPanel);
    wndToolConfig->setMargin(6);
    lblItems = namedControl<QLabel>(this, "lblItems", "Items in menu:");
    lstToolbar = namedControl<QListWidget>(this, "lstToolbar");
    lstToolbar->setSelectionMode(QAbstractItemView::SingleSelection);
    lstToolbar->setMinimumSize(200, 220);
    lblItems->setBuddy(lstToolbar);
    fraItemProperty = new QGroupBox(QStringLiteral("Item Property"), this);
    fraItemProperty->setObjectName(QStringLiteral("fraItemProperty"));
    lblMenuItemName = namedControl<QLabel>(fraItemProperty, "lblMenuItemName", "&Menu Item Name:");
    txtMenuItemName = namedControl<QLineEdit>(fraItemProperty, "txtMenuItemName");
    lblCmdLine = namedControl<QLabel>(fraItemProperty, "lblCmdLine", "&Command Line:");
    txtCmdLine = namedControl<QLineEdit>(fraItemProperty, "txtCmdLine");
    cmdCmdLineBrowser = namedControl<QPushButton>(fraItemProperty, "cmdCmdLineBrowser", "Browser...");
    lblParameters = namedControl<QLabel>(fraItemProperty, "lblParameters", "&Parameters:");
    txtParameters = namedControl<QLineEdit>(fraItemProperty, "txtParameters");
    lblWorkingDir = namedControl<QLabel>(fraItemProperty, "lblWorkingDir", "&Working Directory:");
    txtWorkingDir = namedControl<QLineEdit>(fraItemProperty, "txtWorkingDir");
    cmdWorkingDirBrowser = namedControl<QPushButton>(fraItemProperty, "cmdWorkingDirBrowser", "Browser...");
    lblToolbarIconFileName = namedControl<QLabel>(fraItemProperty, "lblToolbarIconFileName", "&Toolbar Icon File Name:");
    txtToolbarIconFileName = namedControl<QLineEdit>(fraItemProperty, "txtToolbarIconFileName");
    cmdToolbarIconFileNameBrowser = namedControl<QPushButton>(fraItemProperty, "cmdToolbarIconFileNameBrowser", "Browser...");
    const std::pair<QLabel*, QLineEdit*> rows[] = {{lblMenuItemName, txtMenuItemName},
                                                   {lblCmdLine, txtCmdLine},
                                                   {lblParameters, txtParameters},
                                                   {lblWorkingDir, txtWorkingDir},
                                                   {lblToolbarIconFileName, txtToolbarIconFileName}};
    for (const auto& [label, field] : rows) {
        // The buddy makes the label's mnemonic work: with "&Menu Item Name:" Alt+M puts the cursor
        // into the name field.
        label->setBuddy(field);
        // A value is read back with at most 254 characters.
        field->setMaxLength(UserTools::kValueBuffer - 1);
        field->setMinimumWidth(260);
    }
    cmdInsert = namedControl<QPushButton>(this, "cmdInsert", "Insert");
    cmdReplace = namedControl<QPushButton>(this, "cmdReplace", "Replace");
    cmdDelete = namedControl<QPushButton>(this, "cmdDelete", "Delete");
    cmdUp = namedControl<QPushButton>(this, "cmdUp", "Up");
    cmdDown = namedControl<QPushButton>(this, "cmdDown", "Down");
    cmdOK = namedControl<QPushButton>(this, "cmdOK", "OK");
    cmdCancel = namedControl<QPushButton>(this, "cmdCancel", "Cancel");
    // Enter is OK, Esc is Cancel; the other buttons are chosen on purpose.
    for (QPushButton* b : {cmdCmdLineBrowser, cmdWorkingDirBrowser, cmdToolbarIconFileNameBrowser, cmdInsert,
                           cmdReplace, cmdDelete, cmdUp, cmdDown, cmdCancel})
        b->setAutoDefault(false);
    cmdOK->setDefault(true);

    // Layout.
    auto* grid = new QGridLayout(fraItemProperty);
    // The counter advances only after the last widget of a grid row, so a field and its Browser
    // button share one: the name takes rows 0 and 1, the command line's label row 2, its field and
    // button row 3.
    int row = 0;
    grid->addWidget(lblMenuItemName, row++, 0, 1, 2);
    grid->addWidget(txtMenuItemName, row++, 0, 1, 2);
    grid->addWidget(lblCmdLine, row++, 0, 1, 2);
    grid->addWidget(txtCmdLine, row, 0);
    grid->addWidget(cmdCmdLineBrowser, row++, 1);
    grid->addWidget(lblParameters, row++, 0, 1, 2);
    grid->addWidget(txtParameters, row++, 0, 1, 2);
    grid->addWidget(lblWorkingDir, row++, 0, 1, 2);
    grid->addWidget(txtWorkingDir, row, 0);
    grid->addWidget(cmdWorkingDirBrowser, row++, 1);
    grid->addWidget(lblToolbarIconFileName, row++, 0, 1, 2);
    grid->addWidget(txtToolbarIconFileName, row, 0);
    grid->addWidget(cmdToolbarIconFileNameBrowser, row++, 1);
    // The counter now stands at 10, one past the last used row. That empty row takes all spare
    // height, which keeps the fields together at the top.
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(0, 1);

    auto* list = new QVBoxLayout;
    list->addWidget(lblItems);
    list->addWidget(lstToolbar, 1);
    auto* body = new QHBoxLayout;
    body->addLayout(list, 2);
    body->addWidget(fraItemProperty, 3);

    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {cmdInsert, cmdReplace, cmdDelete, cmdUp, cmdDown})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(wndToolConfig);
    layout->addLayout(body, 1);
    layout->addLayout(buttons);

    // The browse handlers call through these two members, so a function assigned after
    // construction takes the place of the real picker.
    openFileName = [this](const QString& title, const QString& filter) {
        return QFileDialog::getOpenFileName(this, title, QString(), filter);
    };
    browseFolder = [this](const QString& prompt) { return WindowHelpers::BrowseForFolder(this, prompt); };

    // Only the selection is passed on, with -1 for none. The fields are left alone, so text being
    // typed survives a walk through the list; a double click is what loads a tool into them.
    connect(lstToolbar, &QListWidget::itemSelectionChanged, this, [this] {
        const QList<QListWidgetItem*> chosen = lstToolbar->selectedItems();
        m_state.select(chosen.isEmpty() ? -1 : lstToolbar->row(chosen.first()));
        UpdateToolButtons();
    });
    connect(lstToolbar, &QListWidget::itemDoubleClicked, this, &frmToolConfig::showSelected);
    // These two texts are the ones the button rules look at. The signal also fires when code sets
    // the text, so loading a tool or picking a program refreshes the buttons too.
    connect(txtMenuItemName, &QLineEdit::textChanged, this, &frmToolConfig::UpdateToolButtons);
    connect(txtCmdLine, &QLineEdit::textChanged, this, &frmToolConfig::UpdateToolButtons);
    connect(cmdInsert, &QPushButton::clicked, this, &frmToolConfig::insertTool);
    connect(cmdReplace, &QPushButton::clicked, this, &frmToolConfig::replaceTool);
    connect(cmdDelete, &QPushButton::clicked, this, &frmToolConfig::deleteTool);
    connect(cmdUp, &QPushButton::clicked, this, &frmToolConfig::moveUp);
    connect(cmdDown, &QPushButton::clicked, this, &frmToolConfig::moveDown);
    connect(cmdCmdLineBrowser, &QPushButton::clicked, this, &frmToolConfig::browseCmdLine);
    connect(cmdWorkingDirBrowser, &QPushButton::clicked, this, &frmToolConfig::browseWorkingDir);
    connect(cmdToolbarIconFileNameBrowser, &QPushButton::clicked, this, &frmToolConfig::browseIconFile);
    connect(cmdOK, &QPushButton::clicked, this, [this] {
        if (save())
            accept();
    });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

    // Opening.
    FormTranslator::SetFormLangString(this, m_texts, look);
    QFont heading = wndToolConfig->font();
    heading.setBold(true);
    wndToolConfig->setFont(heading);
    wndToolConfig->setText(text("Caption"));
    // This loader leaves out the folder rule. With the menu's loader, a command line naming a
    // folder would come back with "/" added, and OK would write that into the file.
    m_state = ToolListState(UserTools::LoadToolsList(m_iniPath));
    showList();

    // The size must be final before centring, and it depends on the translated texts set above.
    adjustSize();
    WindowPlacement::centreOver(this);
}

QString frmToolConfig::text(const char* key) const
{
    return m_texts.GetLangString(kForm, QString::fromLatin1(key));
}

// Turns a label into a picker title in the current language: "&Command Line:" gives "Command
// Line:".
QString frmToolConfig::labelText(const QLabel* label) const
{
    QString t = label->text();
    t.remove(u'&');
    return t;
}

// The values are matched to ToolEntry's members by position. All five are QString, so a changed
// order on either side would still compile and mix up the values.
ToolEntry frmToolConfig::fields() const
{
    return ToolEntry{txtMenuItemName->text(), txtCmdLine->text(), txtParameters->text(), txtWorkingDir->text(),
                     txtToolbarIconFileName->text()};
}

void frmToolConfig::setFields(const ToolEntry& entry)
{
    txtMenuItemName->setText(entry.menuItemName);
    txtCmdLine->setText(entry.cmdLine);
    txtParameters->setText(entry.parameters);
    txtWorkingDir->setText(entry.workingDir);
    txtToolbarIconFileName->setText(entry.iconFileName);
}

void frmToolConfig::showList()
{
    {
        // Without this, setting the row would run the selection handler in the middle of the
        // rebuild and write the widget's passing state into m_state, the very place the selected
        // row is read from.
        const QSignalBlocker blocker(lstToolbar);
        lstToolbar->clear();
        for (const ToolEntry& t : m_state.records())
            lstToolbar->addItem(t.menuItemName);
        if (m_state.selected() >= 0) {
            lstToolbar->setCurrentRow(m_state.selected());
        } else {
            // A list keeps its selection and its current row apart, so both are cleared.
            lstToolbar->clearSelection();
            lstToolbar->setCurrentRow(-1);
        }
    }
    // Called by hand because the selection handler was held back above.
    UpdateToolButtons();
}

void frmToolConfig::UpdateToolButtons()
{
    const ToolListState::Buttons b = m_state.buttons(txtMenuItemName->text(), txtCmdLine->text());
    cmdInsert->setEnabled(b.insert);
    cmdReplace->setEnabled(b.replace);
    cmdDelete->setEnabled(b.remove);
    cmdUp->setEnabled(b.up);
    cmdDown->setEnabled(b.down);
}

void frmToolConfig::insertTool()
{
    if (m_state.insert(fields()))
        showList();
}

// Takes all five fields as they stand. Selecting a row does not fill them, so the chosen tool gets
// whatever was last typed or loaded.
void frmToolConfig::replaceTool()
{
    if (m_state.replace(fields()))
        showList();
}

// Removes the tool from the list in memory only; the file still holds it until OK, and Cancel
// keeps it there.
void frmToolConfig::deleteTool()
{
    if (m_state.remove())
        showList();
}

// The place in the list decides the tool's number and so its command once saved: the second tool
// is command 169, the first 168.
void frmToolConfig::moveUp()
{
    if (m_state.moveUp())
        showList();
}

void frmToolConfig::moveDown()
{
    if (m_state.moveDown())
        showList();
}

void frmToolConfig::showSelected()
{
    // The index is -1 when no tool is selected, and it must be ruled out before the cast to size_t
    // would make it a huge number.
    const int k = m_state.selected();
    if (k >= 0)
        setFields(m_state.records()[static_cast<size_t>(k)]);
}

void frmToolConfig::browseCmdLine()
{
    // Programs here carry no extension: every file may be one.
    const QString chosen = openFileName(labelText(lblCmdLine), QString());
    // An empty text means the picker was cancelled, and the field then keeps what it had.
    if (!chosen.isEmpty())
        txtCmdLine->setText(chosen);
}

void frmToolConfig::browseWorkingDir()
{
    const QString chosen = browseFolder(labelText(lblWorkingDir));
    if (!chosen.isEmpty())
        txtWorkingDir->setText(chosen);
}

void frmToolConfig::browseIconFile()
{
    const QString chosen =
        openFileName(labelText(lblToolbarIconFileName), QStringLiteral("Icons (*.ico *.png *.svg *.xpm)"));
    if (!chosen.isEmpty())
        txtToolbarIconFileName->setText(chosen);
}

bool frmToolConfig::save()
{
    QString error;
    // Writing stops at the first key that fails, so earlier keys may already be in the file.
    // Another OK starts again from ToolsCount.
    if (!UserTools::SaveToolsList(m_iniPath, m_state.records(), &error)) {
        // The list stays in the window, so nothing typed is lost.
        m_reporter.report(QStringLiteral("frmToolConfig.cmdOK_Click"),
                          text("msgToolsNotSaved").arg(m_iniPath, error));
        return false;
    }
    // Calling an empty std::function would throw, hence the test. The callback runs before accept,
    // while the dialog still exists, and finds the new list in the file.
    if (saved)
        saved();
    return true;
}

} // namespace zd::desk
