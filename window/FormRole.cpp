#include "FormRole.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QMutex>
#include <QSet>

namespace xjt {

namespace {

struct WindowClasses {
    QMutex mutex;
    QSet<QString> names;
};

WindowClasses& Announced() {
    static WindowClasses classes;
    return classes;
}

// Qt asks with the class name of each object it needs an interface for, and takes the interface
// into its own cache, which deletes it with the widget.
QAccessibleInterface* WindowInterfaceFor(const QString& className, QObject* object) {
    auto& classes = Announced();
    {
        const QMutexLocker lock(&classes.mutex);
        if (!classes.names.contains(className))
            return nullptr;
    }
    if (auto* widget = qobject_cast<QWidget*>(object); widget && widget->isWindow())
        return new QAccessibleWidget(widget, QAccessible::Window);
    return nullptr;
}

} // namespace

void AnnounceAsWindow(const QWidget& window) {
    static const bool installed = [] {
        QAccessible::installFactory(WindowInterfaceFor);
        return true;
    }();
    static_cast<void>(installed);
    auto& classes = Announced();
    const QMutexLocker lock(&classes.mutex);
    classes.names.insert(QString::fromLatin1(window.metaObject()->className()));
}

} // namespace xjt
