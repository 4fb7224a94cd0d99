/*
 * Checks that a group whose record lists no ids, or more ids than its blob can hold, ends up
 * empty. The fixture registers a few objects in a scene, Record() lays out a record with a freely
 * chosen count, and the test runs Load and then Setup before reading the group.
 */
#include "Engine/Game/zNPCGroupBase.h"

#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zNPCBase.h"
#include "Engine/Game/zNPCManager.h"
#include "Engine/Game/zScene.h"
#include "Engine/Schema/NPCAsset.h"
#include "Source/Engine/Util/RTTIDTypes.h"
#include "TestSupport.h"

#include <cstring>
#include <string>

namespace {

class zNPCGroupBaseTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        xMemInitAllocList();
        scene = zSceneOpen(zSceneIdOf("JU01"));
        for (int i = 0; i < 3; ++i) {
            // All three get ids, but only the first and last join the scene, so 0x101 belongs to
            // no scene object.
            npcs[i].id = 0x100 + static_cast<uint64_t>(i);
        }
        counter.id = 0x200;
        zSceneAddObject(scene, &npcs[0]);
        zSceneAddObject(scene, &npcs[2]);
        zSceneAddObject(scene, &counter);
        group.id = 0x300;
        zSceneAddObject(scene, &group);
    }
    void TearDown() override {
        // The scene holds pointers to fixture members, so exactly those added in SetUp are taken
        // out before it closes. The casts give the list one element type.
        for (xBase* o : {static_cast<xBase*>(&npcs[0]), static_cast<xBase*>(&npcs[2]), static_cast<xBase*>(&counter), static_cast<xBase*>(&group)})
            zSceneRemoveObject(scene, o);
        zSceneExit(0);
        EngineTest::TearDown();
    }

    /// A group record listing `ids`, in the engine's memory; `spare` bytes of blob lie behind it.
    Zozu::NPCGroupAsset* Record(std::initializer_list<uint64_t> ids, uint32_t listed, uint32_t& bytes) {
        bytes = static_cast<uint32_t>(sizeof(Zozu::NPCGroupAsset) + 8 * ids.size());
        auto* memory = static_cast<unsigned char*>(xMemAlloc(Memory::GlobalHeapMain, bytes, 0, eMemMgrTag_Enemy));
        std::memset(memory, 0, bytes);
        auto* asset = reinterpret_cast<Zozu::NPCGroupAsset*>(memory);
        // The stated count is independent of the ids stored, which lets a test claim more than the
        // blob has.
        asset->NPCs.count = listed;
        asset->NPCs.data.Set(memory + sizeof(Zozu::NPCGroupAsset));
        unsigned char* at = memory + sizeof(Zozu::NPCGroupAsset);
        for (uint64_t id : ids) {
            // Ids are stored big-endian, as in loaded data.
            Shared::StoreBE(at, id);
            at += 8;
        }
        return asset;
    }

    zScene* scene = nullptr;
    zNPCBase npcs[3];
    xBase counter;
    zNPCGroupBase group;
};

TEST_F(zNPCGroupBaseTest, AnEmptyOrOverlongListMakesAnEmptyGroup) {
    uint32_t bytes = 0;
    // One id is present but the count is 0, and the count decides.
    group.Load(&npcTypeCircle, Record({0x100}, 0, bytes), bytes);
    group.Setup();
    EXPECT_EQ(group.npcs, nullptr);
    EXPECT_EQ(group.npcsNum, 0u);
    // Two ids need 16 bytes, but only 8 follow the header.
    group.Load(&npcTypeCircle, Record({0x100}, 2, bytes), bytes);
    group.Setup();
    EXPECT_EQ(group.npcsNum, 0u) << "the second id would lie past the blob";
    EXPECT_NE(Captured().find("its 2 NPC ids run past its blob"), std::string::npos) << Captured();
}

} // namespace
