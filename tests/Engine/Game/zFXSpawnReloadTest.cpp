// A placed spawn point's reload reads the record of the blob under its id only when that blob is a
// spawn point's: a record of another kind under the id is never taken for one.
#include "Engine/Game/zFXSpawn.h"
#include "Engine/Schema/SceneEffects.h"
#include "Source/Engine/Util/RecordCheck.h"
#include "Source/Engine/World/EntityHandleBase.h"
#include "Source/Engine/World/EntityManager.h"
#include "tests/Engine/Core/x/LogicTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The event a reloaded record sends its spawn point.
constexpr unsigned int kAssetReload = 0x389E01C0;

// A placed spawn point blob `blob` whose header names `id`, listing one widget where it holds two.
std::string SpawnPoint(const std::string& blob, const std::string& id) {
    return "blob " + blob + " FXSpawn\n  u64 " + id +
           "\n  type FXSpawn\n  u16 0 1\n  u8 0 0 0 0\n  f32 0 0 0\n  f32 0 0 0\n  f32 -1\n  u32 0\n  f32 -1 1\n  u8 0 0 0 0\n  f32 1\n  pad 4\n"
           "  u64 0\n  f32 0\n  u8 0 0 0 0\n  u32 1\n  ptr w" + blob + "\n  label w" + blob + "\n  pad 144\n";
}

class zFXSpawnReloadTest : public LogicTest {
protected:
    void TearDown() override {
        Util::ForgetReportedFields();
        LogicTest::TearDown();
    }
    /// The spawn point the entity maker made of `blob`, its record listing both its widgets, reloaded.
    static FX::zFXSpawn* Reloaded(uint64_t blob) {
        const World::EntityHandleBase* handle = World::GetEntityManager()->FindHandle(blob);
        auto* spawn = handle ? static_cast<FX::zFXSpawn*>(handle->entity) : nullptr;
        EXPECT_NE(spawn, nullptr);
        if (!spawn) return nullptr;
        EXPECT_EQ(spawn->mNumEvents, 1u);
        auto* record = static_cast<Zozu::FXSpawn*>(World::GetEntityManager()->FindAsset(blob));
        record->ScriptEvents.count = 2;
        spawn->HandleEvent(nullptr, kAssetReload, nullptr);
        return spawn;
    }
};

TEST_F(zFXSpawnReloadTest, TheRecordUnderItsIdIsReadWhenItIsASpawnPoints) {
    ASSERT_TRUE(LoadScene("domain logic\nparcel P\n" + SpawnPoint("0x300", "0x300")));
    ClearCaptured();
    const FX::zFXSpawn* spawn = Reloaded(0x300);
    ASSERT_NE(spawn, nullptr);
    EXPECT_EQ(spawn->mNumEvents, 2u) << Captured();
}

TEST_F(zFXSpawnReloadTest, ARecordOfAnotherKindUnderItsIdIsNotRead) {
    // The spawn point's header names the counter's id: its reload finds the counter's blob.
    const std::string counter = "blob 0x61 Counter\n  u64 0x61\n  type Counter\n  u16 0 1\n  s16 0\n  pad 2\n  u32 0 0\n  pad 4\n";
    ASSERT_TRUE(LoadScene("domain logic\nparcel P\n" + counter + SpawnPoint("0x300", "0x61")));
    ClearCaptured();
    const FX::zFXSpawn* spawn = Reloaded(0x300);
    ASSERT_NE(spawn, nullptr);
    EXPECT_EQ(spawn->mNumEvents, 1u) << "it keeps its record";
    EXPECT_EQ(Captured(), "");
}

} // namespace
