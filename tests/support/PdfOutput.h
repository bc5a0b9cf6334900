#pragma once
// What report tests need of PDF output: the pages a PDF file holds, and
// answers to the print and save dialogs that send a report into PDF files
// instead of asking the user.
#include "common/windows/ReportOutputDialogs.h"

#include <QSizeF>
#include <QString>

namespace zd::test {

// The pages of a PDF file as Qt writes them; -1 when it cannot be read.
int pdfPageCount(const QString& path);
// The first page's size in millimetres as its media box gives it; empty
// when the file cannot be read or names no page size.
QSizeF pdfPageSizeMm(const QString& path);

class PdfOutputDialogs : public ReportOutputDialogs {
public:
    // Sets the printer to write printFile; false (cancelled) when answer is false.
    bool choosePrinter(QPrinter& printer, QWidget* parent) override;
    // pdfFile, or nothing when answer is false.
    QString choosePdfFile(QWidget* parent, const QString& suggestedPath, const QString& filter) override;

    bool answer = true;
    QString printFile;
    QString pdfFile;
    // What the dialogs were asked.
    int printerQuestions = 0;
    QString suggestedPath;
    QString offeredFilter;
};

} // namespace zd::test
