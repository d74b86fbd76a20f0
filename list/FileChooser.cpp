#include "FileChooser.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QWidget>

#include <array>

#if QT_CONFIG(filedialog)
#include <QFileDialog>
#elif defined(Q_OS_WIN)
#include <windows.h>

#include <commdlg.h>
#endif

namespace xjt::list {

namespace {

const QString kOpenTitle = QStringLiteral("打开号码清单");
const QString kExportTitle = QStringLiteral("导出 Excel 表格");
const QString kExportName = QStringLiteral("查询结果");

// The export's types, in the dialog's order: the name shown, the pattern, the suffix.
struct FileType {
    QString name;
    QString suffix;
};
const std::array<FileType, 3> kExportTypes{
    {{QStringLiteral("Excel 表格"), QStringLiteral("xlsx")},
     {QStringLiteral("CSV 表格"), QStringLiteral("csv")},
     {QStringLiteral("JSON Lines"), QStringLiteral("jsonl")}}};

QString Documents() {
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

QString WithSuffix(QString path, std::size_t type) {
    if (!path.isEmpty() && QFileInfo(path).suffix().isEmpty())
        path += u'.' + kExportTypes[std::min(type, kExportTypes.size() - 1)].suffix;
    return path;
}

} // namespace

QString DefaultExportPath(const QString& listPath, const QDate& today) {
    const QString date = today.toString(Qt::ISODate);
    if (listPath.isEmpty())
        return QDir(Documents()).filePath(QStringLiteral("%1-%2.xlsx").arg(kExportName, date));
    const QFileInfo list(listPath);
    const QFileInfo folder(list.absolutePath());
    const QString name =
        QStringLiteral("%1-%2-%3.xlsx").arg(list.completeBaseName(), kExportName, date);
    return QDir(folder.isWritable() ? folder.absoluteFilePath() : Documents()).filePath(name);
}

#if QT_CONFIG(filedialog)

QString ChooseListToOpen(QWidget* parent) {
    return QFileDialog::getOpenFileName(
        parent, kOpenTitle, Documents(),
        QStringLiteral("号码清单 (*.txt *.csv *.xlsx);;所有文件 (*)"));
}

QString ChooseExportFile(QWidget* parent, const QString& suggested) {
    QStringList filters;
    for (const FileType& type : kExportTypes)
        filters << QStringLiteral("%1 (*.%2)").arg(type.name, type.suffix);
    QString chosen;
    const QString path =
        QFileDialog::getSaveFileName(parent, kExportTitle, suggested, filters.join(";;"), &chosen);
    return WithSuffix(path,
                      static_cast<std::size_t>(std::max<qsizetype>(0, filters.indexOf(chosen))));
}

#elif defined(Q_OS_WIN)

namespace {

// The filter of a Windows file dialog: pairs of a name and its patterns, each ending in NUL, and
// one NUL more at the end.
std::wstring Filter(const QList<std::pair<QString, QString>>& types) {
    std::wstring filter;
    for (const auto& [name, patterns] : types) {
        filter += (name + QStringLiteral(" (") + patterns + u')').toStdWString();
        filter += L'\0';
        filter += patterns.toStdWString();
        filter += L'\0';
    }
    filter += L'\0';
    return filter;
}

struct Dialog {
    OPENFILENAMEW box{};
    std::wstring file = std::wstring(32768, L'\0');
    std::wstring filter;
    std::wstring title;
    std::wstring folder;

    Dialog(QWidget* parent, const QString& caption, std::wstring types, const QString& name,
           const QString& in = Documents()) {
        filter = std::move(types);
        title = caption.toStdWString();
        folder = QDir::toNativeSeparators(in).toStdWString();
        name.toWCharArray(file.data());
        box.lStructSize = sizeof box;
        box.hwndOwner = parent ? reinterpret_cast<HWND>(parent->window()->winId()) : nullptr;
        box.lpstrFilter = filter.c_str();
        box.nFilterIndex = 1;
        box.lpstrFile = file.data();
        box.nMaxFile = static_cast<DWORD>(file.size());
        box.lpstrInitialDir = folder.c_str();
        box.lpstrTitle = title.c_str();
    }
    QString Chosen() const {
        return QDir::fromNativeSeparators(QString::fromWCharArray(file.c_str()));
    }
};

} // namespace

QString ChooseListToOpen(QWidget* parent) {
    Dialog dialog(parent, kOpenTitle,
                  Filter({{QStringLiteral("号码清单"), QStringLiteral("*.txt;*.csv;*.xlsx")},
                          {QStringLiteral("所有文件"), QStringLiteral("*.*")}}),
                  {});
    dialog.box.Flags = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
    return GetOpenFileNameW(&dialog.box) ? dialog.Chosen() : QString();
}

QString ChooseExportFile(QWidget* parent, const QString& suggested) {
    QList<std::pair<QString, QString>> types;
    for (const FileType& type : kExportTypes)
        types.append({type.name, QStringLiteral("*.") + type.suffix});
    const QFileInfo offered(suggested);
    Dialog dialog(parent, kExportTitle, Filter(types), offered.fileName(), offered.absolutePath());
    dialog.box.Flags = OFN_EXPLORER | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
    if (!GetSaveFileNameW(&dialog.box))
        return {};
    return WithSuffix(dialog.Chosen(), dialog.box.nFilterIndex - 1);
}

#endif

} // namespace xjt::list
