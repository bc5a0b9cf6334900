/*
 * Builds a small non-modal dialog around one label and passes progress text to and from it. The
 * constructor's order matters: the label gets its font and minimum size first, the layout then
 * yields the window size, and centring uses that size.
 */
#include "conversion/morph/frmConvertStatus.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

namespace zd::morph {

frmConvertStatus::frmConvertStatus(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmConvertStatus"));
    setWindowTitle(QStringLiteral("Convert progress"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint);
    setModal(false);
    setAutoFillBackground(true);
    QPalette form = palette();
    form.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xFF));
    // palette() gives a read-only reference, so a changed copy has to be set back.
    setPalette(form);

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("txtstatus"));
    m_status->setAlignment(Qt::AlignCenter);
    m_status->setWordWrap(true);
    m_status->setAutoFillBackground(true);
    QFont font = m_status->font();
    font.setPointSize(12);
    font.setBold(true);
    m_status->setFont(font);
    QPalette label = m_status->palette();
    label.setColor(QPalette::WindowText, QColor(0x00, 0x00, 0x80));
    label.setColor(QPalette::Window, QColor(0xC0, 0xFF, 0xFF));
    m_status->setPalette(label);
    // Three lines of progress fit without the window growing.
    m_status->setMinimumSize(585, 89);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 16, 8, 8);
    layout->addWidget(m_status);
    // The label's minimum of 585 by 89 plus the margins gives at least 601 by 113 (585 + 8 + 8, 89
    // + 16 + 8).
    setFixedSize(sizeHint());

    // There may be no primary screen; the window then keeps its default position.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = geometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

void frmConvertStatus::setText(const QString& text)
{
    m_status->setText(text);
}

QString frmConvertStatus::text() const
{
    return m_status->text();
}

} // namespace zd::morph
