// Recording what was played: records read back into the events they were built from, and the feed
// file a recording source writes, which plays the same records again.
#include "host/bundled/FeedFile.h"
#include "host/bundled/FeedFileSource.h"
#include "host/bundled/RecordBuilder.h"
#include "host/bundled/RecordingSource.h"
#include "host/bundled/SimulatedSession.h"
#include "host/bundled/SymbolDirectory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Decodes the bytes into a fresh event and builds a record from it, so a caller that compares the
// result with its input tests both directions at once. A record that EventOfRecord refuses throws
// through to the test.
std::vector<unsigned char> Rebuilt(const std::vector<unsigned char>& bytes)
{
    bundled::FeedEvent event;
    bundled::EventOfRecord(bytes.data(), bytes.size(), event);
    return bundled::BuildRecord(event);
}

// Opened in binary mode so that line ends arrive as they were written. A file that cannot be
// opened gives an empty string, not an error.
std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The process id keeps test programs that run at the same time off each other's files. The file is
// not created here, and the caller removes it.
fs::path ScratchPath(const std::string& name)
{
    return fs::temp_directory_path() / ("vuredod-recording-" + std::to_string(::getpid()) + "-" + name);
}

} // namespace

TEST(Recording, EveryMemberOfEveryRecordTypeReadsBackToTheSameBytes)
{
    // Every field each type holds, each with a value of its own; Field 5 '4' (52) lets quote type
    // 4 hold its trade members, and the basis (66) is a float64 member.
    for (std::int32_t quoteType = 0; quoteType <= 24; ++quoteType) {
        // Without a quote part the tick type runs through 0 to 52 one by one; with one it takes
        // just 0, 13, 26, 39 and 52. That makes 53 + 24 * 5 = 173 records instead of 25 * 53 =
        // 1325.
        for (std::int32_t tickType = 0; tickType <= 52; tickType += quoteType == 0 ? 1 : 13) {
            SCOPED_TRACE("quote type " + std::to_string(quoteType) + ", tick type " + std::to_string(tickType));
            bundled::FeedEvent event;
            event.time = 93015;
            event.symbolId = "2330.TW";
            event.kind = 2;
            event.quoteType = quoteType;
            event.tickType = tickType;
            event.tickNo = 77;
            for (std::int32_t field = 0; field < 1100; ++field) {
                // The general quote value is small and follows from the field: 675 gets 675 % 100
                // + 1 = 76 and 1001 gets 2. The tick value below grows with the field, so 229 gets
                // 229007.
                if (quoteType != 0 && bundled::QuoteTypeHolds(quoteType, field))
                    event.quoteFields.emplace_back(field, field == 5 ? 52.0 : field == 66 ? -1.75 : field % 100 + 1);
                if (tickType != 0 && bundled::TickTypeHolds(tickType, field))
                    event.tickFields.emplace_back(field, field * 1000 + 7);
            }
            const std::vector<unsigned char> bytes = bundled::BuildRecord(event);
            EXPECT_EQ(Rebuilt(bytes), bytes);
        }
    }
    // A member that holds the no-value marker is absent: built without it, the record is the same.
    bundled::FeedEvent sparse;
    sparse.time = 90000;
    sparse.symbolId = "TXF1.TF";
    sparse.kind = 1;
    sparse.quoteType = 13;
    // The second value is the no-value marker written as a double. It must be missing from the
    // fields read back, and the rebuilt record must still match byte for byte.
    sparse.quoteFields = { { 6, 22950 }, { 66, -2147483648.0 } };
    const std::vector<unsigned char> bytes = bundled::BuildRecord(sparse);
    bundled::FeedEvent read;
    bundled::EventOfRecord(bytes.data(), bytes.size(), read);
    EXPECT_EQ(read.symbolId, "TXF1.TF");
    EXPECT_EQ(read.quoteFields, (std::vector<std::pair<std::int32_t, double>> { { 6, 22950 } }));
    EXPECT_EQ(bundled::BuildRecord(read), bytes);
}

TEST(Recording, RecordsNoBuilderCouldHaveMadeAreRefused)
{
    // A record without any fields is the sound starting point. Each case below spoils one thing in
    // a copy of it, so a refusal can be put down to that one change.
    bundled::FeedEvent event;
    event.time = 90000;
    event.symbolId = "2330.TW";
    event.kind = 1;
    event.quoteType = 2;
    const std::vector<unsigned char> bytes = bundled::BuildRecord(event);
    struct Case {
        const char* what;
        std::vector<unsigned char> bytes;
    };
    std::vector<unsigned char> shorter(bytes.begin(), bytes.end() - 1);
    std::vector<unsigned char> exchange = bytes;
    exchange[4] = 99; // nExchange
    std::vector<unsigned char> type = bytes;
    // One above 24, the last quote type the loop of the test above builds.
    type[27] = 25; // nQuoteType
    const Case cases[] = {
        { "shorter than its header", std::vector<unsigned char>(bytes.begin(), bytes.begin() + 54) },
        { "shorter than its lengths", shorter },
        { "an exchange without a suffix", exchange },
        { "an unknown quote type", type },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bundled::FeedEvent read;
        EXPECT_THROW(bundled::EventOfRecord(c.bytes.data(), c.bytes.size(), read), bundled::RecordBuildError);
    }
}

TEST(Recording, ARecordedSessionPlaysTheSameRecordsAgain)
{
    bundled::SessionOptions options;
    options.seed = 5;
    options.date = 20240102;
    options.recordsPerSymbol = 20;
    const std::vector<bundled::TimedRecord> session
        = bundled::BuildSession(bundled::SimulatedSession(bundled::SymbolDirectory::Bundled(), options).Events());
    const fs::path path = ScratchPath("session.feed");
    {
        // The inner block destroys the recording before the file is opened for reading, so the
        // comparison does not depend on when its output is flushed.
        bundled::RecordingSource recording(std::make_unique<bundled::VectorRecordSource>(session), path.string());
        EXPECT_EQ(bundled::CheckRecords(recording), session.size());
    }
    const std::string text = ReadText(path);
    EXPECT_TRUE(text.starts_with(bundled::FeedHeaderLine()));
    bundled::FeedFileSource replay(path.string());
    std::size_t i = 0;
    // The assertion stops a replay that is longer than the session before it indexes past the end.
    // A shorter one is caught by the count after the loop, which is why i is declared outside it.
    for (const bundled::TimedRecord* record = replay.Next(); record != nullptr; record = replay.Next(), ++i) {
        ASSERT_LT(i, session.size());
        EXPECT_EQ(record->time, session[i].time) << i;
        EXPECT_EQ(record->bytes, session[i].bytes) << i;
    }
    EXPECT_EQ(i, session.size());
    fs::remove(path);
}

TEST(Recording, ARecordingThatCannotBeWrittenSaysWhy)
{
    try {
        // The source holds no records, so the error has to come from the constructor opening the
        // file and not from playing a record.
        bundled::RecordingSource recording(std::make_unique<bundled::VectorRecordSource>(std::vector<bundled::TimedRecord> {}),
                                           "/nonexistent/rec.feed");
        ADD_FAILURE() << "opened a recording in a missing folder";
    } catch (const bundled::FeedError& error) {
        EXPECT_STREQ(error.what(), "/nonexistent/rec.feed: cannot be written: No such file or directory");
    }
    // A full disk: the heading already does not go out.
    try {
        // This device opens without error and fails on writing, so the constructor must push the
        // heading out at once. Were it left in a buffer, no error would be seen here.
        bundled::RecordingSource recording(std::make_unique<bundled::VectorRecordSource>(std::vector<bundled::TimedRecord> {}),
                                           "/dev/full");
        ADD_FAILURE() << "wrote to a full device";
    } catch (const bundled::FeedError& error) {
        EXPECT_STREQ(error.what(), "/dev/full: cannot be written: No space left on device");
    }
}
