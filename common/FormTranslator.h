#pragma once
// Translates and styles a window when it loads: the window title from
// "<window>.Caption", and the caption of every named control from
// "<window>.<control>", the window being known by its objectName. Fonts,
// colours and alignment follow the font set of the settings (right to left
// for Farsi through the Iran System converter).
//
// Control kinds of the old windows and the Qt widgets that stand for them:
//   command button -> QPushButton, QToolButton
//   push-button control -> the suite's own button, known by its "caption" property
//   check box -> QCheckBox;  option button -> QRadioButton
//   frame -> QGroupBox (its title);  label -> QLabel
//   menu item -> QMenu (its title) and QAction (its text)
//   picture box -> a plain QFrame;  tree view -> QTreeView
//   text box -> QLineEdit, QTextEdit, QPlainTextEdit
// Other widgets (grids, tab bars, and combo boxes unless the look fills them)
// keep what their window gives them.
#include <QColor>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace zd {

class LanguageTexts;
struct MainSettings;

struct FormLook {
    QColor backColor;              // invalid: colours stay as designed
    bool rightToLeft = false;      // "Tahoma", right-aligned text boxes
    int frameFontSize = 0;         // 0: frames take the set's size (8)
    bool textBoxReadingOrder = false;  // also turn text boxes right to left
    // When set, every captioned control is enabled as this says (window
    // name, control name); the rights check of the user's forbidden functions.
    std::function<bool(const QString&, const QString&)> permission;
    // False: fonts, label backgrounds and text-box alignment stay as the
    // window has them (the report program's windows).
    bool styleControls = true;
    // Combo boxes take their entries from "<window>.<combo box>": the text
    // split at each CR LF, one entry per piece; an empty text gives none.
    bool fillComboBoxes = false;

    static FormLook fromSettings(const MainSettings& settings, QColor backColor = QColor());
    QString fontName() const;
    static constexpr int kFontSize = 8;
};

class FormTranslator {
public:
    // Returns the keys ("Caption" or a control's name) that the language
    // table has no row for; their captions are left empty, so a caller that
    // must say so can report them together.
    static QStringList SetFormLangString(QWidget* window, const LanguageTexts& texts,
                                         const FormLook& look = FormLook());
};

} // namespace zd
