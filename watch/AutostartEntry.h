#pragma once

#include <QString>

namespace xjt::watch {

// The entry that starts the watch, minimised, with the user's session: an XDG autostart desktop
// entry on Linux, a shortcut in the user's Startup folder on Windows. Only the user's ticking
// 随系统启动 writes it, and unticking removes it.
class AutostartEntry {
public:
    // In `folder`, the desktop's own when empty (~/.config/autostart, or the Startup folder).
    explicit AutostartEntry(QString folder = {});

    QString Path() const;
    bool Exists() const;
    // Starts `program` with --minimized. Empty on success, otherwise what went wrong, in Chinese.
    QString Write(const QString& program) const;
    QString Remove() const;

private:
    QString folder_;
};

} // namespace xjt::watch
