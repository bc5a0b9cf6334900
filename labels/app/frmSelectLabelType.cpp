/*
 * Lets the user pick one scale model from a list and leaves its row in a public member for the
 * caller to read after the dialog closes. The constructor builds and translates the widgets, then
 * fixes size and position last, when the texts that determine the size hint are in place. The OK
 * button and the Enter keys both end in choose, the one place that writes the row.
 */
#include "labels/app/frmSelectLabelType.h"

#include "common/FormTranslator.h"
#include "common/LanguageTexts.h"
#include "common/WindowPlacement.h"
#include "controls/Glosspush.h"
#include "labels/app/DesignerLook.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>

namespace zd::tagcraft {

namespace {
// Converts twips, 1440 to the inch, into pixels at the widget's logical resolution: at 96 dpi,
// 2415 twips give 161 pixels.
int twips(const QWidget* w, double t)
{
    return qRound(t * w->logicalDpiX() / 1440.0);
}
} // namespace

frmSelectLabelType::frmSelectLabelType(const QStringList& modelNames, const LanguageTexts* texts, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSelectLabelType"));
    setWindowTitle(QStringLiteral("Label Type"));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, DesignerBackColor());
    setPalette(pal);
    setAutoFillBackground(true);

    m_label = new QLabel(QStringLiteral("Scale model:"), this);
    m_label->setObjectName(QStringLiteral("lblLabelType"));
    m_label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_models = new QComboBox(this);
    m_models->setObjectName(QStringLiteral("cboScaleModal"));
    m_models->setEditable(false);
    m_models->addItems(modelNames);
    m_models->setMinimumWidth(twips(this, 2415));
    m_label->setBuddy(m_models);
    m_ok = new Glosspush(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("cmdOK"));
    m_ok->setMinimumSize(twips(this, 1335), twips(this, 495));
    m_ok->setBackColor(DesignerBackColor());

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(twips(this, 360), twips(this, 600), twips(this, 360), twips(this, 360));
    grid->setHorizontalSpacing(twips(this, 120));
    grid->setVerticalSpacing(twips(this, 600));
    grid->addWidget(m_label, 0, 0);
    grid->addWidget(m_models, 0, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addStretch();
    grid->addLayout(buttons, 1, 0, 1, 2);
    // The empty third row takes all extra height, so the list and the button keep their spacing
    // when the dialog grows.
    grid->setRowStretch(2, 1);

    // With no texts given, the English literals set above remain.
    if (texts) {
        FormTranslator::SetFormLangString(this, *texts);
        m_ok->setCaption(texts->GetLangString(objectName(), QStringLiteral("cmdOK")));
    }
    connect(m_ok, &Glosspush::clicked, this, &frmSelectLabelType::choose);
    setTabOrder(m_models, m_ok);
    // -1 is the combo's "no selection", needed when the table has no models.
    m_models->setCurrentIndex(modelNames.isEmpty() ? -1 : 0);
    m_models->setFocus();
    // At 96 dpi this asks for 312 by 179 pixels; longer translated texts can push it up to the
    // size hint.
    resize(QSize(twips(this, 4680), twips(this, 3090) - twips(this, 400)).expandedTo(sizeHint()));
    WindowPlacement::centreOver(this);
}

void frmSelectLabelType::choose()
{
    // An empty list has the current index -1, which becomes row 0. The row is stored before
    // accept, so it is ready when the dialog returns.
    m_iScaleModalIndex = qMax(0, m_models->currentIndex());
    accept();
}

void frmSelectLabelType::keyPressEvent(QKeyEvent* event)
{
    // Enter is OK wherever the focus stands.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        choose();
        return;
    }
    // Escape takes this path and rejects the dialog, leaving the row at its initial 0.
    QDialog::keyPressEvent(event);
}

} // namespace zd::tagcraft
