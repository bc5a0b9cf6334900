#pragma once
// What an import tells its progress window: the three lines of the row
// loop and the texts of the record build at the end, from the library's
// language rows (form "Global"). The window itself only shows the text.
#include <QString>

namespace zd::morph {

class ConvertContext;

// Where an import sends its progress text; the window implements it.
class ProgressSink {
public:
    virtual ~ProgressSink() = default;
    virtual void setText(const QString& text) = 0;
};

struct ProgressTexts {
    QString totalLine;     // "msgTotalLine"
    QString currentLine;   // "msgCurrentLine"
    QString rateProgress;  // "msgRateProgress"
    QString creatingData;  // "msgCreatingData"
    QString complete;      // "msgCreateDataComplete"

    // The texts of the open language connection.
    static ProgressTexts load(ConvertContext& context);

    // Total, current line and the whole percentage, joined by CR LF.
    QString rowText(qint64 total, qint64 current) const;
};

} // namespace zd::morph
