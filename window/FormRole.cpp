#include "FormRole.h"

#include "TForm1.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace xjt {

namespace {

// Qt takes the interface into its own cache, which deletes it with the widget.
QAccessibleInterface* WindowInterfaceFor(const QString&, QObject* object) {
    if (auto* form = qobject_cast<TForm1*>(object))
        return new QAccessibleWidget(form, QAccessible::Window);
    return nullptr;
}

} // namespace

void AnnounceFormAsWindow() {
    static const bool installed = [] {
        QAccessible::installFactory(WindowInterfaceFor);
        return true;
    }();
    static_cast<void>(installed);
}

} // namespace xjt
