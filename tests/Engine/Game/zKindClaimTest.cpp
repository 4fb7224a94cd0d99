// What kind a scene object is, asked of the kind it was made as: a marker or a counter whose record
// claims each kind that has a downcast is none of them, and the scene files it under its own type only.
#include "Engine/Game/zBugSpawner.h"
#include "Engine/Game/zDirection.h"
#include "Engine/Game/zLedge.h"
#include "Engine/Game/zPlayerAICommand.h"
#include "Engine/Game/zTrigger.h"
#include "SceneObjectTestSupport.h"
#include "Source/Engine/Util/RTTIDTypes.h"

#include <gtest/gtest.h>

#include <string>

namespace {

/// A kind made from its record: its blob type and the fields of a record that holds.
struct Made {
    const char* type;
    const char* before;
    const char* after;
};
constexpr Made kMade[] = {{"Direction", "f32 1 2 3 0 0 0", ""}, {"Counter", "s16 0\n  pad 2", "pad 4"}};

/// The kinds a record may claim: every kind with a downcast, and the made kinds themselves.
constexpr const char* kClaimed[] = {"TriggerOG", "TriggerEnt", "Direction", "Ledge", "BugSpawner", "PlayerAICommand", "Counter"};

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

using zKindClaimTest = SceneObjectTest;

TEST_F(zKindClaimTest, AnObjectIsTheKindItWasMadeAsWhateverItsRecordClaims) {
    std::string description = "domain logic\nparcel P\n";
    uint64_t id = 0x900;
    for (const Made& made : kMade) {
        for (const char* claimed : kClaimed) {
            std::string record = Describe({id++, made.type, 1, made.before, made.after, {}, ""});
            const std::string own = "\n  type " + std::string(made.type) + "\n";
            record.replace(record.find(own), own.size(), "\n  type " + std::string(claimed) + "\n");
            description += record;
        }
    }
    ASSERT_TRUE(LoadScene(description));
    id = 0x900;
    for (const Made& made : kMade) {
        for (const char* claimed : kClaimed) {
            SCOPED_TRACE(std::string(made.type) + " claiming " + claimed);
            xBase* object = Find(id++);
            ASSERT_NE(object, nullptr);
            EXPECT_EQ(Downcasts(object), std::string(made.type) == "Direction" ? " direction" : "");
            EXPECT_TRUE(FiledUnder(object, made.type));
            if (std::string(claimed) != made.type) {
                EXPECT_FALSE(FiledUnder(object, claimed));
            }
        }
    }
}

} // namespace
