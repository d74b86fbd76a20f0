#pragma once

#include "lookup/ResultPane.h"

namespace xjt {

class MemoEdit;

// The lookups' and hints' view of Memo1.
class MemoPane : public ResultPane {
public:
    explicit MemoPane(MemoEdit& memo);

    void Clear() override;
    void AddLine(const QString& line) override;
    void ReplaceText(const QString& text) override;

private:
    MemoEdit& memo_;
};

} // namespace xjt
