// A test root for the set-up tool: a fresh root made by the suite (layout
// rows, delimiters, descriptor, language texts and "ConvertFMT.ini"), the
// tool's session on it, a converter that records its calls, and helpers to
// read what the tool wrote.
#pragma once

#include "common/MessageBoxes.h"
#include "conversion/recaster/HostFileImport.h"
#include "conversion/recaster/LayoutEditor.h"
#include "conversion/recaster/RecasterSession.h"
#include "platform/db.h"
#include "platform/inifile.h"
#include "tests/support/QtApp.h"
#include "tests/support/ShownBoxes.h"
#include "tests/support/TempRoot.h"

#include <QFile>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace recastertest {

// Stands in for the conversion library: keeps the arguments of every call
// and gives the result it is told to.
struct RecordedCalls {
    std::vector<zd::recaster::ConvertCall> calls;
    bool result = true;
    int made = 0;   // converters made

    zd::recaster::ConverterFactory factory()
    {
        return [this] {
            ++made;
            class Recorder : public zd::recaster::HostFileConverter {
            public:
                explicit Recorder(RecordedCalls& owner) : m_owner(owner) {}
                bool ConvertTXTfile(const zd::recaster::ConvertCall& call) override
                {
                    m_owner.calls.push_back(call);
                    return m_owner.result;
                }

            private:
                RecordedCalls& m_owner;
            };
            return std::unique_ptr<zd::recaster::HostFileConverter>(std::make_unique<Recorder>(*this));
        };
    }
};

class RecasterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        zd::test::ensureAppWithLoggedBoxes();
        ASSERT_TRUE(root.ok());
        ASSERT_TRUE(db.open(root.mainDb()));
        session = std::make_unique<zd::recaster::RecasterSession>();
    }

    void TearDown() override
    {
        editor.reset();
        session.reset();
        db.close();
        zd::MessageBoxes::setPresetAnswer(QMessageBox::NoButton);
    }

    // Opens the session's databases; nothing may be reported.
    void OpenSession()
    {
        QStringList problems;
        session->open(&problems);
        ASSERT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
    }

    // The session opened and the editor loaded, as the window does it.
    void LoadEditor()
    {
        OpenSession();
        QStringList problems;
        editor = std::make_unique<zd::recaster::LayoutEditor>(*session);
        editor->load(&problems);
        ASSERT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
    }

    // What the window's fields hold for an item just opened, with another
    // field number.
    static zd::recaster::ItemInput FieldsOf(const zd::recaster::LayoutItem& c, const QString& field)
    {
        zd::recaster::ItemInput in;
        in.ItemName = c.ItemName;
        in.Desc = c.Desc;
        in.DivisionFlag = field;
        in.FixedPosValue = QString::number(c.FixedPosValue);
        in.FixedPosLen = QString::number(c.FixedPosLen);
        in.DefValue = c.DefValue;
        in.Used = c.Used;
        in.Display = c.Display;
        return in;
    }

    void Exec(const QString& sql, const QVariantList& params = {})
    {
        ASSERT_TRUE(db.exec(sql, params)) << db.lastError().toStdString() << " in " << sql.toStdString();
    }

    QVariant Scalar(const QString& sql, const QVariantList& params = {}) { return db.scalar(sql, params); }

    QString ConvertIni() const { return root.file(QStringLiteral("ConvertFMT.ini")); }

    QByteArray IniBytes() const
    {
        QFile f(ConvertIni());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    void WriteIni(const QByteArray& text)
    {
        QFile f(ConvertIni());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }

    QString Key(const char* section, const char* key) const
    {
        return zd::ini::readString(ConvertIni(), QString::fromLatin1(section), QString::fromLatin1(key),
                                   QStringLiteral("<missing>"));
    }

    // The texts of the boxes shown (recorded) since the test began.
    static QStringList Shown()
    {
        return zd::test::ShownBoxList();
    }

    // ID of the delivered layout item that feeds this PLU column.
    qint64 ItemId(const char* itemInDBName)
    {
        return Scalar(QStringLiteral("SELECT ID FROM CONVERT_FILE_FORMAT WHERE ItemInDBName = ? ORDER BY ID LIMIT 1"),
                      {QString::fromLatin1(itemInDBName)})
            .toLongLong();
    }

    zd::test::TempRoot root;
    zd::db::Database db;
    std::unique_ptr<zd::recaster::RecasterSession> session;
    std::unique_ptr<zd::recaster::LayoutEditor> editor;
};

} // namespace recastertest
