/*
 * Tests the ordinary hit reaction: which hits start it, when the invulnerable time begins, and
 * which animation file it plays. The first test calls the entry check directly, the second lets
 * the animation run from Idle01 into Hit01 and back, and the third calls the state's before-enter
 * callback by hand. They share one fixture, whose manager holds the enable bits and whose table
 * holds the Hit01 state.
 */
#include "Engine/Core/x/xString.h"
#include "Engine/Game/zCommonPlayerActionHit.h"
#include "zCommonPlayerActionTestSupport.h"

#include <gtest/gtest.h>

namespace {

class zPlayerHitTest : public CommonActionTest {
protected:
    void SetUp() override {
        CommonActionTest::SetUp();
        // The standing player is led into the hit as the game's actions lead theirs.
        hit_.AddStandardTransitionsFrom(table_, "Idle01");
        M().Reset();
    }
    void AddActionsUnderTest() override { M().Add(&p_, &hit_); }
    void EnableHit(bool on) {
        // The id picks both the word and the bit in it, 32 ids to a word.
        uint32_t& word = M().enableFlags[zCommonActionID::Hit / 32];
        const uint32_t bit = 1u << (zCommonActionID::Hit % 32);
        word = on ? word | bit : word & ~bit;
    }

    zPlayerHit hit_;
};

TEST_F(zPlayerHitTest, ALivingPlayerTakesALightOrElectricHitAndNoOther) {
    struct Case {
        const char* what;
        HitType hit;
        bool enabled;
        float health;
        bool taken;
    };
    // Each refusal changes one thing from an accepted case: the kind of hit, the health, or the
    // enable bit. Front and back hits belong to the launch instead.
    const Case cases[] = {
        {"light", eHitType_Light, true, 6.0f, true},          {"electric", eHitType_Electric, true, 6.0f, true},
        {"front", eHitType_FrontPlayerHit, true, 6.0f, false}, {"back", eHitType_BackPlayerHit, true, 6.0f, false},
        {"bite", eHitType_Bite, true, 6.0f, false},            {"none", eHitType_None, true, 6.0f, false},
        {"light, dead", eHitType_Light, true, 0.0f, false},    {"light, hit disabled", eHitType_Light, false, 6.0f, false},
    };
    for (const Case& c : cases) {
        p_.currentHitType = c.hit;
        p_.SetCurrentHitPoints(c.health);
        EnableHit(c.enabled);
        EXPECT_EQ(zPlayerHit::anHitCheck(Into("Hit01"), nullptr, nullptr) != 0, c.taken) << c.what;
    }
}

TEST_F(zPlayerHitTest, TheInvulnerableTimeStartsWhenTheHitEndsNotWhenItBegins) {
    globals.settings.DamageInvincibility = 2.5f;
    // Set beforehand so that its clearing on entry can be seen.
    p_.zPlayerFlags |= kPlayerFlagNoSlopeGravity;
    p_.currentHitType = eHitType_Light;
    Animate(0.0f);
    ASSERT_STREQ(Playing(), "Hit01");
    EXPECT_EQ(M().GetCurrentActionID(), zCommonActionID::Hit);
    EXPECT_FALSE(p_.zPlayerFlags & kPlayerFlagNoSlopeGravity) << "the player's gravity is its own again";
    // At 0.9 s the hit still plays and the timer is untouched; the next 0.2 s passes its end, and
    // only then do the 2.5 s start and the hit type clear.
    Animate(0.9f);
    ASSERT_STREQ(Playing(), "Hit01");
    EXPECT_EQ(p_.hitTimer, 0.0f);
    EXPECT_EQ(p_.currentHitType, eHitType_Light);
    Animate(0.2f);
    EXPECT_STREQ(Playing(), "Idle01");
    EXPECT_EQ(p_.hitTimer, 2.5f);
    EXPECT_EQ(p_.currentHitType, eHitType_None);
}

TEST_F(zPlayerHitTest, OnLandTheHitPlaysItsNormalFileOrWithoutOneItsFirst) {
    xAnimFile normal{}, swimming{}, other{};
    xAnimState* hit = State("Hit01");
    ASSERT_EQ(hit->BeforeEnterCB, &zHitBE);
    xAnimMultiFile files{};
    files.Count = 2;
    files.Files[0] = {xStrHash("Swimming"), &swimming};
    // The normal file is put second, so finding it proves a search by name and not a pick of the
    // first.
    files.Files[1] = {xStrHash("Normal"), &normal};
    hit->MultiFile = &files;
    zHitBE(nullptr, hit, nullptr);
    EXPECT_EQ(hit->Data, &normal);
    // With no entry named "Normal" left, the first file is taken, whatever its name.
    files.Files[1] = {xStrHash("Dry"), &other};
    zHitBE(nullptr, hit, nullptr);
    EXPECT_EQ(hit->Data, &swimming);
    // A state without alternatives keeps its file.
    hit->MultiFile = nullptr;
    hit->Data = &other;
    zHitBE(nullptr, hit, nullptr);
    EXPECT_EQ(hit->Data, &other);
    // The state still points at a local file here; the fixture's own goes back before the locals
    // are gone.
    hit->Data = &file_;
}

} // namespace
