#pragma once
// The settings of host-file imports: sections Global and PLUFILE_25H of
// "ConvertFMT.ini" and the language of "Zoltdesk.INI". Every key has its own
// default, which a missing or empty key keeps; a value that cannot be
// converted is reported and keeps the default too, and the keys after it are
// still read.
#include <QString>

#include <functional>
#include <optional>

namespace zd::morph {

struct ConvertSettings {
    bool TXTFileType = false;          // true: delimited lines, false: fixed-width lines
    QString DivisionFlag = QStringLiteral("44"); // decimal character code of the separator
    qint16 StartLineNo = 0;            // leading lines of a delimited file that hold no data
    qint16 iTraceDelDay = 3;           // age in days at which trace rows go
    bool RebuildDept = false;          // create missing departments and main groups after an import
    qint16 MaxCommodityLegth = 0;      // longest commodity line; 0: no commodity
    qint16 MaxIngredLegth = 0;
    qint16 MaxSPMessageLegth = 0;
    qint16 LabformatStartNo = 0;       // added to the label format read from the file
    qint16 PriceDemicalNum = 0;        // implied price decimals
    qint16 ClearDataWhenStartImport = 0; // 1: a full-data import empties PLU first
    QString Language = QStringLiteral("English");

    // Reports (source, description) of a key that cannot be converted.
    using Report = std::function<void(const QString&, const QString&)>;

    // GetDefualtSettingValues: the keys in their fixed order.
    static ConvertSettings read(const QString& convertIni, const QString& mainIni, const Report& report);

    // The separator character made from DivisionFlag; nullopt when the text
    // is not a character code.
    std::optional<QChar> separator() const;
};

// The keys that the PLU import reads for itself at its start.
struct ImportKeys {
    bool PriceDemical = false;         // delimited prices carry their decimals
    qint16 CommodityAutoline = 0;      // 1: texts are broken into lines
    qint16 IngredientAutoline = 0;
    qint16 SPMMessageAutoline = 0;
    bool FileLineFlagUsed = false;     // the resume pointer passes over imported lines
    qint32 FileLineFlag = 0;           // the resume pointer

    static ImportKeys read(const QString& convertIni);
};

} // namespace zd::morph
