// An NPC record's header must name the kind its blob makes: records made as each kind whose headers
// claim every other kind are refused, so a generic NPC claiming the spawner is never one.
#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Game/zNPCGeneric.h"
#include "Engine/Game/zNPCGenericSpawner.h"
#include "NPCRecordTestSupport.h"
#include "SceneObjectTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>
#include <string>

namespace {

/// The NPC kinds with a downcast of their own: blob type name and type index.
struct Kind {
    const char* name;
    uint32_t index;
};
constexpr Kind kKinds[] = {{"NPCGeneric", 222}, {"GenericSpawner", 224}, {"VYRNGeneric", 221}, {"GenericSwarm", 225}, {"VYRNBiplane", 226}};
constexpr int kKindCount = static_cast<int>(std::size(kKinds));

/// The id of the record made as kind `made` claiming kind `claimed`.
std::string KindId(int made, int claimed) {
    char text[32];
    std::snprintf(text, sizeof text, "0x%X", 0x1000 + made * 16 + claimed);
    return text;
}

class zNPCClaimedTypeTest : public SceneObjectTest {
protected:
    void SetUp() override {
        SceneObjectTest::SetUp();
        xMemInitAllocList();
    }
};

TEST_F(zNPCClaimedTypeTest, ARecordClaimingAnotherKindIsRefusedNamingBothTypes) {
    std::string description = "domain logic\nparcel P\n" + NPCRecordTest::Character();
    for (int made = 0; made < kKindCount; ++made)
        for (int claimed = 0; claimed < kKindCount; ++claimed) description += NPCRecordTest::Record(KindId(made, claimed), kKinds[made].name, kKinds[claimed].name);
    ASSERT_TRUE(LoadScene(description));
    for (int made = 0; made < kKindCount; ++made) {
        for (int claimed = 0; claimed < kKindCount; ++claimed) {
            const uint64_t id = std::stoull(KindId(made, claimed), nullptr, 16);
            xBase* object = Find(id);
            if (made == claimed) {
                EXPECT_NE(object, nullptr) << kKinds[made].name;
                continue;
            }
            EXPECT_EQ(object, nullptr) << kKinds[made].name << " claiming " << kKinds[claimed].name;
            char message[160];
            std::snprintf(message, sizeof message, "entity 0x%016llX %s refused: its record claims type %u (%s), not the type %u (%s) it is made as",
                          static_cast<unsigned long long>(id), kKinds[made].name, kKinds[claimed].index, kKinds[claimed].name, kKinds[made].index,
                          kKinds[made].name);
            EXPECT_NE(Captured().find(message), std::string::npos) << message;
        }
    }
}

TEST_F(zNPCClaimedTypeTest, AGenericNPCClaimingTheSpawnersTypeIsNoSpawner) {
    ASSERT_TRUE(LoadScene("domain logic\nparcel P\n" + NPCRecordTest::Character() + NPCRecordTest::Record("0x700", "NPCGeneric", "GenericSpawner") +
                          NPCRecordTest::Record("0x701", "NPCGeneric", "NPCGeneric")));
    EXPECT_EQ(Find(0x700), nullptr) << "refused at its load";
    EXPECT_EQ(zNPCGenericSpawnerOf(Find(0x700)), nullptr);
    xBase* generic = Find(0x701);
    ASSERT_NE(generic, nullptr);
    EXPECT_EQ(zNPCGenericSpawnerOf(generic), nullptr);
    EXPECT_NE(zNPCGenericOf(generic), nullptr);
}

} // namespace
