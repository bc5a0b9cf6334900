#pragma once
// Where a key sheet goes: the default printer's resolution (the print
// preparation), and the device a printed sheet is drawn on: a printer chosen
// in the print dialog, or, on a machine without printers, a PDF file chosen
// in a save dialog. Tests put their own devices in place of both.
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
    // The printer or PDF file, prepared to draw from the page's top left
    // corner at the output resolution; none when the user cancelled.
    static std::shared_ptr<QPaintDevice> chooseDevice(QWidget* parent, const QString& title, const QSizeF& sheetMm);

    std::function<int()> deviceResolution = &SheetPrinting::defaultPrinterResolution;
    std::function<std::shared_ptr<QPaintDevice>(QWidget*, const QString&, const QSizeF&)> chooseTarget =
        &SheetPrinting::chooseDevice;
};

} // namespace zd::padmap
