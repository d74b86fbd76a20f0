#include "StyleManager.h"

#include "MessageBox.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QStyleFactory>

#include <array>
#include <optional>

namespace xjt {

namespace {

struct StyleEntry {
    const char* name;
    const char* sheet; // a Qt style sheet among the program's resources
};

constexpr std::array kStyles = {
    StyleEntry{"Smokey Quartz Kamri", ":/styles/SMOKEYQUARTZKAMRI"},
};

std::optional<QString> SheetOf(const QString& name) {
    for (const StyleEntry& style : kStyles) {
        if (name == QLatin1String(style.name)) {
            QFile file(QLatin1String(style.sheet));
            if (file.open(QIODevice::ReadOnly)) {
                return QString::fromUtf8(file.readAll());
            }
        }
    }
    return std::nullopt;
}

void ShowStyleNotFound(const QString& name) {
    MessageBox::critical(QCoreApplication::applicationName(),
                         QStringLiteral("Style '%1' not found.").arg(name));
}

} // namespace

QStringList StyleManager::StyleNames() {
    QStringList names;
    for (const StyleEntry& style : kStyles) {
        names += QLatin1String(style.name);
    }
    return names;
}

bool StyleManager::TrySetStyle(const QString& name, bool showErrorDialog) {
    const std::optional<QString> sheet = SheetOf(name);
    if (!sheet) {
        if (showErrorDialog) {
            ShowStyleNotFound(name);
        }
        return false;
    }
    // The sheets are written against Fusion, so they look the same on every desktop.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    qApp->setStyleSheet(*sheet);
    return true;
}

} // namespace xjt
