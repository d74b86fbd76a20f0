#pragma once

#include "ReferenceMatcher.h"
#include "match/RowMatcher.h"

#include <QStringView>

#include <vector>

namespace xjt::reference {

// Every match the row matcher gives for `page`, through Exec and then ExecNext until it fails,
// as spans of the page. Groups past GroupCount() must be empty and are left out.
inline std::vector<Match> RunRowMatcher(QStringView pattern, QStringView page) {
    RowMatcher matcher(pattern);
    std::vector<Match> matches;
    for (bool found = matcher.Exec(page); found; found = matcher.ExecNext()) {
        Match match;
        for (int group = 0; group <= matcher.GroupCount(); ++group) {
            const QStringView text = matcher.Match(group);
            const qsizetype start = text.data() - page.data();
            match.push_back({start, start + text.size()});
        }
        matches.push_back(match);
    }
    return matches;
}

} // namespace xjt::reference
