#pragma once
// What the library's windows share: translation and look of a window for the
// session's language, font set and user rights; the caption bar; window
// positions kept per user under the library's title.
#include <QString>
#include <Qt>

class QDialog;
class QFormLayout;
class QLabel;
class QPushButton;
class QWidget;

namespace zd::kitlib {

class KitSession;

class FormSupport {
public:
    // Captions from the library's texts, fonts of the font set, labels
    // transparent, frames in 6 points, text boxes read in the set's
    // direction, every captioned control enabled by the user's rights.
    static void SetFormLangString(QWidget* form, KitSession& session);

    // The bar at the top of a window that shows its caption in 10 points.
    static QLabel* makeCaptionBar(QWidget* form);
    // Run after SetFormLangString, which gives every label the 8-point font.
    static void showCaption(QLabel* bar, KitSession& session, const QString& caption);

    // Controls known by name, which is also the key of their caption.
    static QLabel* namedLabel(QWidget* parent, const char* name, const char* text);
    static QPushButton* namedButton(QWidget* parent, const char* name, const char* text);

    // The editors: a fixed border without minimise and maximise boxes.
    static Qt::WindowFlags editorFlags();
    // Caption bar, the fields and the OK and Cancel buttons under them.
    static void layOutEditor(QDialog* editor, QLabel* captionBar, QFormLayout* fields, QPushButton* ok,
                             QPushButton* cancel);

    // Window position and size in twips under "Settings/<prefix>Left" and so
    // on, as the Windows suite kept them; defaults 1000 and 6500 twips.
    static void restoreGeometry(QWidget* form, const QString& prefix);
    // Once filled: at least as large as its contents ask, centred over the
    // window that opened it (or kept on the screen where it was).
    static void fitAndCentre(QWidget* form);
    static void saveGeometry(QWidget* form, const QString& prefix);
};

} // namespace zd::kitlib
