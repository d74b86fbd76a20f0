// Row matcher fuzz target. The input is a pattern and a page separated by the byte 0xFF.
// Bytes below 0x80 stand for themselves; a few bytes above stand for units that test the rules
// (letters that fold only under Unicode rules, surrogate halves, a Chinese character) and one
// for a whole "(.*?)" group. Every match must hold together; small cases must agree with the
// backtracking reference. Every search path the processor has must find the same matches.

#include "match/LiteralSearch.h"
#include "match/RowMatcher.h"
#include "tests/match/MatcherRun.h"
#include "tests/match/ReferenceMatcher.h"

#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

using xjt::reference::Match;

QString Decode(const std::uint8_t* data, std::size_t size) {
    QString text;
    for (std::size_t i = 0; i < size; ++i) {
        switch (const std::uint8_t b = data[i]) {
        case 0x80:
            text += QChar(0x212A);
            break; // KELVIN SIGN
        case 0x81:
            text += QChar(0x017F);
            break; // LATIN SMALL LETTER LONG S
        case 0x82:
            text += QChar(0xFF21);
            break; // FULLWIDTH A
        case 0x83:
            text += QChar(0xFF41);
            break; // FULLWIDTH a
        case 0x84:
            text += QChar(0xD800);
            break;
        case 0x85:
            text += QChar(0xDC00);
            break;
        case 0x86:
            text += QChar(0x4E2D);
            break;
        case 0x87:
            text += QStringLiteral("(.*?)");
            break;
        default:
            text += QChar(b < 0x80 ? b : 0x100 + b);
            break;
        }
    }
    return text;
}

void Require(bool holds) {
    if (!holds) {
        std::abort();
    }
}

bool SameUnit(char16_t wanted, char16_t seen) {
    auto letter = [](char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); };
    return wanted == seen || (letter(wanted) && letter(seen) && (wanted | 0x20) == (seen | 0x20));
}

// Each match lies in the page before its first U+0000, after the previous match, with its groups
// in order inside it and the pattern's literal text between them.
void CheckShape(const QString& pattern, QStringView page, const std::vector<Match>& matches) {
    const qsizetype nul = page.indexOf(QChar(u'\0'));
    const qsizetype end = nul < 0 ? page.size() : nul;
    const QStringList literals = pattern.split(QStringLiteral("(.*?)"));
    qsizetype from = 0;
    for (const Match& match : matches) {
        Require(match[0].start >= from && match[0].start <= match[0].end && match[0].end <= end);
        qsizetype at = match[0].start;
        for (std::size_t group = 1; group < match.size(); ++group) {
            const QString& literal = literals[static_cast<qsizetype>(group) - 1];
            Require(match[group].start == at + literal.size());
            for (qsizetype i = 0; i < literal.size(); ++i) {
                Require(SameUnit(literal[i].unicode(), page[at + i].unicode()));
            }
            Require(match[group].start <= match[group].end);
            at = match[group].end;
        }
        if (match.size() == static_cast<std::size_t>(literals.size())) {
            Require(at + literals.back().size() == match[0].end);
        }
        from = match[0].end > match[0].start ? match[0].end : match[0].end + 1;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::size_t split = 0;
    while (split < size && data[split] != 0xFF) {
        ++split;
    }
    const QString pattern = Decode(data, split);
    const QString page = split < size ? Decode(data + split + 1, size - split - 1) : QString();

    static const xjt::SearchPath widest = xjt::ActiveSearchPath();
    const auto matches = xjt::reference::RunRowMatcher(pattern, page);
    CheckShape(pattern, page, matches);
    for (xjt::SearchPath path : {xjt::SearchPath::Portable, xjt::SearchPath::Sse2}) {
        if (path != widest && xjt::SearchPathAvailable(path)) {
            xjt::ForceSearchPath(path);
            const auto same = xjt::reference::RunRowMatcher(pattern, page);
            xjt::ForceSearchPath(widest);
            Require(same == matches);
        }
    }

    xjt::RowMatcher matcher(pattern);
    const qsizetype groups = pattern.count(QStringLiteral("(.*?)"));
    Require(matcher.GroupCount() == std::min<qsizetype>(groups, xjt::RowMatcher::kMaxGroups));
    if (matcher.Exec(page)) {
        Require(matcher.Match(-1).isEmpty() && matcher.Match(matcher.GroupCount() + 1).isEmpty());
    }

    if (page.size() <= 24 && groups <= 3) {
        Require(matches == xjt::reference::ReferenceMatcher(pattern).AllMatches(page));
    }
    return 0;
}
