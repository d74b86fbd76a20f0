#include "window/HeldInput.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace xjt {
namespace {

// Rounds both coordinates to whole numbers, so the expected lines hold no decimals; QPoint values
// such as wheel deltas convert to QPointF on the way in.
std::string Point(const QPointF& point) {
    return "(" + std::to_string(qRound(point.x())) + "," + std::to_string(qRound(point.y())) + ")";
}

// What an input event says, as one line.
std::string Describe(const QEvent& event) {
    // The type decides the cast, so each case may read just the class that Qt uses for that type.
    // Enum and flag values are printed as numbers: Shift is 33554432, Control is 67108864, and
    // left plus right button is 1 + 2 = 3.
    switch (event.type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        const auto& key = static_cast<const QKeyEvent&>(event);
        return std::string(event.type() == QEvent::KeyPress ? "key press " : "key release ") +
               std::to_string(key.key()) + " '" + key.text().toStdString() + "'" +
               (key.isAutoRepeat() ? " repeat" : "") + " mods " +
               std::to_string(key.modifiers().toInt()) + " scan " +
               std::to_string(key.nativeScanCode()) + " at " + std::to_string(key.timestamp());
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
        const auto& mouse = static_cast<const QMouseEvent&>(event);
        const char* kind = event.type() == QEvent::MouseButtonPress      ? "press "
                           : event.type() == QEvent::MouseButtonRelease  ? "release "
                           : event.type() == QEvent::MouseButtonDblClick ? "double "
                                                                         : "move ";
        return kind + Point(mouse.position()) + Point(mouse.scenePosition()) +
               Point(mouse.globalPosition()) + " button " + std::to_string(int(mouse.button())) +
               " buttons " + std::to_string(mouse.buttons().toInt()) + " mods " +
               std::to_string(mouse.modifiers().toInt()) + " at " +
               std::to_string(mouse.timestamp());
    }
    case QEvent::Wheel: {
        const auto& wheel = static_cast<const QWheelEvent&>(event);
        return "wheel " + Point(wheel.position()) + Point(wheel.globalPosition()) + " angle " +
               Point(wheel.angleDelta()) + " pixels " + Point(wheel.pixelDelta()) + " phase " +
               std::to_string(int(wheel.phase())) + (wheel.inverted() ? " inverted" : "") + " at " +
               std::to_string(wheel.timestamp());
    }
    case QEvent::InputMethod: {
        const auto& method = static_cast<const QInputMethodEvent&>(event);
        return "input method '" + method.preeditString().toStdString() + "' " +
               std::to_string(method.attributes().size()) + " attributes, commit '" +
               method.commitString().toStdString() + "' replacing " +
               std::to_string(method.replacementStart()) + "+" +
               std::to_string(method.replacementLength());
    }
    case QEvent::ContextMenu: {
        const auto& menu = static_cast<const QContextMenuEvent&>(event);
        return "context menu " + std::to_string(int(menu.reason())) + " " + Point(menu.pos()) +
               Point(menu.globalPos()) + " mods " + std::to_string(menu.modifiers().toInt());
    }
    default:
        return "other";
    }
}

// Keeps a line for each input event that reaches it.
class Recorder : public QObject {
public:
    std::vector<std::string> seen;

protected:
    bool event(QEvent* event) override {
        const std::string line = Describe(*event);
        // Anything that is not input goes to QObject, which handles timers, queued calls and
        // deferred deletion; keeping it would also add stray lines to the comparison.
        if (line == "other")
            return QObject::event(event);
        seen.push_back(line);
        return true;
    }
};

// Makes an event when it is given: Qt's mouse events share their point with the device, so a
// second one made early would change the first.
using Make = std::function<std::unique_ptr<QEvent>()>;

// Copies the arguments into the function, so the event can be built after the caller's values are
// gone, and a new one at each call.
template <typename Event, typename... Args> Make Made(Args... args) {
    return [=] { return std::make_unique<Event>(args...); };
}

// Sets a time that Describe can check; without it the line reads "at 0". setTimestamp belongs to
// QInputEvent, so QInputMethodEvent, which derives from QEvent directly, cannot be built this way.
template <typename Event, typename... Args> Make MadeAt(quint64 timestamp, Args... args) {
    return [=] {
        auto event = std::make_unique<Event>(args...);
        event->setTimestamp(timestamp);
        return event;
    };
}

Make Key(QEvent::Type type, Qt::Key key, const QString& text = {}, bool repeat = false) {
    return Made<QKeyEvent>(type, int(key), Qt::KeyboardModifiers(), text, repeat);
}

// Scene position equals local position here and the global one is 100 right and 200 down, so a
// press at (3,3) reads (3,3)(3,3)(103,203).
Make Mouse(QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons buttons) {
    return Made<QMouseEvent>(type, at, at, at + QPointF(100, 200), button, buttons,
                             Qt::KeyboardModifiers());
}

class HeldInputTest : public testing::Test {
protected:
    // Gives the events while input is held, each handled before the next is made.
    void GiveWhileHeld(const std::vector<Make>& events, QObject* to = nullptr) {
        for (const Make& make : events) {
            // postEvent takes ownership, hence the release() on the unique_ptr. A null receiver
            // means the fixture's recorder.
            QCoreApplication::postEvent(to ? to : &recorder, make().release());
            held.ProcessEvents();
        }
    }

    // Runs the event loop after the release, so that events posted to the recorder have arrived
    // before its lines are read. The recorder is never cleared, so the result covers the whole
    // test.
    std::vector<std::string> Released(HeldInput::Drop drop = {}) {
        held.Release(std::move(drop));
        QCoreApplication::processEvents();
        return recorder.seen;
    }

    HeldInput held;
    Recorder recorder;
};

// Local, scene and global positions differ within each mouse event, so a swapped or lost field
// shows up in its line.
TEST_F(HeldInputTest, HandsOnEveryKindAsItWasGiven) {
    GiveWhileHeld({
        MadeAt<QKeyEvent>(1001, QEvent::KeyPress, int(Qt::Key_A),
                          Qt::KeyboardModifiers(Qt::ShiftModifier), quint32(38), quint32(65),
                          quint32(0), QStringLiteral("A"), true),
        MadeAt<QMouseEvent>(1002, QEvent::MouseButtonPress, QPointF(10, 20), QPointF(11, 21),
                            QPointF(310, 420), Qt::LeftButton, Qt::MouseButtons(Qt::LeftButton),
                            Qt::KeyboardModifiers(Qt::ControlModifier)),
        MadeAt<QMouseEvent>(1003, QEvent::MouseButtonDblClick, QPointF(12, 22), QPointF(13, 23),
                            QPointF(312, 422), Qt::RightButton,
                            Qt::MouseButtons(Qt::LeftButton | Qt::RightButton),
                            Qt::KeyboardModifiers()),
        MadeAt<QWheelEvent>(1004, QPointF(5, 6), QPointF(105, 206), QPoint(0, 7), QPoint(0, -120),
                            Qt::MouseButtons(), Qt::KeyboardModifiers(), Qt::ScrollUpdate, true),
        [] {
            // Built by hand because the commit text and its replacement range go in through a
            // setter, not the constructor. The -1 and 1 mean the one character before the cursor.
            auto method = std::make_unique<QInputMethodEvent>(
                QStringLiteral("pin"),
                QList<QInputMethodEvent::Attribute>{{QInputMethodEvent::Cursor, 3, 1}});
            method->setCommitString(QStringLiteral("苹果"), -1, 1);
            return method;
        },
        Made<QContextMenuEvent>(QContextMenuEvent::Keyboard, QPoint(7, 8), QPoint(107, 208),
                                Qt::KeyboardModifiers(Qt::AltModifier)),
    });
    EXPECT_TRUE(recorder.seen.empty());

    EXPECT_EQ(Released(),
              (std::vector<std::string>{
                  "key press 65 'A' repeat mods 33554432 scan 38 at 1001",
                  "press (10,20)(11,21)(310,420) button 1 buttons 1 mods 67108864 at 1002",
                  "double (12,22)(13,23)(312,422) button 2 buttons 3 mods 0 at 1003",
                  "wheel (5,6)(105,206) angle (0,-120) pixels (0,7) phase 2 inverted at 1004",
                  "input method 'pin' 1 attributes, commit '苹果' replacing -1+1",
                  "context menu 1 (7,8)(107,208) mods 134217728",
              }));
}

TEST_F(HeldInputTest, KeepsTheLastMoveOfEachRun) {
    Recorder other;
    std::vector<Make> events;
    for (int x = 1; x <= 3; ++x)
        events.push_back(Mouse(QEvent::MouseMove, QPointF(x, x), Qt::NoButton, Qt::NoButton));
    events.push_back(
        Mouse(QEvent::MouseButtonPress, QPointF(3, 3), Qt::LeftButton, Qt::LeftButton));
    for (int x = 4; x <= 6; ++x)
        events.push_back(Mouse(QEvent::MouseMove, QPointF(x, x), Qt::NoButton, Qt::LeftButton));
    events.push_back(
        Mouse(QEvent::MouseButtonRelease, QPointF(6, 6), Qt::LeftButton, Qt::NoButton));
    events.push_back(Mouse(QEvent::MouseMove, QPointF(7, 7), Qt::NoButton, Qt::NoButton));
    GiveWhileHeld(events);
    // A move to another receiver ends the run: the moves around it are both kept.
    GiveWhileHeld({Mouse(QEvent::MouseMove, QPointF(8, 8), Qt::NoButton, Qt::NoButton)}, &other);
    GiveWhileHeld({Mouse(QEvent::MouseMove, QPointF(9, 9), Qt::NoButton, Qt::NoButton)});

    // The moves 1 to 3 and 4 to 6 count once each, as do the moves at 7, 8 and 9; with the press
    // and the release that makes 2 + 3 + 2 = 7.
    EXPECT_EQ(held.HeldCount(), 7u);
    EXPECT_EQ(Released(), (std::vector<std::string>{
                              "move (3,3)(3,3)(103,203) button 0 buttons 0 mods 0 at 0",
                              "press (3,3)(3,3)(103,203) button 1 buttons 1 mods 0 at 0",
                              "move (6,6)(6,6)(106,206) button 0 buttons 1 mods 0 at 0",
                              "release (6,6)(6,6)(106,206) button 1 buttons 0 mods 0 at 0",
                              "move (7,7)(7,7)(107,207) button 0 buttons 0 mods 0 at 0",
                              "move (9,9)(9,9)(109,209) button 0 buttons 0 mods 0 at 0",
                          }));
    // The seventh held event went to its own receiver, not to the recorder.
    ASSERT_EQ(other.seen.size(), 1u);
    EXPECT_EQ(other.seen.front(), "move (8,8)(8,8)(108,208) button 0 buttons 0 mods 0 at 0");
}

// Past the cap, input is dropped, except the letting go of a key or button whose press is held,
// so that nothing is left down.
TEST_F(HeldInputTest, StopsAtTheCapButLetsGoOfWhatItHolds) {
    // These two presses are held before the cap is reached, so their releases must get through
    // later.
    GiveWhileHeld({Mouse(QEvent::MouseButtonPress, QPointF(1, 1), Qt::LeftButton, Qt::LeftButton),
                   Key(QEvent::KeyPress, Qt::Key_Shift)});
    // Tries three times the cap. Only the first press is not a repeat, like a key kept down. Key
    // events share no pointer position, so they can all be made before any is handled.
    for (std::size_t i = 0; i < 3 * HeldInput::kMaxHeld; ++i)
        QCoreApplication::postEvent(
            &recorder, Key(QEvent::KeyPress, Qt::Key_5, QStringLiteral("5"), i > 0)().release());
    held.ProcessEvents();
    EXPECT_EQ(held.HeldCount(), HeldInput::kMaxHeld);

    // Of these five, two get in past the cap: the first Shift release and the left button's. Key_7
    // has no held press, the right button's press is new input, and the second Shift release has
    // no press left to answer.
    GiveWhileHeld({Key(QEvent::KeyRelease, Qt::Key_7), Key(QEvent::KeyRelease, Qt::Key_Shift),
                   Mouse(QEvent::MouseButtonPress, QPointF(2, 2), Qt::RightButton,
                         Qt::LeftButton | Qt::RightButton),
                   Mouse(QEvent::MouseButtonRelease, QPointF(2, 2), Qt::LeftButton, Qt::NoButton),
                   Key(QEvent::KeyRelease, Qt::Key_Shift)});
    EXPECT_EQ(held.HeldCount(), HeldInput::kMaxHeld + 2);

    const std::vector<std::string> seen = Released();
    ASSERT_EQ(seen.size(), HeldInput::kMaxHeld + 2);
    // 16777248 is Qt::Key_Shift. The releases come last, in the order they were given.
    EXPECT_EQ(seen[seen.size() - 2], "key release 16777248 '' mods 0 scan 0 at 0");
    EXPECT_EQ(seen.back(), "release (2,2)(2,2)(102,202) button 1 buttons 0 mods 0 at 0");
}

TEST_F(HeldInputTest, LeavesOutWhatTheReleaseDrops) {
    GiveWhileHeld({Key(QEvent::KeyPress, Qt::Key_1, QStringLiteral("1")),
                   Key(QEvent::KeyPress, Qt::Key_Return, QStringLiteral("\r")),
                   Key(QEvent::KeyPress, Qt::Key_2, QStringLiteral("2"))});

    // The filter gets the receiver and the event, and true leaves the event out. The cast holds
    // because this test gives nothing but key events.
    EXPECT_EQ(Released([](QObject*, const QEvent& event) {
                  return static_cast<const QKeyEvent&>(event).key() == Qt::Key_Return;
              }),
              (std::vector<std::string>{"key press 49 '1' mods 0 scan 0 at 0",
                                        "key press 50 '2' mods 0 scan 0 at 0"}));
    // Dropped events leave the count as well, so nothing is kept for a later release.
    EXPECT_EQ(held.HeldCount(), 0u);
}

TEST_F(HeldInputTest, DiscardsWhatItHeld) {
    GiveWhileHeld({Key(QEvent::KeyPress, Qt::Key_1, QStringLiteral("1"))});
    held.Discard();
    EXPECT_TRUE(Released().empty());
}

} // namespace
} // namespace xjt
