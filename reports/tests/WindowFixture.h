// The report program's main window on a test root of its own: loaded and
// shown on the offscreen platform, with the per-user store kept apart from
// the user's own and from other test programs'.
#pragma once

#include "ReportFixture.h"

#include "reports/ReportEditing.h"
#include "reports/ReportTreeView.h"
#include "reports/frmMain.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QSettings>
#include <QTemporaryDir>

namespace zd::report::test {

// Records what the report editing was asked to do.
class RecordingEditing : public ReportEditing {
public:
    void NewReport(frmMain& w) override { calls << "new report in " + selected(w); }
    void EditReport(frmMain& w) override { calls << "edit " + selected(w); }
    void NewGroup(frmMain& w) override { calls << "new group from " + selected(w); }
    void RenameGroup(frmMain& w) override { calls << "rename " + selected(w); }
    void ShowReport(frmMain&, const QString& name, bool print) override
    {
        calls << (print ? "print " : "preview ") + name;
    }
    QStringList calls;

private:
    static QString selected(frmMain& w) { return w.selectedNode() ? w.selectedNode()->text(0) : QString(); }
};

class WindowFixture : public ReportFixture {
protected:
    void SetUp() override
    {
        // Placements are kept per user; this test program keeps its own.
        static QTemporaryDir config(QDir::tempPath() + QStringLiteral("/zd-report-XXXXXX"));
        qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
        ReportFixture::SetUp();
        clearPlacement();
    }

    void TearDown() override
    {
        m_window.reset();
        clearPlacement();
        ReportFixture::TearDown();
    }

    static void clearPlacement()
    {
        QSettings(QString::fromLatin1(ReportProgram::kTitle), QString::fromLatin1(ReportProgram::kTitle)).clear();
    }

    // The program started and its main window loaded and shown.
    frmMain& openWindow(ReportEditing* editing = nullptr)
    {
        if (!m_program)
            start();
        m_window = std::make_unique<frmMain>(*m_program, editing);
        m_window->Load();
        m_window->show();
        QApplication::processEvents();
        return *m_window;
    }

    // Closes the window as the user does and starts the program again.
    frmMain& reopenWindow(ReportEditing* editing = nullptr)
    {
        m_window->close();
        m_window.reset();
        m_program.reset();
        return openWindow(editing);
    }

    ReportTreeView& tree() { return *m_window->reportTree(); }
    QTreeWidgetItem* group(int i) { return tree().rootNode()->child(i); }
    QTreeWidgetItem* report(int g, int r) { return group(g)->child(r); }
    void select(QTreeWidgetItem* node)
    {
        tree().setCurrentItem(node);
        QApplication::processEvents();
    }

    QAction* action(int id) { return m_window->commandBars()->action(id); }
    bool enabled(int id) { return action(id) && action(id)->isEnabled(); }
    bool checked(int id) { return action(id) && action(id)->isChecked(); }

    QStringList nodeTexts(QTreeWidgetItem* node)
    {
        QStringList out;
        for (int i = 0; node && i < node->childCount(); ++i)
            out << node->child(i)->text(0);
        return out;
    }

    std::unique_ptr<frmMain> m_window;
};

} // namespace zd::report::test
