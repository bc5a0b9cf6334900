#pragma once
// Where a key sheet goes: the default printer's resolution (the print
// preparation), and where a printed sheet is drawn: a printer chosen in the
// print dialog, or, on a machine without printers, a PDF file chosen in a
// save dialog. Tests put their own devices and answers in place of these.
#include <QSizeF>
#include <QString>

#include <functional>
#include <memory>

class QPaintDevice;
class QWidget;

namespace zd::padmap {

struct SheetPrinting {
    // The default printer's resolution in dots per inch; 0 without a printer.
    static int defaultPrinterResolution();
    static bool printerInstalled();
    // The printer chosen in the print dialog, its page the sheet's own size
    // and orientation, prepared to draw from the page's top left corner at
    // the output resolution; none when the user cancelled.
    static std::shared_ptr<QPaintDevice> choosePrinter(QWidget* parent, const QString& title, const QSizeF& sheetMm);
    // The PDF file a sheet is written to on a machine without printers;
    // empty when the user cancelled.
    static QString choosePdfFile(QWidget* parent, const QString& title);

    std::function<int()> deviceResolution = &SheetPrinting::defaultPrinterResolution;
    std::function<bool()> hasPrinter = &SheetPrinting::printerInstalled;
    std::function<std::shared_ptr<QPaintDevice>(QWidget*, const QString&, const QSizeF&)> chooseTarget =
        &SheetPrinting::choosePrinter;
    std::function<QString(QWidget*, const QString&)> choosePdf = &SheetPrinting::choosePdfFile;
};

} // namespace zd::padmap
