/*
 * Translates a login window in two passes over the same language connection and column. The shared
 * FormTranslator runs first, then each caption is looked up again through LoginTexts and
 * overwrites what the first pass set. The first failing query stops the second pass, leaving
 * earlier captions changed.
 */
#include "login/LoginTranslator.h"

#include "common/FormTranslator.h"
#include "common/LanguageTexts.h"
#include "common/MessageBoxes.h"
#include "login/LoginSettings.h"
#include "login/LoginTexts.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>

namespace zd::login {

namespace {
bool ownedBy(QWidget* w, QWidget* window)
{
    // The match is tested before isWindow, because the window sought is normally a window itself
    // and would otherwise end the walk as false.
    for (QWidget* p = w; p; p = p->parentWidget()) {
        if (p == window)
            return true;
        if (p->isWindow())
            return false;
    }
    return false;
}

bool setCaption(QWidget* w, const QString& text)
{
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        b->setText(text);
    else if (auto* g = qobject_cast<QGroupBox*>(w))
        g->setTitle(text);
    else if (auto* l = qobject_cast<QLabel*>(w))
        l->setText(text);
    else
        return false;
    return true;
}
} // namespace

bool LoginTranslator::SetFormLangString(QWidget* window, const LoginTexts& texts,
                                        const LoginSettings& settings)
{
    // No window counts as success, since there is nothing to translate.
    if (!window)
        return true;
    const QString form = window->objectName();

    // The shared pass gives the look and the single-row captions, silently;
    // the library's own look-up then sets every caption and reports gaps.
    FormLook look;
    look.rightToLeft = settings.rightToLeft();
    look.frameFontSize = 6;
    look.textBoxReadingOrder = true;
    const LanguageTexts shared(texts.database(), QString::fromLatin1(LoginTexts::kComponent),
                               texts.languageColumn());
    FormTranslator::SetFormLangString(window, shared, look);

    // lastError is read when fail runs, so call it straight after the failed look-up, before
    // another statement can replace the message.
    auto fail = [&] {
        MessageBoxes::show(window, QStringLiteral("SetFormLangString (") + form + u')',
                           texts.lastError());
        return false;
    };
    const auto title = texts.lookUp(form, QStringLiteral("Caption"), window);
    if (!title)
        return fail();
    window->setWindowTitle(*title);
    const QList<QWidget*> widgets = window->findChildren<QWidget*>();
    // findChildren also descends into nested dialogs; ownedBy drops their controls, whose keys
    // would carry another window's name.
    for (QWidget* w : widgets) {
        if (w->objectName().isEmpty() || w->objectName().startsWith(QLatin1String("qt_")) ||
            !ownedBy(w, window))
            continue;
        // This must come before lookUp, which would open a box for every named control without a
        // row, such as a text box. The types match those in setCaption, so its result needs no
        // check.
        if (!qobject_cast<QAbstractButton*>(w) && !qobject_cast<QGroupBox*>(w) && !qobject_cast<QLabel*>(w))
            continue;
        const auto text = texts.lookUp(form, w->objectName(), window);
        if (!text)
            return fail();
        // A missing key arrives here as an empty text and blanks the caption, and the loop goes
        // on.
        setCaption(w, *text);
    }
    return true;
}

} // namespace zd::login
