// What kind a scene object is, asked of the kind it was made as: a record made as a kind with a
// downcast of its own whose header claims another kind is refused naming the record and both types;
// each downcast answers only for the kind made; and a counter, which answers no downcast, is filed
// under its own type only whatever its record claims.
#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Game/zBugSpawner.h"
#include "Engine/Game/zDirection.h"
#include "Engine/Game/zLedge.h"
#include "Engine/Game/zPlayerAICommand.h"
#include "Engine/Game/zTrigger.h"
#include "SceneObjectTestSupport.h"
#include "Source/Engine/Util/RTTIDTypes.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>

namespace {

/// A kind with a downcast of its own: its blob type, its record's size, the record's bytes behind
/// the 16-byte header that make one (the rest is zero) and the downcast's answer for it.
struct Kind {
    const char* type;
    int bytes;
    const char* fields;
    const char* answer;
};
// A trigger's entity header: flags 1 and the sphere shape (1), which a zero record can hold.
constexpr Kind kKinds[] = {{"TriggerOG", 320, "u8 1 1", " trigger"},        {"TriggerEnt", 336, "u8 1 1", " trigger"},
                           {"Direction", 48, "", " direction"},             {"Ledge", 56, "", " ledge"},
                           {"BugSpawner", 144, "", " bug-spawner"},         {"PlayerAICommand", 40, "", " ai-command"}};
constexpr int kKindCount = static_cast<int>(std::size(kKinds));

/// Which downcasts answer for an object.
std::string Downcasts(xBase* object) {
    std::string answer;
    if (zTriggerOf(object)) answer += " trigger";
    if (zDirectionOf(object)) answer += " direction";
    if (zLedgeOf(object)) answer += " ledge";
    if (zBugSpawnerOf(object)) answer += " bug-spawner";
    if (zPlayerAICommandOf(object)) answer += " ai-command";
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
    const int fieldBytes = fields.empty() ? 0 : 2;
    return "blob " + std::to_string(id) + " " + made.type + "\n  u64 " + std::to_string(id) + "\n  type " + claimed + "\n  u16 0 1\n" +
           (fields.empty() ? "" : "  " + fields + "\n") + "  pad " + std::to_string(made.bytes - 16 - fieldBytes) + "\n";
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
                continue;
            }
            EXPECT_EQ(object, nullptr);
            char message[200];
            std::snprintf(message, sizeof message, "entity 0x%016llX %s refused: its record claims type %u (%s), not the type %u (%s) it is made as",
                          static_cast<unsigned long long>(id), kKinds[made].type, Util::RTTID_IndexOfName(kKinds[claimed].type), kKinds[claimed].type,
                          Util::RTTID_IndexOfName(kKinds[made].type), kKinds[made].type);
            EXPECT_NE(Captured().find(message), std::string::npos) << message;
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
        char message[200];
        std::snprintf(message, sizeof message, "entity 0x%016llX %s: its record claims type %u (Counter), not the type %u (%s) it is made as",
                      static_cast<unsigned long long>(id), type, Util::RTTID_IndexOfName("Counter"), Util::RTTID_IndexOfName(type), type);
        EXPECT_NE(Captured().find(message), std::string::npos) << message;
    }
}

TEST_F(zKindClaimTest, ACounterIsFiledUnderItsOwnTypeWhateverItsRecordClaims) {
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
        xBase* object = Find(id++);
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(Downcasts(object), "");
        EXPECT_TRUE(FiledUnder(object, "Counter"));
        EXPECT_FALSE(FiledUnder(object, claimed.type));
    }
}

} // namespace
