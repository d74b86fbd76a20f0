#pragma once

#include <QElapsedTimer>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

namespace xjt::console {

// How far the run is: done/total, the identifier at hand, the time spent and an estimate of the
// time left. On a terminal one line redrawn in place; otherwise a line per finished identifier.
class Progress {
public:
    enum class Mode { Terminal, Lines, Quiet };
    Progress(std::function<void(const QString&)> write, Mode mode, int total);
    // The time left for `remaining` more, from the run (at the pace of the lookups the site
    // answered; nothing before one was): without it, at the pace of every lookup done.
    using TimeLeft = std::function<std::optional<std::chrono::milliseconds>(int remaining)>;
    void SetTimeLeft(TimeLeft timeLeft) { timeLeft_ = std::move(timeLeft); }

    void Begin(const QString& identifier);
    // On a terminal a failed lookup gets a line of its own that the progress does not redraw.
    void Done(const QString& identifier, const QString& outcome, bool failed);
    void End(const QString& word);

private:
    QString Status(const QString& identifier) const;
    void Redraw(const QString& line);

    std::function<void(const QString&)> write_;
    Mode mode_;
    int total_;
    int done_ = 0;
    int shownWidth_ = 0;
    QElapsedTimer clock_;
    TimeLeft timeLeft_;
};

} // namespace xjt::console
