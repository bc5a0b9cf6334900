/*
 * Translates between the library's settings and the options the set-up tool edits. Reading
 * combines two library readers, and writing turns the options back into key text. The two
 * directions must stay inverse to each other, or a save without edits would change the settings.
 * The full key list is built first and then written in order, so after a failure the keys before
 * it are already changed.
 */
#include "conversion/recaster/ConvertOptions.h"

#include "platform/inifile.h"

namespace zd::recaster {

ConvertOptions ConvertOptions::read(const QString& convertIni, const QString& mainIni,
                                    const morph::ConvertSettings::Report& report)
{
    const morph::ConvertSettings settings = morph::ConvertSettings::read(convertIni, mainIni, report);
    // Supplies PriceDemical and the three Autoline values; the other options come from
    // ConvertSettings, which alone receives the report callback.
    const morph::ImportKeys keys = morph::ImportKeys::read(convertIni);
    ConvertOptions o;
    // Inverted here and again in write: fixedWidth true is stored as "0", false as "1".
    o.fixedWidth = !settings.TXTFileType;
    o.DivisionFlag = settings.DivisionFlag;
    o.StartLineNo = settings.StartLineNo;
    o.MaxCommodityLegth = settings.MaxCommodityLegth;
    o.MaxIngredLegth = settings.MaxIngredLegth;
    o.MaxSPMessageLegth = settings.MaxSPMessageLegth;
    o.PriceDemical = keys.PriceDemical;
    o.PriceDemicalNum = settings.PriceDemicalNum;
    // The library breaks lines only for the value 1.
    o.CommodityAutoline = keys.CommodityAutoline == 1;
    // A stored value such as 2 therefore reads as false, and the next write replaces it with 0.
    o.IngredientAutoline = keys.IngredientAutoline == 1;
    o.SPMMessageAutoline = keys.SPMMessageAutoline == 1;
    return o;
}

bool ConvertOptions::write(const QString& convertIni, bool withDelimiter, QString* error) const
{
    struct Key {
        const char* section;
        const char* key;
        QString value;
    };
    const auto number = [](int n) { return QString::number(n); };
    const auto flag = [](bool b) { return b ? QStringLiteral("1") : QStringLiteral("0"); };
    std::vector<Key> keys;
    keys.push_back({"Global", "TXTFileType", fixedWidth ? QStringLiteral("0") : QStringLiteral("1")});
    // Without a delimiter both keys are left out of the list, so the ini keeps its former pair.
    if (withDelimiter) {
        keys.push_back({"Global", "DivisionFlag", DivisionFlag});
        keys.push_back({"Global", "StartLineNo", number(StartLineNo)});
    }
    keys.push_back({"PLUFILE_25H", "MaxCommodityLegth", number(MaxCommodityLegth)});
    keys.push_back({"PLUFILE_25H", "MaxIngredLegth", number(MaxIngredLegth)});
    keys.push_back({"PLUFILE_25H", "MaxSPMessageLegth", number(MaxSPMessageLegth)});
    // This flag is written as a word, unlike the Autoline flags, which are written as 1 or 0.
    keys.push_back({"PLUFILE_25H", "PriceDemical", PriceDemical ? QStringLiteral("TRUE") : QStringLiteral("FALSE")});
    keys.push_back({"PLUFILE_25H", "PriceDemicalNum", number(PriceDemicalNum)});
    keys.push_back({"Global", "CommodityAutoline", flag(CommodityAutoline)});
    keys.push_back({"Global", "IngredientAutoline", flag(IngredientAutoline)});
    keys.push_back({"Global", "SPMMessageAutoline", flag(SPMMessageAutoline)});
    for (const Key& k : keys) {
        QString why;
        // *error is set only on failure, so the caller must pass a valid pointer but cannot rely
        // on it being cleared.
        if (!ini::writeString(convertIni, QString::fromLatin1(k.section), QString::fromLatin1(k.key), k.value, &why)) {
            *error = QStringLiteral("[%1] %2 of %3: %4")
                         .arg(QString::fromLatin1(k.section), QString::fromLatin1(k.key), convertIni, why);
            return false;
        }
    }
    return true;
}

} // namespace zd::recaster
