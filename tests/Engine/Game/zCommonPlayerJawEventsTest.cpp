/*
 * Sends a character the jaw events and checks what its jaw flapper and the effect pool make of
 * them. JawRecord lays out the parameter bytes in big-endian order, HandleEvent carries them into
 * jawFlapper, and a known effect id makes the jaw borrow a spawn point that the off event gives
 * back. The fixture opens the pools and registers the effect before any event can name it, and
 * undoes both in reverse order.
 */
#include "Engine/Core/x/xString.h"
#include "tests/Engine/Game/zFXSpawnTestSupport.h"
#include "Engine/Schema/WmlTypeID.h"
#include "Source/Shared/ByteOrder.h"
#include "zCommonPlayerTestSupport.h"

#include <gtest/gtest.h>

namespace {

constexpr uint32_t kJawAnimateOnEvent = 0x1B368A41;

// The jaw's parameter record as a level object sends it: the kind of motion, the limits in degrees,
// the cycle, the effect's id at 16 and its bone at 24.
struct JawRecord {
    // 28 bytes reach just past the last field, the 4-byte bone at 24.
    unsigned char bytes[28] = {};
    JawRecord(uint32_t type, float lower, float upper, float period, uint64_t effect, uint32_t bone) {
        Shared::StoreBE<uint32_t>(bytes, type);
        Shared::StoreBE<float>(bytes + 4, lower);
        Shared::StoreBE<float>(bytes + 8, upper);
        Shared::StoreBE<float>(bytes + 12, period);
        Shared::StoreBE<uint64_t>(bytes + 16, effect);
        Shared::StoreBE<uint32_t>(bytes + 24, bone);
    }
    // Only a view of the record's own bytes, so the record has to live until the event has been
    // handled.
    Zozu::EventAny* Params() { return reinterpret_cast<Zozu::EventAny*>(bytes); }
};

class zCommonPlayerJawEventsTest : public CommonPlayerTest {
protected:
    void SetUp() override {
        CommonPlayerTest::SetUp();
        pools_.Open();
        effect_.Register();
        p_.jawFlapper.Init(&model_, 4, 6, zPlayerJawFlapper::JAWBONE_TALK, 1);
    }
    void TearDown() override {
        effect_.Unregister();
        pools_.Close();
        CommonPlayerTest::TearDown();
    }
    FXSpawnTestPools pools_;
    // The id has to match the one in the record, or the jaw would find no effect to spawn.
    FXSpawnTestTemplate effect_{0x0000000200000099};
};

TEST_F(zCommonPlayerJawEventsTest, JawOnTakesLimitsInDegreesThePeriodTheMotionAndTheEffectAtItsBoneAndOffEasesShut) {
    JawRecord record(zPlayerJawFlapper::JAWBONE_YELL, 10.0f, 40.0f, 0.8f, 0x0000000200000099, 9);
    p_.HandleEvent(nullptr, kJawAnimateOnEvent, record.Params());
    // A reference, so the checks after the off event see the changed jaw.
    const zPlayerJawFlapper& jaw = p_.jawFlapper;
    EXPECT_FLOAT_EQ(jaw.pitchMin, 10.0f * 0.0174533f);
    EXPECT_FLOAT_EQ(jaw.pitchMax, 40.0f * 0.0174533f);
    EXPECT_EQ(jaw.jawRotationPeriod, 0.8f);
    EXPECT_EQ(jaw.jawAnimationType, zPlayerJawFlapper::JAWBONE_YELL);
    EXPECT_EQ(jaw.fxSpawnAsset, effect_.get());
    EXPECT_EQ(jaw.fxBone, 9);
    EXPECT_EQ(jaw.jawAnimState, zPlayerJawFlapper::JAW_ANIM_ON);
    ASSERT_NE(jaw.fxSpawn, nullptr);
    EXPECT_EQ(jaw.fxSpawn->mAsset, effect_.Record());
    EXPECT_EQ(jaw.fxSpawn->mModel, &model_);
    EXPECT_EQ(jaw.fxSpawn->mAttachBone, 9);
    EXPECT_EQ(zFXScriptSpawnPtMgr::LentCount(), 1);

    p_.HandleEvent(nullptr, Zozu::WmlTypeID("Jawbone Animate Off"), nullptr);
    EXPECT_EQ(jaw.jawAnimState, zPlayerJawFlapper::JAW_ANIM_BLEND_OFF);
    EXPECT_EQ(jaw.fxSpawn, nullptr);
    // Given back, the point plays out at the next pool update and is freed at the one after.
    zFXScriptSpawnPtMgr::UpdateAll(1.0f / 60);
    zFXScriptSpawnPtMgr::UpdateAll(1.0f / 60);
    EXPECT_EQ(zFXScriptSpawnPtMgr::LentCount(), 0);
}

// The record still asks for bone 9, but without an effect id the bone is not taken over and stays
// 0.
TEST_F(zCommonPlayerJawEventsTest, WithoutAnEffectIdTheJawTalksWithNoEffectAndAResetSwitchesItOff) {
    JawRecord record(zPlayerJawFlapper::JAWBONE_TALK, 0.0f, 30.0f, 0.5f, 0, 9);
    p_.HandleEvent(nullptr, kJawAnimateOnEvent, record.Params());
    EXPECT_EQ(p_.jawFlapper.jawAnimState, zPlayerJawFlapper::JAW_ANIM_ON);
    EXPECT_EQ(p_.jawFlapper.fxSpawn, nullptr);
    EXPECT_EQ(p_.jawFlapper.fxBone, 0);
    p_.HandleEvent(nullptr, xStrHash("Reset"), nullptr);
    EXPECT_EQ(p_.jawFlapper.jawAnimState, zPlayerJawFlapper::JAW_ANIM_OFF);
}

// A period of zero or less is replaced by 0.5 s, so the cycle never divides by it.
TEST_F(zCommonPlayerJawEventsTest, ACycleOfNoLengthOrLessKeepsTheHalfSecondCycleAndTheJawAFiniteTurn) {
    for (const float period : {0.0f, -1.0f}) {
        JawRecord record(zPlayerJawFlapper::JAWBONE_TALK, 0.0f, 30.0f, period, 0, 0);
        p_.HandleEvent(nullptr, kJawAnimateOnEvent, record.Params());
        EXPECT_EQ(p_.jawFlapper.jawRotationPeriod, 0.5f) << period;
        // 0.125 s is a quarter of the 0.5 s cycle, where the jaw stands midway between 0 and 30
        // degrees, at 15. The counter is static, so it is set back to zero after each pass.
        zPlayerJawFlapper::timeCounter = 0.125f;
        p_.jawFlapper.Update(0.125f);
        EXPECT_NEAR(p_.jawFlapper.rotationAmount, 15.0f * 0.0174533f, 1e-5) << period;
        zPlayerJawFlapper::timeCounter = 0.0f;
    }
}

} // namespace
