/*
 * Builds the whole about box in its constructor: first the controls and layouts, then texts and
 * colours, and last the size and position. The translator runs once the controls exist, and the
 * texts and title font set after it have the last word. Sizing comes after the texts because it
 * depends on them.
 */
#include "desk/main/frmAbout.h"

#include "common/FormTranslator.h"
#include "common/IniValues.h"
#include "common/LanguageTexts.h"
#include "common/WindowPlacement.h"
#include "desk/main/MainWindowRules.h"

#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace zd::desk {

namespace {
// Serves both as the object name and as the form key of the text lookups, so the two stay in step.
const QString kForm = QStringLiteral("frmAbout");

// The parent owns the rule, so the result can go straight into a layout.
QFrame* line(QWidget* parent)
{
    auto* f = new QFrame(parent);
    f->setFrameShape(QFrame::HLine);
    f->setFrameShadow(QFrame::Sunken);
    return f;
}
} // namespace

frmAbout::frmAbout(const LanguageTexts& texts, const QString& settingsPath, const FormLook& look, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(kForm);
    // The list replaces the default flags as a whole; a part left out, such as the maximise
    // button, is not asked for.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);

    picIcon = new QLabel(this);
    picIcon->setObjectName(QStringLiteral("picIcon"));
    QIcon icon = QApplication::windowIcon();
    // Without an application icon the style's computer symbol is used, so the label does not stay
    // blank.
    if (icon.isNull() && QApplication::style())
        icon = QApplication::style()->standardIcon(QStyle::SP_ComputerIcon);
    picIcon->setPixmap(icon.pixmap(48, 48));
    picIcon->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    lblTitle = new QLabel(this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    // Prepared from the label's initial font but applied after the translator has run, so the
    // title keeps it. A 9 point font becomes 13.5 points.
    QFont big = lblTitle->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.5);
    lblVersion = new QLabel(this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    lblDescription = new QLabel(this);
    lblDescription->setObjectName(QStringLiteral("lblDescription"));
    lblDescription->setWordWrap(true);
    // A wrapping label can be squeezed into a tall, narrow column; the minimum width prevents
    // that.
    lblDescription->setMinimumWidth(320);
    cmdOK = new QPushButton(this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdOK->setMinimumWidth(96);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);

    auto* textColumn = new QVBoxLayout;
    textColumn->addWidget(lblTitle);
    textColumn->addWidget(lblVersion);
    textColumn->addSpacing(8);
    textColumn->addWidget(line(this));
    textColumn->addWidget(lblDescription);
    textColumn->addStretch();
    auto* top = new QHBoxLayout;
    top->addWidget(picIcon);
    top->addSpacing(12);
    // The stretch factor gives spare width to the texts rather than to the icon.
    top->addLayout(textColumn, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(line(this));
    layout->addLayout(buttons);

    FormTranslator::SetFormLangString(this, texts, look);
    setWindowTitle(texts.GetLangString(kForm, QStringLiteral("Caption")));
    lblTitle->setFont(big);
    lblTitle->setText(texts.GetLangString(QStringLiteral("frmMain"), QStringLiteral("Caption")));
    // The edition is read from the settings file: 2.4.1 with the edition "Pro" shows as "Version
    // 2.4.1 Pro".
    lblVersion->setText(MainWindowRules::aboutVersion(
        ZOLTDESK_VERSION_MAJOR, ZOLTDESK_VERSION_MINOR, ZOLTDESK_VERSION_PATCH,
        IniValues::GetFromINI(QStringLiteral("Setting"), QStringLiteral("VersionType"), settingsPath)));
    lblDescription->setText(texts.GetLangString(kForm, QStringLiteral("msgCopyRight")));
    cmdOK->setText(texts.GetLangString(kForm, QStringLiteral("cmdOK")));
    // An invalid colour leaves the existing palette untouched.
    if (look.backColor.isValid()) {
        QPalette p = palette();
        p.setColor(QPalette::Window, look.backColor);
        p.setColor(QPalette::Button, look.backColor);
        setPalette(p);
        setAutoFillBackground(true);
    }

    adjustSize();
    // Centring depends on the final size, so it has to follow adjustSize.
    WindowPlacement::centreOver(this);
}

} // namespace zd::desk
