#pragma once
// Translation of the login library's windows. The look (fonts, alignment,
// reading order) is the suite's shared one with the library's differences:
// frames at font size 6, text boxes also turned right to left. Captions come
// from the library's own look-up, which joins multi-row texts and reports
// missing keys.
class QWidget;

namespace zd::login {

class LoginTexts;
struct LoginSettings;

class LoginTranslator {
public:
    // Sets the window title ("<window>.Caption") and the captions of its named
    // labels, buttons and frames. A failing query ends the pass and is shown
    // under the source "SetFormLangString (<window>)"; the controls after it
    // keep their designed texts. Returns false then.
    static bool SetFormLangString(QWidget* window, const LoginTexts& texts,
                                  const LoginSettings& settings);
};

} // namespace zd::login
