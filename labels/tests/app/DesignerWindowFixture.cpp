/*
 * Brings up a complete designer for a test and takes it down again. SetUp starts the services on a
 * temporary root, main() builds the window on first use and newDocument() goes through main(),
 * while TearDown closes the window before the services it was built on. The mouse helpers send
 * events straight to a widget, and settle() runs queued work so that the next step sees its
 * results. The dialogs pointer is set by main(), so a test must have asked for the window before
 * it queues answers.
 */
#include "labels/tests/app/DesignerWindowFixture.h"

#include "labels/app/frmDocument.h"
#include "tests/support/QtApp.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QStandardPaths>

namespace zd::tagcraft::test {

DesignerWindowTest::DesignerWindowTest()
{
    // The fixtures' timers need the application's thread.
    zd::test::ensureApp();
}

DesignerWindowTest::~DesignerWindowTest() = default;

void DesignerWindowTest::SetUp()
{
    QStandardPaths::setTestModeEnabled(true);
    // The history and the preset answer are static and outlive a test, so each one starts by
    // clearing them.
    MessageBoxes::clearHistory();
    MessageBoxes::setPresetAnswer(QMessageBox::NoButton);
    ASSERT_TRUE(root.ok());
    services = std::make_unique<DesignerServices>(root.binDir());
    ASSERT_TRUE(services->InitApplication());
    ASSERT_TRUE(services->LoadMainWindowData());
}

void DesignerWindowTest::TearDown()
{
    // Null when the test never called main() or SetUp stopped at a failed assertion, after which
    // TearDown still runs.
    if (window) {
        // Documents left changed must not ask when the window goes.
        for (frmDocument* d : window->documents())
            d->document().SetModifiedFlag(false);
        window->close();
        window.reset();
    }
    services.reset();
    MessageBoxes::setPresetAnswer(QMessageBox::NoButton);
    settle();
}

frmMain& DesignerWindowTest::main()
{
    if (!window) {
        window = std::make_unique<frmMain>(*services);
        auto fake = std::make_unique<QueuedDialogs>();
        // Taken before the move: the window owns the dialogs from then on and fake is empty.
        dialogs = fake.get();
        window->setFileDialogs(std::move(fake));
        window->setGeometry(0, 0, 1024, 768);
        window->show();
        settle();
    }
    return *window;
}

frmDocument& DesignerWindowTest::newDocument()
{
    frmDocument* doc = main().NewDocument(false);
    settle();
    return *doc;
}

std::string DesignerWindowTest::shown()
{
    return zd::test::ShownBoxes();
}

int DesignerWindowTest::slot(const char* name) const
{
    return services->fieldList().slotByName(QString::fromUtf8(name));
}

namespace {
void sendMouse(QWidget* w, QEvent::Type type, const QPointF& at, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent e(type, at, w->mapToGlobal(at), button, buttons, Qt::NoModifier);
    // Delivered at once and without looking for the widget under the pointer.
    QApplication::sendEvent(w, &e);
}
} // namespace

void DesignerWindowTest::press(QWidget* w, const QPointF& at, Qt::MouseButton button)
{
    sendMouse(w, QEvent::MouseButtonPress, at, button, button);
}

void DesignerWindowTest::moveTo(QWidget* w, const QPointF& at, Qt::MouseButtons buttons)
{
    sendMouse(w, QEvent::MouseMove, at, Qt::NoButton, buttons);
}

void DesignerWindowTest::release(QWidget* w, const QPointF& at, Qt::MouseButton button)
{
    // The last argument is the buttons still held after the event, so none here.
    sendMouse(w, QEvent::MouseButtonRelease, at, button, Qt::NoButton);
}

void DesignerWindowTest::doubleClick(QWidget* w, const QPointF& at)
{
    press(w, at);
    release(w, at);
    sendMouse(w, QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton);
    release(w, at);
}

void DesignerWindowTest::settle()
{
    // Twice: what a deleted window queues when it goes runs too.
    for (int round = 0; round < 2; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        // Editors and windows let go with deleteLater are gone before the next step.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace zd::tagcraft::test
