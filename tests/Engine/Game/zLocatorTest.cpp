// Locators: their packed records, the queue they sit in and their start by clip.
#include "Engine/Game/zLocator.h"
#include "tests/Engine/Game/zFXSpawnTestSupport.h"
#include "Source/Engine/World/CinematicPoseSupport.h"
#include "Source/Engine/World/RenderResourceTestSupport.h"

#include <string>
#include <vector>

namespace {

// A locator record of the clip 0x77 naming `model` and `bone`, at (1, 2, 3) offset by (0.5, 0.5,
// 0.5), its effect on at the start, with the given transition times and animation bytes;
// `transitions` and `animSize` are written as given, so they may lie about what follows.
std::string LocatorRecord(int model, int transitions, const std::vector<float>& times, int animSize, int animBytes, int bone = 2) {
    std::string s = "  str \"fire\"\n  u64 0x77\n  s32 " + std::to_string(model) + " " + std::to_string(bone) +
                    " 0\n  f32 1 2 3  0.5 0.5 0.5  0 0 0\n  f32 0 9\n  s32 1 " +
                    std::to_string(transitions) + "\n";
    for (float t : times) s += "  f32 " + std::to_string(t) + "\n";
    s += "  s32 " + std::to_string(animSize) + "\n";
    if (animBytes > 0) s += "  pad " + std::to_string(animBytes) + "\n";
    return s;
}

class LocatorTest : public RenderResourceTest {
protected:
    void SetUp() override {
        RenderResourceTest::SetUp();
        pools_.Open();
    }
    void TearDown() override {
        while (zLocators_Count() > 0) zLocators_At(0)->Deactivate();
        pools_.Close();
        RenderResourceTest::TearDown();
    }
    /// Two pool updates: a given-back point plays out, then its slot is freed.
    static void PoolUpdates() {
        zFXScriptSpawnPtMgr::UpdateAll(0.1f);
        zFXScriptSpawnPtMgr::UpdateAll(0.1f);
    }
    FXSpawnTestPools pools_;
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
    // No model: the fixed position plus the offset, where the pooled spawn point plays.
    EXPECT_FLOAT_EQ(l->mat.pos.x, 1.5f);
    EXPECT_FLOAT_EQ(l->mat.right.x, 1.0f);
    ASSERT_NE(l->spawnPt, nullptr);
    EXPECT_FLOAT_EQ(FXSpawnTestWorld(*l->spawnPt).pos.x, 1.5f);
    EXPECT_EQ(zFXScriptSpawnPtMgr::LentCount(), 1);
    zLocators_Update(1.0f); // past both times: one transition per update
    EXPECT_EQ(l->currentValue, 0);
    EXPECT_EQ(l->currentTimeRange, 1);
    EXPECT_EQ(l->spawnPt, nullptr);
    PoolUpdates();
    EXPECT_EQ(zFXScriptSpawnPtMgr::LentCount(), 0) << "switched off, the point is back in the pool";
    zLocators_Update(0.1f);
    EXPECT_EQ(l->currentValue, 1);
    EXPECT_EQ(zFXScriptSpawnPtMgr::LentCount(), 1);
    zLocators_Update(0.1f);
    EXPECT_EQ(l->currentTimeRange, 2);
    l->StopVFX();
    EXPECT_FALSE(l->active);
    EXPECT_FLOAT_EQ(l->currentTimer, 0.0f);
    PoolUpdates();
    EXPECT_EQ(zFXScriptSpawnPtMgr::LentCount(), 0);
}

TEST_F(LocatorTest, AModelPastTheCinematicsTableStaysInactive) {
    zLocator* l = Make(0x6, LocatorRecord(3, 0, {}, 0, 0));
    ASSERT_NE(l, nullptr);
    l->PlayVFX(0x77, nullptr);
    EXPECT_FALSE(l->active);
}

// Locators following a model of a cinematic, or their own animation.

class LocatorFollowTest : public CinematicPoseTest {
protected:
    void SetUp() override {
        CinematicPoseTest::SetUp();
        pools_.Open();
    }
    void TearDown() override {
        while (zLocators_Count() > 0) zLocators_At(0)->Deactivate();
        pools_.Close();
        CinematicPoseTest::TearDown();
    }
    FXSpawnTestPools pools_;
    zLocator* MakeLocator(uint64_t uid, const std::string& record) {
        if (!Put(uid, "RawBlob", DescribedBlob(record))) return nullptr;
        World::EntityHandleBase* h = Mgr().FindHandle(uid);
        return static_cast<zLocator*>(zLocator::Create(h, h->BlobData()));
    }
    static void ExpectRow(const xVec3& v, float x, float y, float z) {
        EXPECT_NEAR(v.x, x, 1e-3f);
        EXPECT_NEAR(v.y, y, 1e-3f);
        EXPECT_NEAR(v.z, z, 1e-3f);
    }
};

// The cinematic's skinned model: joint 0 turned a quarter about z at the origin, joint 1 at
// (0, 1, 0) in it. A locator on bone 1 starts where the bone is bound, (0, 1, 0) unturned, and once
// the cinematic has posed the model follows it to (-1, 0, 0), turned a quarter; its rotation is then
// turned by the model's root, its position stays the bone's. A bone the skeleton does not have
// follows the root.
TEST_F(LocatorFollowTest, ALocatorOnABoneFollowsItAsTheCinematicPosesTheModel) {
    struct Case {
        const char* name;
        int bone;
        bool turnedRoot;
        xVec3 startPos, startRight, pos, right;
    } cases[] = {
        {"bone 1", 1, false, {0, 1, 0}, {1, 0, 0}, {-1, 0, 0}, {0, 1, 0}},
        {"bone 1 of a root turned a quarter", 1, true, {0, 1, 0}, {0, 1, 0}, {-1, 0, 0}, {-1, 0, 0}},
        {"bone 0", 0, false, {0, 0, 0}, {1, 0, 0}, {0, 0, 0}, {0, 1, 0}},
        {"bone 2, past the joints", 2, false, {0, 0, 0}, {1, 0, 0}, {0, 0, 0}, {1, 0, 0}},
    };
    const AnimBlobBytes clip = StillClip({{kQuarterTurnZ, {1, 1, 1}, {0, 0, 0}}, {kNoTurn, {1, 1, 1}, {0, 1, 0}}});
    uint64_t uid = 0x100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World::CinematicBlobEntity* cinematic = OneModelCinematic(uid + 0x10, SkinnedModel(uid), 1.0f, clip);
        ASSERT_NE(cinematic, nullptr) << Captured();
        if (c.turnedRoot) {
            Math::Matrix43 quarter = Math::_matIdentity;
            quarter.SetLeft(0, 1, 0);
            quarter.SetUp(-1, 0, 0);
            ModelOf(*cinematic).SetRootTransform(quarter);
        }
        zLocator* l = MakeLocator(uid + 0x20, LocatorRecord(0, 0, {}, 0, 0, c.bone));
        ASSERT_NE(l, nullptr) << Captured();
        zLocators_PlayVFX(0x77, cinematic);
        ASSERT_TRUE(l->active);
        EXPECT_EQ(l->hasSkeleton, true);
        ExpectRow(l->mat.pos, c.startPos.x + 0.5f, c.startPos.y + 0.5f, c.startPos.z + 0.5f);
        ExpectRow(l->mat.right, c.startRight.x, c.startRight.y, c.startRight.z);
        cinematic->Play();
        cinematic->CinematicUpdate(0.0f);
        zLocators_Update(0.1f);
        ExpectRow(l->mat.pos, c.pos.x + 0.5f, c.pos.y + 0.5f, c.pos.z + 0.5f);
        ExpectRow(l->mat.right, c.right.x, c.right.y, c.right.z);
        ExpectRow(l->dPos, c.pos.x - c.startPos.x, c.pos.y - c.startPos.y, c.pos.z - c.startPos.z);
        ASSERT_NE(l->spawnPt, nullptr);
        ExpectRow(l->spawnPt->mBaseTransform.pos, c.pos.x + 0.5f, c.pos.y + 0.5f, c.pos.z + 0.5f);
        EXPECT_NE(l->spawnPt->mFlags & FX::kSpawnOverridden, 0u);
        l->Deactivate();
        uid += 0x100;
    }
}

// A locator of no model carrying its own clip: its spawn point takes the columns of the first
// track's R x S as its right, up and at rows and the track's translation as its position.
TEST_F(LocatorFollowTest, ALocatorWithItsOwnAnimationPlacesItsSpawnPointByTheFirstTrack) {
    const AnimBlobBytes clip = StillClip({{kQuarterTurnZ, {2, 2, 2}, {1, 2, 3}}});
    zLocator* l = MakeLocator(0x100, LocatorRecord(-1, 0, {}, static_cast<int>(clip.Size()), 0) + DescribedBytes(clip));
    ASSERT_NE(l, nullptr) << Captured();
    ASSERT_NE(l->assetData, nullptr);
    zLocators_PlayVFX(0x77, nullptr);
    ASSERT_NE(l->spawnPt, nullptr);
    ExpectRow(l->spawnPt->mBaseTransform.pos, 0, 0, 0); // with animation data the start is the origin
    zLocators_Update(0.1f);
    ExpectRow(l->spawnPt->mBaseTransform.right, 0, 2, 0);
    ExpectRow(l->spawnPt->mBaseTransform.up, -2, 0, 0);
    ExpectRow(l->spawnPt->mBaseTransform.at, 0, 0, 2);
    ExpectRow(l->spawnPt->mBaseTransform.pos, 1, 2, 3);
    ExpectRow(l->dPos, 1, 2, 3);
}

TEST_F(LocatorFollowTest, AnAnimationWhoseChannelsPassItsJointCountIsRefused) {
    AnimBlobBytes clip = StillClip({{kNoTurn, {1, 1, 1}, {1, 0, 0}}, {kNoTurn, {1, 1, 1}, {0, 1, 0}}});
    clip.b[41] = 1; // one joint, while the segment drives channels 0 and 1
    EXPECT_EQ(MakeLocator(0x100, LocatorRecord(-1, 0, {}, static_cast<int>(clip.Size()), 0) + DescribedBytes(clip)), nullptr);
    EXPECT_NE(Captured().find("Locator refused: its animation: joint segment 0 drives channel 1"), std::string::npos) << Captured();
    EXPECT_EQ(zLocators_Count(), 0);
}

} // namespace
