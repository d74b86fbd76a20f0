#pragma once

#include "ResultPane.h"

#include <QString>
#include <QStringList>

namespace xjt::batch {

// The pane a batch lookup writes to: the text as the window's pane would hold it.
class CollectingPane : public ResultPane {
public:
    void Clear() override;
    void AddLine(const QString& line) override;
    void ReplaceText(const QString& text) override;

    // The lines as the window shows them; the CR LF that ends the last line opens none.
    QStringList Lines() const;

private:
    QString text_;
};

} // namespace xjt::batch
