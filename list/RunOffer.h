#pragma once

#include "RunJournal.h"

class QWidget;

namespace xjt::list {

// What the user says to a kept run offered at the start.
enum class RunOfferAnswer {
    Continue, // open it and go on at once
    Later,    // leave it kept (最近的查询 opens it later)
    Discard,  // remove it, once confirmed
};

// How a kept run is named to the user: its list, when it started, how far it got.
QString DescribeKeptRun(const RunJournal::Kept& run);

// Offers a kept run: 继续 (the default), 稍后 (Esc, and closing the box) and 丢弃, which asks once
// more (保留 the default) before it is the answer.
RunOfferAnswer OfferRun(const RunJournal::Kept& run, QWidget* parent);

} // namespace xjt::list
