// Locators: their packed records, the queue they sit in and their start by clip.
#include "Engine/Game/zLocator.h"
#include "Source/Engine/World/RenderResourceTestSupport.h"

#include <string>
#include <vector>

namespace {

// A locator record of the clip 0x77 naming `model`, with the given transition times and animation
// bytes; `transitions` and `animSize` are written as given, so they may lie about what follows.
std::string LocatorRecord(int model, int transitions, const std::vector<float>& times, int animSize, int animBytes) {
    std::string s = "  str \"fire\"\n  u64 0x77\n  s32 " + std::to_string(model) + " 2 0\n  f32 1 2 3  0.5 0.5 0.5  0 0 0\n  f32 0 9\n  s32 1 " +
                    std::to_string(transitions) + "\n";
    for (float t : times) s += "  f32 " + std::to_string(t) + "\n";
    s += "  s32 " + std::to_string(animSize) + "\n";
    if (animBytes > 0) s += "  pad " + std::to_string(animBytes) + "\n";
    return s;
}

class LocatorTest : public RenderResourceTest {
protected:
    void TearDown() override {
        while (zLocators_Count() > 0) zLocators_At(0)->Deactivate();
        RenderResourceTest::TearDown();
    }
    zLocator* Make(uint64_t uid, const std::string& record) {
        if (!Register("blob " + std::to_string(uid) + " RawBlob\n" + record)) return nullptr;
        return static_cast<zLocator*>(zLocator::Create(H(uid), H(uid)->BlobData()));
    }
};

TEST_F(LocatorTest, TheRecordIsReadFieldByField) {
    zLocator* l = Make(0x1, LocatorRecord(-1, 2, {0.25f, 0.75f}, 0, 0));
    ASSERT_NE(l, nullptr) << Captured();
    EXPECT_STREQ(l->name, "fire");
    EXPECT_EQ(l->clipUID, 0x77u);
    EXPECT_EQ(l->bone, 2);
    EXPECT_FLOAT_EQ(l->pos.z, 3.0f);
    EXPECT_FLOAT_EQ(l->offset.x, 0.5f);
    EXPECT_FLOAT_EQ(l->visibility.timeMax, 9.0f);
    ASSERT_EQ(l->visibility.transitionsCount, 2);
    EXPECT_FLOAT_EQ(l->visibility.transitions[1], 0.75f);
    EXPECT_EQ(l->assetData, nullptr);
    EXPECT_FALSE(l->active);
    EXPECT_EQ(zLocators_Count(), 1);
}

TEST_F(LocatorTest, CountsThatAreNegativeOrRunPastTheBlobAreRefused) {
    struct Case {
        const char* name;
        std::string record;
        const char* message;
    } cases[] = {
        {"negative transitions", LocatorRecord(-1, -1, {}, 0, 0), "transition count is negative"},
        {"transitions past the end", LocatorRecord(-1, 1000, {0.5f}, 0, 0), "transition count is negative or runs past"},
        {"negative animation", LocatorRecord(-1, 0, {}, -4, 0), "animation size is negative"},
        {"animation past the end", LocatorRecord(-1, 0, {}, 4096, 8), "animation size is negative or runs past"},
        {"animation tables past its data", LocatorRecord(-1, 0, {}, 8, 8), "its animation's tables run past its data"},
        {"cut short", "  str \"fire\"\n  u64 0x77\n", "its fields run past"},
    };
    uint64_t uid = 0x10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearCaptured();
        EXPECT_EQ(Make(++uid, c.record), nullptr);
        EXPECT_NE(Captured().find(c.message), std::string::npos) << Captured();
    }
    EXPECT_EQ(zLocators_Count(), 0);
}

TEST_F(LocatorTest, TheLocatorAfterTheLastSlotOverwritesTheOldest) {
    ASSERT_TRUE(Register("blob 0x2 RawBlob\n" + LocatorRecord(-1, 0, {}, 0, 0)));
    std::vector<zLocator*> made;
    for (int i = 0; i < kLocatorQueueSlots + 1; ++i) made.push_back(static_cast<zLocator*>(zLocator::Create(H(0x2), H(0x2)->BlobData())));
    ASSERT_EQ(zLocators_Count(), 1024);
    EXPECT_EQ(zLocators_At(0), made[1]);
    EXPECT_EQ(zLocators_At(1023), made[1024]);
    made[0]->Deactivate(); // no longer queued: nothing changes
    EXPECT_EQ(zLocators_Count(), 1024);
}

TEST_F(LocatorTest, ADeactivatedLocatorLeavesTheQueue) {
    zLocator* a = Make(0x3, LocatorRecord(-1, 0, {}, 0, 0));
    zLocator* b = Make(0x4, LocatorRecord(-1, 0, {}, 0, 0));
    ASSERT_TRUE(a && b);
    a->Deactivate();
    ASSERT_EQ(zLocators_Count(), 1);
    EXPECT_EQ(zLocators_At(0), b);
    zLocators_Update(0.1f); // reaches only b
}

TEST_F(LocatorTest, AMatchingClipStartsItAndTheChannelTogglesOncePerUpdate) {
    zLocator* l = Make(0x5, LocatorRecord(-1, 2, {0.25f, 0.5f}, 0, 0));
    ASSERT_NE(l, nullptr);
    zLocators_PlayVFX(0x78, nullptr);
    EXPECT_FALSE(l->active);
    zLocators_PlayVFX(0x77, nullptr);
    ASSERT_TRUE(l->active);
    EXPECT_EQ(l->currentValue, 1);
    // No model: the fixed position plus the offset.
    EXPECT_FLOAT_EQ(l->mat.pos.x, 1.5f);
    EXPECT_FLOAT_EQ(l->mat.right.x, 1.0f);
    zLocators_Update(1.0f); // past both times: one transition per update
    EXPECT_EQ(l->currentValue, 0);
    EXPECT_EQ(l->currentTimeRange, 1);
    zLocators_Update(0.1f);
    EXPECT_EQ(l->currentValue, 1);
    zLocators_Update(0.1f);
    EXPECT_EQ(l->currentTimeRange, 2);
    l->StopVFX();
    EXPECT_FALSE(l->active);
    EXPECT_FLOAT_EQ(l->currentTimer, 0.0f);
}

TEST_F(LocatorTest, AModelPastTheCinematicsTableStaysInactive) {
    zLocator* l = Make(0x6, LocatorRecord(3, 0, {}, 0, 0));
    ASSERT_NE(l, nullptr);
    l->PlayVFX(0x77, nullptr);
    EXPECT_FALSE(l->active);
}

} // namespace
