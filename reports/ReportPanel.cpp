/*
 * Shows a list of prepared lines on a white widget. setLines stores them and asks for a repaint;
 * paintEvent then builds a text document from m_lines, one block per line, and draws it, so no
 * layout is kept between paints.
 */
#include "reports/ReportPanel.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace zd::report {

ReportPanel::ReportPanel(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("picReport"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
}

void ReportPanel::setLines(const QList<PanelLine>& lines)
{
    m_lines = lines;
    update();
}

void ReportPanel::paintEvent(QPaintEvent*)
{
    QTextDocument doc;
    doc.setDefaultFont(font());
    doc.setDocumentMargin(4);
    QTextCursor cursor(&doc);
    bool first = true;
    for (const PanelLine& line : m_lines) {
        QTextCharFormat lineFormat;
        lineFormat.setFontPointSize(line.pointSize);
        lineFormat.setForeground(Qt::black);
        // A new document already has one empty block. The first line uses it; inserting one there
        // would leave a blank line on top.
        if (!first)
            cursor.insertBlock(QTextBlockFormat(), lineFormat);
        else
            cursor.setBlockCharFormat(lineFormat);
        first = false;
        // An empty line keeps the height of its size.
        cursor.setCharFormat(lineFormat);
        for (const PanelItem& item : line.items) {
            QTextCharFormat f = lineFormat;
            f.setForeground(item.value ? QColor::fromRgb(kValueColour) : QColor(Qt::black));
            cursor.insertText(item.text, f);
        }
    }
    // The width has to be set before drawing, as it decides where long lines wrap.
    doc.setTextWidth(width());
    QPainter painter(this);
    doc.drawContents(&painter, QRectF(rect()));
}

} // namespace zd::report
