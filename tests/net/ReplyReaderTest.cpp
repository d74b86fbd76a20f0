/*
 * Feeds literal HTTP replies to a ReplyReader and checks whether it finishes, rejects them or
 * still wants more. Reads, Rejects and AwaitsMore build the cases, Read plays one into a fresh
 * reader in pieces of a chosen size, and the parameterized test compares the outcome with the
 * case. Each case runs at several piece sizes, because the result must not depend on where the
 * input happens to be split. The tests at the end cover size limits, collected header fields and
 * surplus bytes.
 */
#include "ReplyReader.h"
#include "NetTestSupport.h"
#include "QueryError.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

namespace xjt {
namespace {

using test::kBigField;

// How the reader takes a case's bytes: as a whole reply, by rejecting them, or still waiting for
// more (which in the client ends as a read time-out).
enum class Ends { Reply, Rejected, Waiting };

struct ReaderCase {
    const char* name;
    std::string bytes;
    bool thenClose; // the server closes after the bytes
    Ends ends;
    QueryErrorKind rejectedAs = QueryErrorKind::Malformed; // when rejected
    int status = 0;
    std::string body{};
    bool keepAlive = false;
};

// GoogleTest finds this overload through the argument's type and prints the case by its name in
// failure messages, instead of dumping the object's bytes.
void PrintTo(const ReaderCase& c, std::ostream* out) {
    *out << c.name;
}

ReaderCase Reads(const char* name, std::string bytes, bool thenClose, int status, std::string body,
                 bool keepAlive) {
    return {.name = name,
            .bytes = std::move(bytes),
            .thenClose = thenClose,
            .ends = Ends::Reply,
            .status = status,
            .body = std::move(body),
            .keepAlive = keepAlive};
}

ReaderCase Rejects(const char* name, std::string bytes, bool thenClose, QueryErrorKind kind) {
    return {.name = name,
            .bytes = std::move(bytes),
            .thenClose = thenClose,
            .ends = Ends::Rejected,
            .rejectedAs = kind};
}

// The connection has to stay open here: with a close after the same kind of bytes the reader
// rejects them as a Network error, as the "CutInThe" cases show.
ReaderCase AwaitsMore(const char* name, std::string bytes) {
    return {.name = name, .bytes = std::move(bytes), .thenClose = false, .ends = Ends::Waiting};
}

struct ReadOutcome {
    Ends ends;
    QueryErrorKind rejectedAs = QueryErrorKind::Malformed;
    ReplyMessage reply{};
};

// Feeds the bytes in pieces of the given size, as a socket might hand them over.
ReadOutcome Read(const ReaderCase& c, std::size_t piece) {
    ReplyReader reader;
    try {
        // Stops once the reply is complete, so later pieces are not fed to a finished reader. For
        // the piece size npos, substr clamps to the whole text and the first step takes the index
        // past the end, which leaves exactly one Feed; empty input gets none.
        for (std::size_t at = 0; at < c.bytes.size() && !reader.Done(); at += piece)
            reader.Feed(std::string_view(c.bytes).substr(at, piece));
        // A reply with neither a length nor chunks, such as "UpToTheClose", is complete only when
        // the end is fed.
        if (c.thenClose)
            reader.FeedEnd();
    } catch (const QueryError& error) {
        return {.ends = Ends::Rejected, .rejectedAs = error.Kind()};
    }
    if (!reader.Done())
        return {.ends = Ends::Waiting};
    // Take is reached only when the reader is done and nothing was thrown.
    return {.ends = Ends::Reply, .reply = reader.Take()};
}

void PrintTo(Ends ends, std::ostream* out) {
    *out << (ends == Ends::Reply ? "reply" : ends == Ends::Rejected ? "rejected" : "waiting");
}

class ReplyReaderTest : public testing::TestWithParam<std::tuple<ReaderCase, std::size_t>> {};

TEST_P(ReplyReaderTest, ReadsTheSameReplyHoweverTheBytesArrive) {
    const auto& [c, piece] = GetParam();
    const ReadOutcome outcome = Read(c, piece);
    // Must stop the test on a mismatch, since the checks below read fields that are filled in for
    // one kind of ending only.
    ASSERT_EQ(outcome.ends, c.ends);
    // In the other outcomes rejectedAs merely holds its default, Malformed, and says nothing.
    if (c.ends == Ends::Rejected) {
        EXPECT_EQ(outcome.rejectedAs, c.rejectedAs);
    }
    if (c.ends != Ends::Reply)
        return;
    EXPECT_EQ(outcome.reply.status, c.status);
    EXPECT_EQ(outcome.reply.body, c.body);
    EXPECT_EQ(outcome.reply.keepAlive, c.keepAlive);
}

const std::string kBigBody(9 * 1024 * 1024, 'b'); // past Beast's 8 MB default body limit

// Combine runs each reply in pieces of 1 byte, of 7 bytes and as a whole; single bytes split every
// CRLF, chunk size and header name. Among the rejections, a reply cut short by the close is
// Network, broken syntax is Malformed, and a declared length beyond what the reader takes is
// TooLarge although just three body bytes follow. Replies with status 100 are skipped until the
// final one, while a 103 is itself taken as the final reply.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReplyReaderTest,
    testing::Combine(
        testing::Values(
            Reads("Length", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello", false, 200,
                  "hello", true),
            Reads("Chunked",
                  "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                  "5;ext=1\r\nhello\r\n1\r\n!\r\n0\r\nX-Trailer: 1\r\n\r\n",
                  false, 200, "hello!", true),
            Reads("UpToTheClose", "HTTP/1.1 200 OK\r\n\r\nhello", true, 200, "hello", false),
            Reads("Http10UpToTheClose", "HTTP/1.0 200 OK\r\n\r\nhello", true, 200, "hello", false),
            Reads("ContinueFirst",
                  "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 100 Continue\r\nX: 1\r\n\r\n"
                  "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok",
                  false, 200, "ok", true),
            Reads("NoContent", "HTTP/1.1 204 No Content\r\n\r\n", false, 204, "", true),
            Reads("NotFoundWithBody", "HTTP/1.1 404 Not Found\r\nContent-Length: 4\r\n\r\nnope",
                  false, 404, "nope", true),
            Reads("OtherInterimReplyIsFinal", "HTTP/1.1 103 Early Hints\r\n\r\n", false, 103, "",
                  true),
            Reads("BigHeader", "HTTP/1.1 200 OK\r\n" + kBigField + "Content-Length: 1\r\n\r\nx",
                  false, 200, "x", true),
            AwaitsMore("HeadNotEnded", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n"),
            AwaitsMore("BodyNotEnded", "HTTP/1.1 200 OK\r\nContent-Length: 9\r\n\r\nhello"),
            AwaitsMore("ChunksNotEnded",
                       "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n"),
            Rejects("CutInTheHead", "HTTP/1.1 200 OK\r\nContent-Le", true, QueryErrorKind::Network),
            Rejects("CutInTheBody", "HTTP/1.1 200 OK\r\nContent-Length: 9\r\n\r\nhello", true,
                    QueryErrorKind::Network),
            Rejects("CutInTheChunks",
                    "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n", true,
                    QueryErrorKind::Network),
            Rejects("BadChunkSize",
                    "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\nhello\r\n", false,
                    QueryErrorKind::Malformed),
            Rejects("GarbageStatusLine", "SSH-2.0-OpenSSH_9.2\r\n\r\n", false,
                    QueryErrorKind::Malformed),
            Rejects("BadStatusCode", "HTTP/1.1 2x0 OK\r\n\r\n", false, QueryErrorKind::Malformed),
            Rejects("NothingAtAll", "", true, QueryErrorKind::Network),
            Rejects("OnlyAContinue", "HTTP/1.1 100 Continue\r\n\r\n", true,
                    QueryErrorKind::Network),
            Rejects("ClaimsAHugeLength",
                    "HTTP/1.1 200 OK\r\nContent-Length: 999999999999999\r\n\r\nabc", false,
                    QueryErrorKind::TooLarge),
            Rejects("ConflictingLengths",
                    "HTTP/1.1 200 OK\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\nab", false,
                    QueryErrorKind::Malformed)),
        testing::Values(std::size_t{1}, std::size_t{7}, std::string::npos)),
    [](const auto& info) {
        // GoogleTest needs unique names without blanks or punctuation, so a case name may hold
        // letters and digits only. The piece size is appended, giving "Length_By7" for example;
        // npos becomes "_Whole" because its number would be long and meaningless.
        const std::size_t piece = std::get<1>(info.param);
        return std::string(std::get<0>(info.param).name) +
               (piece == std::string::npos ? "_Whole" : "_By" + std::to_string(piece));
    });

TEST(ReplyReaderTest, ReadsABodyPastBeastsDefaultLimit) {
    const ReadOutcome outcome =
        Read(Reads("BigBody",
                   "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(kBigBody.size()) +
                       "\r\n\r\n" + kBigBody,
                   false, 200, kBigBody, true),
             64 * 1024);
    ASSERT_EQ(outcome.ends, Ends::Reply);
    // Compared inside EXPECT_TRUE so that a failure does not print two bodies of 9 MiB each.
    EXPECT_TRUE(outcome.reply.body == kBigBody);
}

// Leading zeros make a chunk-size line as long as a site likes; the lines count against the head
// allowance of 1 MiB, like the rest of what is not body.
TEST(ReplyReaderTest, ChunkSizeLinesCountAgainstTheHeadAllowance) {
    // A size line takes 65,536 zeros plus "1" and CRLF, 65,539 bytes in all, and announces a
    // single byte of body.
    const std::string paddedChunk = std::string(64 * 1024, '0') + "1\r\nh\r\n";
    // Fifteen size lines come to 983,085 bytes, below the 1,048,576 allowed, and seventeen to
    // 1,114,163, above it. Sixteen would pass the limit by only 48 bytes, so the outcome would
    // hinge on exactly which bytes are counted.
    for (const auto& [chunks, fits] : {std::pair{15, true}, std::pair{17, false}}) {
        std::string bytes = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
        for (int i = 0; i < chunks; ++i)
            bytes += paddedChunk;
        bytes += "0\r\n\r\n";
        // Read uses only the bytes and the close flag of a case, so the empty body given here is
        // no expectation; the real one is checked below.
        const ReadOutcome outcome =
            Read(Reads("PaddedChunkSizes", bytes, false, 200, {}, true), 64 * 1024);
        if (fits) {
            ASSERT_EQ(outcome.ends, Ends::Reply) << chunks << " chunks";
            EXPECT_EQ(outcome.reply.body, std::string(static_cast<std::size_t>(chunks), 'h'));
        } else {
            ASSERT_EQ(outcome.ends, Ends::Rejected) << chunks << " chunks";
            EXPECT_EQ(outcome.rejectedAs, QueryErrorKind::TooLarge);
        }
    }
}

// Field names match in any letter case, and repeated cookies stay separate, in the order received,
// with their attributes. The status line keeps the site's own reason text but not its line end.
TEST(ReplyReaderTest, CollectsHeaderFieldsTheClientUses) {
    ReplyReader reader;
    reader.Feed("HTTP/1.1 200 Fine\r\nContent-Type: text/html; charset=gbk\r\n"
                "Set-Cookie: a=1\r\nset-cookie: b=2; path=/\r\nContent-Length: 0\r\n\r\n");
    ASSERT_TRUE(reader.Done());
    const ReplyMessage reply = reader.Take();
    EXPECT_EQ(reply.statusLine, "HTTP/1.1 200 Fine");
    EXPECT_EQ(reply.contentType, "text/html; charset=gbk");
    EXPECT_EQ(reply.setCookies, (std::vector<std::string>{"a=1", "b=2; path=/"}));
}

TEST(ReplyReaderTest, NotesBytesPastTheEndOfTheReply) {
    ReplyReader reader;
    // All bytes go in with one Feed, unlike in Read, whose loop stops at the end of the reply: the
    // body is the single "x", and the four bytes "HTTP" after it are the surplus.
    reader.Feed("HTTP/1.1 200 OK\r\nContent-Length: 1\r\n\r\nxHTTP");
    EXPECT_TRUE(reader.Done());
    EXPECT_TRUE(reader.HasSurplus());
}

} // namespace
} // namespace xjt
