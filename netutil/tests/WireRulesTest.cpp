// The older driver's rules without a scale: addresses and names, ports,
// exchange files, answer codes and the result file.
#include "HostResolver.h"
#include "SSConnection.h"
#include "WireCommands.h"
#include "WireExchangeFile.h"
#include "WireResult.h"

#include <arpa/inet.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <sstream>

namespace zd::zoltwire {
namespace {

namespace fs = std::filesystem;

class FakeResolver : public HostResolver {
public:
    std::optional<std::string> FirstAddress(const std::string& name) const override
    {
        const auto it = names.find(name);
        return it == names.end() ? std::nullopt : std::optional<std::string>(it->second);
    }
    std::map<std::string, std::string> names;
};

class ScratchFolder {
public:
    ScratchFolder()
    {
        // mkdtemp overwrites the six X in place, so pattern itself holds the name of the new
        // folder afterwards.
        std::string pattern = (fs::temp_directory_path() / "wirerules-XXXXXX").string();
        path = ::mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~ScratchFolder()
    {
        // With an error_code remove_all reports a failed removal without throwing; an exception
        // leaving a destructor would end the program.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    std::string file(const std::string& name) const { return path + "/" + name; }
    void write(const std::string& name, const std::string& text) const
    {
        // The temporary stream is destroyed at the end of the statement, which flushes and closes
        // the file before anything reads it.
        std::ofstream(file(name), std::ios::binary) << text;
    }
    std::string read(const std::string& name) const
    {
        std::ifstream in(file(name), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    std::string path;
};

TEST(WireRulesTest, DottedAddressesAreToldFromHostNames)
{
    struct Row { const char* text; bool address; };
    // An address is exactly four runs of digits with dots between them, each at most 255. Leading
    // zeros pass; blanks, letters and a stray dot at either end do not.
    const std::vector<Row> rows = {
        {"192.168.1.30", true}, {"0.0.0.0", true}, {"255.255.255.255", true}, {"192.168.001.030", true},
        {"192.168.1.256", false}, {"192.168.1", false}, {"192.168.1.30.", false}, {"1.2.3.4.5", false},
        {".1.2.3", false}, {"scale-one", false}, {"", false}, {"192.168.1.3a", false}, {" 1.2.3.4", false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(SSConnection::IsAddress(row.text), row.address) << row.text;
}

TEST(WireRulesTest, NamesResolveToAddressesThroughTheResolver)
{
    FakeResolver resolver;
    resolver.names = {{"scale-one", "127.0.0.9"}};
    SSConnection connection(resolver);
    std::string target = "unchanged";
    // A dotted address comes back as typed, zeros included, while a name is replaced by the
    // resolver's answer. On failure target keeps its old value, so only the return code tells.
    EXPECT_EQ(connection.ResolveToAddressText("192.168.001.030", target), 0);
    EXPECT_EQ(target, "192.168.001.030");
    EXPECT_EQ(connection.ResolveToAddressText("scale-one", target), 0);
    EXPECT_EQ(target, "127.0.0.9");
    target = "unchanged";
    EXPECT_EQ(connection.ResolveToAddressText("nowhere", target), kNoAddress);
    EXPECT_EQ(target, "unchanged");

    // Here 0 stands for no address, and results are in network byte order: 0xC0A8011E is 192, 168,
    // 1, 30.
    EXPECT_EQ(connection.ResolveAddress(""), 0u);
    EXPECT_EQ(connection.ResolveAddress("nowhere"), 0u);
    EXPECT_EQ(connection.ResolveAddress("scale-one"), htonl(0x7F000009));
    EXPECT_EQ(connection.ResolveAddress("192.168.001.030"), htonl(0xC0A8011E));
    // All ones is also what inet_addr returns for an error; this address still has to count as
    // resolved.
    EXPECT_EQ(connection.ResolveAddress("255.255.255.255"), 0xFFFFFFFFu);
}

TEST(WireRulesTest, PortsAreNumbersWhenTheyStartWithADigitFromOne)
{
    // Digits are read up to the first other character, so 9999x gives 9999. An unknown service
    // name prints a message and gives 0.
    EXPECT_EQ(SSConnection::ResolvePort("2030"), htons(2030));
    EXPECT_EQ(SSConnection::ResolvePort("9999x"), htons(9999));
    testing::internal::CaptureStdout();
    EXPECT_EQ(SSConnection::ResolvePort("no-such-service-here"), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout().rfind("getservbyname Error ", 0), 0u);
}

TEST(WireRulesTest, TheHostsFileGivesTheFirstAddressOfAName)
{
    ScratchFolder folder;
    // The name one stands on two lines and the first wins, whatever the case of its letters. Text
    // after # is cut off and a line without a valid address is passed over, so trailing and three
    // stay unknown.
    folder.write("hosts", "# comment\n\n127.0.0.5 One two # trailing\nnot-an-address three\n127.0.0.6 one\n");
    const HostsFileResolver resolver(folder.file("hosts"));
    EXPECT_EQ(resolver.FirstAddress("one"), "127.0.0.5");
    EXPECT_EQ(resolver.FirstAddress("TWO"), "127.0.0.5");
    EXPECT_EQ(resolver.FirstAddress("three"), std::nullopt);
    EXPECT_EQ(resolver.FirstAddress("trailing"), std::nullopt);
    EXPECT_EQ(HostsFileResolver(folder.file("missing")).FirstAddress("one"), std::nullopt);
}

TEST(WireRulesTest, ExchangeFilesAreNamedByAddressAndWholeFileNumber)
{
    EXPECT_EQ(ExchangeFileName("192.168.1.30", 5), "RZ192.168.1.30F5.DAT");
    // 261 is 0x105, whose low byte is 5; a name built from that byte alone would clash with the
    // one of file 5.
    EXPECT_EQ(ExchangeFileName("10.0.0.1", 261), "RZ10.0.0.1F261.DAT");
}

TEST(WireRulesTest, WriteFilesGiveWholeRecordsUntilTheFirstFault)
{
    using Item = ExchangeFileReader::Item;
    struct Row {
        const char* name;
        std::string text;
        std::vector<std::string> records;  // as hex, before the last item
        Item last;
    };
    // A record is 8 hex digits of key, 4 of length and the body. The length counts the bytes of
    // the whole record: 0008 is 4 + 2 + 2 for AABB, and 0006, the shortest accepted, has no body.
    // A line end closes the data, so what follows it is not read.
    const std::vector<Row> rows = {
        {"empty", "", {}, Item::End},
        {"a stray byte after two records", "000000010008AABB00000002000600", {"000000010008AABB", "000000020006"},
         Item::Incomplete},
        {"back to back", "000000010008AABB000000020006", {"000000010008AABB", "000000020006"}, Item::End},
        {"line end", "000000010008AABB\r\n000000020006", {"000000010008AABB"}, Item::End},
        {"lower case", "000000010008aabb", {"000000010008AABB"}, Item::End},
        {"short key", "0000000", {}, Item::Incomplete},
        {"short length", "000000010", {}, Item::Incomplete},
        {"short body", "000000010008AAB", {}, Item::Incomplete},
        {"length below six", "0000000100050000000000", {}, Item::Incomplete},
        {"not hex", "000000010008AAGG", {}, Item::Incomplete},
        {"not hex in the length", "00000001000Z", {}, Item::Incomplete},
    };
    ScratchFolder folder;
    for (const Row& row : rows) {
        folder.write("file", row.text);
        ExchangeFileReader reader;
        ASSERT_TRUE(reader.Open(folder.file("file"))) << row.name;
        std::vector<std::uint8_t> record;
        std::vector<std::string> got;
        Item item;
        // The loop leaves in item the reason it ended: End for a stop between records, Incomplete
        // for a cut or malformed one.
        while ((item = reader.NextRecord(record)) == Item::Complete) {
            std::string hex;
            for (std::uint8_t b : record) {
                char two[3];
                std::snprintf(two, sizeof two, "%02X", b);
                hex += two;
            }
            got.push_back(hex);
        }
        EXPECT_EQ(got, row.records) << row.name;
        EXPECT_EQ(item, row.last) << row.name;
        // The call that ends the loop empties record, so bytes of an earlier one can't be taken
        // for data.
        EXPECT_TRUE(record.empty()) << row.name;
    }
    ExchangeFileReader missing;
    EXPECT_FALSE(missing.Open(folder.file("missing")));
}

TEST(WireRulesTest, DeleteFilesGiveWholeKeys)
{
    ScratchFolder folder;
    // Keys are 8 hex digits with nothing between them. The third has just 6 before the line end
    // and is refused, not completed from the next line.
    folder.write("keys", "0000000100000002000003\n00000004");
    ExchangeFileReader reader;
    ASSERT_TRUE(reader.Open(folder.file("keys")));
    std::vector<std::uint8_t> key;
    EXPECT_EQ(reader.NextKey(key), ExchangeFileReader::Item::Complete);
    EXPECT_EQ(key, (std::vector<std::uint8_t>{0, 0, 0, 1}));
    EXPECT_EQ(reader.NextKey(key), ExchangeFileReader::Item::Complete);
    EXPECT_EQ(reader.NextKey(key), ExchangeFileReader::Item::Incomplete);
}

TEST(WireRulesTest, AnswerBytesAndCommandWordsMapToTheirCodes)
{
    // 0x00 and 0x06 mean success. 0xE0 to 0xE3 count down from -8 to -11, and the other values
    // tested give -12.
    const std::vector<std::pair<std::uint8_t, int>> answers = {
        {0x00, 0}, {0x06, 0}, {0xE0, -8}, {0xE1, -9}, {0xE2, -10}, {0xE3, -11}, {0xE4, -12}, {0x01, -12}, {0xFF, -12}};
    for (const auto& [byte, code] : answers)
        EXPECT_EQ(AnswerCode(byte), code) << int(byte);
    EXPECT_EQ(ParseCommand("RD"), Command::Read);
    EXPECT_EQ(ParseCommand("WR"), Command::Write);
    EXPECT_EQ(ParseCommand("DEL"), Command::DeleteRecords);
    EXPECT_EQ(ParseCommand("DELFI"), Command::DeleteFile);
    EXPECT_EQ(ParseCommand("RD_DEL"), Command::ReadDelete);
    EXPECT_EQ(ParseCommand("rd"), std::nullopt);
    EXPECT_EQ(ParseCommand("RD "), std::nullopt);
}

TEST(WireRulesTest, ResultIsWrittenWholeUnderItsOwnNameAtTheEnd)
{
    ScratchFolder folder;
    folder.write("result", "old:0");
    {
        WireResult result(folder.path);
        ASSERT_TRUE(result.Open());
        // Open takes away the result of the last run, so a reader can't mistake it for the new
        // one.
        EXPECT_FALSE(fs::exists(folder.file("result")));
        result.Add("192.168.1.30", 0);
        result.Add("scale-one", -5);
        EXPECT_EQ(result.Text(), "192.168.1.30:0;scale-one:-5");
        // Left without Finish, as when an error ends the run.
    }
    // The destructor wrote the file when the block closed. A single folder entry means that no
    // working file was left beside it.
    EXPECT_EQ(folder.read("result"), "192.168.1.30:0;scale-one:-5");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path), fs::directory_iterator()), 1);

    WireResult empty(folder.path);
    ASSERT_TRUE(empty.Open());
    // A run without entries still leaves a file, an empty one.
    EXPECT_TRUE(empty.Finish());
    EXPECT_EQ(folder.read("result"), "");
    EXPECT_FALSE(WireResult(folder.file("missing-folder")).Open());
}

} // namespace
} // namespace zd::zoltwire
