/*
 * Shows a scale's key sheet in a modal dialog, scaled to the viewer's width, or a message where
 * there is no image to show. Show runs load, which reads the scale and picture name the caller has
 * set, and then blocks in exec. load ends in either setImage or setMessage; each clears what the
 * other left, so painting and sizing can choose between them by whether m_image is null. The print
 * button only calls the printSheet callback.
 */
#include "keylayouts/app/frmPrintViewPDM.h"

#include "common/FocusOrder.h"
#include "common/FormTranslator.h"
#include "controls/Glosspush.h"
#include "keylayouts/model/KeyCopy.h"
#include "keylayouts/model/PadmapSession.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageReader>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace zd::padmap {
namespace {

const QString kForm = QStringLiteral("frmPrintViewPDM");

} // namespace

SheetImageView::SheetImageView(QWidget* parent) : QWidget(parent)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // A resizable scroll area asks this flag of the policy before it calls heightForWidth. Without
    // it a tall sheet would get the viewport's height and be cut off instead of scrolling.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void SheetImageView::setImage(const QImage& image)
{
    m_image = image;
    // paintEvent compares widths only, so a pixmap kept from the previous image would still be
    // drawn at the same width.
    m_scaled = QPixmap();
    m_message.clear();
    updateGeometry();
    update();
}

void SheetImageView::setMessage(const QString& message)
{
    m_image = QImage();
    m_scaled = QPixmap();
    m_message = message;
    updateGeometry();
    update();
}

int SheetImageView::heightForWidth(int width) const
{
    if (m_image.isNull() || m_image.width() == 0)
        return QWidget::heightForWidth(width);
    // Multiplied before dividing, to keep the ratio in whole numbers: an image of 2480 x 3508 at
    // width 400 gives 400 * 3508 / 2480 = 565, where dividing first would give 400.
    return width * m_image.height() / m_image.width();
}

QSize SheetImageView::sizeHint() const
{
    return QSize(400, m_image.isNull() ? 300 : heightForWidth(400));
}

void SheetImageView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (m_image.isNull()) {
        painter.drawText(rect().adjusted(12, 12, -12, -12), Qt::AlignCenter | Qt::TextWordWrap, m_message);
        return;
    }
    // Scaled once per width: the sheet's image has printer resolution.
    if (m_scaled.width() != width())
        m_scaled = QPixmap::fromImage(m_image.scaledToWidth(width(), Qt::SmoothTransformation));
    painter.drawPixmap(0, 0, m_scaled);
}

frmPrintViewPDM::frmPrintViewPDM(PadmapSession& session, QWidget* parent) : QDialog(parent), m_session(session)
{
    setObjectName(kForm);
    imgxPrintView = new QScrollArea(this);
    imgxPrintView->setObjectName(QStringLiteral("imgxPrintView"));
    imgxPrintView->setAlignment(Qt::AlignCenter);
    // Made without a parent because setWidget hands it to the scroll area, which then deletes it.
    m_view = new SheetImageView;
    imgxPrintView->setWidget(m_view);
    imgxPrintView->setWidgetResizable(true);
    cmdPrint = new Glosspush(this);
    cmdPrint->setObjectName(QStringLiteral("cmdPrint"));
    cmdExit = new Glosspush(this);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(cmdPrint);
    buttons->addWidget(cmdExit);
    buttons->addStretch();
    auto* main = new QHBoxLayout(this);
    main->addWidget(imgxPrintView, 1);
    main->addLayout(buttons);
    FocusOrder::byLayout(this);

    connect(cmdPrint, &Glosspush::clicked, this, [this] {
        // Calling an empty std::function would throw, so without a callback the button does
        // nothing.
        if (printSheet)
            printSheet(m_sScaleIP);
    });
    connect(cmdExit, &Glosspush::clicked, this, &QDialog::accept);
    // The design's 10470 x 8535 twips.
    resize(698, 569);
}

void frmPrintViewPDM::load()
{
    // The viewer's font: the captions' face and size, bold unless the
    // stored style says otherwise.
    QFont font(QStringLiteral("SimSun"));
    font.setBold(true);
    if (const auto caption = CaptionFont::read(m_session))
        font = caption->toFont(font);
    m_view->setFont(font);

    FormTranslator::SetFormLangString(this, m_session.texts(), m_session.look());
    cmdPrint->setCaption(m_session.GetLangString(kForm, QStringLiteral("cmdPrint")));
    cmdExit->setCaption(m_session.GetLangString(kForm, QStringLiteral("cmdExit")));
    setWindowTitle(windowTitle() + QLatin1Char('-') + m_sScaleIP);

    const QString global = QStringLiteral("Global");
    if (!QFileInfo::exists(m_sPDMPicName)) {
        // Only a scale without a key layout leaves no image.
        m_view->setMessage(m_session.GetLangString(global, QStringLiteral("msgNoPDMLayout")));
        return;
    }
    QImageReader reader(m_sPDMPicName);
    const QImage image = reader.read();
    // A file that exists but cannot be decoded comes back as a null image; the reader's own reason
    // goes on the message's second line.
    if (image.isNull()) {
        m_view->setMessage(m_session.GetLangString(global, QStringLiteral("msgSheetNotWritten")) + QLatin1Char('\n') +
                           reader.errorString());
        return;
    }
    m_view->setImage(image);
}

void frmPrintViewPDM::Show()
{
    load();
    cmdExit->setFocus();
    exec();
}

} // namespace zd::padmap
