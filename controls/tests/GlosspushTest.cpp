// The button widget on the offscreen platform: what grab() shows after
// synthetic pointer, key, enter, leave and focus events, and the signals
// they fire.
#include "controls/Glosspush.h"
#include "controls/GlosspushPropPage.h"

#include "tests/support/LayoutCheck.h"
#include "tests/support/QtApp.h"

#include <QApplication>
#include <QEnterEvent>
#include <QFocusEvent>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

#include <cstdlib>

#include <gtest/gtest.h>

namespace {

// Unlike any colour the button draws by itself, so a pixel of this colour can only be the plain
// face.
const QColor Back(200, 210, 220);

class GlosspushTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QFont font(QStringLiteral("DejaVu Sans"), 10);
        // Caption pixels keep their exact colour without smoothing.
        font.setStyleStrategy(QFont::NoAntialias);
        button.setFont(font);
        button.setBackColor(Back);
        // The tests' literal coordinates rest on this size: x = 300 or -5 lies outside, and the
        // focus rectangle ends at (116, 36), which is the size less 4.
        button.resize(120, 40);
    }

    // "held" is the set of buttons down after the event, as Qt defines it: a press includes the
    // changed button, a release no longer does, and a move has no changed button. sendEvent()
    // delivers before it returns, so a test can check the result on the next line.
    void mouse(QEvent::Type type, QPoint at, Qt::MouseButton changed, Qt::MouseButtons held,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QMouseEvent event(type, at, button.mapToGlobal(at), changed, held, modifiers);
        QApplication::sendEvent(&button, &event);
    }
    void press(QPoint at) { mouse(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton); }
    void release(QPoint at) { mouse(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton); }
    void move(QPoint at, Qt::MouseButtons held = Qt::NoButton) { mouse(QEvent::MouseMove, at, Qt::NoButton, held); }

    void key(QEvent::Type type, int code, bool autoRepeat = false)
    {
        QKeyEvent event(type, code, Qt::NoModifier, QString(), autoRepeat);
        QApplication::sendEvent(&button, &event);
    }
    // The event is made by hand because no real pointer crosses the button; moves sent by move()
    // do not produce enter or leave events.
    void enter()
    {
        QEnterEvent event(QPointF(5, 5), QPointF(5, 5), button.mapToGlobal(QPointF(5, 5)));
        QApplication::sendEvent(&button, &event);
    }
    void leave()
    {
        QEvent event(QEvent::Leave);
        QApplication::sendEvent(&button, &event);
    }
    void focus(bool in)
    {
        QFocusEvent event(in ? QEvent::FocusIn : QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(&button, &event);
    }

    // grab() renders the widget even though it was never shown. RGB32 has no alpha channel, so
    // pixels and whole images can be compared directly.
    QImage face() { return button.grab().toImage().convertToFormat(QImage::Format_RGB32); }
    QColor at(const QImage& image, int x, int y) { return image.pixelColor(x, y); }

    // The box of the pixels drawn in that colour, away from the edge.
    static QRect pixelsOf(const QImage& image, const QColor& color)
    {
        // Starts null and stays null if no pixel matches, so callers use isValid() to ask whether
        // the colour occurs at all. The outermost ring is skipped because the edge is drawn there.
        QRect box;
        for (int y = 1; y < image.height() - 1; ++y)
            for (int x = 1; x < image.width() - 1; ++x)
                if (image.pixelColor(x, y) == color)
                    box |= QRect(x, y, 1, 1);
        return box;
    }

    enum class Frame { Flat, Raised, Sunken };
    // Samples the middle of each side and the four corners. The top right and bottom left corners
    // belong to the bottom-right colour, so the order in which the two edge colours are painted
    // matters.
    void expectFrame(const QImage& image, Frame frame)
    {
        const QColor dark = GlosspushState::DarkEdge;
        const QColor light = GlosspushState::LightEdge;
        const QColor topLeft = frame == Frame::Raised ? light : dark;
        const QColor bottomRight = frame == Frame::Sunken ? light : dark;
        const int w = image.width();
        const int h = image.height();
        EXPECT_EQ(at(image, 0, 0), topLeft);
        EXPECT_EQ(at(image, w / 2, 0), topLeft);
        EXPECT_EQ(at(image, 0, h / 2), topLeft);
        EXPECT_EQ(at(image, w - 1, h / 2), bottomRight);
        EXPECT_EQ(at(image, w / 2, h - 1), bottomRight);
        EXPECT_EQ(at(image, w - 1, 0), bottomRight);
        EXPECT_EQ(at(image, 0, h - 1), bottomRight);
    }

    // The application exists before the button is made.
    struct AppFirst {
        AppFirst() { zd::test::ensureApp(); }
    } app;
    // Members are built in the order they are declared, and a QWidget cannot be constructed
    // without a QApplication. This must stay below "app"; SetUp() would come too late.
    Glosspush button;
};

TEST_F(GlosspushTest, NewButtonCarriesItsPropertiesAsDesignerSeesThem)
{
    // A second button, because SetUp() has already changed the font, background and size of the
    // fixture's own.
    Glosspush fresh;
    // Reads by name through the meta-object, as Designer does, so a property that is renamed or no
    // longer declared fails here even if its getter still works.
    EXPECT_EQ(fresh.property("caption").toString(), QStringLiteral("XP Button"));
    EXPECT_TRUE(fresh.property("enabled").toBool());
    EXPECT_EQ(fresh.property("borderStyle").toInt(), 0);
    EXPECT_EQ(fresh.property("backColor").value<QColor>(), fresh.palette().color(QPalette::Window));
    EXPECT_EQ(fresh.focusPolicy(), Qt::StrongFocus);

    fresh.setProperty("caption", QStringLiteral("OK"));
    fresh.setProperty("backColor", QColor(1, 2, 3));
    fresh.setProperty("borderStyle", 1);
    EXPECT_EQ(fresh.caption(), QStringLiteral("OK"));
    EXPECT_EQ(fresh.backColor(), QColor(1, 2, 3));
    EXPECT_EQ(fresh.borderStyle(), 1);
    fresh.resetBackColor();
    EXPECT_EQ(fresh.backColor(), fresh.palette().color(QPalette::Window));
    EXPECT_GE(fresh.sizeHint().width(), 75);
    EXPECT_GE(fresh.sizeHint().height(), 23);
}

TEST_F(GlosspushTest, NormalFaceIsTheBackColourWithADarkFrameAndCentredCaption)
{
    const QImage image = face();
    // The point (2, 2) lies inside the one-pixel edge and outside both the caption and the focus
    // rectangle, so it shows the bare face colour. Other tests sample it for the same reason.
    EXPECT_EQ(at(image, 2, 2), Back);
    EXPECT_EQ(at(image, image.width() - 3, image.height() - 3), Back);
    expectFrame(image, Frame::Flat);
    const QRect caption = pixelsOf(image, GlosspushState::EnabledCaption);
    ASSERT_TRUE(caption.isValid());
    // The tolerance is needed because this box encloses the drawn pixels, while centring works
    // with the caption's measured size, which includes blank space around the letters.
    EXPECT_NEAR(caption.center().x(), image.width() / 2, 3);
    EXPECT_NEAR(caption.center().y(), image.height() / 2, 4);
}

TEST_F(GlosspushTest, PointerOverRaisesAndMovesCaptionUpLeftThenPressSinksIt)
{
    // Measured before any input, as the reference for both shifts. The pressed caption is 2 right
    // and down of this place, which is 3 from where hover had put it.
    const QRect normal = pixelsOf(face(), GlosspushState::EnabledCaption);
    enter();
    QImage image = face();
    EXPECT_EQ(at(image, 2, 2), GlosspushState::HoverFace);
    expectFrame(image, Frame::Raised);
    EXPECT_EQ(pixelsOf(image, GlosspushState::EnabledCaption), normal.translated(-1, -1));

    press({10, 10});
    image = face();
    EXPECT_EQ(at(image, 2, 2), GlosspushState::HoverFace);
    expectFrame(image, Frame::Sunken);
    EXPECT_EQ(pixelsOf(image, GlosspushState::EnabledCaption), normal.translated(2, 2));

    // The pointer leaves with the button still down: the face goes flat although the press is not
    // over.
    leave();
    image = face();
    EXPECT_EQ(at(image, 2, 2), Back);
    expectFrame(image, Frame::Flat);
}

TEST_F(GlosspushTest, ReleaseOutsideAfterDraggingOutFiresNoClick)
{
    QSignalSpy clicks(&button, &Glosspush::clicked);
    QSignalSpy downs(&button, &Glosspush::mouseDown);
    QSignalSpy ups(&button, &Glosspush::mouseUp);
    move({10, 10});
    press({10, 10});
    // Beyond the width of 120, so hover is lost, yet the press must survive until the release.
    move({300, 10}, Qt::LeftButton);
    EXPECT_TRUE(button.state().pressed());
    release({300, 10});
    EXPECT_EQ(clicks.count(), 0);
    ASSERT_EQ(downs.count(), 1);
    ASSERT_EQ(ups.count(), 1);
    // The arguments are button, modifiers, x and y: 1 is left, 0 is no modifier. Positions are
    // relative to the button and not clipped to it, hence the 300 in the mouseUp below.
    EXPECT_EQ(downs.at(0), (QVariantList{1, 0, 10, 10}));
    EXPECT_EQ(ups.at(0), (QVariantList{1, 0, 300, 10}));
    const QImage image = face();
    EXPECT_EQ(at(image, 2, 2), Back);
    expectFrame(image, Frame::Flat);
}

TEST_F(GlosspushTest, DraggingBackInSinksAgainAndReleaseInsideClicksOnce)
{
    QSignalSpy clicks(&button, &Glosspush::clicked);
    move({10, 10});
    press({10, 10});
    move({-5, 10}, Qt::LeftButton);
    expectFrame(face(), Frame::Flat);
    move({20, 12}, Qt::LeftButton);
    expectFrame(face(), Frame::Sunken);
    release({20, 12});
    EXPECT_EQ(clicks.count(), 1);
    // The normal face stays until the pointer moves again.
    QImage image = face();
    EXPECT_EQ(at(image, 2, 2), Back);
    expectFrame(image, Frame::Flat);
    // The click cleared hover, so even a move of one pixel inside is enough to light the button up
    // again.
    move({21, 12});
    image = face();
    EXPECT_EQ(at(image, 2, 2), GlosspushState::HoverFace);
    expectFrame(image, Frame::Raised);
}

TEST_F(GlosspushTest, ClickFiresAfterMouseUp)
{
    QStringList order;
    // Both handlers write to one list, which shows the order between two signals; two spies would
    // only give a count for each.
    QObject::connect(&button, &Glosspush::mouseUp, [&] { order << QStringLiteral("up"); });
    QObject::connect(&button, &Glosspush::clicked, [&] { order << QStringLiteral("click"); });
    press({5, 5});
    release({5, 5});
    EXPECT_EQ(order, (QStringList{QStringLiteral("up"), QStringLiteral("click")}));
}

TEST_F(GlosspushTest, OtherButtonsReportTheirBitsButNeverPressOrClick)
{
    QSignalSpy clicks(&button, &Glosspush::clicked);
    QSignalSpy downs(&button, &Glosspush::mouseDown);
    QSignalSpy moves(&button, &Glosspush::mouseMove);
    QSignalSpy ups(&button, &Glosspush::mouseUp);
    const Qt::KeyboardModifiers ctrlAlt = Qt::ControlModifier | Qt::AltModifier;
    mouse(QEvent::MouseButtonPress, {7, 8}, Qt::RightButton, Qt::RightButton, ctrlAlt);
    mouse(QEvent::MouseButtonPress, {7, 8}, Qt::MiddleButton, Qt::RightButton | Qt::MiddleButton, Qt::ShiftModifier);
    mouse(QEvent::MouseMove, {9, 8}, Qt::NoButton, Qt::RightButton | Qt::MiddleButton, Qt::ShiftModifier);
    mouse(QEvent::MouseButtonRelease, {9, 8}, Qt::MiddleButton, Qt::RightButton);
    mouse(QEvent::MouseButtonRelease, {9, 8}, Qt::RightButton, Qt::NoButton);
    EXPECT_FALSE(button.state().pressed());
    EXPECT_EQ(clicks.count(), 0);
    ASSERT_EQ(downs.count(), 2);
    // A press or release reports only the button that changed, a move all those held. Here right
    // is 2 with Ctrl + Alt as 2 + 4 = 6; the next press reports middle as 4 although right is down
    // too; the move reports both as 2 + 4 = 6.
    EXPECT_EQ(downs.at(0), (QVariantList{2, 6, 7, 8}));
    EXPECT_EQ(downs.at(1), (QVariantList{4, 1, 7, 8}));
    ASSERT_EQ(moves.count(), 1);
    EXPECT_EQ(moves.at(0), (QVariantList{6, 1, 9, 8}));
    ASSERT_EQ(ups.count(), 2);
    EXPECT_EQ(ups.at(0), (QVariantList{4, 0, 9, 8}));
    EXPECT_EQ(ups.at(1), (QVariantList{2, 0, 9, 8}));
}

TEST_F(GlosspushTest, HeldSpaceShowsThePressAndItsReleaseClicksExactlyOnce)
{
    QSignalSpy clicks(&button, &Glosspush::clicked);
    key(QEvent::KeyPress, Qt::Key_Space);
    const QImage held = face();
    EXPECT_EQ(at(held, 2, 2), GlosspushState::HoverFace);
    expectFrame(held, Frame::Sunken);
    // The pointer does not change the face while Space is held.
    move({500, 500});
    leave();
    // Compares the whole image, so a shifted caption would be noticed as well as a changed colour
    // or edge.
    EXPECT_EQ(face(), held);
    // A held key repeats as release and press pairs.
    key(QEvent::KeyRelease, Qt::Key_Space, true);
    key(QEvent::KeyPress, Qt::Key_Space, true);
    // The repeated release must not count as letting go, otherwise holding Space would click again
    // and again.
    EXPECT_EQ(clicks.count(), 0);
    key(QEvent::KeyRelease, Qt::Key_Space);
    // This second release has no press before it and must add no click.
    key(QEvent::KeyRelease, Qt::Key_Space);
    EXPECT_EQ(clicks.count(), 1);
    const QImage after = face();
    EXPECT_EQ(at(after, 2, 2), Back);
    expectFrame(after, Frame::Flat);
}

TEST_F(GlosspushTest, EnterClicksAtEveryKeyDownWithoutChangingTheFace)
{
    QSignalSpy clicks(&button, &Glosspush::clicked);
    const QImage before = face();
    key(QEvent::KeyPress, Qt::Key_Return);
    key(QEvent::KeyPress, Qt::Key_Return, true);
    key(QEvent::KeyRelease, Qt::Key_Return);
    key(QEvent::KeyPress, Qt::Key_Enter);
    // The three are Return, its auto-repeat and the keypad's Enter; the release adds none. Unlike
    // Space, Enter does count repeats.
    EXPECT_EQ(clicks.count(), 3);
    EXPECT_EQ(face(), before);
}

TEST_F(GlosspushTest, DisabledButtonDrawsItsDisabledColoursWhateverThePointerDid)
{
    // Hover is set before disabling, so the test shows that the disabled colour wins over the
    // hover colour.
    enter();
    button.setEnabled(false);
    const QImage image = face();
    EXPECT_EQ(at(image, 2, 2), GlosspushState::DisabledFace);
    EXPECT_TRUE(pixelsOf(image, GlosspushState::DisabledCaption).isValid());
    EXPECT_FALSE(pixelsOf(image, GlosspushState::EnabledCaption).isValid());
    // A disabled widget takes no input.
    QSignalSpy clicks(&button, &Glosspush::clicked);
    QMouseEvent pressEvent(QEvent::MouseButtonPress, QPointF(5, 5), button.mapToGlobal(QPointF(5, 5)),
                           Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // QWidget drops mouse events while it is disabled, so even an event sent straight to it leaves
    // the state alone.
    QApplication::sendEvent(&button, &pressEvent);
    EXPECT_FALSE(button.state().pressed());
    EXPECT_EQ(clicks.count(), 0);
}

TEST_F(GlosspushTest, FocusDrawsADottedRectangleThatMovesWithTheEdge)
{
    // The caption is black too and would mix with the dots in the box measured below.
    button.setCaption(QString());
    focus(true);
    QImage image = face();
    const QColor black(0, 0, 0);
    // An empty caption leaves the face, the edge and the focus rectangle.
    EXPECT_EQ(pixelsOf(image, black), QRect(QPoint(4, 4), QPoint(116, 36)));
    // The top side is 113 pixels long, from 4 to 116. Every second pixel would give about 57 dots;
    // the bounds of 40 and 80 shut out a solid line and a nearly empty one without fixing the
    // exact pattern.
    int dots = 0;
    for (int x = 4; x <= 116; ++x)
        dots += at(image, x, 4) == black ? 1 : 0;
    EXPECT_GT(dots, 40);
    EXPECT_LT(dots, 80);

    enter();
    EXPECT_EQ(pixelsOf(face(), black), QRect(QPoint(3, 3), QPoint(115, 35)));
    press({10, 10});
    // The rectangle goes 1 right and down from its normal place under a press, not 2 as the
    // caption does.
    EXPECT_EQ(pixelsOf(face(), black), QRect(QPoint(5, 5), QPoint(117, 37)));

    release({300, 300});
    focus(false);
    EXPECT_FALSE(pixelsOf(face(), black).isValid());
}

// An "&" marks the caption's Alt key, as on the suite's other buttons: the
// letter is shown underlined in place of the "&"; "&&" shows one "&".
TEST_F(GlosspushTest, AnAmpersandMarksTheAltKeyLetterAndTwoShowOne)
{
    button.setCaption(QStringLiteral("A&B"));
    const QRect marked = pixelsOf(face(), GlosspushState::EnabledCaption);
    button.setCaption(QStringLiteral("AB"));
    const QRect plain = pixelsOf(face(), GlosspushState::EnabledCaption);
    button.setCaption(QStringLiteral("A&&B"));
    const QRect ampersand = pixelsOf(face(), GlosspushState::EnabledCaption);
    // The underline shows only in the height: it reaches below the letters, so the marked
    // caption's box ends lower while its width stays that of "AB". A doubled "&" widens the box by
    // one more character and draws no underline.
    EXPECT_LE(std::abs(marked.width() - plain.width()), 1) << "no \"&\" drawn";
    EXPECT_GT(marked.bottom(), plain.bottom()) << "the letter underlined";
    EXPECT_GT(ampersand.width(), plain.width() + 3) << "one \"&\" drawn";
    EXPECT_EQ(ampersand.bottom(), plain.bottom());
}

// Alt with the marked letter clicks the button and gives it the focus; two
// buttons of one window with the same letter take turns in the focus and
// neither clicks; a caption changed gives the new letter only.
TEST(GlosspushAltKey, AltWithTheMarkedLetterClicksTheButton)
{
    zd::test::ensureApp();
    QWidget window;
    auto* save = new Glosspush(QStringLiteral("&Save"), &window);
    auto* exit = new Glosspush(QStringLiteral("E&xit"), &window);
    exit->move(0, 40);
    window.show();
    // Shortcuts work only in the active window, so the window is shown and made active, and the
    // pending events are handled, before the first key is sent.
    window.activateWindow();
    QApplication::setActiveWindow(&window);
    QApplication::processEvents();
    QSignalSpy saved(save, &Glosspush::clicked);
    QSignalSpy exited(exit, &Glosspush::clicked);

    // The key goes to the window and not to a button, so a click can only come from the caption's
    // shortcut.
    QTest::keyClick(&window, Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(saved.count(), 1);
    EXPECT_EQ(exited.count(), 0);
    EXPECT_TRUE(save->hasFocus());
    QTest::keyClick(&window, Qt::Key_X, Qt::AltModifier);
    EXPECT_EQ(exited.count(), 1);

    save->setCaption(QStringLiteral("Sa&ve"));
    // The count must still be 1, from the first Alt+S; the new letter then brings it to 2.
    QTest::keyClick(&window, Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(saved.count(), 1) << "the old letter no longer clicks";
    QTest::keyClick(&window, Qt::Key_V, Qt::AltModifier);
    EXPECT_EQ(saved.count(), 2);

    // Now "Sa&ve" and "&View" both claim V. Qt reports such a shortcut as ambiguous, and the
    // counts stay at 2 and 1.
    exit->setCaption(QStringLiteral("&View"));
    QTest::keyClick(&window, Qt::Key_V, Qt::AltModifier);
    EXPECT_EQ(saved.count(), 2) << "one letter on two buttons clicks neither";
    EXPECT_EQ(exited.count(), 1);
}

TEST(GlosspushPropPageTest, IsAnEmptyPageCaptionedGeneral)
{
    zd::test::ensureApp();
    GlosspushPropPage page;
    EXPECT_EQ(page.windowTitle(), QStringLiteral("General"));
    EXPECT_TRUE(page.findChildren<QWidget*>().isEmpty());
    // The page is never shown here, so it must already have this wide, low shape once it is
    // constructed.
    EXPECT_GT(page.width(), page.height() * 3);
    EXPECT_GE(page.height(), 62);
}

} // namespace

namespace {

// The window tests' layout check sees the button as a button: a caption
// cut short and two buttons on one place are faults.
TEST(GlosspushLayoutCheck, ACutCaptionAndAnOverlapAreFaults)
{
    zd::test::ensureApp();
    QWidget window;
    window.resize(300, 100);
    auto* wide = new Glosspush(QStringLiteral("Fits"), &window);
    wide->setObjectName(QStringLiteral("cmdWide"));
    wide->setGeometry(10, 10, 120, 30);
    window.show();
    // The layout is first shown to have no faults, so those found later come from the second
    // button.
    EXPECT_EQ(zd::test::layoutFaults(&window), QStringList());

    auto* narrow = new Glosspush(QStringLiteral("A caption far too long"), &window);
    narrow->setObjectName(QStringLiteral("cmdNarrow"));
    // The first button covers x 10 to 129 and y 10 to 39, so this one shares x 100 to 129 and y 20
    // to 39 with it. Its width of 30 is also far too small for the caption, which gives both
    // faults at once.
    narrow->setGeometry(100, 20, 30, 30);
    // A child added to a window already on screen stays hidden until it is shown itself.
    narrow->show();
    const QStringList faults = zd::test::layoutFaults(&window);
    EXPECT_TRUE(faults.filter(QStringLiteral("cmdNarrow \"A caption far too long\" cuts its text")).size() == 1)
        << faults.join(u'\n').toStdString();
    // Exactly one entry: the pair is reported once, not once for each of the two buttons.
    EXPECT_TRUE(faults.filter(QStringLiteral("overlaps")).size() == 1) << faults.join(u'\n').toStdString();
}

} // namespace
