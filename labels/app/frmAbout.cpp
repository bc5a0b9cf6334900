/*
 * Builds the about box in its constructor: widgets first, then the language texts, then the layout
 * and the final size and place. The texts are optional; without them the title and description
 * stay empty, while the version and the OK button have built-in text.
 */
#include "labels/app/frmAbout.h"

#include "common/FormTranslator.h"
#include "common/LanguageTexts.h"
#include "common/WindowPlacement.h"
#include "labels/app/DesignerLook.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace zd::tagcraft {

// The three numbers are fixed when the program is built; 1, 0 and 0 give "Version 1.0.0".
QString frmAbout::versionText()
{
    return QStringLiteral("Version %1.%2.%3").arg(TAGCRAFT_VERSION_MAJOR).arg(TAGCRAFT_VERSION_MINOR).arg(TAGCRAFT_VERSION_PATCH);
}

frmAbout::frmAbout(const LanguageTexts* texts, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About"));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, DesignerBackColor());
    setPalette(pal);
    setAutoFillBackground(true);

    auto* icon = new QLabel(this);
    icon->setPixmap(QApplication::style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
    m_title = new QLabel(this);
    QFont big = m_title->font();
    big.setPointSize(big.pointSize() + 4);
    big.setBold(true);
    m_title->setFont(big);
    m_version = new QLabel(versionText(), this);
    m_description = new QLabel(this);
    m_description->setWordWrap(true);
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("cmdOK"));
    m_ok->setDefault(true);

    if (texts) {
        // The translator gets the finished form, so the widgets and their object names have to
        // exist before this call.
        FormTranslator::SetFormLangString(this, *texts);
        m_title->setText(texts->GetLangString(QStringLiteral("Global"), QStringLiteral("SoftwareName")));
        // The form's object name is the section looked up, so renaming the form would lose this
        // text.
        m_description->setText(texts->GetLangString(objectName(), QStringLiteral("msgCopyRight")));
    }
    // The version is the program's, whatever the design says.
    m_version->setText(versionText());

    auto* text = new QVBoxLayout;
    text->addWidget(m_title);
    text->addWidget(m_version);
    text->addSpacing(8);
    text->addWidget(m_description);
    text->addStretch();
    auto* top = new QHBoxLayout;
    top->addWidget(icon, 0, Qt::AlignTop);
    top->addLayout(text, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    // A wrapping label could otherwise shrink to a narrow column; the minimum has to be set before
    // adjustSize() measures the box.
    m_description->setMinimumWidth(fontMetrics().averageCharWidth() * 48);
    adjustSize();
    // Placed last, when the size to be centred is final.
    WindowPlacement::centreOver(this);
}

} // namespace zd::tagcraft
