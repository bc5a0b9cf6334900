#pragma once
// A received or chosen label format file becomes label documents: one per
// record, each on the scale model of the scale it came from, with the texts
// and shop names of the files beside it. The window opens one document
// window per document it gets.
#include "labels/model/LabelDocument.h"

#include <QString>

#include <memory>
#include <vector>

namespace zd::tagcraft {

class FormatFileImport {
public:
    // formatFile: the format data; textFile and shopNameFile: the text and
    // shop-name data, empty when there is none (a step that failed). A blank
    // file or one holding "E2" gives no document. Every document is marked
    // modified. Faults of the files are reported through the context's
    // reporter; the records before a fault still give their documents.
    // problem, when given, receives why the walk through the format file
    // stopped before its end (empty when it did not).
    static std::vector<std::unique_ptr<LabelDocument>> ImportFormatFile(const LabelContext& context,
                                                                        const QString& formatFile,
                                                                        const QString& textFile,
                                                                        const QString& shopNameFile, int modelIndex,
                                                                        QString* problem = nullptr);
};

} // namespace zd::tagcraft
