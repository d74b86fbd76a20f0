#pragma once

#include "match/RowMatcher.h"

#include <QRegularExpression>
#include <QString>
#include <QStringView>

#include <memory>

// The row scan as the device lookup runs it, through each engine: every match in turn, reading
// the whole match, the label (group 3) and the value cell (group 7).
namespace xjt::bench {

struct ScanResult {
    qsizetype rows = 0;
    qsizetype errors = 0;   // the engine gave up (match limit, stack, invalid text, ...)
    qsizetype checksum = 0; // sizes of the groups read, so that nothing is optimised away
    QString problem;        // why the engine gave up, when it says
};

// A row matcher over the pattern made ready once, as the readers keep theirs.
ScanResult ScanWithRowMatcher(const RowPattern& pattern, QStringView page);

// The same pattern translated for regex engines: literals escaped, groups kept as "(.*?)".
QString TranslatePattern(QStringView pattern);

// QRegularExpression as its best user runs it: the page checked for valid UTF-16 once, not again
// by PCRE2 at every match (DontCheckSubjectStringMatchOption), and a page that is not valid
// matched as QRegularExpression matches it by default.
class QtRegexScanner {
public:
    explicit QtRegexScanner(QStringView pattern);
    ScanResult Scan(QStringView page) const;

private:
    QRegularExpression regex_;
};

// PCRE2 in 16-bit code-unit mode (no UTF checks, so any code unit is fine), caseless, dot-all,
// compiled with its JIT.
class Pcre2Scanner {
public:
    explicit Pcre2Scanner(QStringView pattern);
    ~Pcre2Scanner();
    Pcre2Scanner(const Pcre2Scanner&) = delete;
    Pcre2Scanner& operator=(const Pcre2Scanner&) = delete;
    ScanResult Scan(QStringView page) const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

// The floor: one vectorised pass over the page counting '<'.
qsizetype CountOpenBrackets(QStringView page);

} // namespace xjt::bench
