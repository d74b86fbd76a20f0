#pragma once

#include <QString>

namespace xjt {

// The text pane the lookups and hints write to. Lines are separated by CR LF.
class ResultPane {
public:
    virtual ~ResultPane() = default;
    virtual void Clear() = 0;
    // Appends `line` and CR LF; an empty line adds one empty line.
    virtual void AddLine(const QString& line) = 0;
    // The whole text becomes `text`, with no line break appended.
    virtual void ReplaceText(const QString& text) = 0;
};

} // namespace xjt
