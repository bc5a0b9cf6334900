/*
 * Walks a window's child widgets and actions, sorts each widget into a Kind, and lets that Kind
 * decide its colour, font, alignment and caption. SetFormLangString drives the work, while
 * FormLook carries the choices that differ between windows. Texts are looked up by the window's
 * objectName and the control's, so both names must be set before the call. Widgets are handled
 * first, menus among them, then the actions.
 */
#include "common/FormTranslator.h"

#include "common/LanguageTexts.h"
#include "common/MainSettings.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMetaProperty>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeView>
#include <QWidget>

namespace zd {

// Sets just the colour and the direction; the other members keep their defaults until the caller
// changes them.
FormLook FormLook::fromSettings(const MainSettings& settings, QColor backColor)
{
    FormLook look;
    look.backColor = backColor;
    look.rightToLeft = settings.rightToLeft();
    return look;
}

QString FormLook::fontName() const
{
    return rightToLeft ? QStringLiteral("Tahoma") : QStringLiteral("MS Sans Serif");
}

namespace {
enum class Kind { None, PictureBox, Button, PushControl, CheckBox, OptionButton, Frame, Label, TreeView, TextBox };

// The suite's own push button is no QAbstractButton; it shows its text
// through a "caption" property, which is how it is told apart here.
const char* const kCaptionProperty = "caption";

// The property must be a writable QString because setCaption later writes a QString to it through
// setProperty.
bool hasCaptionProperty(const QWidget* w)
{
    const int at = w->metaObject()->indexOfProperty(kCaptionProperty);
    return at >= 0 && w->metaObject()->property(at).isWritable()
        && w->metaObject()->property(at).metaType() == QMetaType::fromType<QString>();
}

// The first match wins, so the order counts: a group box or label class that has a caption
// property is taken as a PushControl, and its text then goes to that property.
Kind kindOf(QWidget* w)
{
    if (qobject_cast<QCheckBox*>(w))
        return Kind::CheckBox;
    if (qobject_cast<QRadioButton*>(w))
        return Kind::OptionButton;
    if (qobject_cast<QPushButton*>(w) || qobject_cast<QToolButton*>(w))
        return Kind::Button;
    if (hasCaptionProperty(w))
        return Kind::PushControl;
    if (qobject_cast<QGroupBox*>(w))
        return Kind::Frame;
    if (qobject_cast<QLabel*>(w))
        return Kind::Label;
    if (qobject_cast<QTreeView*>(w))
        return Kind::TreeView;
    if (qobject_cast<QLineEdit*>(w) || qobject_cast<QTextEdit*>(w) || qobject_cast<QPlainTextEdit*>(w))
        return Kind::TextBox;
    // Only a plain frame is a picture box: labels, views and editors are frames too.
    if (w->metaObject() == &QFrame::staticMetaObject)
        return Kind::PictureBox;
    return Kind::None;
}

// An invalid colour means the widget keeps its own. The palette is copied and one role changed, so
// its other colours survive.
void setBackColor(QWidget* w, const QColor& color, QPalette::ColorRole role)
{
    if (!color.isValid())
        return;
    QPalette pal = w->palette();
    pal.setColor(role, color);
    w->setPalette(pal);
}

// Starts from the widget's present font, so weight, italics and other attributes stay.
void setFont(QWidget* w, const QString& name, int size)
{
    QFont font = w->font();
    font.setFamily(name);
    font.setPointSize(size);
    w->setFont(font);
}

// The static casts rely on kind having come from kindOf for this same widget; another pairing
// would be undefined behaviour. A new captioned Kind needs a case here as well as in the captioned
// test of SetFormLangString.
void setCaption(QWidget* w, Kind kind, const QString& text)
{
    switch (kind) {
    case Kind::Button:
    case Kind::CheckBox:
    case Kind::OptionButton:
        static_cast<QAbstractButton*>(w)->setText(text);
        break;
    case Kind::PushControl:
        w->setProperty(kCaptionProperty, text);
        break;
    case Kind::Frame:
        static_cast<QGroupBox*>(w)->setTitle(text);
        break;
    case Kind::Label:
        static_cast<QLabel*>(w)->setText(text);
        break;
    default:
        break;
    }
}

// QTextEdit and QPlainTextEdit take their alignment from the document's default text option, which
// is copied and altered so that settings such as the wrap mode remain.
void alignTextBox(QWidget* w, bool rightToLeft, bool readingOrder)
{
    const Qt::Alignment align = rightToLeft ? Qt::AlignRight : Qt::AlignLeft;
    if (auto* line = qobject_cast<QLineEdit*>(w)) {
        // setAlignment replaces both axes, so the vertical centring has to be given again.
        line->setAlignment(align | Qt::AlignVCenter);
    } else if (auto* edit = qobject_cast<QTextEdit*>(w)) {
        QTextOption option = edit->document()->defaultTextOption();
        option.setAlignment(align);
        edit->document()->setDefaultTextOption(option);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) {
        QTextOption option = plain->document()->defaultTextOption();
        option.setAlignment(align);
        plain->document()->setDefaultTextOption(option);
    }
    if (readingOrder)
        w->setLayoutDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
}

// Qt names the parts it makes itself (scroll bars, tool-bar extension
// buttons, clear actions) "qt_..." or "_q_..."; they have no texts.
bool isInternal(const QString& name)
{
    return name.startsWith(QLatin1String("qt_")) || name.startsWith(QLatin1String("_q_"));
}

// The widget belongs to this window, not to a window of its own inside it.
bool ownedBy(QWidget* w, QWidget* window)
{
    // Climbs the parents until it meets the window or another top-level window. A button in a
    // dialog parented to this window stops at the dialog and gives false; an entry in a nested
    // menu passes through the menus and gives true.
    for (QWidget* p = w; p; p = p->parentWidget()) {
        if (p == window)
            return true;
        // Menus are pop-up windows of their own but belong to the window.
        if (p->isWindow() && !qobject_cast<QMenu*>(p))
            return false;
    }
    return false;
}
} // namespace

QStringList FormTranslator::SetFormLangString(QWidget* window, const LanguageTexts& texts, const FormLook& look)
{
    QStringList missing;
    if (!window)
        return missing;
    const QString form = window->objectName();
    // Each failed lookup adds its key, so a name shared by two controls without a row appears
    // twice in the result.
    const auto text = [&](const QString& key) {
        if (const std::optional<QString> found = texts.find(form, key))
            return *found;
        missing << key;
        // Through the component's own lookup, which reports a missing row
        // when its options ask for it.
        return texts.GetLangString(form, key);
    };
    setBackColor(window, look.backColor, QPalette::Window);
    window->setWindowTitle(text(QStringLiteral("Caption")));

    const QString fontName = look.fontName();
    const QList<QWidget*> widgets = window->findChildren<QWidget*>();
    for (QWidget* w : widgets) {
        // A tab bar's scroll buttons are Qt's own, named but without texts.
        if (!ownedBy(w, window) || isInternal(w->objectName()) || qobject_cast<QTabBar*>(w->parentWidget()))
            continue;
        // Just the title is set here; the entries of the menu are QActions and get their texts in
        // the loop further down.
        if (auto* menu = qobject_cast<QMenu*>(w)) {
            if (!menu->objectName().isEmpty())
                menu->setTitle(text(menu->objectName()));
            continue;
        }
        if (auto* combo = qobject_cast<QComboBox*>(w)) {
            if (look.fillComboBoxes && !combo->objectName().isEmpty()) {
                const QString entries = text(combo->objectName());
                // Clearing first keeps a second call from doubling the entries, but it also loses
                // the current selection. "A", CR LF, "B" gives two entries. The isEmpty() test is
                // needed because splitting an empty text yields one empty piece.
                combo->clear();
                if (!entries.isEmpty())
                    combo->addItems(entries.split(QStringLiteral("\r\n")));
            }
            continue;
        }
        const Kind kind = kindOf(w);
        // Without styling, the background colour is still applied to these five kinds, while
        // labels, tree views and text boxes are left alone.
        if (!look.styleControls) {
            if (kind == Kind::PictureBox || kind == Kind::Button || kind == Kind::CheckBox ||
                kind == Kind::OptionButton || kind == Kind::Frame)
                setBackColor(w, look.backColor, kind == Kind::Button ? QPalette::Button : QPalette::Window);
        } else switch (kind) {
        case Kind::PictureBox:
        case Kind::Button:
        case Kind::CheckBox:
        case Kind::OptionButton:
        case Kind::Frame:
        case Kind::Label:
            // A button paints its face from the Button role, the other kinds from Window. A
            // frameFontSize of 10 gives a frame 10 points; 0 gives it 8 like the rest.
            setBackColor(w, look.backColor, kind == Kind::Button ? QPalette::Button : QPalette::Window);
            setFont(w, fontName, kind == Kind::Frame && look.frameFontSize > 0 ? look.frameFontSize
                                                                                 : FormLook::kFontSize);
            if (kind == Kind::Label)
                w->setAutoFillBackground(false);   // the label shows what lies under it
            break;
        case Kind::PushControl:
        case Kind::TreeView:
            setFont(w, fontName, FormLook::kFontSize);
            break;
        case Kind::TextBox:
            setFont(w, fontName, FormLook::kFontSize);
            alignTextBox(w, look.rightToLeft, look.textBoxReadingOrder);
            break;
        case Kind::None:
            break;
        }
        const bool captioned = kind == Kind::Button || kind == Kind::PushControl || kind == Kind::CheckBox ||
                               kind == Kind::OptionButton || kind == Kind::Frame || kind == Kind::Label;
        // A control without a name has no key to look up, so it is styled above but gets neither a
        // caption nor a permission check.
        if (captioned && !w->objectName().isEmpty()) {
            setCaption(w, kind, text(w->objectName()));
            // Works both ways: a control the window had disabled is enabled again when the
            // permission allows it.
            if (look.permission)
                w->setEnabled(look.permission(form, w->objectName()));
        }
    }

    // Menu items: the actions of the window's menus and tool bars.
    const QList<QAction*> actions = window->findChildren<QAction*>();
    // Finds the actions whose QObject parent lies under the window; one merely added to a menu but
    // owned elsewhere is not reached. An action that opens a submenu is skipped because its text
    // is that menu's title, set above.
    for (QAction* action : actions) {
        if (action->isSeparator() || action->objectName().isEmpty() || action->menu() ||
            isInternal(action->objectName()))
            continue;
        action->setText(text(action->objectName()));
        if (look.permission)
            action->setEnabled(look.permission(form, action->objectName()));
    }
    return missing;
}

} // namespace zd
