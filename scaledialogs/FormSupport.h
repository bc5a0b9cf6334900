#pragma once
// What the library's windows share: translation and look of a window for the
// session's language, font set and user rights; the caption bar; window
// positions kept per user under the library's title.
#include <QString>

class QLabel;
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

    // Window position and size in twips under "Settings/<prefix>Left" and so
    // on, as the Windows suite kept them; defaults 1000 and 6500 twips.
    static void restoreGeometry(QWidget* form, const QString& prefix);
    static void saveGeometry(QWidget* form, const QString& prefix);
};

} // namespace zd::kitlib
