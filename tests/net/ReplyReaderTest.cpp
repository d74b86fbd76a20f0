/*
 * Feeds canned HTTP replies to a ReplyReader and checks what it makes of them, without a socket.
 * The table of replies runs through Read() once for each piece size, so the result may not depend
 * on where the bytes happen to be split. A reader is fed until it is done, told of the close if
 * the server would close, and then asked for its message. Tests outside the table cover large
 * bodies, the allowance for bytes that are not body, header fields, and bytes left over after a
 * reply.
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

// With a status of 0 the test expects a QueryError and looks at neither body nor keepAlive.
struct ReaderCase {
    const char* name;
    std::string bytes;
    bool thenClose; // the server closes after the bytes
    int status;     // 0: the reply is malformed or cut short
    std::string body;
    bool keepAlive;
};

// GoogleTest finds this by argument lookup and prints the short name in place of the raw bytes.
void PrintTo(const ReaderCase& c, std::ostream* out) {
    *out << c.name;
}

// Feeds the bytes in pieces of the given size, as a socket might hand them over.
ReplyMessage Read(const ReaderCase& c, std::size_t piece) {
    ReplyReader reader;
    // With a piece of npos the first substr takes everything, and adding npos to 0 puts the
    // position past the end, so the loop runs once. Stopping at Done() means bytes after a
    // complete reply are not fed.
    for (std::size_t at = 0; at < c.bytes.size() && !reader.Done(); at += piece)
        reader.Feed(std::string_view(c.bytes).substr(at, piece));
    // The close has to be reported after the last byte: a reply with neither a length nor chunks
    // is complete only then, while one cut short becomes an error.
    if (c.thenClose)
        reader.FeedEnd();
    // A reply that never completes thus fails with the same exception type as one the reader
    // rejects, and Take() is reached only for a finished reply.
    if (!reader.Done())
        throw QueryError(QueryErrorKind::Malformed, "not done");
    return reader.Take();
}

class ReplyReaderTest : public testing::TestWithParam<std::tuple<ReaderCase, std::size_t>> {};

TEST_P(ReplyReaderTest, ReadsTheSameReplyHoweverTheBytesArrive) {
    const auto& [c, piece] = GetParam();
    if (c.status == 0) {
        EXPECT_THROW(Read(c, piece), QueryError);
        return;
    }
    const ReplyMessage reply = Read(c, piece);
    EXPECT_EQ(reply.status, c.status);
    EXPECT_EQ(reply.body, c.body);
    EXPECT_EQ(reply.keepAlive, c.keepAlive);
}

const std::string kBigBody(9 * 1024 * 1024, 'b'); // past Beast's 8 MB default body limit

// A body that runs up to the close leaves no connection to reuse, so those cases expect keepAlive
// to be false. Replies with status 100 are skipped until a final one comes, but 103 is handed over
// as the reply itself. "NothingAtAll" never enters the feeding loop, so its error has to come from
// the close alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReplyReaderTest,
    testing::Combine(
        testing::Values(
            ReaderCase{"Length", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello", false, 200,
                       "hello", true},
            ReaderCase{"Chunked",
                       "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                       "5;ext=1\r\nhello\r\n1\r\n!\r\n0\r\nX-Trailer: 1\r\n\r\n",
                       false, 200, "hello!", true},
            ReaderCase{"UpToTheClose", "HTTP/1.1 200 OK\r\n\r\nhello", true, 200, "hello", false},
            ReaderCase{"Http10UpToTheClose", "HTTP/1.0 200 OK\r\n\r\nhello", true, 200, "hello",
                       false},
            ReaderCase{"ContinueFirst",
                       "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 100 Continue\r\nX: 1\r\n\r\n"
                       "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok",
                       false, 200, "ok", true},
            ReaderCase{"NoContent", "HTTP/1.1 204 No Content\r\n\r\n", false, 204, "", true},
            ReaderCase{"NotFoundWithBody",
                       "HTTP/1.1 404 Not Found\r\nContent-Length: 4\r\n\r\nnope", false, 404,
                       "nope", true},
            ReaderCase{"OtherInterimReplyIsFinal", "HTTP/1.1 103 Early Hints\r\n\r\n", false, 103,
                       "", true},
            ReaderCase{"BigHeader",
                       "HTTP/1.1 200 OK\r\n" + kBigField + "Content-Length: 1\r\n\r\nx", false, 200,
                       "x", true},
            ReaderCase{"CutInTheHead", "HTTP/1.1 200 OK\r\nContent-Le", true, 0, "", false},
            ReaderCase{"CutInTheBody", "HTTP/1.1 200 OK\r\nContent-Length: 9\r\n\r\nhello", true, 0,
                       "", false},
            ReaderCase{"CutInTheChunks",
                       "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n", true,
                       0, "", false},
            ReaderCase{"BadChunkSize",
                       "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\nhello\r\n",
                       false, 0, "", false},
            ReaderCase{"GarbageStatusLine", "SSH-2.0-OpenSSH_9.2\r\n\r\n", false, 0, "", false},
            ReaderCase{"BadStatusCode", "HTTP/1.1 2x0 OK\r\n\r\n", false, 0, "", false},
            ReaderCase{"NothingAtAll", "", true, 0, "", false},
            ReaderCase{"OnlyAContinue", "HTTP/1.1 100 Continue\r\n\r\n", true, 0, "", false},
            ReaderCase{"ClaimsAHugeLength",
                       "HTTP/1.1 200 OK\r\nContent-Length: 999999999999999\r\n\r\nabc", true, 0, "",
                       false},
            ReaderCase{"ConflictingLengths",
                       "HTTP/1.1 200 OK\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\nab", false,
                       0, "", false}),
        testing::Values(std::size_t{1}, std::size_t{7}, std::string::npos)),
    [](const auto& info) {
        // Test names must be unique and free of punctuation, so the piece size is added as a
        // suffix: "Length_By1", "Length_By7", "Length_Whole".
        const std::size_t piece = std::get<1>(info.param);
        return std::string(std::get<0>(info.param).name) +
               (piece == std::string::npos ? "_Whole" : "_By" + std::to_string(piece));
    });

TEST(ReplyReaderTest, ReadsABodyPastBeastsDefaultLimit) {
    const ReaderCase big{"BigBody",
                         "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(kBigBody.size()) +
                             "\r\n\r\n" + kBigBody,
                         false,
                         200,
                         kBigBody,
                         true};
    // Comparing inside EXPECT_TRUE keeps a failure from printing two bodies of 9 MiB each.
    EXPECT_TRUE(Read(big, 64 * 1024).body == kBigBody);
}

// Leading zeros make a chunk-size line as long as a site likes; the lines count against the head
// allowance of 1 MiB, like the rest of what is not body.
TEST(ReplyReaderTest, ChunkSizeLinesCountAgainstTheHeadAllowance) {
    // The size line is 65,536 zeros, a "1" and a line break, 65,539 bytes to announce one byte of
    // body. Fifteen such lines make 983,085 bytes, under the 1,048,576 allowed; seventeen make
    // 1,114,163, over it.
    const std::string paddedChunk = std::string(64 * 1024, '0') + "1\r\nh\r\n";
    for (const auto& [chunks, fits] : {std::pair{15, true}, std::pair{17, false}}) {
        std::string bytes = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
        for (int i = 0; i < chunks; ++i)
            bytes += paddedChunk;
        bytes += "0\r\n\r\n";
        const ReaderCase padded{"PaddedChunkSizes",
                                bytes,
                                false,
                                200,
                                std::string(static_cast<std::size_t>(chunks), 'h'),
                                true};
        if (fits)
            EXPECT_EQ(Read(padded, 64 * 1024).body, padded.body) << chunks << " chunks";
        else
            EXPECT_THROW(Read(padded, 64 * 1024), QueryError) << chunks << " chunks";
    }
}

// Field names match in either case, and the two cookies stay separate, in the order they came,
// with their attributes still attached. The length of 0 completes the reply at the end of the
// head.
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

// The length covers just the "x", which leaves "HTTP" over. Both parts must arrive in one Feed()
// call, since Read() would stop feeding once the reply is done.
TEST(ReplyReaderTest, NotesBytesPastTheEndOfTheReply) {
    ReplyReader reader;
    reader.Feed("HTTP/1.1 200 OK\r\nContent-Length: 1\r\n\r\nxHTTP");
    EXPECT_TRUE(reader.Done());
    EXPECT_TRUE(reader.HasSurplus());
}

} // namespace
} // namespace xjt
