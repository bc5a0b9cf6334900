/*
 * Loads the settings into a plain structure, putting defaults in place of missing or unusable
 * values, and writes single keys back. read only fills the structure; the code page takes effect
 * when applyAnsiCodePage is called on the result. That method and writeKey pass a failure to the
 * reporter and return false, so the caller can go on.
 */
#include "common/MainSettings.h"

#include "common/ErrorReporter.h"
#include "common/IniValues.h"
#include "common/TextNumbers.h"
#include "platform/codepage.h"
#include "platform/inifile.h"

#include <limits>

namespace zd {
namespace {
constexpr int kBuffer = 255;

QString get(const QString& file, const char* section, const char* key)
{
    return IniValues::GetFromINI(QString::fromLatin1(section), QString::fromLatin1(key), file, kBuffer);
}

// T sets both the bounds handed to the parser and the type of the result, so qint16 asks for a
// number from -32768 to 32767.
template <typename T>
T leading(const QString& text, T def)
{
    const auto v = TextNumbers::leadingWhole(text, std::numeric_limits<T>::min(),
                                             std::numeric_limits<T>::max());
    return v ? static_cast<T>(*v) : def;
}
} // namespace

QString MainSettings::normalizeLanguage(const QString& value)
{
    // The comparison is case-sensitive: "chinese" becomes "English".
    if (value == QLatin1String("English") || value == QLatin1String("Chinese") ||
        value == QLatin1String("Other"))
        return value;
    return QStringLiteral("English");
}

QString MainSettings::boolText(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

MainSettings MainSettings::read(const QString& iniPath)
{
    MainSettings s;
    // A read problem does not end the method; the reason is kept for the caller and the keys are
    // still looked up.
    s.unreadable = ini::readProblem(iniPath).value_or(QString());
    s.language = normalizeLanguage(get(iniPath, "Setting", "Language"));
    // Just the exact text "False" switches this and the next option off; an empty value, "false"
    // or "0" leaves them on.
    s.useMainGroup = get(iniPath, "Setting", "UseMainGroup") != QLatin1String("False");
    s.showFieldChooser = get(iniPath, "Setting", "ShowFieldChooser") != QLatin1String("False");

    // A missing or unreadable page size must not stop the start.
    const auto pageSize = TextNumbers::wholeNumber(get(iniPath, "Setting", "PLUPageSize"),
                                                   std::numeric_limits<qint32>::min(),
                                                   std::numeric_limits<qint32>::max());
    // There are two different fallbacks: text that is no whole number gives 50, while a number
    // below 1, such as 0, gives 10.
    s.pluPageSize = pageSize ? static_cast<int>(*pageSize) : kDefaultPageSize;
    if (s.pluPageSize < 1)
        s.pluPageSize = kSmallestPageSizeStored;

    s.priceDecimalPlace = leading<qint32>(get(iniPath, "Setting", "PriceDecimalPlace"), 0);
    s.weightDecimalPlace = leading<qint32>(get(iniPath, "Setting", "WeightDecimalPlace"), 0);
    s.defaultFont = leading<qint32>(get(iniPath, "Setting", "DefaultFont"), 0);

    // Upper-casing makes the letter case in the file irrelevant; a text not recognised as a
    // boolean means no log.
    const auto doLog = TextNumbers::boolean(get(iniPath, "KVZTCP", "DoLog").toUpper());
    s.doLog = doLog.value_or(false);

    s.setLanguageCodepage = leading<qint16>(get(iniPath, "Setting", "SetLanguageCodepage"), 0);
    s.langeCodepageToConvert = leading<qint16>(get(iniPath, "Setting", "LangeCodepageToConvert"), 0);
    s.setImportType = leading<qint16>(get(iniPath, "Setting", "SetImportType"), 0);
    s.setWeightQTYQuota = leading<qint16>(get(iniPath, "Setting", "SetWeightQTYQuota"), 0);

    const QString codePage = get(iniPath, "Setting", "AnsiCodePage");
    // An empty value must not overwrite the default the structure starts with.
    if (!codePage.isEmpty())
        s.ansiCodePage = codePage;
    const QString languageId = get(iniPath, "Setting", "SystemLanguageId");
    if (!languageId.isEmpty())
        s.systemLanguageId = leading<qint32>(languageId, 1033);
    return s;
}

bool MainSettings::applyAnsiCodePage(ErrorReporter& reporter) const
{
    if (codepage::setAnsiCodePage(ansiCodePage))
        return true;
    // The fallback is selected explicitly, so it does not depend on what was active before. The
    // field itself keeps the unknown name.
    codepage::setAnsiCodePage(QStringLiteral("windows-1252"));
    reporter.report(QStringLiteral("AnsiCodePage"),
                    QStringLiteral("Unknown code page \"%1\"; windows-1252 is used.").arg(ansiCodePage));
    return false;
}

// Changes the file alone; a MainSettings object that was read earlier keeps its old value.
bool MainSettings::writeKey(const QString& iniPath, const QString& section, const QString& key,
                            const QString& value, ErrorReporter& reporter)
{
    QString error;
    if (ini::writeString(iniPath, section, key, value, &error))
        return true;
    reporter.report(QStringLiteral("WriteINI (") + section + QStringLiteral(", ") + key + QLatin1Char(')'),
                    QStringLiteral("The settings file %1 was not changed: %2").arg(iniPath, error));
    return false;
}

} // namespace zd
