#pragma once

#include "lookup/ServiceDesk.h"

namespace xjt {

// Puts the offers to the user in an information box with Yes and No.
class MessageBoxAsker : public YesNoAsker {
public:
    bool AskYesNo(const QString& caption, const QString& question) override;
};

} // namespace xjt
