// What kind an NPC is, asked of the kind it was made as: records made as each kind whose headers
// claim every other kind are refused, the downcasts answer only for the kind made, and a plane made
// from its record bounces off walls and is found as a target by its id.
#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Game/zNPCBiplane.h"
#include "Engine/Game/zNPCBiplaneBTClient.h"
#include "Engine/Game/zNPCBiplaneBTManager.h"
#include "Engine/Game/zNPCBiplaneSteering.h"
#include "Engine/Game/zNPCBTSpawnerActions.h"
#include "Engine/Game/zNPCGeneric.h"
#include "Engine/Game/zNPCGenericSpawner.h"
#include "Engine/Game/zNPCGenericSwarm.h"
#include "Engine/Game/zNPCKind.h"
#include "Engine/Game/zNPCVYRNGeneric.h"
#include "Engine/Schema/BiplaneEventParams.h"
#include "Engine/Schema/EventAny.h"
#include "NPCRecordTestSupport.h"
#include "SceneObjectTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace {

/// The NPC kinds with a downcast of their own: blob type name and type index.
struct Kind {
    const char* name;
    // The index is the number the refusal message prints beside the name, so both must match the
    // engine's own type table.
    uint32_t index;
};
// A kind's place in this array is also its `made` and `claimed` number, and so a part of the
// record ids.
constexpr Kind kKinds[] = {{"NPCGeneric", 222}, {"GenericSpawner", 224}, {"VYRNGeneric", 221}, {"GenericSwarm", 225}, {"VYRNBiplane", 226}};
constexpr int kKindCount = static_cast<int>(std::size(kKinds));

/// The id of the record made as kind `made` claiming kind `claimed`.
std::string KindId(int made, int claimed) {
    char text[32];
    // Sixteen ids are set aside per kind made, so ids stay distinct as long as there are at most
    // 16 kinds. Made 2 claiming 3 gives 0x1000 + 32 + 3 = 0x1023.
    std::snprintf(text, sizeof text, "0x%X", 0x1000 + made * 16 + claimed);
    return text;
}

class zNPCKindTest : public SceneObjectTest {
protected:
    void SetUp() override {
        // The base fixture goes first, as the allocation list and the type parameters are set up
        // on top of the engine state it prepares. The type parameters must be in place before a
        // test loads its records.
        SceneObjectTest::SetUp();
        xMemInitAllocList();
        // What the NPC module's preparation gives every kind: its components and whether it has a body.
        zNPCRegistry::InitTypeParameters();
    }
};

// Loads all 25 pairings in one scene: the five records whose claim matches must exist afterwards
// and the other twenty must not. Loading them together also shows that a refused record does not
// stop the load of those around it.
TEST_F(zNPCKindTest, ARecordClaimingAnotherKindIsRefusedNamingBothTypes) {
    std::string description = "domain logic\nparcel P\n" + NPCRecordTest::Character();
    for (int made = 0; made < kKindCount; ++made)
        for (int claimed = 0; claimed < kKindCount; ++claimed) description += NPCRecordTest::Record(KindId(made, claimed), kKinds[made].name, kKinds[claimed].name);
    ASSERT_TRUE(LoadScene(description));
    for (int made = 0; made < kKindCount; ++made) {
        for (int claimed = 0; claimed < kKindCount; ++claimed) {
            // Base 16 lets stoull accept the 0x prefix, so the text written into the description
            // is also the source of the id looked up.
            const uint64_t id = std::stoull(KindId(made, claimed), nullptr, 16);
            xBase* object = Find(id);
            if (made == claimed) {
                EXPECT_NE(object, nullptr) << kKinds[made].name;
                continue;
            }
            EXPECT_EQ(object, nullptr) << kKinds[made].name << " claiming " << kKinds[claimed].name;
            char message[160];
            // Id 0x1023 is made as VYRNGeneric and claims GenericSwarm, so its message names type
            // 225 as the claim and 221 as the kind made. The id is padded to 16 digits, and the
            // search below needs the wording to match exactly.
            std::snprintf(message, sizeof message, "entity 0x%016llX %s refused: its record claims type %u (%s), not the type %u (%s) it is made as",
                          static_cast<unsigned long long>(id), kKinds[made].name, kKinds[claimed].index, kKinds[claimed].name, kKinds[made].index,
                          kKinds[made].name);
            EXPECT_NE(Captured().find(message), std::string::npos) << message;
        }
    }
}

// Loads one honest record per kind, then asks each downcast about each object. Comparing "is not
// null" with the expected kind checks the answers yes and the answers no in the same line.
TEST_F(zNPCKindTest, EachDowncastAnswersOnlyForTheKindMade) {
    std::string description = "domain logic\nparcel P\n" + NPCRecordTest::Character();
    for (int made = 0; made < kKindCount; ++made) description += NPCRecordTest::Record(KindId(made, made), kKinds[made].name, kKinds[made].name);
    ASSERT_TRUE(LoadScene(description));
    for (int made = 0; made < kKindCount; ++made) {
        xBase* object = Find(std::stoull(KindId(made, made), nullptr, 16));
        ASSERT_NE(object, nullptr) << kKinds[made].name;
        const std::string kind = kKinds[made].name;
        // The base downcast must return the very same object for each of the kinds, since the
        // checks below go on through its result.
        EXPECT_EQ(zNPCBaseOf(object), object) << kind;
        // The spawner is a generic NPC as well.
        EXPECT_EQ(zNPCGenericOf(object) != nullptr, kind == "NPCGeneric" || kind == "GenericSpawner") << kind;
        EXPECT_EQ(zNPCGenericSpawnerOf(object) != nullptr, kind == "GenericSpawner") << kind;
        EXPECT_EQ(zNPCVYRNGenericOf(zNPCBaseOf(object)) != nullptr, kind == "VYRNGeneric") << kind;
        EXPECT_EQ(zNPCGenericSwarmOf(object) != nullptr, kind == "GenericSwarm") << kind;
        EXPECT_EQ(zNPCBiplaneOf(object) != nullptr, kind == "VYRNBiplane") << kind;
        const zNPCEntity* body = zNPCBaseOf(object)->npcEntity;
        // A kind may have no body, as the type parameters decide, so a null here is accepted and
        // the body checks are skipped.
        if (!body) continue;
        EXPECT_TRUE(xBaseIsA(body, 48)) << kind << ": its body is an NPC entity";
        // A body belongs to an NPC but is an object of its own. Handing it to the base downcast
        // must give null and not lead back to its NPC.
        EXPECT_EQ(zNPCBaseOf(body), nullptr) << kind << ": its body is no NPC";
    }
}

TEST_F(zNPCKindTest, AGenericNPCClaimingTheSpawnersTypeIsNoSpawner) {
    ASSERT_TRUE(LoadScene("domain logic\nparcel P\n" + NPCRecordTest::Character() + NPCRecordTest::Record("0x700", "NPCGeneric", "GenericSpawner") +
                          NPCRecordTest::Record("0x701", "NPCGeneric", "NPCGeneric")));
    EXPECT_EQ(Find(0x700), nullptr) << "refused at its load";
    ASSERT_NE(Find(0x701), nullptr);
    // The refused id stays in the list although its lookup gives null and is skipped. Should such
    // a record ever load, the same checks would run on it too.
    for (const uint64_t id : {0x700u, 0x701u}) {
        xBase* generic = Find(id);
        if (!generic) continue;
        EXPECT_EQ(zNPCGenericSpawnerOf(generic), nullptr) << std::hex << id;
        EXPECT_NE(zNPCGenericOf(generic), nullptr) << std::hex << id;
        // The spawner's actions on it fail and write nothing past the generic NPC it really is (the
        // sanitizer build sees any such write).
        zNPCBT_GenericSpawnerInit_Action init;
        // The cast to the base is valid for the generic NPC; it is the action's own Update that
        // has to notice that this is no spawner and fail.
        init.npcBase = static_cast<zNPCBase*>(generic);
        EXPECT_EQ(init.Update(0.0f), eTaskState_Fail) << std::hex << id;
        zNPCBT_Spawner_SetRotateToFaceVariable aim;
        aim.npcBase = static_cast<zNPCBase*>(generic);
        EXPECT_EQ(aim.Update(0.0f), eTaskState_Fail) << std::hex << id;
    }
}

TEST_F(zNPCKindTest, APlaneFromItsRecordBouncesOffAWall) {
    ASSERT_TRUE(LoadScene("domain logic\nparcel P\n" + NPCRecordTest::Character() + NPCRecordTest::Record("0x800", "VYRNBiplane", "VYRNBiplane")));
    auto* plane = zNPCBiplaneOf(Find(0x800));
    ASSERT_NE(plane, nullptr);
    ASSERT_NE(plane->npcEntity, nullptr);
    xEntFrame frame{};
    frame.mat.right = {1.0f, 0.0f, 0.0f};
    frame.mat.up = {0.0f, 1.0f, 0.0f};
    frame.mat.at = {0.0f, 0.0f, 1.0f};
    // The body's own frame is kept and put back at the end, because the replacement lives on this
    // test's stack. After the swap there are only EXPECT checks: an ASSERT would return early and
    // leave the body pointing at a dead frame.
    xEntFrame* own = plane->npcEntity->frame;
    plane->npcEntity->frame = &frame;
    // A steering object of the test's own, linked to the plane by its owner alone, lets the
    // heading be updated without running the whole NPC.
    zNPCBiplaneSteering steering;
    steering.owner = plane;
    // The wall lies on the plane's left; its normal points right, across the nose.
    Zozu::EventActionVec3 normal{};
    normal.x = 1.0f;
    plane->SystemEvent(nullptr, plane, kBiplaneEventBounce, &normal);
    // The time step is 0, yet the full 0.2 radians are expected: the bounce turns the plane by a
    // fixed angle, not by a rate times the elapsed time. The nose goes from (0, 0, 1) to about
    // (0.199, 0, 0.980), towards the normal.
    steering.UpdateHeading(0.0f);
    EXPECT_NEAR(frame.mat.at.x, std::sin(0.2f), 1e-5f) << "0.2 radians away from the wall";
    EXPECT_NEAR(frame.mat.at.z, std::cos(0.2f), 1e-5f);
    // The frame started zeroed, so the position is the push itself.
    EXPECT_FLOAT_EQ(frame.mat.pos.x, 10.0f) << "pushed 10 along the normal";
    EXPECT_TRUE(plane->bounced);
    plane->npcEntity->frame = own;
}

TEST_F(zNPCKindTest, SetTargetFindsAPlaneFromItsRecordByItsId) {
    ASSERT_TRUE(LoadScene("domain logic\nparcel P\n" + NPCRecordTest::Character() + NPCRecordTest::Record("0x800", "VYRNBiplane", "VYRNBiplane") +
                          NPCRecordTest::Record("0x801", "VYRNBiplane", "VYRNBiplane")));
    auto* hunter = zNPCBiplaneOf(Find(0x800));
    auto* quarry = zNPCBiplaneOf(Find(0x801));
    // The quarry's body is required here too; otherwise a null target could match a null body in
    // the last comparison.
    ASSERT_TRUE(hunter && quarry && quarry->npcEntity);
    // The plane's own client is saved because the local one below dies with this test.
    zNPCBTClientBase* ownClient = hunter->btClient;
    zNPCBiplaneBTClient client;
    client.owner = hunter;
    client.SetupClient(0);
    hunter->btClient = &client;
    zNPCBiplaneBTManager manager;
    manager.owner = hunter;
    manager.AllAttached();
    // The event carries the id as a big-endian 64-bit value, so a plain integer would be read with
    // its bytes reversed on a little-endian host.
    const BE<uint64_t> uid{0x801};
    // The result 1 says the event was handled. The target itself is then read from the blackboard
    // of the local client.
    EXPECT_EQ(manager.SystemEvent(nullptr, hunter, 0x0494E06E, reinterpret_cast<Zozu::EventAny*>(const_cast<BE<uint64_t>*>(&uid))), 1);
    xBase* target = nullptr;
    EXPECT_TRUE(client.blackboard.Read<xBase*>(0x38659E22, target));
    EXPECT_EQ(target, quarry->npcEntity) << "the named plane's body";
    // The manager is detached while the local client is still installed; only then does the plane
    // get its own client back.
    manager.Detached(nullptr);
    hunter->btClient = ownClient;
}

} // namespace
