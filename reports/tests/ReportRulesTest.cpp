// The report program's rules without a window or a database: the field
// lists, the commands and their enabled states, the divider's places, the
// scale list and method of a read or reset, and the description panel's lines.
#include "reports/DividerLayout.h"
#include "reports/ReportCommandState.h"
#include "reports/ReportCommands.h"
#include "reports/ReportFieldLists.h"
#include "reports/ReportDraft.h"
#include "reports/ReportPanelLines.h"
#include "reports/TotalsExchange.h"
#include "scaledialogs/ScalePicker.h"

#include <gtest/gtest.h>

#include <map>

using namespace zd;
using namespace zd::report;

namespace {

// ------------------------------------------------------------------ field lists

TEST(ReportFieldListsTest, EachTypeOffersItsFieldsInOrderAndTheLastThreeEntriesAreEmpty)
{
    ReportFieldLists lists;
    lists.LoadReportFieldLists();
    const int counts[8] = {37, 23, 28, 16, 72, 66, 47, 16};
    for (int type = 0; type < 8; ++type) {
        SCOPED_TRACE(type);
        QStringList fields = lists.fields(type);
        EXPECT_EQ(fields.size(), counts[type]);
        // A blank or a comma at the end of the text would reach the split list as part of a name
        // or as an empty name.
        EXPECT_FALSE(lists.text(type).contains(u' '));
        EXPECT_FALSE(lists.text(type).endsWith(u','));
        EXPECT_EQ(fields.removeDuplicates(), 0);
    }
    // 8 to 10 are the empty entries of the title; -1 and 11 lie outside the table and also have to
    // give an empty text instead of reading past it.
    for (int type : {8, 9, 10, -1, 11})
        EXPECT_TRUE(lists.text(type).isEmpty()) << type;
    // Names as the tables spell them, first and last of a few lists.
    EXPECT_EQ(lists.fields(0).first(), "SC_IP");
    EXPECT_EQ(lists.fields(0).last(), "LActDate");
    EXPECT_TRUE(lists.contains(1, "LinkDpetNo"));
    EXPECT_TRUE(lists.contains(3, "CLOG_NewTaret"));
    EXPECT_TRUE(lists.contains(6, "PLU_Disount"));
    EXPECT_EQ(lists.fields(4).at(20), "SC_IP");
    EXPECT_EQ(lists.fields(7).last(), "ITEMNAME");
    // Whole names only.
    EXPECT_FALSE(lists.contains(0, "PLU"));
    // An empty string is part of any text, so a plain search in the comma list would say yes to
    // it. The same goes for PLU, the start of names such as PLU_No.
    EXPECT_FALSE(lists.contains(0, ""));
}

// ------------------------------------------------------------------ commands

const MenuEntry* findEntry(const std::vector<MenuEntry>& entries, int id)
{
    // Searches depth first and tests an entry before its children. The result points into the
    // given list, so it is valid as long as that list stays unchanged; null means the id is
    // nowhere in the tree.
    for (const MenuEntry& e : entries) {
        if (e.id == id)
            return &e;
        if (const MenuEntry* inner = findEntry(e.children, id))
            return inner;
    }
    return nullptr;
}

// Takes the direct children alone. The flag is the entry's separator mark: in the report menu 105
// and 108 carry it, which splits 102 to 109 into groups.
std::vector<std::pair<int, bool>> idsAndGroups(const MenuEntry& popup)
{
    std::vector<std::pair<int, bool>> out;
    for (const MenuEntry& e : popup.children)
        out.emplace_back(e.id, e.separator);
    return out;
}

TEST(ReportCommandsTest, TheMenuBarHoldsItsPopupsInOrderAndTheTreeMenuRepeatsTheReportMenu)
{
    const auto& bar = ReportCommands::menuBar();
    std::vector<int> top;
    for (const MenuEntry& e : bar)
        top.push_back(e.id);
    // 110 is the popup of the tree's context menu. It sits on the bar as the last and hidden entry
    // and holds the same commands as the first one, 101.
    EXPECT_EQ(top, (std::vector<int>{101, 111, 128, 134, 110}));
    EXPECT_TRUE(bar.back().hidden);
    for (size_t i = 0; i + 1 < bar.size(); ++i)
        EXPECT_FALSE(bar[i].hidden);

    const std::vector<std::pair<int, bool>> report = {{102, false}, {103, false}, {104, false}, {105, true},
                                                      {106, false}, {107, false}, {108, true},  {109, false}};
    EXPECT_EQ(idsAndGroups(bar[0]), report);
    EXPECT_EQ(idsAndGroups(bar.back()), report);

    // Pairs a popup with its direct children, so nested popups have rows of their own: 111 holds
    // 112 and 120, which are listed next. Order counts: 128 shows 130 before 129.
    const struct {
        int popup;
        std::vector<int> ids;
    } nested[] = {
        {111, {112, 120}},
        {112, {113, 114, 115, 116, 117, 118, 119}},
        {120, {121, 122, 123, 124, 125, 126, 127}},
        {128, {130, 129}},
        {129, {131, 132, 133}},
        {134, {135, 145}},
        {135, {136, 137}},
        {145, {146, 147}},
    };
    for (const auto& n : nested) {
        const MenuEntry* popup = findEntry(bar, n.popup);
        ASSERT_NE(popup, nullptr) << n.popup;
        EXPECT_EQ(popup->kind, MenuEntry::Kind::Popup) << n.popup;
        std::vector<int> ids;
        for (const MenuEntry& e : popup->children)
            ids.push_back(e.id);
        EXPECT_EQ(ids, n.ids) << n.popup;
        EXPECT_TRUE(ReportCommands::isPopup(n.popup));
    }

    const auto& tools = ReportCommands::standardToolBar();
    ASSERT_EQ(tools.size(), 2u);
    EXPECT_EQ(tools[0].id, 108);
    EXPECT_EQ(tools[1].id, 109);
    EXPECT_TRUE(tools[0].separator && tools[1].separator);
    EXPECT_EQ(tools[0].key, ReportCommands::keyOf(108));
}

TEST(ReportCommandsTest, EveryCopyOfACommandCarriesItsOneKey)
{
    // emplace() leaves an existing entry alone, so its iterator points at the key met first. A
    // later copy with another key fails the comparison; 102 to 109 are met twice, once under 101
    // and once under 110.
    std::map<int, QString> seen;
    std::function<void(const std::vector<MenuEntry>&)> walk = [&](const std::vector<MenuEntry>& entries) {
        for (const MenuEntry& e : entries) {
            const auto [it, fresh] = seen.emplace(e.id, e.key);
            EXPECT_EQ(it->second, e.key) << e.id;
            walk(e.children);
        }
    };
    walk(ReportCommands::menuBar());
    // The 40 distinct ids are 5 popups on the bar, 8 report commands, 7 reads, 7 resets and 13
    // others in the nested menus; copies count once.
    EXPECT_EQ(seen.size(), 40u);
    EXPECT_EQ(ReportCommands::keyOf(110), "mnuID_MENU_POPUP_TREREPORT");
    EXPECT_EQ(ReportCommands::keyOf(147), "ID_MENU_RTBUFTOTAL_REPORT");
    EXPECT_EQ(ReportCommands::keyOf(138), "");
}

TEST(ReportCommandsTest, ReadResetExportAndLanguageCommandsNameWhatTheyWorkOn)
{
    // Kinds 0 to 6 follow from the id by subtraction: 119 gives 6 as a read and 127 gives 6 as a
    // reset. The ids therefore have to stay consecutive and in the order of the kinds, and a
    // command of one family answers -1 to the other.
    for (int id = 113; id <= 119; ++id) {
        EXPECT_EQ(ReportCommands::readKind(id), id - 113);
        EXPECT_EQ(ReportCommands::resetKind(id), -1);
    }
    for (int id = 121; id <= 127; ++id) {
        EXPECT_EQ(ReportCommands::resetKind(id), id - 121);
        EXPECT_EQ(ReportCommands::readKind(id), -1);
    }
    EXPECT_EQ(ReportCommands::readKind(120), -1);
    // The export kinds are not consecutive: 137 gives 1 and 146 gives 7. The popups 135 and 145
    // give -1.
    const std::map<int, int> exports = {{136, 0}, {137, 1}, {146, 7}, {147, 8}, {135, -1}, {145, -1}};
    for (auto [id, kind] : exports)
        EXPECT_EQ(ReportCommands::exportKind(id), kind) << id;
    EXPECT_EQ(ReportCommands::languageOf(131), "English");
    EXPECT_EQ(ReportCommands::languageOf(132), "Chinese");
    EXPECT_EQ(ReportCommands::languageOf(133), "Other");
    EXPECT_EQ(ReportCommands::languageOf(129), "");
}

// One row per node kind: the enabled state of 102 to 109 with the report
// editing present; without it only the deletes follow the selection.
struct StateRow {
    const char* name;
    NodeKind node;
    bool expect[8];   // 102 103 104 105 106 107 108 109
};

// googletest finds this by argument-dependent lookup and prints the row's name; without it a
// failure would show the raw bytes of the struct.
void PrintTo(const StateRow& r, std::ostream* os) { *os << r.name; }

class ReportCommandStateTest : public ::testing::TestWithParam<StateRow> {};

TEST_P(ReportCommandStateTest, TheSelectedNodeDecidesTheReportAndGroupCommands)
{
    const StateRow& row = GetParam();
    for (bool editing : {true, false}) {
        ReportCommandInput in;
        in.selected = row.node;
        in.editingAvailable = editing;
        for (int i = 0; i < 8; ++i) {
            const int id = 102 + i;
            const CommandStateResult r = ReportCommandState::evaluate(id, in);
            ASSERT_TRUE(r.enabled.has_value()) << id;
            // Deleting needs no editor, so 103 and 106 keep their state in the second round. With
            // a report selected, 102 and 103 are both on with editing; without it 102 goes off and
            // 103 stays on.
            const bool deleting = id == 103 || id == 106;
            EXPECT_EQ(*r.enabled, row.expect[i] && (editing || deleting)) << id << (editing ? " with" : " without")
                                                                          << " editing";
            EXPECT_FALSE(r.checked.has_value()) << id;
        }
        // Reading, resetting, exporting and the scale configuration are always there.
        for (int id : {113, 119, 121, 127, 130, 136, 137, 146, 147, 101, 110})
            EXPECT_FALSE(ReportCommandState::evaluate(id, in).enabled.has_value()) << id;
    }
}

// The columns run from 102 to 109. A group, for example, turns on 102, 105, 106 and 107. The
// lambda names the cases after the node, so a test name ends in /Group instead of /1.
INSTANTIATE_TEST_SUITE_P(
    Nodes, ReportCommandStateTest,
    ::testing::Values(StateRow{"Root", NodeKind::Root, {false, false, false, true, false, false, false, false}},
                      StateRow{"Group", NodeKind::Group, {true, false, false, true, true, true, false, false}},
                      StateRow{"Report", NodeKind::Report, {true, true, true, false, false, false, true, true}},
                      StateRow{"Nothing", NodeKind::None, {false, false, false, false, false, false, false, false}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReportCommandStateChecks, TheLanguageInUseCarriesTheCheckMarkExactly)
{
    // The comparison is exact: chinese in lower case marks none of the three commands, and neither
    // does an empty language. Position i in the list belongs to command 131 + i.
    const std::map<QString, std::vector<bool>> cases = {
        {"English", {true, false, false}}, {"Chinese", {false, true, false}}, {"Other", {false, false, true}},
        {"chinese", {false, false, false}}, {"", {false, false, false}}};
    for (const auto& [language, marks] : cases) {
        ReportCommandInput in;
        in.language = language;
        for (int i = 0; i < 3; ++i) {
            const CommandStateResult r = ReportCommandState::evaluate(131 + i, in);
            ASSERT_TRUE(r.checked.has_value());
            EXPECT_EQ(*r.checked, marks[i]) << language.toStdString() << " " << 131 + i;
            EXPECT_FALSE(r.enabled.has_value());
        }
    }
}

// ------------------------------------------------------------------ divider

TEST(DividerLayoutTest, TheTreeKeepsThreeHundredTwipsAndLeavesThreeHundred)
{
    struct Case {
        const char* name;
        int clientWidth;
        int asked;
        int tree;
        int panelLeft;
        int panelWidth;
    };
    // The tree normally gets at least 300, and the panel begins 50 further right. 8900 asked in a
    // client of 9000 is cut to 9000 - 300 = 8700, with the panel at 8750 and 250 wide. In a client
    // of 500 the upper limit 500 - 300 = 200 wins over the minimum of 300.
    const Case cases[] = {
        {"first start", 9000, 2500, 2500, 2550, 6450},
        {"dragged to 100", 9000, 100, 300, 350, 8650},
        {"dragged beyond the client", 9000, 8900, 8700, 8750, 250},
        {"a client of 500 twips", 500, 2500, 200, 250, 250},
        {"exactly the minimum", 9000, 300, 300, 350, 8650},
    };
    for (const Case& c : cases) {
        const DividerPlaces p = DividerLayout::Place(TwipsRect{0, 0, c.clientWidth, 4000}, c.asked);
        EXPECT_EQ(p.treeWidth, c.tree) << c.name;
        EXPECT_EQ(p.tree, (TwipsRect{0, 0, c.tree, 4000})) << c.name;
        EXPECT_EQ(p.panel.Left, c.panelLeft) << c.name;
        EXPECT_EQ(p.panel.width(), c.panelWidth) << c.name;
        EXPECT_EQ(p.panel.height(), 4000) << c.name;
    }
    // An offset client keeps its offset.
    const DividerPlaces offset = DividerLayout::Place(TwipsRect{100, 600, 5100, 4600}, 1000);
    // The asked 1000 is a width and not a position: the tree's right edge is 100 + 1000 = 1100 and
    // the panel starts at 1150.
    EXPECT_EQ(offset.tree, (TwipsRect{100, 600, 1100, 4600}));
    EXPECT_EQ(offset.panel, (TwipsRect{1150, 600, 5100, 4600}));
    // The divider is the open gap between the two: 1100 is still the tree's edge, 1101 to 1149 can
    // be grabbed, 1150 is the panel.
    EXPECT_FALSE(DividerLayout::OnDivider(1100, offset));
    EXPECT_TRUE(DividerLayout::OnDivider(1101, offset));
    EXPECT_TRUE(DividerLayout::OnDivider(1149, offset));
    EXPECT_FALSE(DividerLayout::OnDivider(1150, offset));
}

// ------------------------------------------------------------------ reading and resetting

TEST(TotalsExchangeTest, EachOperationAndKindCallsItsMethod)
{
    const char* reads[] = {"RDFPLUT", "RDFMGT", "RDFDEPTT", "RDFCLERKLOG", "RDFRTRBUF2DB", "RDFRTTRBUF2DB",
                           "RDFPLUTran2DB"};
    const char* resets[] = {"DELFPLUT", "DELFMGT", "DELFDEPTT", "DELFCLERKLOG", "DELFRTRBUF", "DELFRTTRBUF",
                            "DELFPLUTRAN"};
    for (int kind = 0; kind < 7; ++kind) {
        EXPECT_EQ(TotalsExchange::MethodName(0, kind), reads[kind]);
        EXPECT_EQ(TotalsExchange::MethodName(1, kind), resets[kind]);
        // The link has to know the names that the lookup produces, or a menu command would end in
        // an unknown method.
        EXPECT_TRUE(KvzTotalsLink::Knows(reads[kind]));
        EXPECT_TRUE(KvzTotalsLink::Knows(resets[kind]));
    }
    // Kind 7 is one past the last, and the operations are 0 for reading and 1 for resetting.
    // Anything outside gives an empty name, not a failure.
    for (auto [op, kind] : std::vector<std::pair<int, int>>{{0, 7}, {1, 7}, {0, -1}, {2, 0}, {-1, 3}})
        EXPECT_EQ(TotalsExchange::MethodName(op, kind), "") << op << "," << kind;
}

TEST(TotalsExchangeTest, TheScaleListHasALinePerAddressAndNoLineBreakAfterTheLast)
{
    struct Case {
        const char* name;
        QStringList addresses;
        QString list;
    };
    // The number after the comma is 2000 plus the last part of the address, so 15 gives 2015 and
    // 255 gives 2255. An entry that is not four numbers of at most 255 is dropped and the rest
    // kept. Zeros in front are removed and the part is read as decimal: 010 becomes 10, and so
    // 2010.
    const Case cases[] = {
        {"two scales", {"192.168.1.15", "192.168.1.7"}, "192.168.1.15,2015\r\n192.168.1.7,2007"},
        {"the last part 255", {"10.0.0.255"}, "10.0.0.255,2255"},
        {"not an address", {"192.168.1", "scale", "192.168.1.300", "127.0.0.9"}, "127.0.0.9,2009"},
        {"leading zeros", {"192.168.001.010"}, "192.168.1.10,2010"},
        {"nothing usable", {"1.2.3"}, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TotalsExchange::ScaleListOf(c.addresses), c.list) << c.name;
}

// Answers without a dialog and records how it was asked. An empty answer stands for a cancel.
class ScriptedPicker : public kitlib::ScalePicker {
public:
    explicit ScriptedPicker(QStringList answer) : m_answer(std::move(answer)) {}
    QStringList PickScales(std::optional<int> deptId, bool multiSelect) override
    {
        ++shown;
        lastDept = deptId;
        lastMulti = multiSelect;
        return m_answer;
    }
    int shown = 0;
    // Empty until the picker is called, so comparing it with -1 also proves that a value was
    // passed.
    std::optional<int> lastDept;
    bool lastMulti = false;

private:
    QStringList m_answer;
};

// Takes the place of the real exchange: a call becomes one string, method|list, so a test can
// compare method, addresses and number of calls at once.
class RecordingLink : public TotalsExchange::Link {
public:
    void Run(const QString& method, const QString& scaleList) override { calls << method + u'|' + scaleList; }
    QStringList calls;
};

TEST(TotalsExchangeTest, ThePickedScalesGoToTheMethodOfTheOperationAndKind)
{
    ScriptedPicker picker({"127.0.0.5", "127.0.0.6"});
    RecordingLink link;
    EXPECT_TRUE(TotalsExchange::RecvResetTotalFileFromScale(1, 4, picker, link));
    EXPECT_EQ(picker.shown, 1);
    EXPECT_EQ(picker.lastDept, -1);   // every scale in use
    EXPECT_TRUE(picker.lastMulti);    // several, all marked at first
    EXPECT_EQ(link.calls, QStringList{"DELFRTRBUF|127.0.0.5,2005\r\n127.0.0.6,2006"});
}

TEST(TotalsExchangeTest, NothingRunsAfterACancelWithoutAnAddressOrForAnUnknownKind)
{
    struct Case {
        const char* name;
        QStringList picked;
        int op;
        int kind;
        int shown;
    };
    // The picker shows in all four cases, even for a kind or operation without a method, so a
    // completed pick alone does not mean that something runs.
    const Case cases[] = {
        {"cancelled", {}, 0, 0, 1},
        {"no usable address", {"scale one"}, 0, 0, 1},
        {"a kind above 6", {"127.0.0.5"}, 0, 7, 1},
        {"an unknown operation", {"127.0.0.5"}, 2, 0, 1},
    };
    for (const Case& c : cases) {
        ScriptedPicker picker(c.picked);
        RecordingLink link;
        EXPECT_FALSE(TotalsExchange::RecvResetTotalFileFromScale(c.op, c.kind, picker, link)) << c.name;
        EXPECT_EQ(picker.shown, c.shown) << c.name;
        EXPECT_TRUE(link.calls.isEmpty()) << c.name;
    }
}

// ------------------------------------------------------------------ description panel

QString keyText(const QString& key)
{
    // The brackets show in an expected string which parts were looked up by key and which are
    // stored values.
    return QLatin1Char('<') + key + QLatin1Char('>');
}

QStringList texts(const QList<PanelLine>& lines)
{
    QStringList out;
    for (const PanelLine& l : lines)
        out << l.text();
    return out;
}

QString isoDate(const QDate& day)
{
    return day.toString(Qt::ISODate);
}

// The base definition that the panel tests vary. GroupBy stays unset, which the panel shows as
// none; with blnUseCurrentDate set, the days come from the date the caller passes and not from the
// definition.
ReportDefinition dailyPluReport()
{
    ReportDefinition d;
    d.ReportType = PluTotals;
    d.ReportDir = "Daily Reports";
    d.ReportName = "Daily PLU Report";
    d.SelectedFields = "SC_No,PLU_No,DTActPrice,DTPlanPrice,DTPCS,DTWeight,DTProfit";
    d.SelectedFieldsAlias = "Scale No.,PLU No.,Day Sales,Day Planned Sales,Day Pieces,Day Weight,Day Profit";
    d.SortBy = "SC_No";
    d.SortOrder = "Asc";
    d.blnUseCurrentDate = true;
    return d;
}

// Handed to the view as today, so the expected days do not depend on the clock.
const QDate kToday(2024, 3, 5);

TEST(ReportPanelLinesTest, TheRootAndGroupViewsShowTheirGuideLines)
{
    const QList<PanelLine> root = ReportPanelLines::RootView(keyText);
    EXPECT_EQ(texts(root), (QStringList{"<msgDataReportRootLine1>", "", "<msgDataReportRootLine2>",
                                        "<msgDataReportRootLine3>", "<msgDataReportRootLine4>",
                                        "<msgDataReportRootLine5>"}));
    const QList<PanelLine> group = ReportPanelLines::GroupView("Daily Reports", keyText);
    EXPECT_EQ(texts(group), (QStringList{"  Daily Reports", "", "<msgDataReportGroupLine1>",
                                         "<msgDataReportGroupLine2>"}));
    // The title and the empty row below it are in 18 points, the guide rows in 12.
    for (const auto* view : {&root, &group}) {
        EXPECT_EQ(view->at(0).pointSize, 18);
        EXPECT_EQ(view->at(1).pointSize, 18);
        for (int i = 2; i < view->size(); ++i)
            EXPECT_EQ(view->at(i).pointSize, 12);
        // Nothing of these views is a stored value: all black.
        for (const PanelLine& l : *view)
            for (const PanelItem& item : l.items)
                EXPECT_FALSE(item.value);
    }
}

TEST(ReportPanelLinesTest, ADailyReportShowsItsTypeGroupingOrderColumnsAndToday)
{
    const QList<PanelLine> lines =
        ReportPanelLines::ReportView("Daily PLU Report", dailyPluReport(), keyText, kToday, isoDate);
    // The later cases rely on the row positions fixed here: 0 title, 1 empty, 2 type, 3 grouping,
    // 4 order, 5 columns, 6 days.
    EXPECT_EQ(texts(lines),
              (QStringList{"  Daily PLU Report", "", "<msgDataReportReportType><msgPicPLUTotalReport>",
                           "<msgDataReportReportGroupby><msgNone>",
                           "<msgDataReportReportOrder><msgDataReportReportOrderAsc><msgDataReportReportBaseon>SC_No",
                           "<msgDataReportReportColumn>Scale No.,PLU No.,Day Sales,Day Planned Sales,Day Pieces,"
                           "Day Weight,Day Profit",
                           "<msgDataReportReportDateStart>2024-03-05<msgDataReportReportDateEnd>2024-03-05"}));
    // Labels black, values blue, in turn.
    const QList<PanelItem> order = lines.at(4).items;
    ASSERT_EQ(order.size(), 4);
    EXPECT_EQ((QList<bool>{order[0].value, order[1].value, order[2].value, order[3].value}),
              (QList<bool>{false, true, false, true}));
    EXPECT_EQ(lines.at(2).pointSize, 12);
}

TEST(ReportPanelLinesTest, TheDefinitionsOddCasesShowAsTheirLinesSay)
{
    struct Case {
        const char* name;
        std::function<void(ReportDefinition&)> change;
        int line;
        QString text;
    };
    // SortBy None hides the stored order: Desc is set and still none shows twice, while an empty
    // SortBy keeps the order word. A stored day loses its time, so 2024-02-03 00:00:00 shows as
    // 2024-02-03. A missing start day is filled with kToday, 2024-03-05.
    const Case cases[] = {
        {"SortBy None shows none twice", [](ReportDefinition& d) { d.SortBy = "None"; d.SortOrder = "Desc"; }, 4,
         "<msgDataReportReportOrder><msgNone><msgDataReportReportBaseon><msgNone>"},
        {"an empty SortBy shows the order word and no field", [](ReportDefinition& d) { d.SortBy = ""; d.SortOrder = "Desc"; },
         4, "<msgDataReportReportOrder><msgDataReportReportOrderDesc><msgDataReportReportBaseon>"},
        {"GroupBy None is none", [](ReportDefinition& d) { d.GroupBy = "None"; }, 3,
         "<msgDataReportReportGroupby><msgNone>"},
        {"GroupBy shows its field names", [](ReportDefinition& d) { d.GroupBy = "SC_No,PLU_MG"; }, 3,
         "<msgDataReportReportGroupby>SC_No,PLU_MG"},
        {"stored days when not today",
         [](ReportDefinition& d) { d.blnUseCurrentDate = false; d.StartDate = "2024-01-02"; d.EndDate = "2024-02-03 00:00:00"; },
         6, "<msgDataReportReportDateStart>2024-01-02<msgDataReportReportDateEnd>2024-02-03"},
        {"a missing stored day reads as today", [](ReportDefinition& d) { d.blnUseCurrentDate = false; d.EndDate = "2024-02-03"; },
         6, "<msgDataReportReportDateStart>2024-03-05<msgDataReportReportDateEnd>2024-02-03"},
        {"type 7 has its own word", [](ReportDefinition& d) { d.ReportType = 7; }, 2,
         "<msgDataReportReportType><msgPicPLUTranReport>"},
        {"an unknown type has no word", [](ReportDefinition& d) { d.ReportType = 12; }, 2, "<msgDataReportReportType>"},
    };
    for (const Case& c : cases) {
        ReportDefinition d = dailyPluReport();
        c.change(d);
        const QList<PanelLine> lines = ReportPanelLines::ReportView(d.ReportName, d, keyText, kToday, isoDate);
        ASSERT_GT(lines.size(), c.line) << c.name;
        EXPECT_EQ(lines.at(c.line).text(), c.text) << c.name;
    }
}

TEST(ReportPanelLinesTest, TheGroupingAndSortFieldsShowByTheirCaptions)
{
    ReportDefinition d = dailyPluReport();
    d.GroupBy = "SC_No,PLU_MG";
    d.SortBy = "DTActPrice";
    // With this function the field names are replaced by captions and joined with a comma and a
    // blank; without it the stored text SC_No,PLU_MG shows as it stands. The captions depend on
    // the report type, here with the prefix PLUTOTAL.
    const auto caption = [](int type, const QString& field) {
        return QStringLiteral("[%1 %2]").arg(ReportDraft::FieldCaptionPrefixOf(type), field);
    };
    const QList<PanelLine> lines = ReportPanelLines::ReportView(d.ReportName, d, keyText, kToday, isoDate, caption);
    ASSERT_GT(lines.size(), 4);
    EXPECT_EQ(lines.at(3).text(), "<msgDataReportReportGroupby>[PLUTOTAL SC_No], [PLUTOTAL PLU_MG]");
    EXPECT_EQ(lines.at(4).text(),
              "<msgDataReportReportOrder><msgDataReportReportOrderAsc><msgDataReportReportBaseon>[PLUTOTAL DTActPrice]");
}

TEST(ReportPanelLinesTest, ClerkLogAndPluDataShowNoDaysAndAMissingRowOnlyTheTitle)
{
    for (int type : {ClerkLog, PluData}) {
        ReportDefinition d = dailyPluReport();
        d.ReportType = type;
        const QList<PanelLine> lines = ReportPanelLines::ReportView(d.ReportName, d, keyText, kToday, isoDate);
        // Six rows reach from the title to the columns; the seventh, with the days, is left out
        // for these types.
        EXPECT_EQ(lines.size(), 6) << type;
        EXPECT_FALSE(texts(lines).join('|').contains("DateStart")) << type;
    }
    // nullopt stands for a report that has no stored row; the title and the empty row below it
    // remain.
    EXPECT_EQ(texts(ReportPanelLines::ReportView("Gone", std::nullopt, keyText, kToday, isoDate)),
              (QStringList{"  Gone", ""}));
}

} // namespace
