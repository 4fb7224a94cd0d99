// An NPC body made from loaded records: the character its template names, the template's body
// settings and the NPC record's shadow.
#include "Engine/Game/zNPCBase.h"
#include "Engine/Game/zNPCEntity.h"
#include "Engine/Game/zNPCEntity_ModelUpdater.h"
#include "Engine/Game/zNPCManager.h"
#include "Engine/Schema/EntityRecords.h"
#include "Engine/Schema/NPCAsset.h"
#include "SceneObjectTestSupport.h"
#include "Source/Engine/Memory/GlobalHeap.h"
#include "Source/Engine/World/xOGModel.h"

#include <cstring>

class zNPCEntityRecordTest : public SceneObjectTest {
protected:
    static constexpr unsigned int kFactoryBytes = 64 * 1024;
    void SetUp() override {
        SceneObjectTest::SetUp();
        block_ = Memory::AllocGlobalHeap(kFactoryBytes, Memory::GlobalHeapMain, eMemMgrTag_Components, false);
        zNPCManager::factory.Initialize(block_, kFactoryBytes, nullptr);
    }
    void TearDown() override {
        if (body_.frame) body_.Detached(nullptr);
        zNPCManager::factory = zFactory{};
        Memory::FreeGlobalHeap(block_, Memory::GlobalHeapMain);
        SceneObjectTest::TearDown();
    }

    void* block_ = nullptr;
    zNPCBase npc_;
    zNPCEntity body_;
};

// A record without a character of its own takes its template's; the template doubles the model's
// scale and asks for a capsule on a character proxy; the record's shadow goes to the character.
TEST_F(zNPCEntityRecordTest, ARecordWithoutCharacterTakesItsTemplates) {
    ASSERT_TRUE(LoadScene("domain logic\nparcel P\n"
                          "blob 0x100 NPCTemplate\n  u64 0x200\n  f32 2\n  u8 1 1 1 0 0\n  pad 3\n  f32 0 0.5 0\n  f32 1 1 1\n  pad 208\n"
                          "  u32 0 0\n  pad 4\n  u64 0 0\n"
                          "blob 0x200 CharacterAssets\n  u64 0\n  pad 216\n"));
    Zozu::NPCAsset asset{};
    for (auto& s : asset.EntAsset.Scale) s = 1.0f;
    asset.NPCTemplate = 0x100;
    const unsigned char shadow[8] = {0x11, 0x22, 0x33, 0x44, 0x40, 0x80, 0, 0}; // colour, max depth 4
    std::memcpy(asset.shadowSettings, shadow, sizeof shadow);
    npc_.npcAsset = &asset;
    npc_.present = true;
    npc_.npcEntity = &body_;
    body_.owner = &npc_;
    zNPCStatus status;
    body_.Attached(&status);

    const auto* character = static_cast<const Zozu::CharacterAssets*>(World::GetEntityManager()->FindAsset(0x200));
    ASSERT_NE(character, nullptr);
    EXPECT_EQ(body_.modelInstanceAsset, &character->ModelInstance);
    EXPECT_EQ(character->ModelInstance.shadowColorOverride.Get(), 0x11223344u);
    EXPECT_EQ(character->ModelInstance.shadowMaxDepthOverride.Get(), 4.0f);
    ASSERT_NE(body_.ogModel, nullptr) << Captured();
    EXPECT_EQ(body_.ogModel->updater, &g_npcEntityModelUpdater);
    EXPECT_EQ(body_.bodySettings.CollisionType, eNPCEntityCollType_CharacterProxy);
    EXPECT_TRUE(body_.bodySettings.CollideWithPlayer);
    EXPECT_FLOAT_EQ(body_.modelScale.y, 2.0f);
    EXPECT_FLOAT_EQ(body_.ogModel->Scale.data.x, 2.0f);
    // The default box, twice as large, raised by the template's offset.
    EXPECT_FLOAT_EQ(body_.npcBound.center.y, 1.5f);
    EXPECT_FLOAT_EQ(body_.npcBound.extent.x, 1.0f);
    EXPECT_FLOAT_EQ(body_.npcBound.extent.y, 1.0f);
}
