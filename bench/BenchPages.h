#pragma once

#include <QString>

// Pages for the row scan benchmark, all built in memory. Sizes are in UTF-16 code units.
namespace xjt::bench {

// The device row pattern, as the device lookup hands it to the row matcher.
extern const QString kDeviceRowPattern;

// A device result page as the site sends it: styles, scripts, navigation, adverts and a footer
// around a table of about fifteen rows, padded with more chrome to about `size` units.
QString RealisticPage(qsizetype size);

// Realistic pages one after another until the text holds `size` units.
QString LargePage(qsizetype size);

// The first literal of the row pattern over and over, with nothing after it.
QString OpenRowsPage(qsizetype size);

// Complete header and value cells whose value cell never closes.
QString UnclosedRowsPage(qsizetype size);

// One row whose value runs on for nearly the whole page.
QString LongValuePage(qsizetype size);

// A realistic page with one lone surrogate in its navigation bar.
QString LoneSurrogatePage(qsizetype size);

} // namespace xjt::bench
