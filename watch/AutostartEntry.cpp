#include "AutostartEntry.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

#ifdef Q_OS_WIN
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>
#endif

namespace xjt::watch {

namespace {

QString DefaultFolder() {
#ifdef Q_OS_WIN
    // The Start menu's Programs folder holds the user's Startup folder.
    return QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation) +
           QStringLiteral("/Startup");
#else
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/autostart");
#endif
}

#ifdef Q_OS_WIN
// A shortcut with arguments, which QFile::link cannot give: through the shell's IShellLink.
// Empty on success, otherwise what failed with its HRESULT.
QString SaveShortcut(IShellLinkW& link, const QString& path, const QString& program) {
    const auto said = [](const char* what, HRESULT result) {
        return QStringLiteral("%1（0x%2）")
            .arg(QString::fromUtf8(what))
            .arg(static_cast<quint32>(result), 8, 16, QChar(u'0'));
    };
    const std::wstring target = QDir::toNativeSeparators(program).toStdWString();
    if (const HRESULT set = link.SetPath(target.c_str()); FAILED(set))
        return said("无法创建快捷方式", set);
    link.SetArguments(L"--minimized");
    link.SetDescription(L"青石寻机通 · 动态提醒");
    IPersistFile* file = nullptr;
    if (const HRESULT asked =
            link.QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file));
        FAILED(asked))
        return said("无法保存快捷方式", asked);
    const std::wstring where = QDir::toNativeSeparators(path).toStdWString();
    const HRESULT saved = file->Save(where.c_str(), TRUE);
    file->Release();
    return FAILED(saved) ? said("无法保存快捷方式", saved) : QString();
}

QString WriteShortcut(const QString& path, const QString& program) {
    const bool initialised = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    IShellLinkW* link = nullptr;
    QString error = QStringLiteral("无法创建快捷方式");
    if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                   reinterpret_cast<void**>(&link)))) {
        error = SaveShortcut(*link, path, program);
        link->Release();
    }
    if (initialised)
        CoUninitialize();
    return error;
}
#endif

} // namespace

AutostartEntry::AutostartEntry(QString folder)
    : folder_(folder.isEmpty() ? DefaultFolder() : std::move(folder)) {}

QString AutostartEntry::Path() const {
#ifdef Q_OS_WIN
    return folder_ + QStringLiteral("/青石寻机通 · 动态提醒.lnk");
#else
    return folder_ + QStringLiteral("/" XJT_WATCH_APP_ID ".desktop");
#endif
}

bool AutostartEntry::Exists() const {
    return QFile::exists(Path());
}

QString AutostartEntry::Write(const QString& program) const {
    const QString failed =
        QStringLiteral("无法写入随系统启动的设置 %1：%2").arg(QDir::toNativeSeparators(Path()));
    if (!QDir().mkpath(folder_))
        return failed.arg(QStringLiteral("无法创建文件夹"));
#ifdef Q_OS_WIN
    if (const QString error = WriteShortcut(Path(), program); !error.isEmpty())
        return failed.arg(error);
    return {};
#else
    // The desktop entry's Exec quoting: the program's path in double quotes, with \ " ` $ escaped.
    QString quoted = program;
    for (const QChar c : {u'\\', u'"', u'`', u'$'})
        quoted.replace(c, QStringLiteral("\\") + c);
    const QString entry = QStringLiteral("[Desktop Entry]\n"
                                         "Type=Application\n"
                                         "Name=Xunjitong watch\n"
                                         "Name[zh_CN]=青石寻机通 · 动态提醒\n"
                                         "Comment[zh_CN]=在后台定时查询丢失的手机，有新动态时提醒\n"
                                         "Exec=\"%1\" --minimized\n"
                                         "Icon=" XJT_WATCH_APP_ID "\n"
                                         "Terminal=false\n"
                                         "X-GNOME-Autostart-enabled=true\n")
                              .arg(quoted);
    QSaveFile file(Path());
    if (!file.open(QIODevice::WriteOnly) || file.write(entry.toUtf8()) < 0 || !file.commit())
        return failed.arg(file.errorString());
    return {};
#endif
}

QString AutostartEntry::Remove() const {
    if (!Exists() || QFile::remove(Path()))
        return {};
    return QStringLiteral("无法删除随系统启动的设置 %1。").arg(QDir::toNativeSeparators(Path()));
}

} // namespace xjt::watch
