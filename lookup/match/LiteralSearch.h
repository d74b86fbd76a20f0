#pragma once

#include <QStringView>

#include <cstdint>
#include <vector>

namespace xjt {

// How far into a page the text is known to hold no U+0000. A search extends it from what it
// reads anyway, so that checking where a page ends rarely reads the text a second time.
class NulFreePrefix {
public:
    // Whether text[0, end) holds no U+0000; what it reads is remembered. Plain pointers, so that
    // the search loops built for wider instruction sets call no inline function of Qt's.
    bool Covers(const char16_t* text, qsizetype end);
    // Records that page[0, end) holds no U+0000.
    void Extend(qsizetype end);
    qsizetype End() const;

private:
    qsizetype end_ = 0;
};

// The ways a literal can be searched for. Each finds the same occurrences; the widest the
// processor runs is chosen once. Tests, benchmarks and fuzzers force the others.
enum class SearchPath { Portable, Sse2, Avx2 };

bool SearchPathAvailable(SearchPath path);
SearchPath ActiveSearchPath();
// Makes every later search take `path`, which must be available.
void ForceSearchPath(SearchPath path);
const char* SearchPathName(SearchPath path);

// Literal texts searched for in a page: an ASCII letter matches either case, every other unit
// only itself. Each literal is found by two rare units (anchors) first, with a fallback that reads
// each unit once when near misses pile up, so a search is linear in the page whatever it holds.
class LiteralSearch {
public:
    // Makes room for `literals` literals of `units` units in all.
    void Reserve(qsizetype literals, qsizetype units);
    // Adds a literal and returns its index.
    int Add(QStringView literal);
    qsizetype Size(int literal) const { return literals_[static_cast<std::size_t>(literal)].size; }

    // Finds the literals one after another: the first at or after `from`, each later one at or
    // after where the one before ends, writing where each starts to `starts` and where it ends
    // to `ends`. Returns whether
    // every one was found and the last ends before the page's first U+0000. Stretches the search
    // reads and finds free of U+0000 are added to `nulFree`.
    bool FindInOrder(QStringView page, qsizetype from, NulFreePrefix& nulFree, qsizetype* starts,
                     qsizetype* ends) const;
    // Where one literal first occurs at or after `from`, whether a U+0000 comes before it or
    // not; -1 when it does not occur.
    qsizetype Find(int literal, QStringView page, qsizetype from = 0) const;
    int Count() const { return static_cast<int>(stored_.size()); }

    // A stored literal as the search loops read it. Literals are kept case-folded and padded to
    // whole blocks of kBlock units that match anything; `cases` holds 0x20 where a unit is a
    // letter, so that OR-ing it into the page folds the page.
    struct Stored {
        const char16_t* units;
        const char16_t* cases;
        const qsizetype* skips; // Knuth-Morris-Pratt failure links, one per unit
        qsizetype size;
        qsizetype padded;  // the size rounded up to whole blocks
        qsizetype anchor1; // the rarest unit
        qsizetype anchor2; // the next rarest, preferably a different one
        char16_t first;    // the folded units at the anchors and their case bits
        char16_t second;
        char16_t firstCase;
        char16_t secondCase;
        // The same four twice over in 32 bits (first, firstCase, second, secondCase), as the
        // vector paths broadcast them: read straight into a vector, with no sum to wait on.
        std::uint32_t pairs[4];
    };
    static constexpr qsizetype kBlock = 16; // the widest vector's units
    static constexpr char16_t kAnyUnit = 0xFFFF;

private:
    struct Literal {
        qsizetype offset = 0; // into units_, cases_ and skips_
        qsizetype size = 0;
        qsizetype anchor1 = 0;
        qsizetype anchor2 = 0;
    };

    std::vector<char16_t> units_; // folded literals, one after another
    std::vector<char16_t> cases_;
    std::vector<qsizetype> skips_;
    std::vector<Literal> literals_;
    std::vector<Stored> stored_; // one per literal
};

} // namespace xjt
