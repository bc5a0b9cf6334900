/*
 * Reads and stores two host file names in one ini section; names are trimmed on saving, not on
 * reading.
 */
#include "conversion/recaster/DataFileNames.h"

#include "platform/inifile.h"

namespace zd::recaster {
namespace {
const QString kSection = QStringLiteral("ConvertCunstomData");
const QString kFull = QStringLiteral("FullDataFileName");
const QString kUpdate = QStringLiteral("UpdateDataFileName");
} // namespace

DataFileNames DataFileNames::read(const QString& convertIni)
{
    DataFileNames names;
    names.FullDataFileName = ini::readString(convertIni, kSection, kFull);
    names.UpdateDataFileName = ini::readString(convertIni, kSection, kUpdate);
    return names;
}

bool DataFileNames::save(const QString& convertIni, const QString& full, const QString& update, QString* error)
{
    // For " a.txt " and a blank second name, "a.txt" is written and the second key is skipped, so
    // an empty box cannot erase a stored name.
    for (const auto& [key, value] : {std::pair{kFull, full.trimmed()}, std::pair{kUpdate, update.trimmed()}}) {
        if (value.isEmpty())
            continue;
        QString why;
        // If the second write fails, the first name stays written.
        if (!ini::writeString(convertIni, kSection, key, value, &why)) {
            *error = QStringLiteral("[%1] %2 of %3: %4").arg(kSection, key, convertIni, why);
            return false;
        }
    }
    return true;
}

} // namespace zd::recaster
