// NPC and NPC group records loaded through the real loading road: the NPCs they make, their state
// after the load, and the groups that hold them.
#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Game/zNPCActionSet.h"
#include "Engine/Game/zNPCBase.h"
#include "Engine/Game/zNPCDefinitions.h"
#include "Engine/Game/zNPCGroupBase.h"
#include "Engine/Game/zNPCManager.h"
#include "Engine/Schema/NPCAsset.h"
#include "SceneObjectTestSupport.h"
#include "Source/Engine/Util/RTTIDTypes.h"
#include "Source/Engine/World/EntityManager.h"

#include <gtest/gtest.h>

#include <string>

namespace {

/// The description of an NPC record of `type` wearing the character `character` (0: none), with
/// `EnemyFlags`; its entity record names no model (the character's replaces it).
std::string NPCRecord(const std::string& id, const std::string& type, const std::string& character, int enemyFlags) {
    // The id and type are written twice, first for the NPC record and then for the entity record
    // nested in it, which the load rewrites on its own. Both pointers lead to the label at the
    // end, and the label carries the id so that several records can share one description. The
    // tests rely on values set here: the position 1, 2, 3, and near the end the LOD type 1 with a
    // cylinder of radius 10.
    return "blob " + id + " " + type + "\n  u64 " + id + "\n  type " + type + "\n  u16 0 0x0001\n  u64 " + id + "\n  type " + type +
           "\n  u16 0 0x0001\n  u8 0 0 0 0 0 0\n  pad 2\n  u64 0\n  f32 0.0 0.0 0.0\n  f32 1.0 2.0 3.0\n  f32 1.0 1.0 1.0\n  pad 12\n  u64 0 0\n  u32 0 0\n  ptr end" + id + "\n  ptr end" + id +
           "\n  u16 0 0\n  u32 0\n  f32 0.0 0.0\n  u32 0 0\n  u64 0\n  u64 0\n  pad 24\n  u32 0 0 0 0\n  pad 24\n  pad 20\n  pad 12\n  pad 8\n"
           "  u64 0 " + character + "\n  pad 24\n  u64 0\n  u32 " +
           std::to_string(enemyFlags) + "\n  pad 4\n  u64 0 0\n  u32 0\n  u32 0 0\n  pad 4\n  pad 8\n  u32 1\n  f32 10.0 5.0 5.0\n  label end" + id + "\n";
}

class zNPCLoadTest : public SceneObjectTest {
protected:
    void SetUp() override {
        SceneObjectTest::SetUp();
        // Runs after the base fixture's setup and before any record is loaded, since loading makes
        // NPCs that allocate.
        xMemInitAllocList();
    }
};

// Covers three outcomes in one scene: an NPC that is present, one that loads but is not present,
// and one without a character that is made but not loaded. The group lists the first two among ids
// that lead nowhere.
TEST_F(zNPCLoadTest, RecordsMakeLoadedNPCsAndGroupsHoldTheOnesTheSceneHas) {
    const std::string description = "domain logic\nparcel P\n"
                                     "blob 0x500 RawBlob\n  u32 1 2 3 4\n"
                                     "blob 0x520 CharacterAssets\n  u64 0x500\n  pad 216\n" +
                                     NPCRecord("0x501", "NPCGeneric", "0x520", 1) + NPCRecord("0x502", "VYRNGeneric", "0x520", 0) +
                                     NPCRecord("0x503", "NPCGeneric", "0", 1) +
                                     "blob 0x510 NPCGroupCircle\n  u64 0x510\n  type NPCGroupCircle\n  u16 0 1\n  u32 4\n  ptr ids\n  u32 0 0\n"
                                     "  label ids\n  u64 0x502 0 0x5FF 0x501\n";
    ASSERT_TRUE(LoadScene(description));
    auto* present = Find<zNPCBase>(0x501);
    auto* absent = Find<zNPCBase>(0x502);
    auto* modelless = Find<zNPCBase>(0x503);
    auto* group = Find<zNPCGroupBase>(0x510);
    // All four objects must exist, including the NPC without a model: failing to load leaves the
    // object in place and findable.
    ASSERT_TRUE(present && absent && modelless && group);

    EXPECT_EQ(present->baseFlags, 0x11D);
    EXPECT_TRUE(present->present && present->alive) << "EnemyFlags 1";
    EXPECT_FALSE(absent->present || absent->alive);
    EXPECT_EQ(present->type, &npcTypeNPCGeneric);
    EXPECT_EQ(absent->type, &npcTypeVYRNGeneric);
    EXPECT_EQ(present->npcAsset->EntAsset.flags, 0x2) << "the record's entity flags: 2 set, 1 cleared";
    // The last position starts at the record's position, 1, 2, 3, and not at zero.
    EXPECT_EQ(present->npcStatus.lastPos.z, 3.0f);
    EXPECT_EQ(present->npcUpdateLOD.lodType, eNPCLODType_LODCylinder);
    ASSERT_NE(present->npcUpdateLOD.lodCylinder, nullptr);
    EXPECT_EQ(present->npcUpdateLOD.lodCylinder->Radius, 10.0f);
    EXPECT_EQ(present->eventFunc, &zNPCBase::EventWrapper);
    // The record itself gave 0 as its model; 0x500 is the first field of the character 0x520.
    EXPECT_EQ(present->npcAsset->EntAsset.modelInstance.modelPrototypeID.Get(), 0x500u) << "the character's model";

    EXPECT_EQ(modelless->modelAsset, nullptr);
    EXPECT_FALSE(modelless->present) << "an NPC without a findable model is never loaded";
    // The event function is set by the load, so null here shows that the load stopped before
    // reaching it.
    EXPECT_EQ(modelless->eventFunc, nullptr);

    EXPECT_EQ(group->baseType, Util::RTTID_IndexOfName("NPCGroupCircle"));
    // Of the four objects made, the two loaded NPCs and the group are counted.
    EXPECT_EQ(zNPCManager::_FindNumberOfBases(), 3) << "the NPC that did not load keeps no type";
    // Group members are resolved here and not as the records load, so the checks on the group have
    // to follow this call.
    gNPCManager.SceneSetup();
    // The record lists 0x502, 0, 0x5FF and 0x501. The zero and the unknown id are dropped and the
    // rest close up in record order, giving two members. The ASSERT keeps the reads below within
    // that count.
    ASSERT_EQ(group->npcsNum, 2u);
    // Membership depends on the NPC being found, not on its being present.
    EXPECT_EQ(group->npcs[0], absent);
    EXPECT_EQ(group->npcs[1], present);
    EXPECT_EQ(present->parentGroup, group);
    EXPECT_EQ(modelless->parentGroup, nullptr);
}

TEST_F(zNPCLoadTest, TheEntityRecordTakesTheNPCBaseTypeAndAnIdWithItsTopByteMovedUp) {
    ASSERT_TRUE(LoadScene("domain logic\nparcel P\nblob 0x500 RawBlob\n  u32 1 2 3 4\nblob 0x520 CharacterAssets\n  u64 0x500\n  pad 216\n" +
                          NPCRecord("0x12345678", "NPCGeneric", "0x520", 1) + NPCRecord("0x0000000212345679", "AnimViewer", "0x520", 1)));
    // Both NPCs are still found under the ids they were written with; the changed id is that of
    // the nested entity record.
    auto* rewritten = Find<zNPCBase>(0x12345678);
    auto* kept = Find<zNPCBase>(0x0000000212345679);
    ASSERT_TRUE(rewritten && kept);
    // The low word 0x12345678 loses its top byte 0x12, which becomes the lowest byte of the high
    // word: 0x00000012 and 0x00345678.
    EXPECT_EQ(rewritten->npcAsset->EntAsset.base.id.Get(), 0x0000001200345678ull);
    EXPECT_EQ(rewritten->npcAsset->EntAsset.base.baseType.Get(), 49u);
    // The high word already holds 2 here, and the id stays as it was.
    EXPECT_EQ(kept->npcAsset->EntAsset.base.id.Get(), 0x0000000212345679ull);
    EXPECT_EQ(kept->type, &npcTypeAnimViewer);
}

TEST_F(zNPCLoadTest, ARecordOfNoRegisteredKindMakesNothing) {
    ASSERT_TRUE(LoadScene("domain logic\nparcel P\nblob 0x500 RawBlob\n  u32 1 2 3 4\n"));
    // The raw blob is loaded just to lend a real handle, so that the creating function can be
    // called directly with a record of zeroes.
    World::EntityHandleBase* handle = World::GetEntityManager()->FindHandle(0x500);
    ASSERT_NE(handle, nullptr);
    unsigned char record[384] = {};
    EXPECT_EQ(zNPCDefinitions_Create(handle, record), nullptr);
    // Returning null is not enough: the failure must also be reported, so that a missing kind can
    // be traced.
    EXPECT_NE(Captured().find("no NPC type is registered for record type"), std::string::npos) << Captured();
}

TEST_F(zNPCLoadTest, AnActionSetGivesTheTypeIdsOfItsEntriesOrNoneWhenTheyLeaveItsBlob) {
    ASSERT_TRUE(LoadScene("domain logic\nparcel P\n"
                          "blob 0x600 ActionSet\n  u32 0\n  u32 2\n  ptr rows\n  label rows\n  u32 0xAA 0 0xBB 0\n"
                          "blob 0x601 ActionSet\n  u32 0\n  u32 9\n  ptr rows1\n  label rows1\n  u32 0xAA 0\n"));
    // A row is two words, the type id and one more, so the rows 0xAA 0 0xBB 0 give the ids 0xAA
    // and 0xBB with the second words left out.
    const zNPCActionList list = zNPCActionSetTypeIDs(0x600);
    ASSERT_EQ(list.count, 2u);
    EXPECT_EQ(list.ids[0], 0xAAu);
    EXPECT_EQ(list.ids[1], 0xBBu);
    // Nine rows of 8 bytes need 72 bytes where the blob holds 8. The whole list is refused, not
    // cut down to the one row that is there.
    EXPECT_EQ(zNPCActionSetTypeIDs(0x601).count, 0u) << "nine entries do not fit";
    EXPECT_EQ(zNPCActionSetTypeIDs(0x6FF).count, 0u) << "a missing set";
}

} // namespace
