#pragma once
// The two questions a report asks before it goes out: which printer (the
// print dialog) and which PDF file (a save dialog). Window tests put their
// own answers in place of the dialogs.
#include <QString>

class QPrinter;
class QWidget;

namespace zd {

class ReportOutputDialogs {
public:
    virtual ~ReportOutputDialogs() = default;

    // Shows the print dialog for the printer; false when it was cancelled.
    virtual bool choosePrinter(QPrinter& printer, QWidget* parent);
    // The PDF file to write, the suggested name offered first; an empty text
    // when the dialog was cancelled.
    virtual QString choosePdfFile(QWidget* parent, const QString& suggestedPath, const QString& filter);
};

} // namespace zd
