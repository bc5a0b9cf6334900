#pragma once
// A received or chosen label format file becomes label documents: one per
// record, each on the scale model of the scale it came from, with the texts
// and shop names of the files beside it. The window opens one document
// window per document it gets, and names the faults of the file in one box.
#include "labels/model/FormatData.h"
#include "labels/model/LabelDocument.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace zd::tagcraft {

class FormatFileImport {
public:
    // formatFile: the format data; textFile and shopNameFile: the text and
    // shop-name data, empty when there is none (a step that failed). A blank
    // file or one holding "E2" gives no document. Every document is marked
    // modified. A file that cannot be read is reported through the context's
    // reporter; the faults of its records go into *faults, each naming its
    // record, and the records before a fault that ends the walk still give
    // their documents. A last record cut short gives a document with its
    // format number and none of its fields.
    static std::vector<std::unique_ptr<LabelDocument>> ImportFormatFile(const LabelContext& context,
                                                                        const QString& formatFile,
                                                                        const QString& textFile,
                                                                        const QString& shopNameFile, int modelIndex,
                                                                        std::vector<FormatFault>* faults = nullptr);

    // The one message of an import's faults: the file, then one line per
    // fault, in the texts of form "Global" that text gives.
    static QString FaultsText(const QString& formatFile, const std::vector<FormatFault>& faults,
                              const std::function<QString(const QString& key)>& text);
};

} // namespace zd::tagcraft
