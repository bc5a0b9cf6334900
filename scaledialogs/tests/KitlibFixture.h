#pragma once
// A fresh root per test with the fake reachability test in its bin folder,
// a connection of the test's own to the main database for seeding and
// checking rows, and message boxes in log-only mode.
#include "scaledialogs/KitSession.h"
#include "tests/support/ShownBoxes.h"
#include "tests/support/TempRoot.h"

#include "platform/db.h"

#include <QPoint>
#include <QString>
#include <QVariantList>
#include <gtest/gtest.h>

#include <memory>
#include <vector>
#include <ostream>

class QWidget;

namespace zd::kitlib::test {

class KitlibTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs a statement on the test's own connection; fails the test on error.
    void exec(const QString& sql, const QVariantList& params = {});
    // The first column of the first row, or an invalid value.
    QVariant scalar(const QString& sql, const QVariantList& params = {});
    int count(const QString& table, const QString& where = QString(), const QVariantList& params = {});

    // One store "Main Store", sections 1 "Deli" and 2 "Bakery", departments
    // 10 "Meat" and 20 "Bread", Deli serving 10; scales:
    //   "1" 192.168.1.11 in Deli, used; "2" 192.168.1.12 in Deli, used;
    //   "3" 192.168.1.13 in Bakery, used; "4" 192.168.1.14 in Bakery, not used.
    void seedShop();
    void addScale(const QString& no, const QString& ip, int sect, bool used, int model = 1,
                  const QString& dest = QString());

    // The departments linked to the section, in number order.
    std::vector<int> deptLinks(int sect);

    // Lines of today's library log.
    QStringList logLines() const;
    // Lines of the fake probe's log: working folder and arguments.
    QStringList probeRuns() const;

    zd::kitlib::KitSession& session();

    // A double-click as a user makes it: press, release, double-click, release.
    static void doubleClick(QWidget* widget, const QPoint& pos);

    std::unique_ptr<zd::test::TempRoot> m_root;
    zd::db::Database m_db;
    std::unique_ptr<zd::kitlib::KitSession> m_session;
    QString m_probeLog;
};

} // namespace zd::kitlib::test
