/*
 * Checks how a numeric leaf id becomes a behaviour-tree action or condition. A builder takes an id
 * and a record, and hands out either a shared constant leaf or a new object from zBTFactory; the
 * NPC binding functions then keep a finished leaf or put a failing one in its place. The fixture
 * opens the factory before a test and closes it afterwards, so allocation works only in between.
 * The small leaf classes answer made-up type ids and count calls, which is how the tests see
 * set-up and tear-down.
 */
#include "Engine/Game/zBTActionBuilder.h"
#include "Engine/Game/zBTActionConstant.h"
#include "Engine/Game/zBTActionHandleEvent.h"
#include "Engine/Game/zBTActionSendEvent.h"
#include "Engine/Game/zBTActionWrite.h"
#include "Engine/Game/zBTConditionBuilder.h"
#include "Engine/Game/zBTConditionCheckConditional.h"
#include "Engine/Game/zBTConditionCheckVariable.h"
#include "Engine/Game/zBTConditionConstant.h"
#include "Engine/Game/zBTConditionDistance.h"
#include "Engine/Game/zBTConditionPlayer.h"
#include "Engine/Game/zBTFactory.h"
#include "Engine/Game/zLaserTurretAIAction.h"
#include "Engine/Game/zLaserTurretAIBTBuilders.h"
#include "Engine/Game/zNPCBTAction.h"
#include "Engine/Game/zNPCBTBuilders.h"
#include "Engine/Game/zNPCBTCondition.h"
#include "Engine/Schema/BTLeafRecords.h"
#include "tests/Engine/Game/zBTLeafTestSupport.h"

namespace {

using Zozu::WmlTypeID;

/// An NPC-family action that counts its tear-down (kept outside the action: its block is freed).
class CountingNPCAction final : public zNPCBTAction {
public:
    // The report of a foreign action prints this id as eight hex digits, so the test looks for
    // 0x00001111.
    uint32_t GetTypeID() const override { return 0x1111; }
    eTaskState Update(float) override { return eTaskState_Complete; }
    void Cleanup() override { ++cleanups; }
    void Deinitialize() override { ++deinits; }
    // Static counters outlive the action but also the test, so a test that reads them has to zero
    // them first.
    static inline int cleanups = 0, deinits = 0;
};

/// A laser-turret action, foreign to NPC trees; counts its tear-down outside its freed block.
class TurretAction final : public zLaserTurretAIAction {
public:
    // Must differ from the other ids here, since the output search for 0x00002222 has to match
    // this type alone.
    uint32_t GetTypeID() const override { return 0x2222; }
    eTaskState Update(float) override { return eTaskState_Complete; }
    void Cleanup() override { ++cleanups; }
    static inline int cleanups = 0;
};

// A laser-turret condition offered to an NPC tree, to show that a foreign condition is kept where
// a foreign action is replaced.
class TurretCondition final : public zLaserTurretAIBTCondition {
public:
    uint32_t GetTypeID() const override { return 0x3333; }
    bool Evaluate() const override { return true; }
};

// An NPC condition that counts its initialisations in the object itself, because the test reads
// the count while the condition is still alive.
class NPCCondition final : public zNPCBTCondition {
public:
    uint32_t GetTypeID() const override { return 0x4444; }
    bool Evaluate() const override { return true; }
    void Initialize() override { ++inits; }
    int inits = 0;
};

/// An NPC action with the base's update, counting its initialisations.
class PlainNPCAction final : public zNPCBTAction {
public:
    // Update is not overridden here, so a test can see which state the base class returns.
    uint32_t GetTypeID() const override { return 0x5555; }
    void Initialize() override { ++inits; }
    int inits = 0;
};

// Owns one builder of each kind, both bound to the client of the base fixture. The factory scene
// is opened after the base set-up and closed before the base tear-down, so it lies wholly inside
// the base fixture's lifetime.
class zBTBuilderTest : public zBTLeafTest {
protected:
    void SetUp() override {
        zBTLeafTest::SetUp();
        zBTFactory::SceneInit();
        // A fatal failure in SetUp skips the test body. Without it, builds would quietly return
        // the fallback leaves and hide the real cause.
        ASSERT_TRUE(zBTFactory::Ready());
        // Build takes the client from the builder, so it has to be set before the first leaf is
        // built.
        actions.client = &client;
        conditions.client = &client;
    }
    void TearDown() override {
        zBTFactory::SceneExit();
        zBTLeafTest::TearDown();
    }

    zBTActionBuilder actions;
    zBTConditionBuilder conditions;
    // Zeroed records handed to the builds of either kind. The tests compare only the address a
    // leaf keeps and leave the fields unset.
    Zozu::Action_WriteToBlackboard actionRecord{};
    Zozu::Condition_CheckVariable conditionRecord{};
};

// Ties the hash of a class name, the id and the class constant together. The id is written out as
// a literal so that a change to the hash function or to a constant fails here even if both change
// alike.
TEST_F(zBTBuilderTest, EveryStandardClassAnswersTheNameHashThatSelectsIt) {
    struct Case {
        const char* name;
        uint32_t id;
        uint32_t classId;
    } cases[] = {
        {"Action_AlwaysComplete", 0xF7756BA5, zBTActionAlwaysComplete::kTypeID},
        {"Action_AlwaysFail", 0xFD239E46, zBTActionAlwaysFail::kTypeID},
        {"Action_SendEvent", 0xD0762FE1, zBTActionSendEvent::kTypeID},
        {"Action_HandleEvent", 0xC65A85F5, zBTActionHandleEvent::kTypeID},
        {"Action_WriteToBlackboard", 0x307680C0, zBTActionWriteToBlackboard::kTypeID},
        {"Action_WriteVariable", 0xFC57E1DA, zBTActionWriteVariable::kTypeID},
        {"Condition_AlwaysTrue", 0x89176D7D, zBTConditionTrue::kTypeID},
        {"Condition_AlwaysFalse", 0x2EF3935C, zBTConditionFalse::kTypeID},
        {"Condition_CheckConditional", 0xB80413D6, zBTConditionCheckConditional::kTypeID},
        {"Condition_CheckVariable", 0xD57AD404, zBTConditionCheckVariable::kTypeID},
        {"Condition_DistanceFromClosestPlayer", 0xBE5CF04F, zBTConditionDistanceFromClosestPlayer::kTypeID},
        {"Condition_DistanceFromPlayer", 0xD91878D8, zBTConditionDistanceFromPlayer::kTypeID},
        {"Condition_IsAnyPlayerInCombat", 0x9D1EA338, zBTConditionIsAnyPlayerInCombat::kTypeID},
        {"Condition_PlayerIsInAction", 0x4EC7C3F6, zBTConditionPlayerIsInAction::kTypeID},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WmlTypeID(c.name), c.id) << c.name;
        EXPECT_EQ(c.classId, c.id) << c.name;
    }
    // The built objects answer the same id.
    for (const Case& c : cases) {
        // The first letter picks the builder: names start with Action_ or Condition_, so 'A' means
        // an action and anything else a condition. A new row has to keep one of these prefixes.
        if (c.name[0] == 'A') {
            // Build takes an int, so an id above 0x7FFFFFFF such as 0xF7756BA5 goes in as a
            // negative number. GetTypeID returns it unsigned, and the comparison still holds.
            zBTAction* a = actions.Build(static_cast<int>(c.id), &actionRecord);
            EXPECT_EQ(a->GetTypeID(), c.id) << c.name;
            EXPECT_EQ(a->GetBTFamily(), eBT_STANDARD_FAMILY);
        } else {
            zBTCondition* k = conditions.Build(static_cast<int>(c.id), &conditionRecord);
            EXPECT_EQ(k->GetTypeID(), c.id) << c.name;
        }
    }
}

// Covers the ids that end in a shared static action: the complete one has its own id, the fail one
// stands in for unknown ids. Different trees get the same objects, so they must not carry one
// tree's client or record.
TEST_F(zBTBuilderTest, TheSharedConstantActionsAreHandedOutUnboundAndUnknownIdsFail) {
    zBTAction* complete = actions.Build(static_cast<int>(0xF7756BA5), &actionRecord);
    EXPECT_EQ(complete, &zBTAction::gActionAlwaysComplete);
    EXPECT_EQ(complete->btClient, nullptr);
    EXPECT_EQ(complete->actionAsset, nullptr);
    EXPECT_EQ(complete->Update(0), eTaskState_Complete);
    // The first pass sends id 0 without hashing, the second the hash of a name that no class has.
    for (const char* name : {"", "Action_Unheard"}) {
        zBTAction* a = actions.Build(static_cast<int>(name[0] ? WmlTypeID(name) : 0), &actionRecord);
        EXPECT_EQ(a, &zBTAction::gActionAlwaysFail) << name;
        EXPECT_EQ(a->Update(0), eTaskState_Fail);
    }
    // Checked after two failed builds, either of which could have left its client behind.
    EXPECT_EQ(zBTAction::gActionAlwaysFail.btClient, nullptr) << "the fallback is not bound";
}

// Follows one id through three builds and a destroy. Live tasks have separate objects, and a
// destroyed one makes its block available to the next build of that class.
TEST_F(zBTBuilderTest, EachBuildMakesAFreshBoundObjectThatDestroyGivesBack) {
    const int id = static_cast<int>(WmlTypeID("Action_WriteToBlackboard"));
    zBTAction* first = actions.Build(id, &actionRecord);
    zBTAction* second = actions.Build(id, &actionRecord);
    // If the factory had no room, this would be the shared fallback and the comparisons below
    // would prove nothing about allocation.
    ASSERT_NE(first, &zBTAction::gActionAlwaysFail);
    EXPECT_NE(first, second) << "two tasks never share an object";
    EXPECT_EQ(first->btClient, &client);
    EXPECT_EQ(first->actionAsset, &actionRecord);
    // The first object stays alive, so getting this address back from the next build can only mean
    // that the freed block was reused.
    zBTAction::Destroy(second);
    EXPECT_EQ(actions.Build(id, &actionRecord), second) << "the freed block is used again";
    // Destroy also accepts a shared action, so a caller can give back whatever Build returned
    // without asking which kind it is.
    zBTAction::Destroy(&zBTAction::gActionAlwaysComplete);
    EXPECT_EQ(zBTAction::gActionAlwaysComplete.Update(0), eTaskState_Complete) << "shared actions stay";
}

// A failed allocation does not reach the caller as null: it gets the shared failing action or the
// shared false condition, and the tree still has a leaf to run.
TEST_F(zBTBuilderTest, WithoutFactoryRoomActionsFailAndConditionsAreFalse) {
    // Ends the scene early so that both builds find no factory. TearDown calls SceneExit again, so
    // a second call in a row must do no harm.
    zBTFactory::SceneExit();
    EXPECT_EQ(actions.Build(static_cast<int>(WmlTypeID("Action_SendEvent")), &actionRecord), &zBTAction::gActionAlwaysFail);
    EXPECT_EQ(conditions.Build(static_cast<int>(WmlTypeID("Condition_CheckVariable")), &conditionRecord), &gConditionFalse);
}

// Unlike the shared actions, the shared true and false conditions do take the client and record of
// a build. There is one object of each, so it can hold only one client at a time.
TEST_F(zBTBuilderTest, EveryConditionIsBoundAndSetUpSharedOnesIncluded) {
    zBTCondition* yes = conditions.Build(static_cast<int>(WmlTypeID("Condition_AlwaysTrue")), &conditionRecord);
    EXPECT_EQ(yes, &gConditionTrue);
    EXPECT_EQ(yes->btClient, &client);
    EXPECT_EQ(yes->conditionAsset, &conditionRecord);
    // An explicit false and an unknown name end at the same object, and both builds bind it.
    for (const char* name : {"Condition_AlwaysFalse", "Condition_Nope"}) {
        zBTCondition* c = conditions.Build(static_cast<int>(WmlTypeID(name)), &conditionRecord);
        EXPECT_EQ(c, &gConditionFalse) << name;
        EXPECT_EQ(c->btClient, &client) << name;
    }
    // The shared pair goes through the same Destroy as allocated conditions and has to survive it,
    // because later builds hand out the same two objects.
    conditions.Destroy(yes);
    conditions.Destroy(&gConditionFalse);
    EXPECT_TRUE(gConditionTrue.Evaluate()) << "Destroy leaves the shared conditions usable";
    EXPECT_FALSE(gConditionFalse.Evaluate());

    const int id = static_cast<int>(WmlTypeID("Condition_DistanceFromPlayer"));
    zBTCondition* a = conditions.Build(id, &conditionRecord);
    zBTCondition* b = conditions.Build(id, &conditionRecord);
    EXPECT_NE(a, b);
    // Block reuse as for actions: b is freed while a stays alive, so the next build lands in b's
    // place.
    conditions.Destroy(b);
    EXPECT_EQ(conditions.Build(id, &conditionRecord), b);
}

// Sends leaves of several families through the NPC binding. Standard actions and those of the
// tree's own family are kept; another action is cleaned up, freed and replaced by the shared
// failing one. The steps build on each other: own is valid only up to the biplane bind, which
// frees it.
TEST_F(zBTBuilderTest, NPCBuildersBindTheirFamilyKeepStandardLeavesAndFreeForeignActions) {
    // Earlier runs in the same process may have left counts behind, and the checks below need
    // exact ones.
    CountingNPCAction::cleanups = CountingNPCAction::deinits = TurretAction::cleanups = 0;
    // A made-up address is enough, since the test only compares the stored pointer and never reads
    // through it.
    zNPCBase* npc = reinterpret_cast<zNPCBase*>(0x100);
    auto* own = zBTFactory::Create<CountingNPCAction>();
    EXPECT_EQ(zNPCBTBindAction(own, eBT_NPC_FAMILY, npc), own);
    EXPECT_EQ(own->npcBase, npc);

    zBTAction* standard = actions.Build(static_cast<int>(WmlTypeID("Action_SendEvent")), &actionRecord);
    EXPECT_EQ(zNPCBTBindAction(standard, eBT_NPC_FAMILY, npc), standard);

    // Clears earlier output so that the text searched below comes from the binds that follow.
    ClearCaptured();
    auto* foreign = zBTFactory::Create<TurretAction>();
    EXPECT_EQ(zNPCBTBindAction(foreign, eBT_NPC_FAMILY, npc), &zBTAction::gActionAlwaysFail);
    EXPECT_EQ(TurretAction::cleanups, 1) << "ended before it is replaced";
    // From here on foreign is only an address to compare; the object it pointed to is gone.
    EXPECT_EQ(zBTFactory::Create<TurretAction>(), foreign) << "and its block is free again";
    // The action accepted above is now offered to a tree of another NPC family. own must not be
    // used after this call.
    zNPCBTBindAction(own, eBT_NPC_BIPLANE_FAMILY, npc);
    EXPECT_EQ(CountingNPCAction::deinits, 1) << "a freed NPC action is deinitialised";
    zNPCBTBindAction(zBTFactory::Create<TurretAction>(), eBT_NPC_FAMILY, npc);
    const std::string out = Captured();
    EXPECT_NE(out.find("0x00002222"), std::string::npos) << out;
    // Two turret actions have been rejected since the output was cleared. First and last match at
    // the same position mean that only one report was printed.
    EXPECT_EQ(out.find("0x00002222"), out.rfind("0x00002222")) << "a foreign type is reported once: " << out;
    EXPECT_NE(out.find("0x00001111"), std::string::npos) << "an NPC action in a biplane tree is foreign too";

    auto* npcCondition = zBTFactory::Create<NPCCondition>();
    auto* turretCondition = zBTFactory::Create<TurretCondition>();
    // Only the NPC condition is checked for the NPC pointer; the turret one merely has to come
    // back as the same object.
    EXPECT_EQ(zNPCBTBindCondition(npcCondition, eBT_NPC_FAMILY, npc), npcCondition);
    EXPECT_EQ(npcCondition->npcBase, npc);
    EXPECT_EQ(zNPCBTBindCondition(turretCondition, eBT_NPC_FAMILY, npc), turretCondition) << "conditions of other families stay";
}

// Create takes a leaf from the factory and runs its Initialize. Binding to an NPC or a client is a
// separate, later step, so both pointers of a new action are still null.
TEST_F(zBTBuilderTest, NPCLeavesAreInitialisedOnceWhenMadeAndKeepTheirRecord) {
    PlainNPCAction* action = zNPCBTAction::Create<PlainNPCAction>();
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->inits, 1);
    EXPECT_EQ(action->GetBTFamily(), eBT_NPC_FAMILY);
    // A subclass without its own Update therefore reports Running and does not finish by itself.
    EXPECT_EQ(action->Update(0.1f), eTaskState_Running) << "the base keeps running";
    EXPECT_EQ(action->npcBase, nullptr);
    EXPECT_EQ(action->btClient, nullptr);

    NPCCondition* condition = zNPCBTCondition::Create<NPCCondition>("label");
    ASSERT_NE(condition, nullptr);
    EXPECT_EQ(condition->inits, 1);
    // Setup keeps the address of the record, so the record has to outlive the condition.
    condition->Setup(&conditionRecord);
    EXPECT_EQ(condition->asset, &conditionRecord);
}

// A standard id gives the same kind of leaf through the NPC and turret builders as through the
// base builder, bound to the derived builder's own client.
TEST_F(zBTBuilderTest, DerivedBuildersHandStandardLeavesOutAsTheyAre) {
    zNPCBTActionBuilder npcActions;
    npcActions.client = &client;
    zNPCBTConditionBuilder npcConditions;
    npcConditions.client = &client;
    zLaserTurretAIBTActionBuilder turretActions;
    turretActions.client = &client;
    const int write = static_cast<int>(WmlTypeID("Action_WriteToBlackboard"));
    // The casts give both list entries one pointer type, which the list needs for its element
    // type. Build is thus called through the base class.
    for (const zBTActionBuilder* builder : {static_cast<const zBTActionBuilder*>(&npcActions), static_cast<const zBTActionBuilder*>(&turretActions)}) {
        zBTAction* a = builder->Build(write, &actionRecord);
        EXPECT_EQ(a->GetTypeID(), static_cast<uint32_t>(write));
        EXPECT_EQ(a->btClient, &client);
    }
    EXPECT_EQ(npcActions.Build(static_cast<int>(WmlTypeID("Action_Nope")), &actionRecord), &zBTAction::gActionAlwaysFail);
    EXPECT_EQ(npcConditions.Build(static_cast<int>(WmlTypeID("Condition_Nope")), &conditionRecord), &gConditionFalse);
}

} // namespace
