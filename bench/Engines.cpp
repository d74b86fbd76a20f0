#include "Engines.h"

#include "match/RowMatcher.h"

// Must come before the header: it makes the unsuffixed PCRE2 names mean the 16-bit functions,
// whose code units are the size of QString's.
#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include <cstdint>
#include <iterator>
#include <stdexcept>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace xjt::bench {

ScanResult ScanWithRowMatcher(const RowPattern& pattern, QStringView page) {
    ScanResult result;
    RowMatcher matcher(pattern);
    for (bool found = matcher.Exec(page); found; found = matcher.ExecNext()) {
        ++result.rows;
        result.checksum +=
            matcher.Match(0).size() + matcher.Match(3).size() + matcher.Match(7).size();
    }
    return result;
}

// Splits the pattern at each "(.*?)" and escapes what lies between, so "a.(.*?)b" becomes
// "a\.(.*?)b". Parentheses in the literals are escaped too, which keeps the group numbers the same
// for every engine.
QString TranslatePattern(QStringView pattern) {
    QString regex;
    for (qsizetype at = 0;;) {
        const qsizetype group = pattern.indexOf(u"(.*?)", at);
        // A length of -1 takes the rest of the pattern after the last group.
        regex += QRegularExpression::escape(pattern.mid(at, group < 0 ? -1 : group - at));
        if (group < 0) {
            return regex;
        }
        regex += u"(.*?)";
        at = group + 5;
    }
}

// Dot has to match line breaks as well, since a row's cells stand on separate lines.
QtRegexScanner::QtRegexScanner(QStringView pattern)
    : regex_(TranslatePattern(pattern), QRegularExpression::CaseInsensitiveOption |
                                            QRegularExpression::DotMatchesEverythingOption) {}

ScanResult QtRegexScanner::Scan(QStringView page) const {
    ScanResult result;
    const auto checked = page.isValidUtf16() ? QRegularExpression::DontCheckSubjectStringMatchOption
                                             : QRegularExpression::NoMatchOption;
    for (qsizetype from = 0;;) {
        const QRegularExpressionMatch match =
            regex_.match(page, from, QRegularExpression::NormalMatch, checked);
        if (!match.hasMatch()) {
            break;
        }
        ++result.rows;
        result.checksum += match.capturedView(0).size() + match.capturedView(3).size() +
                           match.capturedView(7).size();
        from = match.capturedEnd() > match.capturedStart() ? match.capturedEnd()
                                                           : match.capturedEnd() + 1;
    }
    return result;
}

// Frees correctly at any stage of construction, as both calls accept null. The constructor can
// therefore throw with only the code set.
struct Pcre2Scanner::State {
    pcre2_code* code = nullptr;
    pcre2_match_data* data = nullptr;
    ~State() {
        pcre2_match_data_free(data);
        pcre2_code_free(code);
    }
};

Pcre2Scanner::Pcre2Scanner(QStringView pattern)
    : state_(std::make_unique<State>()) {
    const QString regex = TranslatePattern(pattern);
    int error = 0;
    PCRE2_SIZE errorAt = 0;
    state_->code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(regex.utf16()), regex.size(),
                                 PCRE2_CASELESS | PCRE2_DOTALL, &error, &errorAt, nullptr);
    // A pattern without JIT code is refused because Scan calls pcre2_jit_match, which has no
    // interpreter to fall back on.
    if (state_->code == nullptr || pcre2_jit_compile(state_->code, PCRE2_JIT_COMPLETE) != 0) {
        throw std::runtime_error("PCRE2 could not compile the row pattern");
    }
    // Sized for the pattern's groups and reused by every scan. Scan writes to it although it is
    // const, so one scanner must not run on two threads at once.
    state_->data = pcre2_match_data_create_from_pattern(state_->code, nullptr);
}

Pcre2Scanner::~Pcre2Scanner() = default;

ScanResult Pcre2Scanner::Scan(QStringView page) const {
    ScanResult result;
    const auto* subject = reinterpret_cast<PCRE2_SPTR>(page.utf16());
    for (PCRE2_SIZE from = 0;;) {
        const int rc =
            pcre2_jit_match(state_->code, subject, page.size(), from, 0, state_->data, nullptr);
        if (rc < 0) {
            // No match is the normal end of a scan. Other negative codes, such as the JIT stack
            // running out, are recorded with their message, and the rows found so far are kept.
            if (rc != PCRE2_ERROR_NOMATCH) {
                ++result.errors;
                PCRE2_UCHAR message[256];
                pcre2_get_error_message(rc, message, std::size(message));
                result.problem = QString::fromUtf16(reinterpret_cast<const char16_t*>(message));
            }
            break;
        }
        const PCRE2_SIZE* bounds = pcre2_get_ovector_pointer(state_->data);
        ++result.rows;
        // Group n has its start at index 2n and its end at 2n + 1, so these pairs are the whole
        // match, group 3 and group 7. A value cell from unit 410 to 420 adds 10.
        result.checksum += static_cast<qsizetype>(
            (bounds[1] - bounds[0]) + (bounds[7] - bounds[6]) + (bounds[15] - bounds[14]));
        from = bounds[1] > bounds[0] ? bounds[1] : bounds[1] + 1;
    }
    return result;
}

qsizetype CountOpenBrackets(QStringView page) {
    const char16_t* text = page.utf16();
    const qsizetype size = page.size();
    qsizetype count = 0;
    qsizetype at = 0;
#ifdef __SSE2__
    // Per-lane counters: each compare adds at most one, so they are summed before they can wrap.
    const __m128i open = _mm_set1_epi16(u'<');
    const __m128i ones = _mm_set1_epi16(1);
    while (at + 32 <= size) {
        __m128i lanes = _mm_setzero_si128();
        for (int round = 0; round < 8192 && at + 32 <= size; ++round, at += 32) {
            const auto* block = reinterpret_cast<const __m128i*>(text + at);
            const __m128i a = _mm_add_epi16(_mm_cmpeq_epi16(_mm_loadu_si128(block), open),
                                            _mm_cmpeq_epi16(_mm_loadu_si128(block + 1), open));
            const __m128i b = _mm_add_epi16(_mm_cmpeq_epi16(_mm_loadu_si128(block + 2), open),
                                            _mm_cmpeq_epi16(_mm_loadu_si128(block + 3), open));
            // A lane equal to '<' compares as all ones, which is -1, so subtracting the sum counts
            // upwards. With '<' at units 3 and 11 of a block, lane 3 rises by 2.
            lanes = _mm_sub_epi16(lanes, _mm_add_epi16(a, b));
        }
        alignas(16) std::int32_t sums[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(sums), _mm_madd_epi16(lanes, ones));
        count += sums[0] + sums[1] + sums[2] + sums[3];
    }
#endif
    // Takes the last units that do not fill a block of 32, or the whole page when built without
    // SSE2.
    for (; at < size; ++at) {
        count += text[at] == u'<';
    }
    return count;
}

} // namespace xjt::bench
