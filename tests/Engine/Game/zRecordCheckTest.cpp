// Damaged content is reported the same way by every reader: one line naming the record and the
// field, once, and the value is not used.
#include "Engine/Game/zRecordCheck.h"
#include "Engine/Game/zScene.h"
#include "Source/Engine/Util/RTTIDTypes.h"
#include "Source/Engine/Util/RecordCheck.h"
#include "tests/Engine/Game/SceneLifeTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

namespace {

// Only kCounter is loaded into the scene. kRecord is just the id the checks put in their reports,
// so it needs no record behind it.
constexpr uint64_t kCounter = 0x61, kRecord = 0xABC;
constexpr uint32_t kCounterType = Util::RTTID_IndexOfName("Counter");
constexpr uint32_t kDirectionType = Util::RTTID_IndexOfName("Direction");

class zRecordCheckTest : public SceneLifeTest {
protected:
    void TearDown() override {
        // Which fields were already reported is remembered outside the fixture. Without this, a
        // later test checking the same record and field would find no line in the capture.
        Util::ForgetReportedFields();
        SceneLifeTest::TearDown();
    }
    static int Count(const std::string& text, const std::string& what) {
        int n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
        return n;
    }
};

TEST_F(zRecordCheckTest, EachKindOfDamageIsReportedOnceNamingTheRecordAndTheField) {
    WriteScene({Counter(kCounter, 0)});
    ASSERT_TRUE(Enter());
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    struct Kind {
        const char* field;
        std::function<bool()> check; ///< true when the value may be used
        const char* fault;
    };
    // Each row uses a field name of its own, since all rows share kRecord and a field already
    // reported stays silent. The limits are probed one step past: 33 bytes wanted of a 32-byte
    // record, and a count of 4 where 3 is the highest allowed. The NaN stands second in its list,
    // so a check that looked only at the first number would miss it.
    const Kind kinds[] = {
        {"noObject", [] { return zRecordObject("crank", kRecord, "noObject", 0xDEAD, kDirectionType, "direction marker") != nullptr; },
         "names 0x000000000000DEAD, no object of the scene (wanted: direction marker)"},
        {"otherObject", [] { return zRecordObject("crank", kRecord, "otherObject", kCounter, kDirectionType, "direction marker") != nullptr; },
         "names 0x0000000000000061, which is no direction marker"},
        {"noBlob", [] { return zRecordHandle("crank", kRecord, "noBlob", 0xDEAD, kDirectionType, "direction marker") != nullptr; },
         "names 0x000000000000DEAD, no record of the scene (wanted: direction marker)"},
        {"otherBlob", [] { return zRecordEntity("crank", kRecord, "otherBlob", kCounter, kDirectionType, "direction marker") != nullptr; },
         "names 0x0000000000000061, which is no direction marker"},
        // The counter's record is 32 bytes: its 16-byte head, its value, its link list and 4 spare bytes.
        {"shortRecord", [] { return zRecordData("crank", kRecord, "shortRecord", kCounter, kCounterType, 33, "counter") != nullptr; },
         "names 0x0000000000000061, a counter of 32 bytes, shorter than 33"},
        {"otherRecord", [] { return zRecordData("crank", kRecord, "otherRecord", kCounter, kDirectionType, 4, "direction marker") != nullptr; },
         "names 0x0000000000000061, which is no direction marker"},
        {"onePast", [] { return Util::RecordCountFits("crank", kRecord, "onePast", 4, 3); }, "count 4 is not 0 to 3"},
        {"huge", [] { return Util::RecordCountFits("crank", kRecord, "huge", 0x7FFFFFFF, 3); }, "count 2147483647 is not 0 to 3"},
        {"negative", [] { return Util::RecordCountFits("crank", kRecord, "negative", -1, 3); }, "count -1 is not 0 to 3"},
        {"nan", [nan] { return Util::RecordFinite("crank", kRecord, "nan", {1.0f, nan}); }, "a number that is not finite"},
        {"inf", [inf] { return Util::RecordFinite("crank", kRecord, "inf", {-inf}); }, "a number that is not finite"},
    };
    // The check runs twice against one capture, and the capture must equal exactly one line. This
    // proves that the second call still refuses the value but adds no report.
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.field);
        ClearCaptured();
        EXPECT_FALSE(kind.check());
        EXPECT_FALSE(kind.check());
        const std::string line = std::string("crank 0x0000000000000ABC: damaged field ") + kind.field + ": " + kind.fault + "\n";
        EXPECT_EQ(Captured(), line);
    }
    // The next scene reports its records afresh.
    Util::ForgetReportedFields();
    // kinds[0] was reported in the loop above, so a line can appear here only because the memory
    // of reported fields was emptied.
    ClearCaptured();
    EXPECT_FALSE(kinds[0].check());
    EXPECT_EQ(Count(Captured(), "damaged field noObject"), 1);
}

// These are the accepting ends of the limits: 32 bytes wanted of a 32-byte record, and a count of
// 3 with 3 allowed. Id 0 means that nothing is named, so the lookups give null without a report,
// unlike 0xDEAD, which names something that is not there.
TEST_F(zRecordCheckTest, SoundValuesAndIdZeroAreNotReported) {
    WriteScene({Counter(kCounter, 0)});
    ASSERT_TRUE(Enter());
    ClearCaptured();
    EXPECT_NE(zRecordObject("crank", kRecord, "counter", kCounter, kCounterType, "counter"), nullptr);
    EXPECT_NE(zRecordEntity("crank", kRecord, "counter", kCounter, kCounterType, "counter"), nullptr);
    EXPECT_NE(zRecordData("crank", kRecord, "counter", kCounter, kCounterType, 32, "counter"), nullptr);
    EXPECT_EQ(zRecordData("crank", kRecord, "none", 0, kDirectionType, 4, "direction marker"), nullptr);
    EXPECT_EQ(zRecordObject("crank", kRecord, "none", 0, kDirectionType, "direction marker"), nullptr);
    EXPECT_EQ(zRecordHandle("crank", kRecord, "none", 0, kDirectionType, "direction marker"), nullptr);
    EXPECT_TRUE(Util::RecordCountFits("crank", kRecord, "count", 3, 3));
    EXPECT_TRUE(Util::RecordFinite("crank", kRecord, "numbers", {0.0f, -1.0e30f}));
    EXPECT_EQ(Captured(), "");
}

} // namespace
