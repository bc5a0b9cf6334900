/*
 * Checks how IniValues strips text of blanks, tabs and NULs, and how it reads one key of one
 * section from an INI file written to a temporary folder, cleaned or raw.
 */
#include "common/IniValues.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using zd::IniValues;

TEST(IniValues, CleanIniValueDropsBlanksTabsAndNuls)
{
    struct Case { QString in; bool lineBreaks; QString out; };
    // The NULs are joined on as QChar(0) because a QString built from a plain literal would end at
    // the first one. Inner tabs and NULs go as well as outer ones: "a\tb" gives "ab".
    const Case cases[] = {
        {QString(" \t ") + QChar(0) + "  " + QChar(0), false, ""},
        {"a\tb", false, "ab"},
        {"  x  ", false, "x"},
        {QString("  va") + QChar(0) + "lue\t  ", false, "value"},
        {"\t  x", false, "x"},           // tab gone, then trimmed again
        {"a\r\nb", false, "a\r\nb"},     // the main program keeps line breaks
        {" a\r\nb\r ", true, "ab"},      // the data-exchange library's cleaning drops them
        {"", false, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IniValues::CleanIniValue(c.in, c.lineBreaks), c.out) << c.in.toStdString();
}

TEST(IniValues, GetFromINIReadsCleanedOrRawValues)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Zoltdesk.INI");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Setting]\r\nLanguage=Chinese\r\nQuoted=\"  a\tb  \"\r\nLong=0123456789\r\n"
            "[Other]\r\nLanguage=Other\r\n");
    // Closing flushes the text to disk before GetFromINI opens the file by its path.
    f.close();

    using C = IniValues::Cleaning;
    struct Case { const char* section; const char* key; int buffer; C cleaning; const char* out; };
    const Case cases[] = {
        {"Setting", "Language", 255, C::Clean, "Chinese"},
        {"setting", "language", 255, C::Clean, "Chinese"},
        {"Setting", "Missing", 255, C::Clean, ""},          // never another key's value
        {"NoSection", "Language", 255, C::Clean, ""},
        {"Setting", "Quoted", 255, C::Clean, "ab"},
        {"Setting", "Quoted", 255, C::Raw, "  a\tb  "},
        {"Setting", "Long", 5, C::Clean, "0123"},            // buffer size less one
    };
    for (const auto& c : cases)
        EXPECT_EQ(IniValues::GetFromINI(c.section, c.key, path, c.buffer, c.cleaning), QString(c.out))
            << c.section << "/" << c.key;
    // A file that does not exist reads as empty text, just like a missing key.
    EXPECT_EQ(IniValues::GetFromINI("Setting", "Language", dir.filePath("none.ini")), "");
}
