#pragma once
// A banded report sent to a printer the user chooses, or written into a PDF
// file the user names, with a progress window that can stop it. The report
// keeps its own paper afterwards: a print lays it out on the printer's paper
// only while it prints.
#include <QString>

class QWidget;

namespace zd {

class BandedReport;
class LanguageTexts;
class ReportOutputDialogs;

class ReportPrinting {
public:
    enum class Result { Done, Cancelled, Failed };

    // texts: the shared windows' texts (window "frmReportPreview"); without
    // them the English ones.
    ReportPrinting(ReportOutputDialogs& dialogs, const LanguageTexts* texts);

    // The print dialog, then every page (or the range chosen there).
    Result print(BandedReport& report, QWidget* parent);
    // The save dialog, then every page into that file.
    Result savePdf(BandedReport& report, QWidget* parent, const QString& suggestedPath);

    // Why the last output failed.
    const QString& lastError() const { return m_error; }

    // A text of the window "frmReportPreview"; the English one when the
    // language table has none.
    static QString text(const LanguageTexts* texts, const char* key);

private:
    ReportOutputDialogs& m_dialogs;
    const LanguageTexts* m_texts;
    QString m_error;
};

} // namespace zd
