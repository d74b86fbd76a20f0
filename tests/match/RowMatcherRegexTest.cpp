/*
 * Generates 3000 random patterns of literals and lazy groups, runs each over a random page with
 * both RowMatcher and QRegularExpression, and expects the same matches and captures. Pattern and
 * regex are built side by side from the same literals. Each engine's results are flattened into
 * one list of strings, so the two can be compared directly.
 */
#include "match/RowMatcher.h"

#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <random>

namespace xjt {
namespace {

using namespace Qt::Literals::StringLiterals;

// A second opinion from a regex engine, on well-formed text where its case folding and ours
// agree: ASCII letters, digits, markup, blanks, line breaks and Chinese text.
constexpr char16_t kUnits[] = u"aAbBtTdD01<>/\"= \r\n中文";

QStringList MatchesOf(RowMatcher& matcher, QStringView page) {
    QStringList seen;
    for (bool found = matcher.Exec(page); found; found = matcher.ExecNext()) {
        for (int group = 0; group <= matcher.GroupCount(); ++group) {
            seen << matcher.Match(group).toString();
        }
    }
    return seen;
}

QStringList MatchesOf(const QRegularExpression& regex, const QString& page) {
    QStringList seen;
    // `from` may equal the page size, because an empty pattern still matches at the end: over "ab"
    // it is tried from 0, 1 and 2 and gives three empty matches. The extra step after an empty
    // match keeps the loop from finding the same one forever.
    for (qsizetype from = 0; from <= page.size();) {
        const QRegularExpressionMatch match = regex.match(page, from);
        if (!match.hasMatch()) {
            break;
        }
        for (int group = 0; group <= regex.captureCount(); ++group) {
            seen << match.captured(group);
        }
        from = match.capturedLength() > 0 ? match.capturedEnd() : match.capturedEnd() + 1;
    }
    return seen;
}

TEST(RowMatcherRegex, AgreesWithQRegularExpressionOnWellFormedText) {
    std::mt19937 random(42);
    auto text = [&](int maxSize) {
        QString out;
        for (int i = std::uniform_int_distribution(0, maxSize)(random); i > 0; --i) {
            // std::size counts the terminating zero of kUnits, so minus 2 gives the last real
            // unit. A U+0000 would end the page for RowMatcher but not for the regex.
            out += QChar(kUnits[std::uniform_int_distribution<std::size_t>(0, std::size(kUnits) -
                                                                                  2)(random)]);
        }
        return out;
    };
    for (int i = 0; i < 3000; ++i) {
        QString pattern = text(3);
        QString regex = QRegularExpression::escape(pattern);
        for (int groups = std::uniform_int_distribution(0, 3)(random); groups > 0; --groups) {
            const QString literal = text(3);
            pattern += u"(.*?)"_s + literal;
            regex += u"(.*?)"_s + QRegularExpression::escape(literal);
        }
        const QString page = text(40);
        RowMatcher matcher(pattern);
        // DotMatchesEverythingOption lets a group cross the CR and LF in kUnits, as a RowMatcher
        // group does.
        const QRegularExpression expression(regex,
                                            QRegularExpression::CaseInsensitiveOption |
                                                QRegularExpression::DotMatchesEverythingOption);
        ASSERT_EQ(MatchesOf(matcher, page), MatchesOf(expression, page))
            << pattern.toStdString() << " over " << page.toStdString();
    }
}

} // namespace
} // namespace xjt
