#pragma once

#include "TokenStep.h"

#include <QString>
#include <QStringView>

#include <initializer_list>

namespace xjt {

class ResultPane;

// Frames a result with its closing remarks, or asks for a new version when the site's pages no
// longer match what the tool expects.
void ReportResult(ResultPane& pane, const QString& result,
                  std::initializer_list<QStringView> remarks);

// Whether the page reader found nothing it reads on the result page (no row, no notice): the
// site's pages no longer match what the tool expects.
bool ReaderFoundNothing(const QString& result);

// Says why the lookup ends after its token step: the site could not be reached, or its page no
// longer carries what the tool expects.
void ReportTokenFailure(ResultPane& pane, TokenStep::Outcome outcome);

} // namespace xjt
