#pragma once

#include <QString>
#include <QStringView>

namespace xjt {

class OfferPrompter;

// One of the site's four notices in the tool's words, the rows as "label:value\r\n", or "Err".
// The replaced-product notice puts the repair offer to the user before returning.
QString ParseDeviceResult(QStringView page, OfferPrompter& offers);

// The text between the first `start` and the first `end`, both searched from the beginning.
QString ExtractBetween(QStringView source, QStringView start, QStringView end);

} // namespace xjt
