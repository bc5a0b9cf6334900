/*
 * Gives each test a fresh root with its own database, the fake probe program and known environment
 * variables, plus helpers to seed and read rows and logs. A global environment prepares the Qt
 * application and the message boxes once per test program. SetUp() opens the test's own
 * connection, while the session under test is created only when session() is first called. Tests
 * can therefore change rows or settings before the session starts.
 */
#include "KitlibFixture.h"

#include "common/MessageBoxes.h"
#include "platform/clock.h"
#include "platform/paths.h"
#include "tests/support/QtApp.h"

#include <QApplication>
#include <QFile>
#include <QMouseEvent>
#include <QTest>
#include <QStandardPaths>
#include <QTextStream>

namespace zd::kitlib::test {
namespace {

class KitlibEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        zd::test::ensureApp();
        // No box may ever wait for a click, and window positions go to a
        // test folder instead of the user's settings.
        MessageBoxes::setMode(MessageBoxes::Mode::LogOnly);
        QStandardPaths::setTestModeEnabled(true);
    }
};
// The constant exists to make the registration run during static initialization, before the tests
// start. GoogleTest takes ownership of the object, so it must not be deleted here.
const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new KitlibEnvironment);

} // namespace

void KitlibTest::SetUp()
{
    m_root = std::make_unique<zd::test::TempRoot>();
    ASSERT_TRUE(m_root->ok());
    ASSERT_TRUE(m_db.open(m_root->mainDb()));
    // The fake stands where the picker looks for the real program.
    const QString probe = paths::join(m_root->binDir(), QStringLiteral("Echoprobe"));
    // QFile::copy() does not overwrite an existing file, so an old one has to go first. The result
    // is ignored because there may be nothing to remove.
    QFile::remove(probe);
    ASSERT_TRUE(QFile::copy(QStringLiteral(KITLIB_FAKE_PROBE), probe));
    m_probeLog = m_root->file(QStringLiteral("probe-runs.txt"));
    // The fake runs as a process of its own and reads its orders from the environment it inherits.
    qputenv("KITLIB_FAKE_LOG", m_probeLog.toLocal8Bit());
    // Clears values left over from the surrounding shell, so that by default every address answers
    // at once.
    qunsetenv("KITLIB_FAKE_SILENT");
    qunsetenv("KITLIB_FAKE_DELAY_MS");
    MessageBoxes::clearHistory();
    MessageBoxes::setPresetAnswer(QMessageBox::NoButton);
}

void KitlibTest::TearDown()
{
    // The session goes first, then the test's own connection, and the root last, so neither
    // connection outlives the folder its database lies in.
    m_session.reset();
    m_db.close();
    m_root.reset();
    qunsetenv("KITLIB_FAKE_LOG");
    qunsetenv("KITLIB_FAKE_SILENT");
    qunsetenv("KITLIB_FAKE_DELAY_MS");
}

zd::kitlib::KitSession& KitlibTest::session()
{
    // Created on first use and then shared by all later calls in the test, so seeding and ini
    // changes meant to be seen at start-up must come before the first call.
    if (!m_session)
        m_session = std::make_unique<zd::kitlib::KitSession>(QStringLiteral("admin"));
    return *m_session;
}

void KitlibTest::doubleClick(QWidget* widget, const QPoint& pos)
{
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, pos);
    const QPointF local(pos);
    const QPointF global(widget->mapToGlobal(pos));
    // Built on the stack, since sendEvent() delivers at once and does not take ownership. The
    // release after it completes the sequence, so the widget is not left with a pressed button.
    QMouseEvent dbl(QEvent::MouseButtonDblClick, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &dbl);
    QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, pos);
}

void KitlibTest::exec(const QString& sql, const QVariantList& params)
{
    // A failed ASSERT returns from this helper only; the calling test is marked as failed but goes
    // on with its next statement.
    ASSERT_TRUE(m_db.exec(sql, params)) << sql.toStdString() << ": " << m_db.lastError().toStdString();
}

QVariant KitlibTest::scalar(const QString& sql, const QVariantList& params)
{
    return m_db.scalar(sql, params);
}

int KitlibTest::count(const QString& table, const QString& where, const QVariantList& params)
{
    // Table and condition are pasted into the statement as they are, so values belong in params,
    // as in count("SCALE", "SC_IP=?", {ip}).
    QString sql = QStringLiteral("select count(*) from ") + table;
    if (!where.isEmpty())
        sql += QStringLiteral(" where ") + where;
    return m_db.scalar(sql, params, -1).toInt();
}

void KitlibTest::addScale(const QString& no, const QString& ip, int sect, bool used, int model, const QString& dest)
{
    // An empty dest is replaced by a name made from the number: "3" gives "Scale 3".
    exec(QStringLiteral("insert into SCALE(SC_No,SECT_No,SC_IP,SC_Used,SC_Dest,SC_MODEL_ID,SC_PDM_Layout) "
                        "values(?,?,?,?,?,?,0)"),
         {no, sect, ip, used ? 1 : 0, dest.isEmpty() ? QStringLiteral("Scale ") + no : dest, model});
}

void KitlibTest::seedShop()
{
    // Only STORE is emptied first, so that "Main Store" is the single store. The other tables are
    // just added to, so call this once per test.
    exec(QStringLiteral("delete from STORE"));
    exec(QStringLiteral("insert into STORE(ST_No,ST_Name) values(1,'Main Store')"));
    exec(QStringLiteral("insert into SCALE_SECT(SECT_No,SECT_Name,SECT_Desc) values(1,'Deli','Cold cuts')"));
    exec(QStringLiteral("insert into SCALE_SECT(SECT_No,SECT_Name,SECT_Desc) values(2,'Bakery','Bread and cakes')"));
    exec(QStringLiteral("insert into DEPT(DP_No,DP_Name) values(10,'Meat')"));
    exec(QStringLiteral("insert into DEPT(DP_No,DP_Name) values(20,'Bread')"));
    // Bakery and department 20 stay unlinked on purpose of the data set: tests find both a linked
    // and an unlinked case.
    exec(QStringLiteral("insert into DEPT_SECT(SECT_No,DEPT_No) values(1,10)"));
    addScale(QStringLiteral("1"), QStringLiteral("192.168.1.11"), 1, true);
    addScale(QStringLiteral("2"), QStringLiteral("192.168.1.12"), 1, true);
    addScale(QStringLiteral("3"), QStringLiteral("192.168.1.13"), 2, true);
    addScale(QStringLiteral("4"), QStringLiteral("192.168.1.14"), 2, false);
}

std::vector<int> KitlibTest::deptLinks(int sect)
{
    std::vector<int> out;
    auto rs = m_db.query(QStringLiteral("select DEPT_No from DEPT_SECT where SECT_No=? order by DEPT_No"), {sect});
    // A failed query gives the same empty list as a section without departments.
    if (rs) {
        for (const QVariantList& row : rs->rows())
            out.push_back(row.value(0).toInt());
    }
    return out;
}

QStringList KitlibTest::logLines() const
{
    QFile file(DailyLog::inRootFolder(QStringLiteral("Zoltcore")).filePath(Clock::today()));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QTextStream in(&file);
    // Must be set before the first read, because QTextStream would otherwise take the file for
    // UTF-8.
    in.setEncoding(QStringConverter::Utf16LE);
    QStringList lines;
    while (!in.atEnd())
        lines << in.readLine();
    return lines;
}

QStringList KitlibTest::probeRuns() const
{
    QFile file(m_probeLog);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Each run ends its line with a newline, so splitting leaves an empty last part. Skipping it
    // makes the list length equal the number of runs.
    return QString::fromLocal8Bit(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace zd::kitlib::test
