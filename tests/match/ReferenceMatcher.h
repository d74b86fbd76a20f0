#pragma once

#include <QStringView>

#include <vector>

// The row matcher's rules written down as directly as possible, by backtracking. Exponential in
// the number of groups: for small pages only. It reads code units, lone surrogates included.
namespace xjt::reference {

struct Span {
    qsizetype start = 0;
    qsizetype end = 0;
    bool operator==(const Span&) const = default;
};

// Group 0, then one span per reported group.
using Match = std::vector<Span>;

inline constexpr int kMaxGroups = 14;

class ReferenceMatcher {
public:
    explicit ReferenceMatcher(QStringView pattern) {
        for (qsizetype i = 0; i < pattern.size();) {
            if (pattern.mid(i).startsWith(u"(.*?)")) {
                items_.push_back(Item{true, u'\0', groups_++});
                i += 5;
            } else {
                items_.push_back(Item{false, pattern[i].unicode(), 0});
                ++i;
            }
        }
    }

    int GroupCount() const { return groups_ < kMaxGroups ? groups_ : kMaxGroups; }

    // Every match in page order, as Exec and then ExecNext until it fails would give them.
    std::vector<Match> AllMatches(QStringView page) const {
        const qsizetype nul = page.indexOf(QChar(u'\0'));
        if (nul >= 0) {
            page = page.first(nul);
        }
        std::vector<Match> matches;
        for (qsizetype from = 0; from <= page.size();) {
            std::vector<Span> spans(static_cast<std::size_t>(groups_) + 1);
            bool found = false;
            for (qsizetype start = from; start <= page.size() && !found; ++start) {
                const qsizetype end = MatchHere(page, 0, start, spans);
                if (end >= 0) {
                    found = true;
                    spans[0] = {start, end};
                    from = end > start ? end : end + 1;
                }
            }
            if (!found) {
                break;
            }
            spans.resize(static_cast<std::size_t>(GroupCount()) + 1);
            matches.push_back(spans);
        }
        return matches;
    }

private:
    struct Item {
        bool group;
        char16_t unit;
        int index;
    };

    static bool IsAsciiLetter(char16_t c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
    }

    static bool SameUnit(char16_t wanted, char16_t seen) {
        if (wanted == seen) {
            return true;
        }
        return IsAsciiLetter(wanted) && IsAsciiLetter(seen) && (wanted | 0x20) == (seen | 0x20);
    }

    // The end of the match of items_[item..] at `at`, or -1. Groups try lengths 0, 1, 2, ...
    qsizetype MatchHere(QStringView page, std::size_t item, qsizetype at,
                        std::vector<Span>& spans) const {
        if (item == items_.size()) {
            return at;
        }
        const Item& it = items_[item];
        if (!it.group) {
            if (at < page.size() && SameUnit(it.unit, page[at].unicode())) {
                return MatchHere(page, item + 1, at + 1, spans);
            }
            return -1;
        }
        for (qsizetype end = at; end <= page.size(); ++end) {
            const qsizetype matched = MatchHere(page, item + 1, end, spans);
            if (matched >= 0) {
                spans[static_cast<std::size_t>(it.index) + 1] = {at, end};
                return matched;
            }
        }
        return -1;
    }

    std::vector<Item> items_;
    int groups_ = 0;
};

} // namespace xjt::reference
