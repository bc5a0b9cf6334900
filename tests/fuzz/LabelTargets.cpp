// The label designer's readers: its own layout files (TGL), and the label
// format, text and shop-name data that come back from a scale. Each reads
// into a document of the test tables' field list; what a reader accepts
// must write out again.
#include "Targets.h"

#include "labels/model/FieldTypes.h"
#include "labels/model/FormatData.h"
#include "labels/model/FormatFileImport.h"
#include "labels/model/LayoutFile.h"
#include "labels/model/TextData.h"
#include "labels/tests/LabelFixture.h"
#include "platform/codepage.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace zdfuzz {
namespace {

using namespace zd::tagcraft;
using namespace zd::tagcraft::test;

// The tables every document refers to, with a reporter that neither logs
// nor shows a box.
Tables& LabelTables()
{
    static Tables tables;
    tables.reporter.setShowBox(false);
    return tables;
}

const QTemporaryDir& ScratchDir()
{
    // Memory-backed where there is one: every input is written to a file.
    static QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm/zd-fuzz-XXXXXX")
                                                                     : QDir::tempPath() + QStringLiteral("/zd-fuzz-XXXXXX"));
    return dir;
}

QString WriteScratch(const char* name, const std::string& bytes)
{
    const QString path = ScratchDir().filePath(QString::fromLatin1(name));
    QFile out(path);
    FUZZ_CHECK(out.open(QIODevice::WriteOnly | QIODevice::Truncate), "the scratch file cannot be written");
    out.write(bytes.data(), static_cast<qint64>(bytes.size()));
    return path;
}

// A document with fields of every kind placed, lines in its text fields and
// its own format number and model.
std::unique_ptr<LabelDocument> SampleDocument()
{
    auto doc = LabelTables().newDocument();
    doc->SetScaleModelIndex(1);
    doc->SetFormatNo(7);
    for (const int slot : {kFrame, kLogo, kBarcode, kCode, kName, kPrice, kText1, kShop})
        doc->ToggleField(slot);
    for (const int slot : {kText1, kShop}) {
        FieldRecord r = doc->Field(slot);
        r.iLineCount = 2;
        r.strText[0] = QStringLiteral("Fresh \"daily\", 100 g");
        r.strText[1] = QStringLiteral("caf\u00e9");
        doc->SetField(slot, r);
    }
    return doc;
}

// A file's bytes as the designer writes them: in the PC's code page.
std::string Ansi(const QString& text)
{
    return zd::codepage::toAnsi(text).toStdString();
}

// Opens the layout text written to a file; false when it does not open.
bool Reopen(const QString& text, const char* name, QString* back)
{
    const QString file = WriteScratch(name, Ansi(text));
    auto doc = LabelTables().newDocument();
    if (LayoutFile::OpenFromFile(*doc, file).outcome != LayoutFile::Outcome::Opened)
        return false;
    *back = LayoutFile::LayoutText(*doc);
    return true;
}

void RunLayout(const std::string& input)
{
    const QString file = WriteScratch("fuzz.TGL", input);
    auto doc = LabelTables().newDocument();
    if (LayoutFile::OpenFromFile(*doc, file).outcome != LayoutFile::Outcome::Opened)
        return;
    // What was read writes out and opens again. Opening fits the fields into
    // the label, which may move them once more when a field is larger than
    // the label; from then on the text stays as it is.
    QString second;
    QString third;
    FUZZ_CHECK(Reopen(LayoutFile::LayoutText(*doc), "second.TGL", &second), "a layout written from an opened one does not open");
    FUZZ_CHECK(Reopen(second, "third.TGL", &third), "a layout written from an opened one does not open");
    FUZZ_CHECK(third == second, "a layout written and opened again reads differently each time");
}

// The format data, \x01, the text data, \x01, the shop-name data, \x01, the
// scale model.
void RunLabelFormat(const std::string& input)
{
    const std::vector<std::string> parts = Parts(input, 4);
    const QString format = WriteScratch("format.dat", parts[0]);
    const QString text = WriteScratch("text.dat", parts[1]);
    const QString shop = WriteScratch("shop.dat", parts[2]);
    const int model = parts[3].empty() ? 0 : static_cast<unsigned char>(parts[3][0]) % 4;

    const QString data = QString::fromLatin1(parts[0].data(), static_cast<qsizetype>(parts[0].size()));
    const FormatData::Records split = FormatData::SplitFormatRecords(data);
    qsizetype total = 0;
    for (const QString& record : split.records)
        total += record.size();
    FUZZ_CHECK(total <= data.size(), "the records hold more than the data");

    std::vector<FormatFault> faults;
    const auto docs = FormatFileImport::ImportFormatFile(LabelTables().context, format, text, shop, model, &faults);
    for (const auto& doc : docs) {
        QString error;
        FormatData::EncodeFormatRecord(*doc, &error);
        TextData::EncodeTextData(*doc, TEXT, &error);
        TextData::EncodeTextData(*doc, SHOPNAME, &error);
        LayoutFile::LayoutText(*doc);
    }
    auto doc = LabelTables().newDocument();
    TextData::ImportTextData(*doc, text, TEXT);
    TextData::ImportTextData(*doc, shop, SHOPNAME);
}

} // namespace

std::vector<Target> LabelTargets()
{
    const auto sample = SampleDocument();
    QString error;
    const std::string layout = Ansi(LayoutFile::LayoutText(*sample));
    const std::string format = Ansi(FormatData::EncodeFormatRecord(*sample, &error).value_or(QString()));
    const std::string text = Ansi(TextData::EncodeTextData(*sample, TEXT, &error).value_or(QString()));
    const std::string shop = Ansi(TextData::EncodeTextData(*sample, SHOPNAME, &error).value_or(QString()));
    std::vector<Target> targets;
    targets.push_back({"layout",
                       RunLayout,
                       {layout, Ansi(LayoutFile::LayoutText(*LabelTables().newDocument()))},
                       {",", "\r\n", "\"", "\"\"", "#TRUE#", "#FALSE#", "0", "-1", "1.5", "99999999999", "1E+38",
                        "Tagcraft 2005, Harlund", "TEXT", "SHOPNAME"}});
    targets.push_back({"labelformat",
                       RunLabelFormat,
                       {format + "\r\n\x01" + text + "\r\n\r\n\x01" + shop + "\r\n\r\n\x01\x01",
                        format + format + "\x01\x01\x01\x02", "E2\x01" "E2\x01" "E2\x01"},
                       {"0000", "FFFF", "00000001", "0D", "0C", "\r\n", "E2", "0002", "\x01", "7FFF", "8000"}});
    return targets;
}

} // namespace zdfuzz
