/*
 * Finds the message box a test has on screen and lets the test read and answer it through one
 * interface, whether it is a Qt widget or a native Windows dialog. Qt's active modal widget is
 * tried first, and the thread's native windows only when that is no visible message box. Both
 * wrappers read the live box at each call and keep no copy of its state. A press clicks a Qt
 * button at once but is posted to a native one, so that box closes when its messages are next
 * handled.
 */
#include "ShownBox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

#include <gtest/gtest.h>

#include <array>
#include <string_view>
#include <utility>

namespace xjt::test {

namespace {

// Only isShown(), cancel() and id() allow for a box that is gone; the other calls go straight
// through the pointer and need one that still exists.
class QtBox final : public ShownBox {
public:
    explicit QtBox(QMessageBox* box)
        : box_(box) {}

    QString windowTitle() const override { return box_->windowTitle(); }
    QString text() const override { return box_->text(); }
    QMessageBox::Icon icon() const override { return box_->icon(); }
    QMessageBox::StandardButtons standardButtons() const override {
        return box_->standardButtons();
    }
    QMessageBox::StandardButton defaultButton() const override {
        return box_->standardButton(box_->defaultButton());
    }
    QString buttonText(QMessageBox::StandardButton button) const override {
        return box_->button(button) ? box_->button(button)->text() : QString();
    }
    // exec() makes a box application-modal even when it has a parent, so the parent is checked
    // too: a box owned by a window is reported as not blocking.
    bool blocksTheApplication() const override {
        return box_->windowModality() == Qt::ApplicationModal && !box_->parentWidget();
    }
    bool textSelectable() const override {
        const auto* label = box_->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        return label && label->textInteractionFlags().testFlag(Qt::TextSelectableByMouse);
    }
    void pressCtrlC() override {
        QTest::keyClick(box_->windowHandle(), Qt::Key_C, Qt::ControlModifier);
    }
    bool isShown() const override { return box_ && box_->isVisible(); }
    // Ends the box without a button click, so it works where there is no Cancel button as well.
    void cancel() override {
        if (box_)
            box_->done(QMessageBox::Cancel);
    }
    quintptr id() const override { return reinterpret_cast<quintptr>(box_.data()); }

private:
    // click() has set its flag before this runs, so clicked() is true even if the box lacks the
    // button and nothing is pressed.
    void press(QMessageBox::StandardButton button) override {
        if (QAbstractButton* pressed = box_->button(button))
            pressed->click();
    }

    QPointer<QMessageBox> box_;
};

#ifdef Q_OS_WIN

// The system's message box: a dialog of this thread, its text in the static control 0xFFFF.
class SystemBox final : public ShownBox {
public:
    explicit SystemBox(HWND box)
        : box_(box) {}

    QString windowTitle() const override { return WindowText(box_); }
    QString text() const override { return WindowText(GetDlgItem(box_, 0xFFFF)); }
    QMessageBox::Icon icon() const override {
        const HWND picture = IconControl();
        if (!picture)
            return QMessageBox::NoIcon;
        const auto shown = reinterpret_cast<HICON>(SendMessageW(picture, STM_GETICON, 0, 0));
        const std::array<std::pair<LPCWSTR, QMessageBox::Icon>, 4> icons{{
            {IDI_INFORMATION, QMessageBox::Information},
            {IDI_WARNING, QMessageBox::Warning},
            {IDI_ERROR, QMessageBox::Critical},
            {IDI_QUESTION, QMessageBox::Question},
        }};
        // LoadIconW with a null module returns the shared handle of a stock icon, so comparing
        // handles tells them apart. A picture that is none of the four counts as no icon.
        for (const auto& [name, icon] : icons) {
            if (LoadIconW(nullptr, name) == shown)
                return icon;
        }
        return QMessageBox::NoIcon;
    }
    QMessageBox::StandardButtons standardButtons() const override {
        QMessageBox::StandardButtons buttons;
        for (const auto& [id, button] : kButtons) {
            if (GetDlgItem(box_, id))
                buttons |= button;
        }
        return buttons;
    }
    QMessageBox::StandardButton defaultButton() const override {
        // The default button is the one drawn as such.
        for (const auto& [id, button] : kButtons) {
            const HWND control = GetDlgItem(box_, id);
            // The button type is a number in the low style bits, not a flag of its own, so the
            // mask isolates it and it is compared whole.
            if (control && (GetWindowLongW(control, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
                return button;
        }
        return QMessageBox::NoButton;
    }
    QString buttonText(QMessageBox::StandardButton button) const override {
        return WindowText(GetDlgItem(box_, IdOf(button)));
    }
    bool blocksTheApplication() const override {
        // Task-modal: no owner, and the thread's other windows take no input meanwhile. Qt's
        // windows are not among them under the offscreen platform, so a test shows one of the
        // system's own first; without one this could not be told.
        if (GetWindow(box_, GW_OWNER))
            return false;
        struct Others {
            HWND box;
            bool any = false;
            bool enabled = false;
        } others{box_};
        EnumThreadWindows(
            GetCurrentThreadId(),
            [](HWND window, LPARAM result) -> BOOL {
                auto& seen = *reinterpret_cast<Others*>(result);
                // The box itself takes input, so counting it would make the answer false every
                // time.
                if (window != seen.box && IsWindowVisible(window)) {
                    seen.any = true;
                    seen.enabled = seen.enabled || IsWindowEnabled(window);
                }
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&others));
        // One other visible window that is disabled gives true; a second one still enabled turns
        // that to false. With no other window the answer is false, since nothing was seen to be
        // blocked.
        return others.any && !others.enabled;
    }
    bool textSelectable() const override { return false; } // the system's box copies on Ctrl+C
    // Not driven here: WM_COPY copies nothing in Wine's box.
    void pressCtrlC() override { ADD_FAILURE() << "Ctrl+C is not given to the system's box"; }
    bool isShown() const override { return IsWindow(box_) && IsWindowVisible(box_); }
    void cancel() override {
        // The first of these the box has is posted, so a Yes/No box is answered No and no box gets
        // two answers.
        for (const int id : {IDCANCEL, IDNO, IDOK}) {
            if (GetDlgItem(box_, id)) {
                PostMessageW(box_, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
                return;
            }
        }
    }

    quintptr id() const override { return reinterpret_cast<quintptr>(box_); }

private:
    // Posted, as a click on the button would be: the box closes on its own next turn.
    void press(QMessageBox::StandardButton button) override {
        const int id = IdOf(button);
        if (GetDlgItem(box_, id))
            PostMessageW(box_, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
    }

    // Serves both directions. A button outside the table is not reported by standardButtons() or
    // defaultButton(), and IdOf() gives 0 for it.
    static constexpr std::array<std::pair<int, QMessageBox::StandardButton>, 4> kButtons{{
        {IDYES, QMessageBox::Yes},
        {IDNO, QMessageBox::No},
        {IDOK, QMessageBox::Ok},
        {IDCANCEL, QMessageBox::Cancel},
    }};

    static int IdOf(QMessageBox::StandardButton button) {
        for (const auto& [id, standard] : kButtons) {
            if (standard == button)
                return id;
        }
        return 0;
    }

    static QString WindowText(HWND window) {
        if (!window)
            return {};
        // Room for 1023 characters and the terminator; a longer text comes back cut.
        std::array<wchar_t, 1024> text{};
        const int length = GetWindowTextW(window, text.data(), static_cast<int>(text.size()));
        return QString::fromWCharArray(text.data(), length);
    }

    HWND IconControl() const {
        HWND found = nullptr;
        EnumChildWindows(
            box_,
            [](HWND child, LPARAM result) -> BOOL {
                // The child's class is not checked: plain and default push buttons have type
                // numbers 0 and 1, so they do not pass for SS_ICON, which is 3.
                if ((GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
                    *reinterpret_cast<HWND*>(result) = child;
                    return FALSE;
                }
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&found));
        return found;
    }

    HWND box_;
};

HWND ShownSystemBox() {
    HWND found = nullptr;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM result) -> BOOL {
            // A longer class name is cut to 15 characters and so still cannot equal the six of the
            // dialog class.
            std::array<wchar_t, 16> name{};
            GetClassNameW(window, name.data(), static_cast<int>(name.size()));
            if (IsWindowVisible(window) && std::wstring_view(name.data()) == L"#32770") {
                *reinterpret_cast<HWND*>(result) = window;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

#endif

} // namespace

std::unique_ptr<ShownBox> FindShownBox() {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        box && box->isVisible())
        return std::make_unique<QtBox>(box);
#ifdef Q_OS_WIN
    if (HWND box = ShownSystemBox())
        return std::make_unique<SystemBox>(box);
#endif
    return nullptr;
}

} // namespace xjt::test
