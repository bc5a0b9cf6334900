/*
 * Shows the progress of a long job from inside that job, without a thread of its own. The job
 * calls start once, step after its records and finish at the end, and the window can paint because
 * calls such as start and step run the event loop. start stores the texts and the bar's range, and
 * step reads the total back from the bar. The event loop may deliver a close in the middle of the
 * job, so the window object has to outlive its closing.
 */
#include "common/frmStatusprocess.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>

namespace zd {

frmStatusprocess::frmStatusprocess(const QString& exitCaption, const QColor& backColor, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmStatusprocess"));
    // Closing only hides the window: the job may go on calling step afterwards, and the labels and
    // the bar must still exist then.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setModal(false);
    if (backColor.isValid()) {
        QPalette p = palette();
        p.setColor(QPalette::Window, backColor);
        setPalette(p);
        setAutoFillBackground(true);
    }
    // Without a title bar the window keeps a border of its own.
    auto* frame = new QFrame(this);
    frame->setFrameShape(QFrame::Box);
    auto* outer = new QGridLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);

    lblProcess = new QLabel(frame);
    lblProcess->setObjectName(QStringLiteral("lblProcess"));
    lblProcess->setWordWrap(true);
    lblProcess->setMinimumHeight(fontMetrics().lineSpacing() * 4);
    prgbarProcess = new QProgressBar(frame);
    prgbarProcess->setObjectName(QStringLiteral("prgbarProcess"));
    prgbarProcess->setTextVisible(false);
    lblPrecentValue = new QLabel(frame);
    lblPrecentValue->setObjectName(QStringLiteral("lblPrecentValue"));
    lblPrecentValue->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("100%")) + 8);
    cmdExit = new QPushButton(exitCaption, frame);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    cmdExit->setVisible(false);
    connect(cmdExit, &QPushButton::clicked, this, &QDialog::close);

    auto* grid = new QGridLayout(frame);
    grid->setContentsMargins(16, 16, 16, 16);
    grid->setHorizontalSpacing(10);
    grid->addWidget(lblProcess, 0, 0, 2, 1);
    grid->addWidget(cmdExit, 1, 1, Qt::AlignRight);
    grid->addWidget(prgbarProcess, 2, 0);
    grid->addWidget(lblPrecentValue, 2, 1);
    grid->setColumnStretch(0, 1);
    setMinimumWidth(560);
}

void frmStatusprocess::keepAlive()
{
    // The procedure runs on the window's thread: a turn of the event loop
    // lets the window paint and its Exit button work.
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

void frmStatusprocess::start(const ProgressTexts& texts, int minimum, int maximum)
{
    m_texts = texts;
    // A maximum below the minimum is raised to it: start(texts, 1, 0) gives the range 1 to 1.
    prgbarProcess->setRange(minimum, qMax(minimum, maximum));
    prgbarProcess->setValue(minimum);
    lblProcess->setText(texts.title + QStringLiteral("..."));
    lblPrecentValue->setText(QStringLiteral("0%"));
    // The size must be settled before the move, because the centring uses the window's own
    // rectangle.
    adjustSize();
    const QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    const QRect area = owner ? owner->frameGeometry()
                             : (screen() ? screen()->availableGeometry() : QRect(0, 0, width(), height()));
    move(area.center() - rect().center());
    show();
    keepAlive();
}

void frmStatusprocess::step(int n)
{
    const int total = prgbarProcess->maximum();
    lblProcess->setText(m_texts.text(n, total));
    // QProgressBar ignores a value outside its range, so n is bounded first; the texts get n as it
    // is.
    prgbarProcess->setValue(qBound(prgbarProcess->minimum(), n, total));
    lblPrecentValue->setText(ProgressTexts::percent(n, total));
    // With 25 records the events run at 10, 20 and 25. A turn for every record would cost time,
    // and the last one must show even when it is no multiple of ten.
    if (n % 10 == 0 || n == total)
        keepAlive();
}

void frmStatusprocess::setMessage(const QString& text)
{
    lblProcess->setText(text);
    keepAlive();
}

void frmStatusprocess::hideBar()
{
    prgbarProcess->setVisible(false);
    lblPrecentValue->setVisible(false);
}

void frmStatusprocess::finish()
{
    lblProcess->setText(m_texts.done);
    cmdExit->setVisible(true);
    close();
}

} // namespace zd
