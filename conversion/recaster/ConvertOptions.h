#pragma once
// The global options of host PLU files in "ConvertFMT.ini", as the set-up
// tool shows and saves them. They are read through the conversion library's
// own readers, so the window shows what an import would use; they are
// written key by key in a fixed order, each in the form those readers take.
#include "conversion/morph/ConvertSettings.h"

#include <QString>

namespace zd::recaster {

struct ConvertOptions {
    bool fixedWidth = true;           // TXTFileType "0"; "1" is delimited
    QString DivisionFlag;             // the delimiter's decimal character code
    int StartLineNo = 0;
    int MaxCommodityLegth = 0;
    int MaxIngredLegth = 0;
    int MaxSPMessageLegth = 0;
    bool PriceDemical = false;        // the file's prices carry their decimal point
    int PriceDemicalNum = 0;
    bool CommodityAutoline = false;
    bool IngredientAutoline = false;
    bool SPMMessageAutoline = false;

    bool operator==(const ConvertOptions&) const = default;

    // ReadItemSet: a missing file or key gives the defaults above (and the
    // library's delimiter, the comma); a value the library cannot convert
    // is reported and keeps its default.
    static ConvertOptions read(const QString& convertIni, const QString& mainIni,
                               const morph::ConvertSettings::Report& report);

    // SaveGlobelSetToINI: TXTFileType; DivisionFlag and StartLineNo when
    // withDelimiter; the three maximum lengths, PriceDemical and
    // PriceDemicalNum of PLUFILE_25H; the three Autoline keys. Each key is
    // written at once; the first write that fails ends the save, with the
    // reason in *error.
    bool write(const QString& convertIni, bool withDelimiter, QString* error) const;
};

} // namespace zd::recaster
