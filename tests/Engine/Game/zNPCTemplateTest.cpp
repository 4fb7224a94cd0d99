/*
 * Lays out template and combat records byte by byte in big-endian form and checks what
 * zNPCTemplate reads from them. One test runs Setup on a record without combat data, the other
 * runs InitAttackTable on a blob whose size argument limits how far it may be read. Each test
 * fills the same template object repeatedly, which also shows what a later call replaces and what
 * it leaves alone.
 */
#include "Engine/Game/zNPCTemplate.h"

#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Schema/EntityRecords.h"
#include "Engine/Schema/NPCAsset.h"
#include "TestSupport.h"

#include <cstring>
#include <string>

namespace {

class zNPCTemplateTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        xMemInitAllocList();
    }
    static void PutFloat(unsigned char* at, float v) { Shared::StoreBE(at, v); }
    static void PutU32(unsigned char* at, uint32_t v) { Shared::StoreBE(at, v); }
};

TEST_F(zNPCTemplateTest, TheRecordGivesMovementAndHeadTrackingAndNoCombatRecordMeansOneHitPoint) {
    Zozu::NPCTemplate record{};
    // Seven movement kinds of four floats lie 16 bytes apart from 0x8C, each holding 10 * kind +
    // field. Kind 1, field 1 is at 0xA0 and reads 11; kind 6, field 3 is at 0xF8 and reads 63.
    for (int kind = 0; kind < 7; ++kind)
        for (int f = 0; f < 4; ++f) PutFloat(record.values + 0x8C + 16 * kind + 4 * f, static_cast<float>(10 * kind + f));
    // This byte switches head tracking on; at 0 the fields from 0x48 onward are not taken over, as
    // the second Setup shows.
    record.values[0x46] = 1;
    PutU32(record.values + 0x48, 3);
    PutU32(record.values + 0x4C, 5);
    PutU32(record.values + 0x50, 4);
    // Angles are stored in degrees and come out in radians, so 180 becomes pi.
    PutFloat(record.values + 0x54, 30.0f);
    PutFloat(record.values + 0x58, 45.0f);
    PutFloat(record.values + 0x5C, 90.0f);
    PutFloat(record.values + 0x60, 180.0f);
    PutFloat(record.values + 0x64, 12.0f);
    zNPCTemplate t;
    t.Setup(&record, nullptr);
    EXPECT_EQ(t.moveData[0].maxSpeed, 0.0f);
    EXPECT_EQ(t.moveData[1].maxAcceleration, 11.0f) << "walk";
    EXPECT_EQ(t.moveData[6].turnSpring, 63.0f) << "charge";
    EXPECT_EQ(t.moveData[7].maxSpeed, 0.0f) << "the eighth kind stays zero";
    EXPECT_EQ(t.combatParams.hitPoints, 1.0f);
    EXPECT_EQ(t.combatParams.attackTable, nullptr);
    EXPECT_EQ(t.rank, 0);
    EXPECT_EQ(t.headTrackParams.firstBone, 3);
    EXPECT_EQ(t.headTrackParams.facingDirBone, 4);
    EXPECT_FLOAT_EQ(t.headTrackParams.minPitch, -30.0f * 3.1415927f / 180.0f) << "minima are stored as magnitudes";
    EXPECT_FLOAT_EQ(t.headTrackParams.maxYaw, 3.1415927f);
    EXPECT_EQ(t.headTrackParams.stopTrackingDistance, 12.0f);

    record.values[0x46] = 0;
    // A bone of 9 would show up in firstBone if the record were still read.
    PutU32(record.values + 0x48, 9);
    t.Setup(&record, nullptr);
    EXPECT_EQ(t.headTrackParams.firstBone, 3) << "without head tracking the parameters stay";
}

TEST_F(zNPCTemplateTest, TheAttackTableTakesEachRowAndAtMostFourHitBones) {
    // A combat record, two attacks of 48 bytes and six hit bones of 16, in the engine's memory.
    constexpr uint32_t kBytes = 12 + 2 * 48 + 6 * 16;
    auto* bytes = static_cast<unsigned char*>(xMemAlloc(Memory::GlobalHeapMain, kBytes, 0, eMemMgrTag_Attack));
    ASSERT_NE(bytes, nullptr);
    std::memset(bytes, 0, kBytes);
    auto* record = reinterpret_cast<Zozu::NPC_Combat*>(bytes);
    record->HitPoints = 40.0f;
    record->Attacks.count = 2;
    // The attack rows start right behind the 12-byte header and the hit bones behind both rows, at
    // byte 108 of 204.
    record->Attacks.data.Set(bytes + 12);
    unsigned char* first = bytes + 12;
    unsigned char* second = first + 48;
    unsigned char* bones = second + 48;
    PutU32(first + 0, 0xABCD);
    PutFloat(first + 4, 0.2f);
    PutFloat(first + 8, 0.5f);
    PutFloat(first + 12, 0.3f);
    PutU32(first + 16, 1);
    reinterpret_cast<Zozu::NPC_Combat::Attack*>(first)->data.Set(bones);
    PutFloat(first + 24, 7.0f);
    PutU32(first + 36, 0x10012);
    PutU32(first + 40, 0x77);
    PutU32(second + 16, 5);
    // The second attack starts at the second bone entry and claims five, bones 2 to 6. The first
    // four are kept, so its last slot holds bone 5 with offset 4, and bone 6 is dropped.
    reinterpret_cast<Zozu::NPC_Combat::Attack*>(second)->data.Set(bones + 16);
    for (int b = 0; b < 6; ++b) {
        Shared::StoreBE<uint16_t>(bones + 16 * b, static_cast<uint16_t>(b + 1));
        PutFloat(bones + 16 * b + 8, static_cast<float>(b));
    }
    zNPCTemplate t;
    t.InitAttackTable(record, kBytes);
    ASSERT_EQ(t.combatParams.attackTableSize, 2u);
    const zCombatAttack& a = t.combatParams.attackTable[0];
    EXPECT_EQ(a.state, 0xABCDu);
    EXPECT_EQ(a.attackEnd, 0.5f);
    EXPECT_EQ(a.damage, 7.0f);
    EXPECT_EQ(a.flags, 0x12) << "the low 16 bits";
    EXPECT_EQ(a.chainStateID, 0x77u);
    EXPECT_EQ(a.hitBones[0].bone, 1);
    EXPECT_EQ(a.hitBones[1].bone, kNoHitBone);
    EXPECT_EQ(a.hitBones[3].bone, kNoHitBone);
    const zCombatAttack& b = t.combatParams.attackTable[1];
    EXPECT_EQ(b.hitBones[0].bone, 2);
    EXPECT_EQ(b.hitBones[3].bone, 5);
    EXPECT_EQ(b.hitBones[3].boneOffset.y, 4.0f);
    EXPECT_NE(Captured().find("attack 1 lists 5 hit bones; the first 4 are kept"), std::string::npos) << Captured();

    // Two rows need 12 + 96 = 108 bytes and only 60 are declared, so the whole table is refused
    // rather than cut to one row.
    t.InitAttackTable(record, 12 + 48);
    EXPECT_EQ(t.combatParams.attackTable, nullptr) << "the second attack lies past a blob that short";
    EXPECT_NE(Captured().find("the 2 attacks of a combat record run past its blob"), std::string::npos) << Captured();
    PutU32(first + 16, 1);
    // At 116 bytes both rows fit, but only 8 of the first bone's 16 bytes do. The rows stay and
    // the slot is marked empty.
    t.InitAttackTable(record, 12 + 2 * 48 + 8);
    ASSERT_EQ(t.combatParams.attackTableSize, 2u);
    EXPECT_EQ(t.combatParams.attackTable[0].hitBones[0].bone, kNoHitBone) << "its hit bone lies past the blob";

    // A null record must also clear the table left by the call before.
    t.InitAttackTable(nullptr, 0);
    EXPECT_EQ(t.combatParams.attackTable, nullptr);
    EXPECT_EQ(t.combatParams.attackTableSize, 0u);
}

} // namespace
