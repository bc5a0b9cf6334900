/*
 * Turns a file of label records into one new document per record and collects what was wrong on
 * the way. ReadFormatFile splits the data, then each record goes through the same steps: scale
 * model, fields, texts, shop names, modified flag. The caller owns the documents, and FaultsText
 * turns the collected faults into one message.
 */
#include "labels/model/FormatFileImport.h"

#include "labels/model/FieldTypes.h"
#include "labels/model/TextData.h"
#include "labels/model/TextFiles.h"

namespace zd::tagcraft {

std::vector<std::unique_ptr<LabelDocument>> FormatFileImport::ImportFormatFile(const LabelContext& context,
                                                                                const QString& formatFile,
                                                                                const QString& textFile,
                                                                                const QString& shopNameFile,
                                                                                int modelIndex,
                                                                                std::vector<FormatFault>* faults)
{
    std::vector<std::unique_ptr<LabelDocument>> documents;
    const FormatData::Records records = FormatData::ReadFormatFile(formatFile, context.reporter);
    int number = 0;
    for (const QString& record : records.records) {
        ++number;
        auto doc = std::make_unique<LabelDocument>(context);
        // The record's sizes are dots of this model.
        doc->SetScaleModelIndex(modelIndex);
        // ImportFormatData leaves the record number at 0, so it is set here, counted from 1 in
        // file order.
        for (FormatFault& fault : FormatData::ImportFormatData(*doc, record)) {
            fault.record = number;
            if (faults)
                faults->push_back(std::move(fault));
        }
        // Texts come after the fields, because a decoded field replaces its record in full. Every
        // document reads the same text file.
        if (!textFile.isEmpty() && !IsFileBlank(textFile))
            TextData::ImportTextData(*doc, textFile, TEXT);
        if (!shopNameFile.isEmpty() && !IsFileBlank(shopNameFile))
            TextData::ImportTextData(*doc, shopNameFile, SHOPNAME);
        doc->SetModifiedFlag();
        documents.push_back(std::move(doc));
    }
    // Goes last, after the faults of the records split off before the walk stopped.
    if (records.stop && faults)
        faults->push_back(*records.stop);
    return documents;
}

QString FormatFileImport::FaultsText(const QString& formatFile, const std::vector<FormatFault>& faults,
                                     const std::function<QString(const QString& key)>& text)
{
    QStringList lines{text(QStringLiteral("msgFormatFileFaults")).arg(formatFile)};
    for (const FormatFault& fault : faults)
        lines << fault.describe(text);
    return lines.join(u'\n');
}

} // namespace zd::tagcraft
