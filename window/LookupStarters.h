#pragma once

#include <initializer_list>
#include <vector>

class QEvent;
class QObject;
class QWidget;

namespace xjt {

// Tells, as held input is handed on, what would start another lookup: a click on a lookup
// button, Return or Enter in a lookup field or on a lookup button, Space on a lookup button.
// Judged at that moment, so that keys follow the focus the input before them has given.
class LookupStarters {
public:
    LookupStarters(std::initializer_list<const QWidget*> buttons,
                   std::initializer_list<const QWidget*> fields);

    // Once it has refused a press, it refuses the rest of that press until every button is up.
    bool operator()(QObject* receiver, const QEvent& event);

private:
    bool OnButton(const QWidget* target) const;
    bool InField(const QWidget* target) const;

    std::vector<const QWidget*> buttons_;
    std::vector<const QWidget*> fields_;
    bool inRefusedPress_ = false;
};

} // namespace xjt
