// What kind a scene object is, asked of the kind it was made as: a record made as any kind whose
// header claims another kind is refused naming the record and both types, whether the kind has a
// downcast of its own, checks its record itself or neither; each downcast answers only for the
// kind made, and each object is filed under the type it was made as.
#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Game/zBugSpawner.h"
#include "Engine/Game/zDirection.h"
#include "Engine/Game/zFXObjectSystem.h"
#include "Engine/Game/zFXParticleSystem.h"
#include "Engine/Game/zFXSpawn.h"
#include "Engine/Game/zHintSphere.h"
#include "Engine/Game/zLedge.h"
#include "Engine/Game/zPlayerAICommand.h"
#include "Engine/Game/zRibbon.h"
#include "Engine/Game/zTrigger.h"
#include "Source/Engine/World/EntityManager.h"
#include "SceneObjectTestSupport.h"
#include "Source/Engine/Util/RTTIDTypes.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>

namespace {

/// A kind: its blob type, its record's size, the record's fields behind the 16-byte header that make
/// one and their bytes (the rest is zero) and the downcasts' answer for it.
struct Kind {
    const char* type;
    int bytes;
    const char* fields;
    int fieldBytes;
    const char* answer;
};
// Every kind with a downcast of its own; a nav marker, whose record check is its own; a counter,
// with neither. A trigger's entity header: flags 1 and the sphere shape (1), which a zero record can
// hold.
constexpr Kind kKinds[] = {{"TriggerOG", 320, "u8 1 1", 2, " trigger"},
                           {"TriggerEnt", 336, "u8 1 1", 2, " trigger"},
                           {"Direction", 48, "", 0, " direction"},
                           {"Ledge", 56, "", 0, " ledge"},
                           {"BugSpawner", 144, "", 0, " bug-spawner"},
                           {"PlayerAICommand", 40, "", 0, " ai-command"},
                           {"HintSphere", 112, "", 0, " hint-sphere"},
                           {"Ribbon", 88, "", 0, " ribbon"},
                           {"FXSpawn", 96, "", 0, " fx-spawn"},
                           {"FXParticleSystem", 496, "", 0, " particle-system"},
                           {"FXObjectSystem", 560, "", 0, " object-system"},
                           {"NavMarker", 40, "f32 1 2 3\n  f32 1", 16, ""},
                           {"Counter", 32, "", 0, ""}};
constexpr int kKindCount = static_cast<int>(std::size(kKinds));

/// Which downcasts answer for an object.
std::string Downcasts(xBase* object) {
    std::string answer;
    if (zTriggerOf(object)) answer += " trigger";
    if (zDirectionOf(object)) answer += " direction";
    if (zLedgeOf(object)) answer += " ledge";
    if (zBugSpawnerOf(object)) answer += " bug-spawner";
    if (zPlayerAICommandOf(object)) answer += " ai-command";
    if (zHintSphere::Of(object)) answer += " hint-sphere";
    if (zRibbon::Of(object)) answer += " ribbon";
    if (FX::zFXSpawn::Of(object)) answer += " fx-spawn";
    if (FX::Particles::zFXParticleSystem::Of(object)) answer += " particle-system";
    if (FX::Objects::zFXObjectSystem::Of(object)) answer += " object-system";
    return answer;
}

/// Whether the scene lists the object among the objects of a type.
bool FiledUnder(xBase* object, const char* type) {
    bool found = false;
    zSceneForEachOfType(globals.sceneCur, Util::RTTID_IndexOfName(type), [&](xBase* each) { found = found || each == object; });
    return found;
}

/// The id of the record made as kind `made` whose header claims kind `claimed`.
uint64_t KindId(int made, int claimed) { return 0x900 + made * 16 + claimed; }

/// A record made as `made` claiming `claimed` in its header.
std::string KindRecord(uint64_t id, const Kind& made, const char* claimed) {
    const std::string fields = made.fields;
    return "blob " + std::to_string(id) + " " + made.type + "\n  u64 " + std::to_string(id) + "\n  type " + claimed + "\n  u16 0 1\n" +
           (fields.empty() ? "" : "  " + fields + "\n") + "  pad " + std::to_string(made.bytes - 16 - made.fieldBytes) + "\n";
}

/// The one report of a record made as `made` refused for claiming `claimed`.
std::string ClaimRefusal(uint64_t id, const char* made, const char* claimed) {
    char message[200];
    std::snprintf(message, sizeof message, "entity 0x%016llX %s refused: its record claims type %u (%s), not the type %u (%s) it is made as\n",
                  static_cast<unsigned long long>(id), made, Util::RTTID_IndexOfName(claimed), claimed, Util::RTTID_IndexOfName(made), made);
    return message;
}

/// How many times `text` holds `part`.
int Occurrences(const std::string& text, const std::string& part) {
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
    return count;
}

// Triggers take their frames from the level's memory.
class zKindClaimTest : public LevelSceneObjectTest {};

TEST_F(zKindClaimTest, ARecordClaimingAnotherKindIsRefusedNamingBothTypes) {
    std::string description = "domain logic\nparcel P\n";
    for (int made = 0; made < kKindCount; ++made)
        for (int claimed = 0; claimed < kKindCount; ++claimed) description += KindRecord(KindId(made, claimed), kKinds[made], kKinds[claimed].type);
    ASSERT_TRUE(LoadScene(description));
    for (int made = 0; made < kKindCount; ++made) {
        for (int claimed = 0; claimed < kKindCount; ++claimed) {
            SCOPED_TRACE(std::string(kKinds[made].type) + " claiming " + kKinds[claimed].type);
            const uint64_t id = KindId(made, claimed);
            xBase* object = Find(id);
            if (made == claimed) {
                ASSERT_NE(object, nullptr);
                EXPECT_EQ(Downcasts(object), kKinds[made].answer);
                EXPECT_TRUE(FiledUnder(object, kKinds[made].type));
                continue;
            }
            EXPECT_EQ(object, nullptr);
            // Asked for again, as another object naming it would: refused, not reported again.
            World::EntityHandleBase* handle = World::GetEntityManager()->FindHandle(id);
            ASSERT_NE(handle, nullptr);
            handle->Activate(Util::Referrer{});
            EXPECT_EQ(handle->entity, nullptr);
            const std::string message = ClaimRefusal(id, kKinds[made].type, kKinds[claimed].type);
            EXPECT_EQ(Occurrences(Captured(), message), 1) << message;
            // The one report: nothing else is said of the record.
            char name[24];
            std::snprintf(name, sizeof name, "0x%016llX", static_cast<unsigned long long>(id));
            EXPECT_EQ(Occurrences(Captured(), name), 1) << Captured();
        }
    }
}

TEST_F(zKindClaimTest, AKindWhoseRecordCheckRefusesAClaimNamesBothTypes) {
    const std::string claims = "  type Counter\n  u16 0 1\n";
    ASSERT_TRUE(LoadScene("domain logic\nparcel P\nblob 2049 NavMarker\n  u64 2049\n" + claims + "  f32 1 2 3\n  f32 1\n  u8 0\n  pad 7\n" +
                          "blob 2050 NavLink\n  u64 2050\n" + claims + "  u64 0 0\n  u32 0\n  u32 0 0\n  pad 4\n"));
    for (const auto& [id, type] : {std::pair<uint64_t, const char*>{2049, "NavMarker"}, {2050, "NavLink"}}) {
        SCOPED_TRACE(type);
        EXPECT_EQ(Find(id), nullptr);
        const std::string message = ClaimRefusal(id, type, "Counter");
        EXPECT_EQ(Occurrences(Captured(), message), 1) << message;
    }
}

TEST_F(zKindClaimTest, ACounterClaimingAnotherKindIsRefusedAndFiledNowhere) {
    std::string description = "domain logic\nparcel P\n";
    uint64_t id = 0x980;
    for (const Kind& claimed : kKinds) {
        std::string record = Describe({id++, "Counter", 1, "s16 0\n  pad 2", "pad 4", {}, ""});
        const std::string own = "\n  type Counter\n";
        record.replace(record.find(own), own.size(), "\n  type " + std::string(claimed.type) + "\n");
        description += record;
    }
    ASSERT_TRUE(LoadScene(description));
    id = 0x980;
    for (const Kind& claimed : kKinds) {
        SCOPED_TRACE(std::string("Counter claiming ") + claimed.type);
        const uint64_t each = id++;
        if (std::string(claimed.type) == "Counter") {
            ASSERT_NE(Find(each), nullptr);
            EXPECT_TRUE(FiledUnder(Find(each), "Counter"));
            continue;
        }
        EXPECT_EQ(Find(each), nullptr);
        EXPECT_EQ(Occurrences(Captured(), ClaimRefusal(each, "Counter", claimed.type)), 1);
        bool filed = false;
        for (const char* type : {"Counter", claimed.type})
            zSceneForEachOfType(globals.sceneCur, Util::RTTID_IndexOfName(type), [&](xBase* object) { filed = filed || object->id == each; });
        EXPECT_FALSE(filed);
    }
}

} // namespace
