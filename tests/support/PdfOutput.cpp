/*
 * Reads page facts out of a PDF by searching its raw bytes, without parsing it, and answers a
 * report's output questions from preset fields. A test sets those fields before the report runs,
 * then reads the recorded ones and the file.
 */
#include "tests/support/PdfOutput.h"

#include <QFile>
#include <QPrinter>
#include <QRegularExpression>

namespace zd::test {

int pdfPageCount(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray pdf = file.readAll();
    // Each page object names its type; the page tree is "/Type /Pages".
    return static_cast<int>(pdf.count("/Type /Page\n") + pdf.count("/Type /Page "));
}

QSizeF pdfPageSizeMm(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Latin-1 turns every byte into one character, so binary streams cannot upset the search.
    const QString pdf = QString::fromLatin1(file.readAll());
    static const QRegularExpression box(
        QStringLiteral("/MediaBox\\s*\\[\\s*([-0-9.]+)\\s+([-0-9.]+)\\s+([-0-9.]+)\\s+([-0-9.]+)\\s*\\]"));
    const QRegularExpressionMatch m = box.match(pdf);
    if (!m.hasMatch())
        return {};
    // Points of 1/72 inch.
    const double mmPerPoint = 25.4 / 72.0;
    // The box gives two opposite corners: [0 0 595 842] becomes about 209.9 x 297.0 mm.
    return QSizeF((m.captured(3).toDouble() - m.captured(1).toDouble()) * mmPerPoint,
                  (m.captured(4).toDouble() - m.captured(2).toDouble()) * mmPerPoint);
}

bool PdfOutputDialogs::choosePrinter(QPrinter& printer, QWidget*)
{
    // Counted before the answer is looked at, so a cancelled question counts too.
    ++printerQuestions;
    if (!answer)
        return false;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(printFile);
    return true;
}

QString PdfOutputDialogs::choosePdfFile(QWidget*, const QString& suggested, const QString& filter)
{
    suggestedPath = suggested;
    offeredFilter = filter;
    return answer ? pdfFile : QString();
}

} // namespace zd::test
