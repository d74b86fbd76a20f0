#pragma once

#include <QMessageBox>
#include <QString>

#include <memory>

namespace xjt::test {

// What a test sees of the message box on screen, Qt's own or the system's (on Windows the offer
// prompts are the system's MessageBoxW), and the one thing it does: press a button.
class ShownBox {
public:
    virtual ~ShownBox() = default;
    virtual QString windowTitle() const = 0;
    virtual QString text() const = 0;
    virtual QMessageBox::Icon icon() const = 0;
    virtual QMessageBox::StandardButtons standardButtons() const = 0;
    virtual QMessageBox::StandardButton defaultButton() const = 0;
    virtual QString buttonText(QMessageBox::StandardButton button) const = 0;
    // Modal to the whole application and owned by no window. The system's box tells it from the
    // thread's other windows of the system's, so a test shows one first (SystemWindow).
    virtual bool blocksTheApplication() const = 0;
    // The user can select the text with the mouse, to copy it.
    virtual bool textSelectable() const = 0;
    void click(QMessageBox::StandardButton button) {
        clicked_ = true;
        press(button);
    }
    bool clicked() const { return clicked_; }
    // Ctrl+C, as the user presses it to copy the box.
    virtual void pressCtrlC() = 0;
    virtual bool isShown() const = 0;
    // Closes the box without an answer a test asked for.
    virtual void cancel() = 0;
    // The same box is the same number while it shows.
    virtual quintptr id() const = 0;

private:
    virtual void press(QMessageBox::StandardButton button) = 0;

    bool clicked_ = false;
};

// The message box showing now, or null.
std::unique_ptr<ShownBox> FindShownBox();

} // namespace xjt::test
