// The alert data center's record of arrivals: kept only while a recording lives, so that a long
// session holds none of its records.
#include "host/KTSymbolAlertData.h"
#include "host/bundled/AlertDataCenterControl.h"
#include "host/bundled/RecordBuilder.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

// Sends built trade records to the alert data center and checks which ones its list of arrivals
// keeps. The tick number identifies a record from Trade through Arrive to TickNumbers. The center
// and its list are shared by the whole process, so the steps of the test depend on their order: no
// recording, an outer one, a nested one, none again, then a new one.
std::vector<unsigned char> Trade(std::int32_t tickNo)
{
    bundled::FeedEvent event;
    event.time = 90000;
    event.symbolId = "2330.TW";
    event.kind = 2;
    event.tickType = 1;
    event.tickNo = tickNo;
    event.tickFields = {{48, 104500}};
    return bundled::BuildRecord(event);
}

void Arrive(std::vector<unsigned char> bytes)
{
    // The vector is a parameter, so its bytes stay valid until the call returns.
    KTSYMBOL_ALERTDATA::GetKTAlertCenterData()->OnDataArrival(reinterpret_cast<AlertDataNotify::AlertData*>(bytes.data()));
}

std::vector<std::int32_t> TickNumbers()
{
    std::vector<std::int32_t> numbers;
    for (const bundled::AlertCenterArrival& arrival : bundled::AlertCenterArrivals())
        numbers.push_back(arrival.tickNo);
    return numbers;
}

TEST(AlertCenterRecording, ArrivalsAreKeptOnlyWhileARecordingLives)
{
    Arrive(Trade(1));
    EXPECT_TRUE(bundled::AlertCenterArrivals().empty()) << "kept without a recording";
    {
        // The optional lets the recording end by reset while the block goes on, so that record 4
        // arrives with none alive.
        std::optional<bundled::ScopedArrivalRecording> outer;
        outer.emplace();
        EXPECT_TRUE(bundled::AlertCenterArrivals().empty()) << "a recording sees what came before it";
        const std::vector<unsigned char> second = Trade(2);
        Arrive(second);
        {
            const bundled::ScopedArrivalRecording inner;
            Arrive(Trade(3));
        }
        EXPECT_EQ(TickNumbers(), (std::vector<std::int32_t> {2, 3})) << "an inner recording's end drops nothing";
        const std::vector<bundled::AlertCenterArrival> arrivals = bundled::AlertCenterArrivals();
        EXPECT_EQ(arrivals[0].symbolId, "2330.TW");
        EXPECT_EQ(arrivals[0].kind, 2);
        // The kept bytes must equal the whole record sent, not just the fields read from it.
        EXPECT_EQ(arrivals[0].bytes, second);
        outer.reset();
        Arrive(Trade(4));
    }
    // A new recording starts empty: records 2 and 3 went with the outer one, and 4 was not kept.
    const bundled::ScopedArrivalRecording again;
    EXPECT_TRUE(bundled::AlertCenterArrivals().empty()) << "the last recording's end keeps what it recorded";
}

} // namespace
