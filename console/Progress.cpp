/*
 * Turns the count of finished lookups into progress text and hands it to the caller's `write_`.
 * Begin shows the identifier about to be looked up, Done counts it, and End closes the terminal
 * line. `shownWidth_` links the calls: it tells Redraw how much old text to cover, and 0 means no
 * line is open.
 */
#include "Progress.h"

#include <algorithm>

namespace xjt::console {

namespace {

// Whole seconds, with hours only when needed: 65000 ms gives 01:05, 3725000 ms gives 1:02:05.
QString Duration(qint64 ms) {
    const qint64 seconds = ms / 1000;
    const QString minutesSeconds = QStringLiteral("%1:%2")
                                       .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
                                       .arg(seconds % 60, 2, 10, QLatin1Char('0'));
    return seconds >= 3600 ? QStringLiteral("%1:").arg(seconds / 3600) + minutesSeconds
                           : minutesSeconds;
}

// Columns a terminal gives the text: Chinese and other wide characters take two.
int Width(const QString& text) {
    int width = 0;
    for (QChar ch : text)
        width += ch.unicode() >= 0x1100 ? 2 : 1;
    return width;
}

} // namespace

Progress::Progress(std::function<void(const QString&)> write, Mode mode, int total)
    : write_(std::move(write))
    , mode_(mode)
    , total_(total) {
    clock_.start();
}

QString Progress::Status(const QString& identifier) const {
    const qint64 elapsed = clock_.elapsed();
    std::optional<qint64> leftMs;
    // An estimator that has no answer yet leaves --:--; the average pace is used only when no
    // estimator was set.
    if (timeLeft_) {
        if (const auto left = timeLeft_(total_ - done_))
            leftMs = left->count();
    } else if (done_ > 0) {
        // At 3 of 10 done after 60 s: 60000 * 7 / 3 = 140000 ms, shown as 02:20.
        leftMs = elapsed * (total_ - done_) / done_;
    }
    const QString left = leftMs ? Duration(*leftMs) : QStringLiteral("--:--");
    return QStringLiteral("[%1/%2] %3  已用 %4  剩余约 %5")
        .arg(done_)
        .arg(total_)
        .arg(identifier, Duration(elapsed), left);
}

void Progress::Redraw(const QString& line) {
    const int width = Width(line);
    // The carriage return does not erase, so a line of 24 columns over one of 30 needs 6 trailing
    // spaces.
    write_(u'\r' + line + QString(std::max(0, shownWidth_ - width), u' '));
    shownWidth_ = width;
}

void Progress::Begin(const QString& identifier) {
    if (mode_ == Mode::Terminal)
        Redraw(Status(identifier));
}

void Progress::Done(const QString& identifier, const QString& outcome, bool failed) {
    ++done_;
    if (mode_ == Mode::Lines)
        write_(Status(identifier) + QStringLiteral("  ") + outcome + u'\n');
    // A failure stays on the screen above the line that is redrawn.
    if (mode_ == Mode::Terminal && failed) {
        Redraw(QStringLiteral("查询失败：%1  %2").arg(identifier, outcome));
        write_(QStringLiteral("\n"));
        shownWidth_ = 0;
    }
}

void Progress::End(const QString& word) {
    // After a failure on the last lookup the line is already closed, so nothing more is drawn.
    if (mode_ == Mode::Terminal && shownWidth_ > 0) {
        Redraw(Status(word));
        write_(QStringLiteral("\n"));
    }
}

} // namespace xjt::console
