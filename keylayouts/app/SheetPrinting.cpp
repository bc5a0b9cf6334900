#include "keylayouts/app/SheetPrinting.h"

#include "keylayouts/model/KeySheet.h"

#include <QFileDialog>
#include <QPageLayout>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace zd::padmap {

int SheetPrinting::defaultPrinterResolution()
{
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull())
        return 0;
    QPrinter printer(info, QPrinter::HighResolution);
    return printer.resolution();
}

std::shared_ptr<QPaintDevice> SheetPrinting::chooseDevice(QWidget* parent, const QString& title, const QSizeF& sheetMm)
{
    if (!QPrinterInfo::availablePrinterNames().isEmpty()) {
        auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
        QPrintDialog dialog(printer.get(), parent);
        if (dialog.exec() != QDialog::Accepted)
            return nullptr;
        printer->setDocName(title);
        // The sheet is placed from the paper's edge, not from the margins.
        printer->setFullPage(true);
        printer->setResolution(KeySheet::outputResolution(printer->resolution()));
        return printer;
    }
    const QString path = QFileDialog::getSaveFileName(parent, title, title + QStringLiteral(".pdf"),
                                                      QStringLiteral("PDF (*.pdf)"));
    if (path.isEmpty())
        return nullptr;
    auto pdf = std::make_shared<QPdfWriter>(path);
    pdf->setTitle(title);
    pdf->setResolution(600);
    // A file has no paper of its own: the page is as large as the sheet.
    // Sizes are kept upright; a wide sheet is an upright size turned.
    const auto orientation = sheetMm.width() > sheetMm.height() ? QPageLayout::Landscape : QPageLayout::Portrait;
    pdf->setPageLayout(QPageLayout(QPageSize(sheetMm, QPageSize::Millimeter), orientation, QMarginsF(),
                                   QPageLayout::Millimeter));
    return pdf;
}

} // namespace zd::padmap
