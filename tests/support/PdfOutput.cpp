#include "tests/support/PdfOutput.h"

#include <QFile>
#include <QPrinter>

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

bool PdfOutputDialogs::choosePrinter(QPrinter& printer, QWidget*)
{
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
