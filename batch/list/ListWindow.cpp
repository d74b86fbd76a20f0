#include "ListWindow.h"

namespace xjt::list {

ListWindow::ListWindow(batch::LookupSite site, QWidget* parent)
    : QMainWindow(parent)
    , site_(std::move(site)) {
    setWindowTitle(QStringLiteral("青石寻机通 · 批量查询"));
    resize(900, 600);
}

} // namespace xjt::list
