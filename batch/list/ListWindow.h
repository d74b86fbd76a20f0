#pragma once

#include "BatchLookup.h"

#include <QMainWindow>

namespace xjt::list {

// The list window: a list brought in, looked up row by row, its table kept.
class ListWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit ListWindow(batch::LookupSite site, QWidget* parent = nullptr);

private:
    batch::LookupSite site_;
};

} // namespace xjt::list
