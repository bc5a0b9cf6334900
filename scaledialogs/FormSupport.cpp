/*
 * Gives the library's dialogs their common look, layout and remembered position. A form is first
 * built from named labels and buttons, then SetFormLangString applies texts, fonts and rights, and
 * showCaption sets the bar afterwards so that its larger font stays. Geometry passes through
 * QSettings in twips: restoreGeometry places the form, fitAndCentre may then enlarge and move it
 * once its contents are known, and saveGeometry writes it back under the same prefix.
 */
#include "FormSupport.h"

#include "KitSession.h"

#include "common/FocusOrder.h"
#include "common/FormTranslator.h"
#include "common/WindowPlacement.h"

#include <QDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>
#include <QWidget>

namespace zd::kitlib {
namespace {

// Windows kept positions in twips: 15 to a pixel at 96 dots per inch.
constexpr int kTwipsPerPixel = 15;

// The prefix and the value's name are joined without a separator: "Picker" and "Left" give
// "Settings/PickerLeft". Forms that share a prefix therefore share one stored position.
QString key(const QString& prefix, const char* what)
{
    return QStringLiteral("Settings/") + prefix + QLatin1String(what);
}

} // namespace

void FormSupport::SetFormLangString(QWidget* form, KitSession& session)
{
    FormLook look = FormLook::fromSettings(session.settings());
    look.frameFontSize = 6;
    look.textBoxReadingOrder = true;
    // The lambda keeps a reference to the session, so the session must outlive every call made
    // through this look.
    look.permission = [&session](const QString& window, const QString& control) {
        return session.GetSecurityPermission(window, control);
    };
    FormTranslator::SetFormLangString(form, session.texts(), look);
}

QLabel* FormSupport::makeCaptionBar(QWidget* form)
{
    // Unnamed on purpose: the bar shows the window caption, it has no text
    // row of its own.
    auto* bar = new QLabel(form);
    bar->setFrameShape(QFrame::StyledPanel);
    bar->setMargin(4);
    return bar;
}

void FormSupport::showCaption(QLabel* bar, KitSession& session, const QString& caption)
{
    QFont font = bar->font();
    font.setFamily(session.rightToLeft() ? QStringLiteral("Tahoma") : QStringLiteral("MS Sans Serif"));
    font.setPointSize(10);
    font.setBold(true);
    bar->setFont(font);
    bar->setText(caption);
}

QLabel* FormSupport::namedLabel(QWidget* parent, const char* name, const char* text)
{
    auto* label = new QLabel(QString::fromLatin1(text), parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

QPushButton* FormSupport::namedButton(QWidget* parent, const char* name, const char* text)
{
    auto* button = new QPushButton(QString::fromLatin1(text), parent);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

Qt::WindowFlags FormSupport::editorFlags()
{
    return Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
}

void FormSupport::layOutEditor(QDialog* editor, QLabel* captionBar, QFormLayout* fields, QPushButton* ok,
                               QPushButton* cancel)
{
    ok->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(editor);
    layout->addWidget(captionBar);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    // The dialog is held at its layout's size hint, so it grows with longer translated texts and
    // the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // Only cancel is connected here; what ok does is left to the caller.
    QObject::connect(cancel, &QPushButton::clicked, editor, &QDialog::reject);
    FocusOrder::byLayout(editor);
}

void FormSupport::restoreGeometry(QWidget* form, const QString& prefix)
{
    QSettings settings(QString::fromLatin1(KitSession::kComponent), QString::fromLatin1(KitSession::kComponent));
    // Whole-number division drops the remainder: the default 1000 twips become 66 pixels and 6500
    // become 433. A stored value that is no number reads as 0.
    const int left = settings.value(key(prefix, "Left"), 1000).toInt() / kTwipsPerPixel;
    const int top = settings.value(key(prefix, "Top"), 1000).toInt() / kTwipsPerPixel;
    const int width = settings.value(key(prefix, "Width"), 6500).toInt() / kTwipsPerPixel;
    const int height = settings.value(key(prefix, "Height"), 6500).toInt() / kTwipsPerPixel;
    form->move(left, top);
    form->resize(width, height);
}

void FormSupport::fitAndCentre(QWidget* form)
{
    // Width and height are compared separately: 433 by 433 with a hint of 500 by 300 becomes 500
    // by 433.
    form->resize(form->size().expandedTo(form->sizeHint()));
    const QWidget* opener = form->parentWidget() ? form->parentWidget()->window() : nullptr;
    if (opener && opener->isVisible())
        WindowPlacement::centreOver(form, opener);
    else
        WindowPlacement::fitOnScreen(form);
}

void FormSupport::saveGeometry(QWidget* form, const QString& prefix)
{
    // A minimised window stores nothing, so the values of its last normal position stay.
    if (form->isMinimized())
        return;
    QSettings settings(QString::fromLatin1(KitSession::kComponent), QString::fromLatin1(KitSession::kComponent));
    // 66 pixels are stored as 990 twips, which read back as 66, so repeated opening and closing
    // does not shift the window.
    settings.setValue(key(prefix, "Left"), form->x() * kTwipsPerPixel);
    settings.setValue(key(prefix, "Top"), form->y() * kTwipsPerPixel);
    settings.setValue(key(prefix, "Width"), form->width() * kTwipsPerPixel);
    settings.setValue(key(prefix, "Height"), form->height() * kTwipsPerPixel);
}

} // namespace zd::kitlib
