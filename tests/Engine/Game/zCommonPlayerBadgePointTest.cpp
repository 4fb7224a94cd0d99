// The player-versus-player badges a character finds at scene set-up: the badge-point record the
// scene's "VyrnBadgePointPVPRef" names, and none when the name is missing or names something else.
#include "Engine/Core/x/xST.h"
#include "Engine/Core/x/xString.h"
#include "Engine/Core/x/xUIDMgr.h"
#include "Engine/Schema/BadgePoint.h"
#include "tests/Engine/Game/zCommonPlayerTestSupport.h"
#include "tests/Source/Engine/World/WorldTestSupport.h"

namespace {

constexpr uint64_t kReference = 0x300, kBadges = 0x301, kNotBadges = 0x302;
// The load slot the test lends the scene's reference.
constexpr int kBadgeReferenceSlot = kSTSlotCount - 1;

// SceneSetup finds the badges by name through the global load slots, so the fixture lends one slot
// a single reference asset and puts the records it can lead to in the test world.
class zCommonPlayerBadgePointTest : public PlayerRigTest<TestCommonPlayer, WorldTest> {
protected:
    void SetUp() override {
        PlayerRigTest::SetUp();
        savedSlot_ = g_xstdata.hipscn[kBadgeReferenceSlot];
        savedLock_ = g_xstdata.loadlock;
        RecordBytes badges;
        // Gold, silver, bronze, health and probability in that order, all different so that a
        // swapped field shows.
        badges.U32(3).U32(2).U32(1).U32(4).F(0.5f);
        ASSERT_NE(Put(kBadges, "BadgePoint", badges.b), nullptr);
        RecordBytes raw;
        // Twenty bytes, as long as the badge record above, so its length alone cannot rule it out.
        raw.Zero(20);
        ASSERT_NE(Put(kNotBadges, "RawBlob", raw.b), nullptr);
    }
    void TearDown() override {
        g_xstdata.hipscn[kBadgeReferenceSlot] = savedSlot_;
        g_xstdata.loadlock = savedLock_;
        PlayerRigTest::TearDown();
    }
    // The scene's reference of that name to the id, as a loaded pack lists it.
    void LoadReference(const char* name, uint64_t target) {
        RecordBytes r;
        // The name's hash, four bytes of filler, then the 64-bit target at offset 8.
        r.U32(xStrHash(name)).Zero(4).U64(target);
        World::EntityHandleBase* h = Put(kReference, "UIDReference", r.b);
        ASSERT_NE(h, nullptr);
        asset_.goodie.Set(h);
        type_ = {kUIDReferenceTypeIndex, 0, 1};
        st_STRAN_SCENE& slot = g_xstdata.hipscn[kBadgeReferenceSlot];
        slot.numAssets = 1;
        // The slot points into this fixture, so TearDown has to put the saved slot back before
        // asset_ and type_ go away.
        slot.assetList = &asset_;
        slot.numTypes = 1;
        slot.typeList = &type_;
        slot.initialized = true;
        g_xstdata.loadlock |= 1u << kBadgeReferenceSlot;
    }

    st_STRAN_ASSET asset_{};
    st_STRAN_TYPE type_{};
    st_STRAN_SCENE savedSlot_{};
    uint32_t savedLock_ = 0;
};

TEST_F(zCommonPlayerBadgePointTest, SceneSetupKeepsTheBadgePointRecordTheSceneNamesForFriendlyHits) {
    LoadReference("VyrnBadgePointPVPRef", kBadges);
    p_.SceneSetup();
    ASSERT_NE(p_.badgePointAsset, nullptr);
    EXPECT_EQ(p_.badgePointAsset->Gold.Get(), 3);
    EXPECT_EQ(p_.badgePointAsset->Silver.Get(), 2);
    EXPECT_EQ(p_.badgePointAsset->Bronze.Get(), 1);
    EXPECT_EQ(p_.badgePointAsset->Health.Get(), 4);
    EXPECT_EQ(p_.badgePointAsset->Probability.Get(), 0.5f);
}

TEST_F(zCommonPlayerBadgePointTest, WithoutTheNameOrWithAnotherKindOfRecordThereAreNoBadges) {
    struct Case {
        const char* name;
        uint64_t target;
    };
    // In turn: the wrong name for a good record, the right name for another type, and the right
    // name for an id where nothing was put.
    for (const Case& c : {Case{"SomeOtherRef", kBadges}, Case{"VyrnBadgePointPVPRef", kNotBadges}, Case{"VyrnBadgePointPVPRef", 0x999}}) {
        // Each pass puts its reference at the same id, so the one from the pass before is removed
        // first.
        if (World::EntityHandleBase* old = Mgr().FindHandle(kReference)) Mgr().RemoveHandle(old);
        LoadReference(c.name, c.target);
        // Starts from a non-null pointer, never read through here, so the null below has to come
        // from SceneSetup.
        p_.badgePointAsset = reinterpret_cast<const Zozu::BadgePoint*>(&asset_);
        p_.SceneSetup();
        EXPECT_EQ(p_.badgePointAsset, nullptr) << c.name << " to 0x" << std::hex << c.target;
    }
}

} // namespace
