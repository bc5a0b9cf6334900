/*
 * Feeds raw input bytes to the suite's parsers and gathers every target into the list the command
 * line chooses from. Each Run function cuts its input into choices and data, calls the code under
 * test and checks rules that must hold for any input; many results are dropped, as those calls
 * only have to end cleanly. A target pairs such a function with seeds in the layout it expects and
 * with a dictionary of fragments. The settings target writes a scratch file and sets the code
 * page, which the descriptor and report targets also decode with.
 */
#include "Targets.h"

#include "charconv/ArabicCharConvert.h"
#include "charconv/IranCharConvert.h"
#include "common/ScaleTextCodec.h"
#include "exchange/link/ScaleTargets.h"
#include "exchange/records/DescriptorReader.h"
#include "exchange/records/FieldCodec.h"
#include "exchange/records/RecordDecoder.h"
#include "platform/codepage.h"
#include "platform/inifile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <array>
#include <memory>

namespace zdfuzz {

std::string Utf8(const QString& text)
{
    return text.toStdString();
}

// The last part takes the rest with its 01 bytes: with a count of 3, the bytes a 01 b 01 c 01 d
// give "a", "b" and "c 01 d". The earlier parts therefore never hold a 01, which RunSettings
// relies on.
std::vector<std::string> Parts(const std::string& input, std::size_t count)
{
    std::vector<std::string> parts(1);
    for (const char c : input) {
        if (c == '\x01' && parts.size() < count)
            parts.emplace_back();
        else
            parts.back() += c;
    }
    // Pads short inputs with empty parts, so callers can index up to count - 1 without a test.
    parts.resize(count);
    return parts;
}

// Takes ints so that values from 0x80 up can be written without casts; each is cut to its low
// eight bits. Zero bytes are kept, which a plain string literal would lose.
std::string Bytes(std::initializer_list<int> values)
{
    std::string out;
    for (const int v : values)
        out += static_cast<char>(v);
    return out;
}

namespace {

using namespace zd;

// ------------------------------------------------------------ settings files

// What the reader gives for a value as written: the blanks at both ends
// dropped; enclosing quotes stay, as the writer guards them.
QString AsRead(const QString& value)
{
    return value.trimmed();
}

// One value as the reader gave it before the write, kept for comparison after it.
struct Pair {
    QString section;
    QString key;
    QString value;
};

// Values are looked up by name, exactly as the check after the write does, so a name that occurs
// twice in the file is compared like with like.
std::vector<Pair> AllPairs(const QString& file)
{
    std::vector<Pair> pairs;
    for (const QString& section : ini::sectionNames(file)) {
        for (const QString& key : ini::keyNames(file, section))
            pairs.push_back({section, key, ini::readString(file, section, key)});
    }
    return pairs;
}

// The input is up to five parts: the file's bytes, a section, a key, a value and a byte choosing
// the code page. The file is read, one value is written, and the file is read again to see that
// only this value changed.
void RunSettings(const std::string& input)
{
    // Memory-backed where there is one: the writer flushes every file to disk.
    static QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm/zd-fuzz-XXXXXX")
                                                                     : QDir::tempPath() + QStringLiteral("/zd-fuzz-XXXXXX"));
    static const std::array<const char*, 3> codePages {"windows-1252", "windows-1251", "windows-1256"};
    const QString file = dir.filePath(QStringLiteral("Zoltdesk.INI"));
    const std::vector<std::string> parts = Parts(input, 5);
    const unsigned char choice = parts[4].empty() ? 0 : static_cast<unsigned char>(parts[4][0]);
    // Set for every input, so that a result does not depend on the code page an earlier input
    // chose. Without a fifth part it is windows-1252.
    codepage::setAnsiCodePage(QString::fromLatin1(codePages[choice % codePages.size()]));
    {
        // The inner block closes the file, which flushes it, before the reader opens it by its
        // path.
        QFile out(file);
        FUZZ_CHECK(out.open(QIODevice::WriteOnly | QIODevice::Truncate), "the scratch file cannot be written");
        out.write(parts[0].data(), static_cast<qint64>(parts[0].size()));
    }

    // The reader on whatever the file holds.
    const std::vector<Pair> before = AllPairs(file);
    // Sizes at the edges: negative, zero, very short and 255. Only the calls matter here, not what
    // they return.
    for (int size : {-1, 0, 1, 3, 255})
        ini::readString(file, QStringLiteral("Setting"), QStringLiteral("Language"), QStringLiteral("x"), size);
    ini::readInt(file, QStringLiteral("Setting"), QStringLiteral("PLUPageSize"), 50);

    // The writer: what it accepts must read back as written, and every
    // other key must keep its value.
    const QString section = QString::fromUtf8(parts[1]);
    const QString key = QString::fromUtf8(parts[2]);
    // Names and value are UTF-8, so they can hold characters the chosen code page lacks; the
    // writer may then refuse, which is handled next.
    const QString value = QString::fromUtf8(parts[3]);
    QString error;
    if (!ini::writeString(file, section, key, value, &error)) {
        FUZZ_CHECK(!error.isEmpty(), "a refused write gives no reason");
        // Compared byte by byte with what was put there, not through the reader, so that even a
        // changed line end or blank is noticed.
        QFile in(file);
        FUZZ_CHECK(in.open(QIODevice::ReadOnly) && in.readAll() == QByteArray::fromStdString(parts[0]),
                   "a refused write changed the file");
        return;
    }
    // The default begins with 01, which neither the value nor the file can hold as both were split
    // at that byte. A missing key can so never pass for a value.
    const QString back = ini::readString(file, section, key, QStringLiteral("\x01missing"));
    FUZZ_CHECK(back == AsRead(value), "wrote \"" + Utf8(value) + "\", read back \"" + Utf8(back) + "\"");
    for (const Pair& pair : before) {
        // The key just written is left out. Names are compared trimmed and without regard to case,
        // so " setting " and "Setting" count as the same section.
        if (pair.section.trimmed().compare(section.trimmed(), Qt::CaseInsensitive) == 0
            && pair.key.trimmed().compare(key.trimmed(), Qt::CaseInsensitive) == 0)
            continue;
        const QString now = ini::readString(file, pair.section, pair.key, QStringLiteral("\x01missing"));
        FUZZ_CHECK(now == pair.value, "[" + Utf8(pair.section) + "] " + Utf8(pair.key) + " changed from \""
                                          + Utf8(pair.value) + "\" to \"" + Utf8(now) + "\"");
    }
}

// ---------------------------------------------------------- descriptor files

void RunDescriptor(const std::string& input)
{
    // One text goes through all the descriptor parsers, whichever kind it was meant to be, since
    // each must cope with the others' files.
    const QString text = codepage::fromAnsi(QByteArray(input.data(), static_cast<qsizetype>(input.size())));
    records::KVZStatusTable status;
    // The outcome is ignored: the field parser below gets whatever rows the table holds, be it
    // none.
    records::DescriptorReader::parseStatus(text, QStringLiteral("fuzz"), status);
    for (const bool plu : {true, false}) {
        // New for each pass, so rows of the PLU pass cannot show up in the other. Only the PLU
        // pass gets an index.
        records::KVZDescTable table;
        records::KVZDescIndex index;
        const auto error = records::DescriptorReader::parseFields(text, QStringLiteral("fuzz"), plu, &status, table,
                                                                  plu ? &index : nullptr);
        if (!error) {
            // A row of length 0 may have any type. Every other accepted row must have a type the
            // field codec knows, or it would fail later, at the decoding.
            for (const records::KVZDesc& row : table)
                FUZZ_CHECK(row.FieldLen == 0 || records::FieldCodec::kindOf(row.FieldType) != records::FieldKind::Unknown,
                           "a row of the type \"" + Utf8(row.FieldType) + "\" was accepted");
        }
    }
    records::RZ7700DescTable csv;
    // The bound is the largest signed 16-bit number, and it is checked only when the parser
    // reports no error.
    if (!records::DescriptorReader::parseRz7700(text, QStringLiteral("fuzz"), csv))
        FUZZ_CHECK(csv.size() <= 32767, "more than 32767 RZ7700 descriptor rows were accepted");
}

// ------------------------------------------------------------ field decoders

const std::array<const char*, 14> kTypeCodes {"BCD",       "HEX",        "BIN",        "ASCII",     "ASCII_TXT",
                                              "ASCII_NOFONT", "BCD_TIME", "BCD_DATE",   "BCD_PRICE", "BCD_WEIGHT",
                                              "HEX_PRICE", "HEX_WEIGHT", "IPADDR",     "OTHER"};

// The first two bytes choose the settings and the text coding, the rest is the field. Nothing is
// compared: each decoder only has to get through any field, also one that does not fit its type.
void RunFields(const std::string& input)
{
    // Every coding a scale text can have: conversion off, the two tables,
    // the two converters.
    static const std::array<std::unique_ptr<ScaleTextCodec>, 5> texts = [] {
        std::array<std::unique_ptr<ScaleTextCodec>, 5> out;
        // Each pair holds the two arguments of SetCodePageTables; the codecs are built once and
        // shared by all inputs.
        const int modes[5][2] = {{0, 0}, {1, 0}, {1, 1}, {1, 2}, {1, 3}};
        for (std::size_t i = 0; i < out.size(); ++i) {
            out[i] = std::make_unique<ScaleTextCodec>();
            out[i]->SetCodePageTables(modes[i][0], modes[i][1]);
        }
        return out;
    }();
    if (input.size() < 2)
        return;
    const auto a = static_cast<unsigned char>(input[0]);
    const auto b = static_cast<unsigned char>(input[1]);
    records::CodecSettings settings;
    // The range is -4 to 19, so negative and very large decimal places are tried too. The bytes
    // 0x82 and 3 give 130 % 24 - 4 = 6 price places, 3 % 24 - 4 = -1 weight places and the limit
    // 3.
    settings.PriceDecimalPlace = static_cast<int>(a % 24) - 4;
    settings.WeightDecimalPlace = static_cast<int>(b % 24) - 4;
    settings.decodedDecimalsAtMost = (a & 0x80) ? 3 : -1;
    // The second byte also picks the coding. As 24 and 5 share no factor, every weight setting can
    // meet every coding.
    const records::FieldCodec codec(*texts[b % texts.size()], settings);

    const QString field = QString::fromLatin1(input.data() + 2, static_cast<qsizetype>(input.size() - 2));
    // Every type is tried on the same field, so one input covers all of them.
    for (const char* type : kTypeCodes) {
        records::RecordError error;
        codec.CVSBinData(field, QString::fromLatin1(type), &error);
    }
    codec.HexToText(field);
    codec.HexToAscii(field);
    records::FieldCodec::CIPAddr(field);
    records::FieldCodec::FormatDate(field, (a & 1) ? QStringLiteral("YYMMDD") : QStringLiteral("DDMMYY"));
    for (const char* dbType : {"NUM", "TXT", "ASCII_TXT", "DATE", "X"}) {
        records::FieldCodec::CVSDBField(field, QString::fromLatin1(dbType));
        records::FieldCodec::CVSDBParam(field, QString::fromLatin1(dbType));
    }
}

// ------------------------------------------------------------- report files

// A report descriptor, \x01, then the text of a report file read from a scale.
void RunReport(const std::string& input)
{
    static const ScaleTextCodec text;
    const QString all = codepage::fromAnsi(QByteArray(input.data(), static_cast<qsizetype>(input.size())));
    // Only the first 01 splits; later ones stay in the report's text. Without any, the whole input
    // is the descriptor and the report is empty.
    const qsizetype split = all.indexOf(u'\x01');
    records::ReportFieldTable fields;
    records::KVZDescIndex index;
    // An error is not looked at, so decoding goes on with the fields the table then holds.
    records::DescriptorReader::parseReportFields(split < 0 ? all : all.left(split), QStringLiteral("fuzz"), fields,
                                                 index);
    const QString data = split < 0 ? QString() : all.mid(split + 1);
    // Fixed settings leave all of the input to the descriptor and the report.
    const records::FieldCodec codec(text, records::CodecSettings{2, 3, -1});
    const records::RecordDecoder decoder(codec);
    for (const bool itemStatus : {true, false}) {
        const records::RecordDecoder::ReportRows rows = decoder.AnalyseFixedData(data, fields, itemStatus);
        FUZZ_CHECK(rows.rows.count(QStringLiteral("\r\n")) >= rows.records, "fewer rows than records");
        // Two line feeds mean at most three lines, so read and skipped records may not add up to
        // more.
        FUZZ_CHECK(rows.records + rows.skipped <= data.count(u'\n') + 1, "more records than lines");
    }
}

// ----------------------------------------------------------------- scale lists

void RunScaleList(const std::string& input)
{
    const QByteArray bytes(input.data(), static_cast<qsizetype>(input.size()));
    // Latin-1 gives one character for each byte, while UTF-8 joins sequences into characters
    // beyond that range, so the same bytes test two texts.
    for (const QString& text : {QString::fromLatin1(bytes), QString::fromUtf8(bytes)}) {
        const zoltlink::ParsedScaleList parsed = zoltlink::ParseScaleList(text);
        for (const zoltlink::ScaleListLine& line : parsed.lines) {
            const qint32 port = zoltlink::DefaultPort(line.address);
            // Either 0 or one of the 256 ports from 2000 to 2255; no address, however odd, may
            // lead outside.
            FUZZ_CHECK(port == 0 || (port >= 2000 && port <= 2255), "default port " + std::to_string(port));
            const QString plain = zoltlink::PlainIPv4(line.address);
            // The plain form is empty exactly when the address is not a dotted IPv4 one; otherwise
            // the next check wants both forms to have the same numeric value.
            FUZZ_CHECK(plain.isEmpty() == !zoltlink::IsDottedIPv4(line.address), "plain form " + Utf8(plain));
            if (!plain.isEmpty())
                FUZZ_CHECK(zoltlink::Ipv4Value(plain) == zoltlink::Ipv4Value(line.address), "plain form changed");
            // Empty entries count as well: "007,,12x" has two commas and must give three values.
            // Only an empty text gives none.
            FUZZ_CHECK(line.keyValues.size() == (line.keysText.isEmpty() ? 0 : line.keysText.count(u',') + 1),
                       "keys " + Utf8(line.keysText));
        }
    }
}

// ---------------------------------------------------------------- converters

void RunConverters(const std::string& input)
{
    const QByteArray bytes(input.data(), static_cast<qsizetype>(input.size()));
    // New converters for each input, so nothing carries over from the one before.
    IranCharConvert iran;
    ArabicCharConvert arabic;
    iran.IrSys2Uni(bytes);
    arabic.ArabSys2Uni(bytes);
    ArabSys2UniCode(bytes, true);
}

} // namespace

// The command line finds a target by its name, so the names must stay distinct.
std::vector<Target> AllTargets()
{
    std::vector<Target> targets;
    // The seed in UTF-16 is built with its length, 18 bytes, since it holds zero bytes that would
    // otherwise end it. Its file has K=v in section S, and the parts after it write another value
    // to that key.
    targets.push_back(
        {"settings",
         RunSettings,
         {std::string("; settings\r\n[Setting]\r\nLanguage=English\r\nPLUPageSize=50\r\n\r\n[KVZTCP]\r\nDoLog=False\r\n"
                      "\x01Setting\x01Language\x01Chinese"),
          std::string("[Setting]\r\nStoreID=\"  7 \"\r\n\x01KVZTCP\x01DoLog\x01True\x01\x01"),
          std::string("\xFF\xFE[\0S\0]\0\r\0\n\0K\0=\0v\0", 18) + "\x01S\x01K\x01\xD0\x96",
          std::string("\x01New\x01Key\x01 'quoted' \x01\x02")},
         {"\r\n", "\r", "\n", "[", "]", "=", "\"", "'", ";", "[Setting]", "[KVZTCP]", "DoLog=True", "\xFF\xFE",
          "\xD0\x96", "\xE2\x82\xAC", "\xE6\x97\xA5", "\xC3\xA9", "\x01"}});
    targets.push_back({"descriptor",
                       RunDescriptor,
                       {"PLU_NO, 4, BCD, 0, , PLU_No, NUM\r\nLEN, 2, HEX, 0, , , \r\n"
                        "PLU_PRICE, 4, BCD_PRICE, 0, , PLU_UPrice, NUM\r\n",
                        "Stat1_Unit, 1, , 0\r\nStat2_Discount, 1, , 0\r\nSpare, 0, , 0\r\n",
                        "; comment\r\nD, 30, OTHER, 1, Stat2_Discount, D, TXT\r\nE, 1, hex, 1, stat2, E, NUM\r\n"},
                       {",", ", ", "\r\n", ";", "BCD", "HEX", "BIN", "ASCII_TXT", "BCD_PRICE", "HEX_PRICE", "OTHER",
                        "NUM", "TXT", "DATE", "-32768", "32767", "32768", "-1", "Stat1_Unit", "PLU_NO"}});
    // The first two bytes are the choices RunFields reads, the text after them is the field in hex
    // digits.
    targets.push_back({"fields",
                       RunFields,
                       {Bytes({2, 0}) + "00001250", Bytes({2, 1}) + "80000125", Bytes({3, 2}) + "8000000000000000",
                        Bytes({0x82, 3}) + "0003020341420D0001430C", Bytes({0, 4}) + "C0A8010A",
                        Bytes({1, 0}) + "311224", Bytes({0, 0}) + "0930", Bytes({4, 4}) + "FFFF"},
                       {"0", "8", "F", "FF", "80", "00", "0D", "0C", "8000000000000000", "7FFFFFFFFFFFFFFF",
                        "FFFFFFFFFFFFFFFFFFFF", "99999999999999999999", ".", ",", "-", "'", "#"}});
    // Each seed is a descriptor, 01 and a report. In the first the fields take 4 + 2 + 2 = 8
    // bytes, which are the 16 digits of each full line.
    targets.push_back({"report",
                       RunReport,
                       {"NO, 4, BCD, 0, 0, 1\r\nLEN, 2, HEX, 0, 0, 0\r\nQ, 2, HEX, 0, 0, 1\r\n\x01"
                        "00000001000A00FF\r\n0000000200088000\r\nE2\r\n",
                        "NO, 4, BCD, 0, 0, 1\r\nST, 1, ITEM_ST, 0, 0, 0\r\nT, 8, ASCII_TXT, 0, 0, 1\r\n\x01"
                        "0000000104030248690C000000\r\n00999999",
                        "D, 3, BCD_DATE, 0, 0, 1\r\nT, 2, BCD_TIME, 0, 0, 1\r\n\x01" "310715\r\n0930\r\n"},
                       {",", "\r\n", "\n", "\x01", "E2", "ASCII_TXT", "ITEM_ST", "HEX_PRICE", "0C", "FF", "00999997",
                        "-1", "32767"}});
    targets.push_back({"scalelist",
                       RunScaleList,
                       {"192.168.0.15,0\r\n192.168.0.35,2035,1,2,3\r\n", "192.168.000.015,0,007,,12x\r\n",
                        "  192.168.0.15,3000,4  \r\n192.168.0.35", "127.0.0.1,0"},
                       {",", "\r\n", ".", "0", "255", "256", "2147483647", "99999999999", "-", "+", " ", "\t",
                        "192.168.001.005", "1.2.3.4.5"}});
    targets.push_back({"converters",
                       RunConverters,
                       {Bytes({0x80, 0x91, 0xA4, 0xFE, 0x20, 0x41}), Bytes({0xB0, 0xB9, 0xC1, 0xE0, 0xF0, 0xFF}),
                        "Plain text 123", Bytes({0x9D, 0x9E, 0x9F, 0xF8, 0xF9, 0xFA, 0xFB, 0xFC})},
                       {" ", "0", "\x80", "\xFF", "\xB0", "\xF9"}});
    targets.push_back(ScriptTarget());
    for (Target& target : LabelTargets())
        targets.push_back(std::move(target));
    // Building these seeds reads the shipped descriptors, so they must be there for every target,
    // even one that does not use them.
    for (Target& target : RecordTargets())
        targets.push_back(std::move(target));
    return targets;
}

} // namespace zdfuzz
