/*
 * Asks for a printer or a PDF path with Qt's own dialogs and hands back the answer.
 */
#include "common/windows/ReportOutputDialogs.h"

#include <QFileDialog>
#include <QPrintDialog>
#include <QPrinter>

namespace zd {

bool ReportOutputDialogs::choosePrinter(QPrinter& printer, QWidget* parent)
{
    // The dialog writes the user's choices straight into the printer passed in.
    QPrintDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

QString ReportOutputDialogs::choosePdfFile(QWidget* parent, const QString& suggestedPath, const QString& filter)
{
    QString path = QFileDialog::getSaveFileName(parent, QString(), suggestedPath, filter);
    // An empty path means cancelled and has to stay empty. "Stock" becomes "Stock.pdf", while
    // "Stock.PDF" is kept.
    if (!path.isEmpty() && !path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        path += QStringLiteral(".pdf");
    return path;
}

} // namespace zd
