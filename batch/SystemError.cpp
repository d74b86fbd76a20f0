#include "SystemError.h"

#include <algorithm>
#include <array>

namespace xjt::batch {

namespace {

struct Reason {
    QLatin1StringView system; // as glibc's strerror or Windows' FormatMessage words it
    const char16_t* words;
};

constexpr std::array kReasons{
    Reason{QLatin1StringView("No such file or directory"), u"文件或文件夹不存在"},
    Reason{QLatin1StringView("The system cannot find the file specified"), u"文件不存在"},
    Reason{QLatin1StringView("The system cannot find the path specified"), u"文件夹不存在"},
    Reason{QLatin1StringView("File not found"), u"文件不存在"}, // Qt's own, on Windows
    Reason{QLatin1StringView("Path not found"), u"文件夹不存在"},
    Reason{QLatin1StringView("Permission denied"), u"没有权限"},
    Reason{QLatin1StringView("Access is denied"), u"没有权限"},
    Reason{QLatin1StringView("Operation not permitted"), u"不允许这样操作"},
    Reason{QLatin1StringView("Is a directory"), u"这是一个文件夹，不是文件"},
    Reason{QLatin1StringView("Not a directory"), u"路径中有一段不是文件夹"},
    Reason{QLatin1StringView("No space left on device"), u"磁盘已满"},
    Reason{QLatin1StringView("There is not enough space on the disk"), u"磁盘已满"},
    Reason{QLatin1StringView("Disk quota exceeded"), u"超出了磁盘配额"},
    Reason{QLatin1StringView("Read-only file system"), u"磁盘是只读的"},
    Reason{QLatin1StringView("The media is write protected"), u"磁盘是只读的"},
    Reason{QLatin1StringView("File name too long"), u"文件名太长"},
    Reason{QLatin1StringView("The filename or extension is too long"), u"文件名太长"},
    Reason{QLatin1StringView("Too many open files"), u"打开的文件太多"},
    Reason{QLatin1StringView("Input/output error"), u"读写出错（磁盘或网络驱动器有问题）"},
    Reason{QLatin1StringView("File exists"), u"文件已存在"},
    Reason{QLatin1StringView("The file exists"), u"文件已存在"},
    Reason{QLatin1StringView("Device or resource busy"), u"文件正被使用"},
    Reason{QLatin1StringView("The process cannot access the file because it is being used by "
                             "another process"),
           u"文件正被其他程序使用"},
    Reason{QLatin1StringView("Text file busy"), u"文件正被使用"},
    Reason{QLatin1StringView("Broken pipe"), u"接收输出的程序已经退出"},
    Reason{QLatin1StringView("Unknown error"), u"未知错误"},
};

bool HasChinese(const QString& text) {
    return std::any_of(text.cbegin(), text.cend(),
                       [](QChar c) { return c.unicode() >= 0x3000 && c.unicode() < 0xA000; });
}

} // namespace

QString FileErrorWords(const QString& systemText) {
    const QString text = systemText.trimmed();
    // Windows ends its sentences with a full stop, glibc does not.
    const QStringView sentence = QStringView(text).chopped(text.endsWith(u'.') ? 1 : 0);
    for (const Reason& reason : kReasons) {
        if (sentence.compare(reason.system, Qt::CaseInsensitive) == 0)
            return QString::fromUtf16(reason.words);
    }
    // A Chinese system says it in Chinese already; anything else is said as the system's own.
    if (text.isEmpty() || HasChinese(text))
        return text;
    return QStringLiteral("系统错误：%1").arg(text);
}

} // namespace xjt::batch
