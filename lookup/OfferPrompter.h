#pragma once

#include <QString>

namespace xjt {

// Puts a paid follow-up to the user; on Yes the matching service page opens.
class OfferPrompter {
public:
    virtual ~OfferPrompter() = default;
    virtual void OfferPrompt(const QString& question, const QString& key) = 0;
};

} // namespace xjt
