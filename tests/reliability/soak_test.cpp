// A long session in one process: a million plain calls with the time of day advancing past
// midnight, and among them a thousand scheduled exports. What the process holds ends where it
// started, and the last export writes what the first one did.
#include "reliability_fixture.h"

namespace {

constexpr int32_t plainCalls = 1000000;
constexpr int32_t callsPerExport = 1000;
constexpr int64_t microsPerCall = 6000;  // so that every thousandth call is 6 s on: one export each

class Soak : public ReliabilityTest {};

TEST_F(Soak, AMillionCallsAndAThousandScheduledExportsLeaveNothingBehind) {
    setYesNo(inputScheduledTask, true);  // "Schedule interval" 5 s
    // From 23:00:01, so that no export falls on midnight itself, where a time of 0 seconds would
    // start the schedule over.
    const int32_t startSeconds = 23 * 3600 + 1;
    const int64_t start = startSeconds * 1000000LL;
    host.timeMicros = start;
    host.instanceOf(1, 1)->persistent[lastScheduledExportKey] = startSeconds;
    recalculateAndExport();
    const std::string firstNotes = readFile("notes.csv").value_or("");
    ASSERT_EQ(notes().size(), 7u);

    ResourceCount before = settledResources();
    int32_t exports = 0;
    for (int32_t call = 1; call <= plainCalls; ++call) {
        host.timeMicros = start + call * microsPerCall;
        host.call(1, 1, CallOptions());
        if (!host.messages.empty()) {
            ASSERT_EQ(host.messages.size(), 2u) << "call " << call;
            ASSERT_EQ(host.messages.back(), "export:out - data refresh complete") << "call " << call;
            ASSERT_EQ(call % callsPerExport, 0) << "call " << call;
            ++exports;
            std::vector<std::string>().swap(host.messages);
        }
    }
    EXPECT_EQ(exports, plainCalls / callsPerExport);
    EXPECT_EQ(host.persistent(1, 1, lastScheduledExportKey), (startSeconds + plainCalls / callsPerExport * 6) % 86400);
    EXPECT_EQ(settledResources(), before);
    EXPECT_EQ(readFile("notes.csv"), firstNotes);
}

}  // namespace
