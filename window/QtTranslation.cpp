#include "QtTranslation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <memory>

namespace xjt {

namespace {

// Qt 6 moved the file dialog's type names ("Folder", "Drive", "%1 File", ...) to a context of
// their own, which the translations Debian 12 ships do not have yet; the file dialog's own
// context still holds them. Asked for the new context, this answers with the old one's words.
class MovedContextTranslator : public QTranslator {
public:
    explicit MovedContextTranslator(const QTranslator& base)
        : base_(base) {}

    QString translate(const char* context, const char* sourceText, const char* /*disambiguation*/,
                      int n) const override {
        if (qstrcmp(context, "QAbstractFileIconProvider") != 0)
            return {};
        return base_.translate("QFileDialog", sourceText, nullptr, n);
    }
    bool isEmpty() const override { return false; }

private:
    const QTranslator& base_;
};

} // namespace

bool InstallQtChineseTranslation(QCoreApplication& app) {
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QStringLiteral("qtbase_zh_CN"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(translator.get())) {
        return false;
    }
    auto moved = std::make_unique<MovedContextTranslator>(*translator);
    // Installed after the base, so asked first; it answers only the moved context.
    if (QCoreApplication::installTranslator(moved.get()))
        moved.release()->setParent(translator.get());
    translator.release()->setParent(&app);
    return true;
}

} // namespace xjt
