/*
 * Runs adding, updating and looking up rows of the SCALE table against a live session and compares
 * what is left behind: the stored row, the message-box history, the statement log and the
 * reporter's last error. One helper supplies a filled record, so a test alters only the field it
 * is about and can compare whole records afterwards. The address acts as the key: rows are found
 * by it, duplicates are refused by it, and it is expected in plain form whatever spelling was
 * passed in. Message boxes pile up in a shared history, so a test that counts them after several
 * steps clears it first.
 */
#include "KitlibFixture.h"

#include "scaledialogs/ScaleFunctions.h"

#include "common/MessageBoxes.h"

namespace zd::kitlib::test {
namespace {

// The statements quoted in the log checks spell out these values, so a change here has to be
// repeated there. Only the address is a parameter, because it alone decides whether two records
// stand for the same scale.
ScaleRecord deli(const QString& ip = QStringLiteral("192.168.1.112"))
{
    ScaleRecord r;
    r.SC_No = QStringLiteral("12");
    r.SECT_No = 3;
    r.SC_IP = ip;
    r.SC_Used = true;
    r.SC_Dest = QStringLiteral("Deli");
    r.SC_MODEL_ID = 1;
    r.SC_PDM_Layout = 2;
    return r;
}

// Compares the end of each line only, so the varying prefix up to the closing bracket does not
// matter. The bracket and both blanks are part of the match: the text must begin right after them
// and run to the end of the line, so a statement with something extra on either side is not found.
bool logHas(const QStringList& lines, const QString& text)
{
    for (const QString& line : lines) {
        if (line.endsWith(QStringLiteral("]  ") + text))
            return true;
    }
    return false;
}

using ScaleFunctionsTest = KitlibTest;

TEST_F(ScaleFunctionsTest, AddNewScaleInsertsTheRowAndLogsTheStatementWithItsValues)
{
    ASSERT_TRUE(AddNewScale(session(), deli()));
    EXPECT_EQ(GetScaleByIP(session(), QStringLiteral("192.168.1.112")), deli());
    // The logged statement has its values filled in: texts stand in quotes, numbers are bare, and
    // the true flag appears as 1.
    EXPECT_TRUE(logHas(logLines(),
                       QStringLiteral("QueryZoltDB insert into scale(SC_No,SECT_No,SC_IP,SC_Used,SC_Dest,SC_MODEL_ID,"
                                      "SC_PDM_Layout) values('12',3,'192.168.1.112',1,'Deli',1,2)")));
    EXPECT_TRUE(MessageBoxes::history().isEmpty());
}

TEST_F(ScaleFunctionsTest, AddingAnAddressTwiceIsRefusedAndInsertsNothing)
{
    ASSERT_TRUE(AddNewScale(session(), deli()));
    // Differs from the first record in its number only, so the refusal can come from nothing but
    // the address. Finding number 12 afterwards shows that the first row was not overwritten with
    // 99.
    ScaleRecord other = deli();
    other.SC_No = QStringLiteral("99");
    EXPECT_FALSE(AddNewScale(session(), other));
    EXPECT_EQ(count(QStringLiteral("SCALE")), 1);
    EXPECT_EQ(scalar(QStringLiteral("select SC_No from SCALE")).toString(), QStringLiteral("12"));
    // Stops the test if the history is empty, because last() must not be called on an empty list.
    ASSERT_EQ(MessageBoxes::history().size(), 1);
    const MessageBoxes::Shown shown = MessageBoxes::history().last();
    EXPECT_EQ(shown.text, QStringLiteral("A scale with this IP address already exists."));
}

TEST_F(ScaleFunctionsTest, AnAddressWithLeadingZerosIsStoredPlainAndCountsAsTheSameScale)
{
    ASSERT_TRUE(AddNewScale(session(), deli(QStringLiteral("192.168.001.112"))));
    EXPECT_EQ(scalar(QStringLiteral("select SC_IP from SCALE")).toString(), QStringLiteral("192.168.1.112"));
    EXPECT_FALSE(AddNewScale(session(), deli(QStringLiteral("192.168.1.112"))));
    EXPECT_EQ(count(QStringLiteral("SCALE")), 1);
}

TEST_F(ScaleFunctionsTest, AnAddressThatIsNoIPv4AddressIsRefused)
{
    // A part above 255, a name, a good address with more text behind it, and the empty text. The
    // third must be refused as a whole, not cut down to the valid address at its start.
    for (const char* typed : {"192.168.1.300", "scale12", "192.168.1.5 && reboot", ""}) {
        // Cleared on each pass, so that a size of 1 below means one message for this input and not
        // a sum over the earlier ones.
        MessageBoxes::clearHistory();
        EXPECT_FALSE(AddNewScale(session(), deli(QString::fromLatin1(typed)))) << typed;
        ASSERT_EQ(MessageBoxes::history().size(), 1) << typed;
        // Compares the first 17 characters only, which leaves the rest of the wording free to
        // change.
        EXPECT_EQ(MessageBoxes::history().last().text.left(17), QStringLiteral("The IP address mu"));
    }
    EXPECT_EQ(count(QStringLiteral("SCALE")), 0);
}

TEST_F(ScaleFunctionsTest, QuotesInNumberAndDescriptionAreStoredUnchanged)
{
    ScaleRecord r = deli();
    r.SC_No = QStringLiteral("1'2");
    r.SC_Dest = QStringLiteral("O'Brien's counter");
    ASSERT_TRUE(AddNewScale(session(), r));
    EXPECT_EQ(GetScaleByIP(session(), r.SC_IP), r);
    // In the log each quote inside a value is doubled, as an SQL literal needs it: 1'2 becomes
    // '1''2'. The record read back above has the single quotes again, so the doubling must never
    // reach the stored data.
    EXPECT_TRUE(logHas(logLines(), QStringLiteral("QueryZoltDB insert into scale(SC_No,SECT_No,SC_IP,SC_Used,SC_Dest,"
                                                  "SC_MODEL_ID,SC_PDM_Layout) values('1''2',3,'192.168.1.112',1,"
                                                  "'O''Brien''s counter',1,2)")));
}

TEST_F(ScaleFunctionsTest, UpdateScaleWritesTheNewRecordOverTheOldAddress)
{
    ASSERT_TRUE(AddNewScale(session(), deli(QStringLiteral("192.168.1.12"))));
    const ScaleRecord oldRecord = GetScaleByIP(session(), QStringLiteral("192.168.1.12"));
    ASSERT_TRUE(UpdateScale(session(), oldRecord, deli()));
    EXPECT_TRUE(GetScaleByIP(session(), QStringLiteral("192.168.1.12")).isEmpty());
    EXPECT_EQ(GetScaleByIP(session(), QStringLiteral("192.168.1.112")), deli());
    EXPECT_TRUE(logHas(logLines(),
                       QStringLiteral("QueryZoltDB update scale set SC_No='12',SECT_No=3,SC_IP='192.168.1.112',"
                                      "SC_Used=1,SC_Dest='Deli',SC_MODEL_ID=1,SC_PDM_Layout=2 "
                                      "where SC_IP='192.168.1.12'")));
}

TEST_F(ScaleFunctionsTest, UpdateWithAnUnchangedAddressDoesNoLookUp)
{
    ASSERT_TRUE(AddNewScale(session(), deli()));
    ScaleRecord changed = deli();
    changed.SC_Dest = QStringLiteral("Cheese");
    changed.SC_Used = false;
    // Remembers the log length, so that mid() later yields only the lines written by the update.
    const int before = logLines().size();
    ASSERT_TRUE(UpdateScale(session(), deli(), changed));
    // Taken before the closing GetScaleByIP, whose own statement would otherwise be counted. With
    // the address unchanged there is no other scale to look for, so one line is expected, the
    // update itself.
    const QStringList after = logLines().mid(before);
    ASSERT_EQ(after.size(), 1) << after.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(after[0].contains(QStringLiteral("QueryZoltDB update scale")));
    EXPECT_EQ(GetScaleByIP(session(), deli().SC_IP), changed);
}

TEST_F(ScaleFunctionsTest, UpdateToAnotherScalesAddressIsRefusedAndChangesNothing)
{
    ASSERT_TRUE(AddNewScale(session(), deli(QStringLiteral("192.168.1.12"))));
    ASSERT_TRUE(AddNewScale(session(), deli(QStringLiteral("192.168.1.13"))));
    MessageBoxes::clearHistory();
    const ScaleRecord oldRecord = GetScaleByIP(session(), QStringLiteral("192.168.1.12"));
    ScaleRecord moved = oldRecord;
    moved.SC_IP = QStringLiteral("192.168.1.13");
    // A second changed field, so that an update applied in part, with the address refused but the
    // description written, would show in the comparison with the old record.
    moved.SC_Dest = QStringLiteral("Changed");
    EXPECT_FALSE(UpdateScale(session(), oldRecord, moved));
    EXPECT_EQ(GetScaleByIP(session(), QStringLiteral("192.168.1.12")), oldRecord);
    ASSERT_EQ(MessageBoxes::history().size(), 1);
    EXPECT_EQ(MessageBoxes::history().last().text, QStringLiteral("A scale with this IP address already exists."));
}

TEST_F(ScaleFunctionsTest, FailedStatementsGiveFalse)
{
    ASSERT_TRUE(AddNewScale(session(), deli()));
    // A scale deleted meanwhile is not updated: nothing matched the old address.
    ScaleRecord gone = deli(QStringLiteral("192.168.1.50"));
    EXPECT_FALSE(UpdateScale(session(), gone, gone));
    // A database that refuses the statement: the failure reaches the caller.
    exec(QStringLiteral("create trigger refuse_scale before insert on SCALE begin select raise(abort, 'refused'); end"));
    // The address .51 is free and valid, so the only thing that can stop this insert is the
    // trigger. Its raise(abort) text then has to turn up in the reporter's description.
    EXPECT_FALSE(AddNewScale(session(), deli(QStringLiteral("192.168.1.51"))));
    EXPECT_EQ(count(QStringLiteral("SCALE")), 1);
    EXPECT_EQ(session().reporter().lastSource(), QStringLiteral("AddNewScale 192.168.1.51"));
    EXPECT_TRUE(session().reporter().lastDescription().contains(QStringLiteral("refused")));
    exec(QStringLiteral("create trigger keep_scale before update on SCALE begin select raise(abort, 'kept'); end"));
    // The insert trigger from above is still in place but does not fire on updates; this failure
    // comes from the second one. The new address .60 is unused, which rules out a refusal as a
    // duplicate.
    EXPECT_FALSE(UpdateScale(session(), deli(), deli(QStringLiteral("192.168.1.60"))));
    // The source text names the new address first and the old one second.
    EXPECT_EQ(session().reporter().lastSource(), QStringLiteral("UpdateScale(192.168.1.60, 192.168.1.112)"));
    EXPECT_TRUE(session().reporter().lastDescription().contains(QStringLiteral("kept")));
    EXPECT_EQ(GetScaleByIP(session(), deli().SC_IP), deli());
}

// The edited scale's own address, typed in another spelling, is no new
// address: nothing is refused and the plain form is stored.
TEST_F(ScaleFunctionsTest, UpdateAcceptsTheScalesOwnAddressInAnySpelling)
{
    // With the row inserted by hand below, three rows exist. The cases work on them one after the
    // other and never add or remove one, hence the count of 3 in every pass.
    ASSERT_TRUE(AddNewScale(session(), deli(QStringLiteral("127.0.0.61"))));
    ASSERT_TRUE(AddNewScale(session(), deli(QStringLiteral("127.0.0.62"))));
    // A row written before addresses were stored plain.
    exec(QStringLiteral("insert into SCALE(SC_No,SECT_No,SC_IP,SC_Used) values('7',3,'127.0.0.063',1)"));
    MessageBoxes::clearHistory();
    struct Case {
        const char* what;
        const char* stored;
        const char* typed;
        bool saved;
        const char* storedAfter;
    };
    // The first two cases use the same row, so the second starts from what the first has saved.
    // The last one tries to give .61 the address of the scale at .62, spelled with a zero, and
    // must be refused although the texts differ.
    const Case cases[] = {
        {"leading zero", "127.0.0.61", "127.0.0.061", true, "127.0.0.61"},
        {"blank at the end", "127.0.0.61", "127.0.0.61 ", true, "127.0.0.61"},
        {"a stored spelling with zeros", "127.0.0.063", "127.0.0.63", true, "127.0.0.63"},
        {"another scale's address in another spelling", "127.0.0.61", "127.0.0.062", false, "127.0.0.61"},
    };
    for (const Case& c : cases) {
        ScaleRecord before = GetScaleByIP(session(), QString::fromLatin1(c.stored));
        ASSERT_FALSE(before.isEmpty()) << c.what;
        // Puts the spelling from the table back into the old record, whatever form the look-up
        // returned, so that the update is tested with an old address such as 127.0.0.063.
        before.SC_IP = QString::fromLatin1(c.stored);
        ScaleRecord edited = before;
        edited.SC_IP = QString::fromLatin1(c.typed);
        // The case's own name serves as the new description, which makes every edit recognisable.
        // In the refused case the row still holds "blank at the end" from the second case, so the
        // comparison below gives false as expected.
        edited.SC_Dest = QString::fromLatin1(c.what);
        MessageBoxes::clearHistory();
        EXPECT_EQ(UpdateScale(session(), before, edited), c.saved) << c.what;
        EXPECT_EQ(MessageBoxes::history().size(), c.saved ? 0 : 1) << c.what;
        EXPECT_EQ(count(QStringLiteral("SCALE")), 3) << c.what;
        const ScaleRecord after = GetScaleByIP(session(), QString::fromLatin1(c.storedAfter));
        EXPECT_EQ(after.SC_IP.toStdString(), c.storedAfter) << c.what;
        EXPECT_EQ(after.SC_Dest == edited.SC_Dest, c.saved) << c.what;
    }
}

TEST_F(ScaleFunctionsTest, NamesOfModelSectionAndLayout)
{
    seedShop();
    // The layout text is put together from type and sum, so this row is expected as A:48.
    exec(QStringLiteral("insert into PDM_DESC(ID,SC_Type,PDM_Sum) values(7,'A',48)"));
    // The look-ups run while the array is being filled, before the loop starts. Number 99 stands
    // for a missing row in all three tables; it gives an empty text, and no message box may appear
    // for it.
    struct Case {
        const char* what;
        QString got;
        const char* expected;
    } cases[] = {
        {"model 1", GetScaleModelName(session(), 1), "Standard"},
        {"model without row", GetScaleModelName(session(), 99), ""},
        {"section 2", GetSectionName(session(), 2), "Bakery"},
        {"section without row", GetSectionName(session(), 99), ""},
        {"layout A with 48 keys", GetPDMLayoutInfo(session(), 7), "A:48"},
        {"layout without row", GetPDMLayoutInfo(session(), 99), ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got.toStdString(), c.expected) << c.what;
    EXPECT_TRUE(MessageBoxes::history().isEmpty());
}

// Every write stores the plain form; every look-up must find it from any
// other spelling of the same address.
TEST_F(ScaleFunctionsTest, GetScaleByIPFindsTheScaleFromAnySpellingOfItsAddress)
{
    ASSERT_TRUE(AddNewScale(session(), deli(QStringLiteral("127.0.0.84"))));
    for (const char* typed : {"127.0.0.084", "127.000.000.84", " 127.0.0.84 "})
        EXPECT_EQ(GetScaleByIP(session(), QString::fromLatin1(typed)), deli(QStringLiteral("127.0.0.84"))) << typed;
    // The neighbouring address has no row and must give the empty record: accepting other
    // spellings must not make the match itself any looser.
    EXPECT_EQ(GetScaleByIP(session(), QStringLiteral("127.0.0.85")), ScaleRecord());
}

TEST_F(ScaleFunctionsTest, GetScaleByIPOfAnUnknownAddressGivesTheEmptyRecord)
{
    seedShop();
    EXPECT_EQ(GetScaleByIP(session(), QStringLiteral("10.1.1.1")), ScaleRecord());
    // This scale is not in use, yet the look-up returns it; the flag is handed back to the caller
    // and does not filter.
    const ScaleRecord r = GetScaleByIP(session(), QStringLiteral("192.168.1.14"));
    EXPECT_EQ(r.SC_No, QStringLiteral("4"));
    EXPECT_EQ(r.SECT_No, 2);
    EXPECT_FALSE(r.SC_Used);
}

} // namespace
} // namespace zd::kitlib::test
