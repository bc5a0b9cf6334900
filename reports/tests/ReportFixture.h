// A test root of its own with the report program started on it, and helpers
// to read and fill the table Report.
#pragma once

#include "common/MessageBoxes.h"
#include "platform/db.h"
#include "platform/inifile.h"
#include "reports/ReportProgram.h"
#include "tests/support/QtApp.h"
#include "tests/support/ShownBoxes.h"
#include "tests/support/TempRoot.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

namespace zd::report::test {

class ReportFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        zd::test::ensureApp();
        ASSERT_TRUE(m_root.ok());
        MessageBoxes::setMode(MessageBoxes::Mode::LogOnly);
        MessageBoxes::setPresetAnswer(QMessageBox::NoButton);
        MessageBoxes::clearHistory();
    }

    void TearDown() override { MessageBoxes::setPresetAnswer(QMessageBox::NoButton); }

    // The program started on the root: settings, databases, field lists.
    ReportProgram& start()
    {
        m_program = std::make_unique<ReportProgram>();
        EXPECT_TRUE(m_program->InitApplication());
        return *m_program;
    }

    db::Database& mainDb() { return m_program->mainDb; }

    void setIni(const QString& section, const QString& key, const QString& value)
    {
        ASSERT_TRUE(ini::writeString(m_root.mainIni(), section, key, value));
    }

    void exec(const QString& sql, const QVariantList& params = {})
    {
        ASSERT_TRUE(mainDb().exec(sql, params)) << mainDb().lastError().toStdString() << " in " << sql.toStdString();
    }

    // A report row of the group (a marker row when the name is empty).
    void addRow(const QString& group, const QString& name, int type = 0)
    {
        exec(QStringLiteral("INSERT INTO Report (ReportType, ReportDir, ReportName, SelectedFields, "
                            "SelectedFieldsAlias, SortBy, SortOrder, blnUseCurrentDate) "
                            "VALUES (?, ?, ?, 'PLU_No', 'PLU', 'None', 'Asc', 1)"),
             {type, group, name});
    }

    // "group|name" of every row in stored order.
    QStringList rows()
    {
        QStringList out;
        const auto rs = mainDb().query(QStringLiteral("SELECT ReportDir, ReportName FROM Report ORDER BY rowid"));
        EXPECT_TRUE(rs.has_value());
        for (const QVariantList& row : rs ? rs->rows() : std::vector<QVariantList>())
            out << row.value(0).toString() + u'|' + row.value(1).toString();
        return out;
    }

    QString lastMessage() const
    {
        const auto shown = MessageBoxes::history();
        return shown.isEmpty() ? QString() : zd::test::ShownBoxLine(shown.last());
    }

    zd::test::TempRoot m_root;
    std::unique_ptr<ReportProgram> m_program;
};

} // namespace zd::report::test
