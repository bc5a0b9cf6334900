#pragma once
// Window tests of the label designer: a root of its own made by the suite
// (field lists, texts, scale models and fonts), the designer's services
// started on it, message boxes recorded instead of shown, window places in
// a test store, and helpers that press, move and release the mouse on a
// widget as the user's pointer would.
#include "common/MessageBoxes.h"
#include "labels/app/FileDialogs.h"
#include "labels/app/frmMain.h"
#include "labels/model/DesignerServices.h"
#include "tests/support/ShownBoxes.h"
#include "tests/support/TempRoot.h"

#include <QPointF>
#include <QStringList>
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <ostream>

namespace zd::tagcraft::test {

// Answers the file dialogs from a queue; an empty queue cancels.
class QueuedDialogs : public FileDialogs {
public:
    std::deque<QString> answers;
    QStringList titles;

    QString open(QWidget*, const QString& title, const QString&) override { return next(title); }
    QString save(QWidget*, const QString& title, const QString&, const QString&) override { return next(title); }

private:
    QString next(const QString& title)
    {
        titles << title;
        if (answers.empty())
            return QString();
        QString a = answers.front();
        answers.pop_front();
        return a;
    }
};

class DesignerWindowTest : public ::testing::Test {
protected:
    DesignerWindowTest();
    ~DesignerWindowTest() override;
    void SetUp() override;
    void TearDown() override;

    // The main window, shown at 1024 x 768, its file dialogs answered from dialogs.
    frmMain& main();
    // A new document without the model question, active.
    frmDocument& newDocument();

    // Boxes recorded since the test began: "title: text" lines.
    static std::string shown();
    // The slot of a field of the shipped field list by its name.
    int slot(const char* name) const;

    static void press(QWidget* w, const QPointF& at, Qt::MouseButton button = Qt::LeftButton);
    static void moveTo(QWidget* w, const QPointF& at, Qt::MouseButtons buttons = Qt::LeftButton);
    static void release(QWidget* w, const QPointF& at, Qt::MouseButton button = Qt::LeftButton);
    static void doubleClick(QWidget* w, const QPointF& at);
    // Lets queued work of the windows run (the grid's changes go through it).
    static void settle();

    zd::test::TempRoot root;
    std::unique_ptr<DesignerServices> services;
    std::unique_ptr<frmMain> window;
    QueuedDialogs* dialogs = nullptr;
};

} // namespace zd::tagcraft::test
