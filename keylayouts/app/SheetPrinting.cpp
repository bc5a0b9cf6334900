#include "keylayouts/app/SheetPrinting.h"

#include "keylayouts/model/KeySheet.h"

#include <QFileDialog>
#include <QPageLayout>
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

bool SheetPrinting::printerInstalled()
{
    return !QPrinterInfo::availablePrinterNames().isEmpty();
}

std::shared_ptr<QPaintDevice> SheetPrinting::choosePrinter(QWidget* parent, const QString& title, const QSizeF& sheetMm)
{
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    // The dialog opens on the sheet's own page, so that no key column is cut.
    printer->setPageLayout(KeySheet::pageLayout(sheetMm));
    QPrintDialog dialog(printer.get(), parent);
    if (dialog.exec() != QDialog::Accepted)
        return nullptr;
    printer->setDocName(title);
    // The sheet is placed from the paper's edge, not from the margins.
    printer->setFullPage(true);
    printer->setResolution(KeySheet::outputResolution(printer->resolution()));
    return printer;
}

QString SheetPrinting::choosePdfFile(QWidget* parent, const QString& title)
{
    return QFileDialog::getSaveFileName(parent, title, title + QStringLiteral(".pdf"), QStringLiteral("PDF (*.pdf)"));
}

} // namespace zd::padmap
