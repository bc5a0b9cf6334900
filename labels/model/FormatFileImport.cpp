#include "labels/model/FormatFileImport.h"

#include "labels/model/FieldTypes.h"
#include "labels/model/FormatData.h"
#include "labels/model/TextData.h"
#include "labels/model/TextFiles.h"

namespace zd::tagcraft {

std::vector<std::unique_ptr<LabelDocument>> FormatFileImport::ImportFormatFile(const LabelContext& context,
                                                                                const QString& formatFile,
                                                                                const QString& textFile,
                                                                                const QString& shopNameFile,
                                                                                int modelIndex, QString* problem)
{
    std::vector<std::unique_ptr<LabelDocument>> documents;
    const FormatData::Records records = FormatData::ReadFormatFile(formatFile, context.reporter);
    if (problem)
        *problem = records.problem;
    for (const QString& record : records.records) {
        auto doc = std::make_unique<LabelDocument>(context);
        // The record's sizes are dots of this model.
        doc->SetScaleModelIndex(modelIndex);
        FormatData::ImportFormatData(*doc, record);
        if (!textFile.isEmpty() && !IsFileBlank(textFile))
            TextData::ImportTextData(*doc, textFile, TEXT);
        if (!shopNameFile.isEmpty() && !IsFileBlank(shopNameFile))
            TextData::ImportTextData(*doc, shopNameFile, SHOPNAME);
        doc->SetModifiedFlag();
        documents.push_back(std::move(doc));
    }
    return documents;
}

} // namespace zd::tagcraft
