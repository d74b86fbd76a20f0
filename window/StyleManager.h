#pragma once

#include <QString>
#include <QStringList>

namespace xjt {

// The visual styles built into the program, applied to the whole application by name.
class StyleManager {
public:
    static QStringList StyleNames();
    // Applies the named style. An unknown name leaves the look as it was and, when asked for,
    // shows an error box that names it.
    static bool TrySetStyle(const QString& name, bool showErrorDialog = true);
};

} // namespace xjt
