// Sending and receiving label data end to end: the main window's commands,
// the shared scale picker with the dialog library's stand-in reachability
// test, the real driver KVZ in the root's program folder and simulated
// scales on 127.0.0.N.
#include "ScaleSimulator.h"
#include "controls/Glosspush.h"
#include "labels/app/PopupMsg.h"
#include "labels/app/frmExchangeProgress.h"
#include "labels/app/frmDocument.h"
#include "labels/model/DesignerCommands.h"
#include "labels/model/FieldTypes.h"
#include "labels/model/FormatData.h"
#include "labels/model/LabelExchange.h"
#include "labels/model/TextData.h"
#include "labels/tests/app/DesignerWindowFixture.h"
#include "platform/db.h"
#include "platform/paths.h"
#include "scaledialogs/tests/PickerDriver.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <functional>

using namespace zd;
using namespace zd::tagcraft;
using namespace zd::tagcraft::test;

namespace {

QString Ip(int n)
{
    return QString::fromStdString(scalesim::ScaleSimulator::address(n));
}

// Answers the picker; checks the scales of these addresses first.
class PickerDriver : public kitlib::test::PickerDriver {
public:
    QStringList pick;

    PickerDriver()
    {
        adjust = [this](kitlib::frmScaleSelect& form) {
            QTreeWidget* list = form.lvwScale();
            for (int i = 0; i < list->topLevelItemCount(); ++i) {
                if (pick.contains(list->topLevelItem(i)->text(1)))
                    list->topLevelItem(i)->setCheckState(0, Qt::Checked);
            }
        };
    }
};

class ExchangeTest : public DesignerWindowTest {
protected:
    void SetUp() override
    {
        DesignerWindowTest::SetUp();
        ASSERT_TRUE(root.installProgram(QStringLiteral("KVZ")));
        const QString probe = paths::join(root.binDir(), QStringLiteral("Echoprobe"));
        QFile::remove(probe);
        ASSERT_TRUE(QFile::copy(QStringLiteral(TAGCRAFT_FAKE_PROBE), probe));
        ASSERT_TRUE(db.open(root.mainDb()));
        exec(QStringLiteral("INSERT INTO SCALE_SECT (SECT_No, SECT_Name, SECT_Desc) VALUES (1, 'Deli', '')"));
    }
    void TearDown() override
    {
        sim.stopAll();
        db.close();
        qunsetenv("KVZ_TIMEOUT_SCALE_PERCENT");
        DesignerWindowTest::TearDown();
    }

    void exec(const QString& sql, const QVariantList& params = {})
    {
        ASSERT_TRUE(db.exec(sql, params)) << db.lastError().toStdString();
    }
    // Scale 127.0.0.n in SCALE, in use, of the model id.
    void addScale(int n, int modelId = 1)
    {
        exec(QStringLiteral("INSERT INTO SCALE (SC_No, SECT_No, SC_IP, SC_Used, SC_Dest, SC_MODEL_ID, SC_PDM_Layout) "
                            "VALUES (?, 1, ?, 1, ?, ?, 0)"),
             {QString::number(n), Ip(n), QStringLiteral("Scale %1").arg(n), modelId});
    }
    void startScales(const std::vector<int>& scales)
    {
        std::string error;
        ASSERT_TRUE(sim.start(scales, &error)) << error;
    }
    // Two scales in SCALE; the second reads every frame and never answers.
    void healthyAndSilent(int good, int silent)
    {
        // The silent scale fails in well under a second. Only here: a busy
        // machine can keep a healthy scale's answer from the driver longer
        // than that.
        qputenv("KVZ_TIMEOUT_SCALE_PERCENT", "2");
        addScale(good);
        addScale(silent);
        startScales({good, silent});
        scalesim::Misbehaviour quiet;
        quiet.answerNothing = true;
        sim.setMisbehaviour(silent, quiet);
    }
    // Puts a shell script with that body in place of the driver.
    void replaceDriver(const char* body)
    {
        const QString driver = paths::join(root.binDir(), QStringLiteral("KVZ"));
        QFile::remove(driver);
        QFile script(driver);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(QByteArray("#!/bin/sh\n") + body + "\n");
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // Sends a label through a driver that writes no outcome: no step may
    // count as done.
    void sendExpectingNoOutcome()
    {
        labelWithTexts();
        PickerDriver picker;
        main().ExecuteCommand(kSendToScale);
        // The label format did not reach the scale: the texts and shop
        // names are not sent.
        ASSERT_EQ(main().exchange().runs().size(), 1);
        const QString text = popupText();
        EXPECT_FALSE(text.contains(t("msgAllSuccessful"))) << text.toStdString();
        EXPECT_EQ(text.count(services->GetLangString("Global", "msgNoDriverResult")), 1) << text.toStdString();
        EXPECT_EQ(text.count(t("msgStepNotSent")), 2) << text.toStdString();
        EXPECT_EQ(main().popup()->titleItem()->text(), t("msgSendToScaleFailed"));
    }
    // "<address padded to 16>:<what>" and a line end, as the popup shows it.
    static QString line(int n, const QString& what) { return Ip(n).leftJustified(16, u' ') + u':' + what + u'\n'; }
    // The progress window's rows while an exchange runs: address and the
    // three step cells, joined by "|".
    QStringList progressRows() const
    {
        QStringList rows;
        if (frmExchangeProgress* progress = window->exchangeProgress()) {
            QTreeWidget* list = progress->lvwScales();
            for (int i = 0; i < list->topLevelItemCount(); ++i) {
                QStringList cells;
                for (int c = 0; c < 4; ++c)
                    cells << list->topLevelItem(i)->text(c);
                rows << cells.join(u'|');
            }
        }
        return rows;
    }
    // What the exchange leaves in the program folder besides the programs,
    // the field lists and the driver's own logs and outcome files.
    QStringList leftBehind() const
    {
        QStringList out;
        for (const QString& name : QDir(root.binDir()).entryList(QDir::Files)) {
            if (name.endsWith(QLatin1String(".DAT"), Qt::CaseInsensitive) || name.startsWith(u'~'))
                out << name;
        }
        return out;
    }
    // A document with a placed text and shop name, two lines each.
    frmDocument& labelWithTexts()
    {
        frmDocument& doc = newDocument();
        doc.document().SetFormatNo(7);
        for (const char* name : {"Frame", "Barcode", "Text 1", "Shop Name 1"})
            doc.ToolboxItemClicked(slot(name));
        const QString font = services->fonts().at(1).name;
        for (auto [name, first] : {std::pair{"Text 1", "Fresh"}, std::pair{"Shop Name 1", "Corner Shop"}}) {
            FieldRecord r = doc.document().Field(slot(name));
            r.iLineCount = 2;
            r.strText[0] = QString::fromLatin1(first);
            r.strText[1] = QStringLiteral("second line");
            r.strFont[0] = font;
            r.strFont[1] = font;
            doc.document().SetField(slot(name), r);
        }
        return doc;
    }
    static std::vector<std::string> lines(const QString& text)
    {
        std::vector<std::string> out;
        for (const QString& l : text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
            out.push_back(l.toUpper().toStdString());
        return out;
    }
    QString popupText() const { return window->popup()->isVisible() ? window->popup()->messageItem()->text() : QString(); }
    QString t(const char* key) const { return services->GetLangString("frmMain", key); }

    db::Database db;
    scalesim::ScaleSimulator sim;
};

TEST_F(ExchangeTest, ALabelGoesToTwoScalesInThreeDriverRunsAndNothingStays)
{
    const int a = 201;
    const int b = 202;
    addScale(a);
    addScale(b);
    startScales({a, b});
    frmDocument& doc = labelWithTexts();
    PickerDriver picker;
    main().ExecuteCommand(kSendToScale);
    EXPECT_EQ(picker.shown, 1);

    const QList<QStringList>& runs = main().exchange().runs();
    ASSERT_EQ(runs.size(), 3);
    const char* files[3] = {"34", "38", "3D"};
    for (int i = 0; i < 3; ++i) {
        const QString f = QString::fromLatin1(files[i]);
        EXPECT_EQ(runs[i], (QStringList{QStringLiteral("WTL"),
                                        paths::join(root.binDir(), Ip(a) + u'.' + f + QStringLiteral(".DAT")),
                                        QString::number(2000 + a),
                                        paths::join(root.binDir(), Ip(b) + u'.' + f + QStringLiteral(".DAT")),
                                        QString::number(2000 + b)}))
            << i;
    }

    QString error;
    const QString format = FormatData::EncodeFormatRecord(doc.document(), &error).value_or(QString());
    const QString texts = TextData::EncodeTextData(doc.document(), TEXT, &error).value_or(QString());
    const QString shops = TextData::EncodeTextData(doc.document(), SHOPNAME, &error).value_or(QString());
    for (int n : {a, b}) {
        EXPECT_EQ(sim.recordsHex(n, 0x34), lines(format)) << n;
        EXPECT_EQ(sim.recordsHex(n, 0x38), lines(texts)) << n;
        EXPECT_EQ(sim.recordsHex(n, 0x3D), lines(shops)) << n;
    }
    EXPECT_TRUE(leftBehind().isEmpty()) << leftBehind().join(u' ').toStdString();

    EXPECT_EQ(popupText(), (t("msgSendFormatToScale") + t("msgAllSuccessful") + "\n\n" + t("msgSendTextToScale") +
                            t("msgAllSuccessful") + "\n\n" + t("msgSendShopnameToScale") + t("msgAllSuccessful") + "\n"));
    EXPECT_EQ(main().popup()->titleItem()->text(), t("msgSendToScaleResult"));
    EXPECT_TRUE(main().popup()->layout().iconFile.contains(QLatin1String("info")));
}

// A healthy scale and a silent one: each ends with its own outcome, the
// healthy one takes all three steps, the silent one, which did not take the
// label format, is sent nothing more, and the outcome names each scale and
// step under a failure heading that stays until closed.
TEST_F(ExchangeTest, AHealthyAndASilentScaleEachEndWithTheirOwnOutcome)
{
    const int good = 203;
    const int silent = 204;
    healthyAndSilent(good, silent);
    labelWithTexts();
    PickerDriver picker;

    QStringList steps;
    QStringList rowsSeen;
    QTimer probe;
    probe.setInterval(50);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        if (frmExchangeProgress* progress = window->exchangeProgress()) {
            if (!steps.contains(progress->lblStep()->text()))
                steps << progress->lblStep()->text();
            rowsSeen << progressRows().join(u'/');
        }
    });
    probe.start();
    main().ExecuteCommand(kSendToScale);
    probe.stop();

    const QList<QStringList>& runs = main().exchange().runs();
    ASSERT_EQ(runs.size(), 3);
    EXPECT_EQ(runs[0].size(), 5);
    for (int i : {1, 2}) {
        EXPECT_EQ(runs[i].size(), 3) << i;
        EXPECT_TRUE(runs[i].join(u' ').contains(Ip(good))) << i;
    }
    EXPECT_EQ(sim.recordsHex(good, 0x34).size(), 1u);
    EXPECT_EQ(sim.recordsHex(good, 0x38).size(), 1u);
    EXPECT_EQ(sim.recordsHex(good, 0x3D).size(), 1u);
    EXPECT_TRUE(sim.recordsHex(silent, 0x38).empty());
    EXPECT_TRUE(sim.recordsHex(silent, 0x3D).empty());

    const QString notSent = t("msgStepNotSent");
    const QString noAnswer = services->GetLangString("Global", "msgTCPDriver-6");
    EXPECT_EQ(popupText(), t("msgSendFormatToScale") + u'\n' + line(good, t("msgStepDone")) + line(silent, noAnswer) +
                               u'\n' + t("msgSendTextToScale") + u'\n' + line(good, t("msgStepDone")) +
                               line(silent, notSent) + u'\n' + t("msgSendShopnameToScale") + u'\n' +
                               line(good, t("msgStepDone")) + line(silent, notSent));
    EXPECT_EQ(main().popup()->titleItem()->text(), t("msgSendToScaleFailed"));
    EXPECT_TRUE(main().popup()->layout().iconFile.contains(QLatin1String("error")));
    EXPECT_TRUE(main().popup()->layout().stays);
    EXPECT_TRUE(leftBehind().isEmpty());

    // While it ran, the progress named the step and each scale's state.
    EXPECT_TRUE(steps.contains(services->GetLangString("frmExchangeProgress", "msgSending")
                                   .arg(1)
                                   .arg(services->GetLangString("frmExchangeProgress", "msgStepFormats"))))
        << steps.join(u'/').toStdString();
    // The healthy scale shows done while the silent one still holds the step.
    EXPECT_TRUE(rowsSeen.contains(Ip(good) + u'|' + t("msgStepDone") + u'|' + t("msgStepWaiting") + u'|' +
                                  t("msgStepWaiting") + u'/' + Ip(silent) + u'|' + t("msgStepSending") + u'|' +
                                  t("msgStepWaiting") + u'|' + t("msgStepWaiting")))
        << rowsSeen.join(u'\n').toStdString();
    EXPECT_EQ(window->exchangeProgress(), nullptr);
}

// The exchange is stopped from its progress window: the scale that had the
// step keeps it, the one that had not is named as stopped, and no later step
// runs.
TEST_F(ExchangeTest, StopEndsTheExchangeAndNamesWhatEachScaleHad)
{
    const int good = 214;
    const int silent = 215;
    healthyAndSilent(good, silent);
    // The silent scale would hold its step for 30 s.
    qputenv("KVZ_TIMEOUT_SCALE_PERCENT", "100");
    labelWithTexts();
    PickerDriver picker;
    QTimer::singleShot(1500, &main(), [&] {
        ASSERT_NE(window->exchangeProgress(), nullptr);
        QTest::keyClick(window->exchangeProgress()->cmdStop(), Qt::Key_Return);
    });
    QElapsedTimer whole;
    whole.start();
    main().ExecuteCommand(kSendToScale);
    EXPECT_LT(whole.elapsed(), 15000);

    EXPECT_EQ(main().exchange().runs().size(), 1);
    EXPECT_EQ(sim.recordsHex(good, 0x34).size(), 1u);
    EXPECT_TRUE(sim.recordsHex(good, 0x38).empty());
    const QString stopped = t("msgStepStopped");
    EXPECT_EQ(popupText(), t("msgSendFormatToScale") + u'\n' + line(good, t("msgStepDone")) + line(silent, stopped) +
                               u'\n' + t("msgSendTextToScale") + u'\n' + line(good, stopped) + line(silent, stopped) +
                               u'\n' + t("msgSendShopnameToScale") + u'\n' + line(good, stopped) +
                               line(silent, stopped));
    EXPECT_EQ(main().popup()->titleItem()->text(), t("msgSendToScaleFailed"));
    EXPECT_TRUE(leftBehind().isEmpty());
    EXPECT_TRUE(main().action(kSendToScale)->isEnabled());
}

// A stop names what the stop kept from each scale: a scale that had already
// failed the label format would never have been sent its texts or shop
// names, whatever the stop, and the outcome says so.
TEST_F(ExchangeTest, AfterAStopAScaleThatFailedEarlierIsNamedAsNotSent)
{
    const int good = 216;
    const int refused = 217; // in SCALE, but nothing listens there
    const int silent = 218;
    addScale(refused);
    healthyAndSilent(good, silent);
    // The silent scale would hold its step for 30 s.
    qputenv("KVZ_TIMEOUT_SCALE_PERCENT", "100");
    labelWithTexts();
    PickerDriver picker;
    const QString noConnection = services->GetLangString("Global", "msgTCPDriver-5");
    // Stop once the healthy scale has its label format and the refused one
    // has failed it, while the silent one still holds the step.
    bool stopped = false;
    QTimer probe;
    probe.setInterval(50);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const QStringList rows = progressRows();
        if (stopped || rows.size() != 3 || rows[0] != Ip(good) + u'|' + t("msgStepDone") + QStringLiteral("|") +
                                                           t("msgStepWaiting") + u'|' + t("msgStepWaiting"))
            return;
        if (!rows[1].startsWith(Ip(refused) + u'|' + noConnection + u'|'))
            return;
        stopped = true;
        QTest::keyClick(window->exchangeProgress()->cmdStop(), Qt::Key_Return);
    });
    probe.start();
    QElapsedTimer whole;
    whole.start();
    main().ExecuteCommand(kSendToScale);
    probe.stop();
    EXPECT_LT(whole.elapsed(), 25000);

    ASSERT_TRUE(stopped);
    EXPECT_EQ(main().exchange().runs().size(), 1);
    const QString stop = t("msgStepStopped");
    const QString notSent = t("msgStepNotSent");
    EXPECT_EQ(popupText(), t("msgSendFormatToScale") + u'\n' + line(good, t("msgStepDone")) +
                               line(refused, noConnection) + line(silent, stop) + u'\n' + t("msgSendTextToScale") +
                               u'\n' + line(good, stop) + line(refused, notSent) + line(silent, stop) + u'\n' +
                               t("msgSendShopnameToScale") + u'\n' + line(good, stop) + line(refused, notSent) +
                               line(silent, stop));
    EXPECT_EQ(main().popup()->titleItem()->text(), t("msgSendToScaleFailed"));
    EXPECT_TRUE(leftBehind().isEmpty());
}

TEST_F(ExchangeTest, ReceivedFormatsBecomeDocumentsOnTheScalesModel)
{
    const int n = 205;
    addScale(n, 6); // RZ7700
    startScales({n});
    // Two label formats and the texts of the scale.
    std::vector<std::string> formats;
    for (int formatNo : {3, 4}) {
        LabelDocument d(services->context());
        d.SetScaleModelIndex(services->models().GetModelIndexById(6));
        d.SetFormatNo(formatNo);
        d.ToggleField(slot("Logo"));
        d.ToggleField(slot("Text 1"));
        QString error;
        formats.push_back(FormatData::EncodeFormatRecord(d, &error).value_or(QString()).toStdString());
    }
    frmDocument& source = labelWithTexts();
    QString error;
    ASSERT_TRUE(sim.preloadHex(n, 0x34, formats));
    ASSERT_TRUE(sim.preloadHex(n, 0x38, lines(TextData::EncodeTextData(source.document(), TEXT, &error).value_or(""))));
    ASSERT_TRUE(
        sim.preloadHex(n, 0x3D, lines(TextData::EncodeTextData(source.document(), SHOPNAME, &error).value_or(""))));
    const int before = main().documentCounter();

    PickerDriver picker;
    picker.pick = {Ip(n)};
    main().ExecuteCommand(kSendReceive);
    const QList<QStringList>& runs = main().exchange().runs();
    ASSERT_EQ(runs.size(), 3);
    const QString port = QString::number(2000 + n);
    EXPECT_EQ(runs[0], (QStringList{"RDF", "34", Ip(n), port}));
    EXPECT_EQ(runs[1], (QStringList{"RDF", "38", Ip(n), port}));
    EXPECT_EQ(runs[2], (QStringList{"RDF", "3D", Ip(n), port}));

    const QList<frmDocument*> docs = main().documents();
    ASSERT_EQ(docs.size(), 3);
    for (int i = 0; i < 2; ++i) {
        const LabelDocument& d = docs[i + 1]->document();
        EXPECT_EQ(docs[i + 1]->title(), QStringLiteral("Tagcraft %1").arg(before + 1 + i));
        EXPECT_EQ(d.FormatNo(), 3 + i);
        EXPECT_EQ(d.ScaleModelIndex(), services->models().GetModelIndexById(6));
        EXPECT_TRUE(d.Field(slot("Logo")).bUsed);
        EXPECT_EQ(d.Field(slot("Text 1")).strText[0], QStringLiteral("Fresh"));
        EXPECT_EQ(d.Field(slot("Shop Name 1")).strText[0], QStringLiteral("Corner Shop"));
        EXPECT_TRUE(d.IsModified());
    }
    EXPECT_FALSE(main().popup()->isVisible());
    EXPECT_TRUE(leftBehind().isEmpty()) << leftBehind().join(u' ').toStdString();
}

TEST_F(ExchangeTest, AFailedTextStepImportsTheFormatsWithoutTextsAndSaysSo)
{
    const int n = 206;
    addScale(n);
    startScales({n});
    LabelDocument d(services->context());
    d.ToggleField(slot("Logo"));
    QString error;
    ASSERT_TRUE(sim.preloadHex(n, 0x34, {FormatData::EncodeFormatRecord(d, &error).value_or("").toStdString()}));
    // After the format step's two frames the scale answers "again" until
    // the driver gives up on the text step; the shop names then come.
    scalesim::Misbehaviour m;
    m.faultAfterFrames = 2;
    m.faultFrames = 6;
    m.answerAgain = 6;
    sim.setMisbehaviour(n, m);

    PickerDriver picker;
    picker.pick = {Ip(n)};
    main().ExecuteCommand(kSendReceive);
    ASSERT_EQ(main().exchange().runs().size(), 3);
    ASSERT_EQ(main().documents().size(), 1);
    EXPECT_TRUE(main().documents().front()->document().Field(slot("Logo")).bUsed);
    EXPECT_EQ(main().documents().front()->document().Field(slot("Text 1")).iLineCount, 0);
    ASSERT_TRUE(main().popup()->isVisible());
    EXPECT_EQ(main().popup()->titleItem()->text(), t("msgRecvFromScaleFailed"));
    EXPECT_TRUE(main().popup()->layout().stays);
    EXPECT_EQ(popupText(), t("msgRecvFormatFromScale") + t("msgAllSuccessful") + u'\n' + u'\n' +
                               t("msgRecvTextFromScale") + u'\n' +
                               line(n, services->GetLangString("Global", "msgTCPDriver-8")) + u'\n' +
                               t("msgRecvShopnameFromScale") + t("msgAllSuccessful") + u'\n');
    EXPECT_TRUE(leftBehind().isEmpty()) << leftBehind().join(u' ').toStdString();
}

TEST_F(ExchangeTest, WithoutLabelFormatsNothingIsImportedAndThePopupSaysWhy)
{
    const int n = 207; // nothing listens there
    addScale(n);
    PickerDriver picker;
    picker.pick = {Ip(n)};
    main().ExecuteCommand(kSendReceive);
    // Without label formats there is nothing to put texts in.
    ASSERT_EQ(main().exchange().runs().size(), 1);
    EXPECT_TRUE(main().documents().isEmpty());
    ASSERT_TRUE(main().popup()->isVisible());
    EXPECT_EQ(main().popup()->titleItem()->text(), t("msgRecvFromScaleFailed"));
    EXPECT_TRUE(main().popup()->layout().iconFile.contains(QLatin1String("error")));
    EXPECT_TRUE(popupText().startsWith(t("msgRecvFormatFromScale") + "\n" + Ip(n))) << popupText().toStdString();
    EXPECT_TRUE(leftBehind().isEmpty()) << leftBehind().join(u' ').toStdString();
}

TEST_F(ExchangeTest, CancellingThePickerStartsNothing)
{
    addScale(208);
    labelWithTexts();
    PickerDriver picker;
    picker.cancel = true;
    main().ExecuteCommand(kSendToScale);
    main().ExecuteCommand(kSendReceive);
    EXPECT_EQ(picker.shown, 2);
    EXPECT_TRUE(main().exchange().runs().isEmpty());
    EXPECT_FALSE(main().popup()->isVisible());
    EXPECT_TRUE(MessageBoxes::history().isEmpty());
    EXPECT_TRUE(leftBehind().isEmpty());
}

TEST_F(ExchangeTest, AHungDriverIsEndedTheWindowStaysResponsiveAndASecondExchangeIsRefused)
{
    const int n = 209;
    addScale(n);
    // A driver that never ends.
    replaceDriver("exec sleep 600");
    main().exchange().setTimeoutMs(1500);
    labelWithTexts();

    bool responsive = false;
    bool sendDisabled = false;
    int pickersDuringTheWait = -1;
    PickerDriver picker;
    picker.pick = {Ip(n)};
    QTimer::singleShot(800, &main(), [&] {
        responsive = main().exchange().isRunning();
        sendDisabled = !main().action(kSendToScale)->isEnabled() && !main().action(kSendReceive)->isEnabled();
        const int before = picker.shown;
        main().ExecuteCommand(kSendReceive);
        pickersDuringTheWait = picker.shown - before;
    });
    main().ExecuteCommand(kSendToScale);
    EXPECT_TRUE(responsive);
    EXPECT_TRUE(sendDisabled);
    EXPECT_EQ(pickersDuringTheWait, 0);
    EXPECT_EQ(main().exchange().runs().size(), 1) << "the later steps do not run";
    ASSERT_TRUE(main().popup()->isVisible());
    EXPECT_EQ(main().popup()->titleItem()->text(), t("msgSendToScaleFailed"));
    EXPECT_TRUE(popupText().startsWith(t("msgSendFormatToScale") + u'\n' + line(n, t("msgUnknownError"))))
        << popupText().toStdString();
    EXPECT_TRUE(leftBehind().isEmpty()) << leftBehind().join(u' ').toStdString();
    EXPECT_TRUE(main().action(kSendToScale)->isEnabled());
}

TEST_F(ExchangeTest, AnAddressThatIsNoIPv4AddressStartsNothing)
{
    frmDocument& doc = labelWithTexts();
    LabelExchange exchange(*services);
    const LabelExchange::Outcome outcome =
        exchange.SendToScale(doc.document(), {QStringLiteral("127.0.0.211"), QStringLiteral("127.0.0.1 -x")});
    EXPECT_EQ(outcome.kind, LabelExchange::Outcome::Kind::Nothing);
    EXPECT_TRUE(exchange.runs().isEmpty());
    EXPECT_EQ(services->reporter().lastSource(), QStringLiteral("SendToScale"));
    EXPECT_TRUE(leftBehind().isEmpty());
    // Leading zeros are dropped as the driver drops them, never read as octal.
    exchange.ReceiveFromScale(QStringLiteral("127.0.0.0211"), {});
    ASSERT_EQ(exchange.runs().size(), 1);
    EXPECT_EQ(exchange.runs().front(), (QStringList{"RDF", "34", "127.0.0.211", "2211"}));
}

TEST_F(ExchangeTest, ADriverThatLeavesNoResultIsNoSuccess)
{
    const int n = 212;
    addScale(n);
    replaceDriver("exit 0");
    sendExpectingNoOutcome();
    EXPECT_TRUE(leftBehind().isEmpty());
}

// The outcome of an earlier run, still on disk, never passes for the outcome
// of a driver that wrote none.
TEST_F(ExchangeTest, AnEarlierRunsResultIsNoSuccessOfThisOne)
{
    const int n = 213;
    addScale(n);
    replaceDriver("exit 0");
    QFile stale(paths::join(root.binDir(), QStringLiteral("result")));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write("127.0.0.213:34:0\r\n");
    stale.close();
    sendExpectingNoOutcome();
}

TEST_F(ExchangeTest, ADriverThatCannotStartIsReportedAndLeavesNothing)
{
    const int n = 210;
    addScale(n);
    QFile::remove(paths::join(root.binDir(), QStringLiteral("KVZ")));
    labelWithTexts();
    PickerDriver picker;
    main().ExecuteCommand(kSendToScale);
    ASSERT_EQ(MessageBoxes::history().size(), 1);
    EXPECT_EQ(MessageBoxes::history().front().text, t("msgCreateDriverError"));
    EXPECT_TRUE(leftBehind().isEmpty()) << leftBehind().join(u' ').toStdString();
}

} // namespace
