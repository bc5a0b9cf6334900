/*
 * Builds the password window and passes its buttons on to PasswordCommands, keeping for itself
 * only what the boxes show and whether they can be typed in. Start takes the login name into the
 * session, then constructs and loads the window; load has to follow construction because it opens
 * the session and fills in texts, rights and the picker's user. The boxes are open only from a
 * successful Edit to a successful Save. Edit also keeps a copy of their contents, and both ways of
 * closing compare against it before the session is closed.
 */
#include "tools/zoltkeeper/FrmMain.h"

#include "common/FocusOrder.h"
#include "common/FormTranslator.h"
#include "common/Named.h"
#include "common/windows/UnsavedWork.h"
#include "controls/Glosspush.h"
#include "platform/paths.h"
#include "scaledialogs/clsScaleConfig.h"
#include "tools/zoltkeeper/ZoltkeeperSession.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QVBoxLayout>

namespace zd::keeper {
// The commands get a function that reads the exchange member when called, not a copy of it, so a
// factory assigned after construction is still the one used. m_picker is declared before
// m_commands and is therefore ready when handed over.
FrmMain::FrmMain(ZoltkeeperSession& session, QWidget* parent)
    : QDialog(parent),
      m_session(session),
      m_picker(QString(), this),
      m_commands(session, m_picker, [this] { return exchange(); })
{
    // The object name is also the key under which load looks up the button captions, so it must
    // stay the form name that the commands use.
    setObjectName(QString::fromLatin1(PasswordCommands::kForm));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // The user name is read when the configuration is opened, not here, where load has not yet
    // run.
    showScaleConfig = [this](QWidget* owner) {
        kitlib::clsScaleConfig config;
        config.m_strUserName = m_session.userName();
        config.m_pParent = owner;
        config.Show();
    };
    build();
}

FrmMain::~FrmMain() = default;

std::unique_ptr<FrmMain> FrmMain::Start(ZoltkeeperSession& session, const std::function<QString()>& login)
{
    const QString user = login();
    if (user.isEmpty())
        return nullptr;
    // The name is set before the window exists because load hands it to the picker.
    session.setUserName(user);
    auto window = std::make_unique<FrmMain>(session);
    window->load();
    return window;
}

void FrmMain::build()
{
    wndshortCaption = named(new QLabel(this), QStringLiteral("wndshortCaption"));
    wndshortCaption->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    wndshortCaption->setMargin(4);
    wndshortCaption->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    fraEdit = named(new QGroupBox(this), QStringLiteral("fraEdit"));
    auto* grid = new QGridLayout(fraEdit);
    // The index i ties everything together: m_boxes[i] belongs to modes()[i], and Save reports a
    // refused box by the same index. A mode X gives the names lblXMode and txtXMode.
    for (int i = 0; i < 8; ++i) {
        const QString mode = QString::fromLatin1(ModePasswords::modes()[static_cast<size_t>(i)]);
        auto* label = named(new QLabel(fraEdit), QStringLiteral("lbl%1Mode").arg(mode));
        auto* box = named(new QLineEdit(fraEdit), QStringLiteral("txt%1Mode").arg(mode));
        box->setMaxLength(8);
        // Room for eight zeros, the longest entry allowed, plus 16 pixels for frame and margins.
        box->setMinimumWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("00000000")) + 16);
        label->setBuddy(box);
        m_boxes[static_cast<size_t>(i)] = box;
        // X S / Z P / U R / D M, read row by row.
        grid->addWidget(label, i / 2, (i % 2) * 2);
        // Two modes share a row, each taking a label column and a box column. For i = 5 that is
        // row 2, with the label in column 2 and the box in column 3.
        grid->addWidget(box, i / 2, (i % 2) * 2 + 1);
    }
    cmdEdit = named(new Glosspush(fraEdit), QStringLiteral("cmdEdit"));
    cmdSave = named(new Glosspush(fraEdit), QStringLiteral("cmdSave"));
    auto* editButtons = new QHBoxLayout;
    editButtons->addStretch();
    editButtons->addWidget(cmdEdit);
    editButtons->addWidget(cmdSave);
    // The modes fill rows 0 to 3, so the buttons go below them across all four columns.
    grid->addLayout(editButtons, 4, 0, 1, 4);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    cmdSend = named(new Glosspush(this), QStringLiteral("cmdSend"));
    cmdDelete = named(new Glosspush(this), QStringLiteral("cmdDelete"));
    cmdScaleConfig = named(new Glosspush(this), QStringLiteral("cmdScaleConfig"));
    cmdExit = named(new Glosspush(this), QStringLiteral("cmdExit"));
    auto* commands = new QHBoxLayout;
    commands->addWidget(cmdSend);
    commands->addWidget(cmdDelete);
    commands->addWidget(cmdScaleConfig);
    commands->addStretch();
    commands->addWidget(cmdExit);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(wndshortCaption);
    layout->addWidget(fraEdit);
    // A taller window keeps the boxes together and the commands at its foot.
    layout->addStretch();
    layout->addLayout(commands);
    layout->setSizeConstraint(QLayout::SetMinimumSize);

    connect(cmdEdit, &Glosspush::clicked, this, &FrmMain::Edit);
    connect(cmdSave, &Glosspush::clicked, this, &FrmMain::Save);
    connect(cmdSend, &Glosspush::clicked, this, &FrmMain::Send);
    connect(cmdDelete, &Glosspush::clicked, this, &FrmMain::Delete);
    connect(cmdScaleConfig, &Glosspush::clicked, this, &FrmMain::ScaleConfig);
    connect(cmdExit, &Glosspush::clicked, this, &FrmMain::Exit);
    // Runs last because the order is taken from the layout, which must be complete by then.
    FocusOrder::byLayout(this);
}

Glosspush* FrmMain::button(const char* name) const
{
    // Gives null when no button has that name.
    return findChild<Glosspush*>(QString::fromLatin1(name));
}

void FrmMain::load()
{
    QStringList problems;
    // Opened first, since the texts below come from the session. Problems are gathered along the
    // way and reported once, so a failed opening does not stop the window from loading.
    m_session.open(&problems);
    m_picker.setUserName(m_session.userName());
    // The main program configures the scales itself where it is installed.
    cmdScaleConfig->setVisible(!QFileInfo::exists(paths::join(paths::binDir(), QStringLiteral("Zoltdesk"))));

    FormLook look;
    look.backColor = palette().color(QPalette::Window);
    QStringList missing = FormTranslator::SetFormLangString(this, m_session.texts(), look);
    const QString form = objectName();
    // The captions of these buttons are set here through setCaption, looked up by form and object
    // name. A button without a text keeps its caption and is added to the missing ones.
    for (Glosspush* b : {cmdEdit, cmdSave, cmdSend, cmdDelete, cmdScaleConfig, cmdExit}) {
        if (const auto caption = m_session.texts().find(form, b->objectName()))
            b->setCaption(*caption);
        else
            missing << b->objectName();
    }
    // Appended after the translation, to the title as it then stands and with no space before it:
    // version 1.2.3 adds "V1.2.3".
    setWindowTitle(windowTitle() + QStringLiteral("V%1.%2.%3")
                                       .arg(ZOLTKEEPER_VERSION_MAJOR)
                                       .arg(ZOLTKEEPER_VERSION_MINOR)
                                       .arg(ZOLTKEEPER_VERSION_PATCH));
    // A command the user may not use shows so; it is checked again when run.
    for (Glosspush* b : {cmdEdit, cmdSend, cmdDelete})
        b->setEnabled(m_commands.Permitted(b->objectName().toLatin1().constData()));
    lockBoxes(true);

    // Missing texts are listed only when the language database is open; while it is closed, the
    // list would say nothing about the database's contents.
    if (!missing.isEmpty() && m_session.languageDb().isOpen())
        problems << QStringLiteral("The language database has no texts for: %1").arg(missing.join(QStringLiteral(", ")));
    if (!problems.isEmpty())
        m_session.reporter().report(QStringLiteral("Form_Load"), problems.join(u'\n'));
    // The size is settled once the texts are in, and the centring depends on that size, so this
    // order matters.
    adjustSize();
    if (const QScreen* s = screen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(s->availableGeometry().center());
        move(frame.topLeft());
    }
}

void FrmMain::lockBoxes(bool locked)
{
    for (QLineEdit* box : m_boxes)
        box->setEnabled(!locked);
    // Save needs open boxes and an edit in progress, so lockBoxes(false) must come after the
    // commands have accepted Edit.
    cmdSave->setEnabled(!locked && m_commands.editing());
}

void FrmMain::Edit()
{
    std::optional<ModeTexts> stored;
    if (m_commands.Edit(&stored) != PasswordCommands::Outcome::Done)
        return;
    // Edit can succeed without stored passwords; the boxes then keep what they show.
    if (stored) {
        for (size_t i = 0; i < stored->size(); ++i)
            m_boxes[i]->setText((*stored)[i]);
    }
    // Taken from the boxes, not from stored, because a box cuts its text at 8 characters and
    // stored may be empty. Otherwise an untouched box could count as changed.
    m_shownTexts = boxTexts();
    lockBoxes(false);
    // A disabled box cannot take the focus, so this follows the unlocking.
    m_boxes[0]->setFocus();
}

ModeTexts FrmMain::boxTexts() const
{
    ModeTexts texts;
    for (size_t i = 0; i < texts.size(); ++i)
        texts[i] = m_boxes[i]->text();
    return texts;
}

bool FrmMain::hasUnsavedPasswords() const
{
    // Compares contents, not keystrokes: 1234 changed to 1235 and back to 1234 leaves nothing
    // unsaved.
    return m_commands.editing() && boxTexts() != m_shownTexts;
}

bool FrmMain::Save()
{
    // Stays -1 when the failure is not down to one box. Otherwise the refused box is selected for
    // retyping. On any failure the boxes stay open with what was typed.
    int bad = -1;
    const PasswordCommands::Outcome outcome = m_commands.Save(boxTexts(), &bad);
    if (outcome == PasswordCommands::Outcome::Done) {
        lockBoxes(true);
        return true;
    }
    if (bad >= 0) {
        m_boxes[static_cast<size_t>(bad)]->setFocus();
        m_boxes[static_cast<size_t>(bad)]->selectAll();
    }
    return false;
}

bool FrmMain::settlePasswords()
{
    // With nothing unsaved the question is skipped. Save is passed along so that the question can
    // store the passwords itself; a false result keeps the window open.
    return !hasUnsavedPasswords() ||
           UnsavedWork::settle(this, QString::fromLatin1(ZoltkeeperSession::kProgram),
                               m_session.text(QString::fromLatin1(PasswordCommands::kForm),
                                              QStringLiteral("msgPasswordsNotSaved")),
                               [this] { return Save(); });
}

void FrmMain::reject()
{
    if (!settlePasswords())
        return;
    m_session.close();
    // Calls the base class directly, since calling reject here would start this method over again.
    QDialog::reject();
}

void FrmMain::Send()
{
    m_commands.Send();
}

void FrmMain::Delete()
{
    m_commands.Delete();
}

void FrmMain::ScaleConfig()
{
    // Goes through the replaceable function, with this window as the owner.
    showScaleConfig(this);
}

void FrmMain::Exit()
{
    if (!settlePasswords())
        return;
    m_session.close();
    // Ends with accept, which does not pass through reject, so the question is not asked a second
    // time.
    accept();
}

} // namespace zd::keeper
