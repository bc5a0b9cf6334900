#pragma once
// The main window's message boxes: the program's title as caption and the
// fixed button sets of its questions and notices.
#include <QString>

class QWidget;

namespace zd::desk {

class MainMessages {
public:
    // Yes and No with the question icon, No the default; true for Yes.
    static bool yesNoQuestion(QWidget* parent, const QString& text);
    // OK and Cancel with the question icon, Cancel the default; true for OK.
    static bool okCancelQuestion(QWidget* parent, const QString& text);
    static void information(QWidget* parent, const QString& text);
    static void warning(QWidget* parent, const QString& text);
};

} // namespace zd::desk
