// The NPC client's variables and the NPC logic: restarts, one-frame event flags, event routing and
// the combat rosters its template's kind enters.
#include "BTRuntimeTestSupport.h"

#include "Engine/Core/x/xWMLTypes.h"

#include "Engine/Game/zNPCBTClient.h"
#include "Engine/Game/zNPCBTManager.h"
#include "Engine/Game/zNPCBase.h"
#include "Engine/Game/zPlayer.h"
#include "Engine/Game/zVyrnCombat.h"
#include "Engine/Schema/EventAny.h"

#include <cstdio>
#include <cstring>

namespace {

using namespace bttest;

/// A counter for variable observers.
struct Observer {
    // Counts notifications only, so a test can tell how often a variable's observers were called,
    // not what value they saw.
    void Called() { ++calls; }
    int calls = 0;
};

/// Answers every event as handled.
struct Swallower {
    // Returning true marks the event as consumed, whatever its sender, id or parameters.
    bool Handle(xBase*, unsigned int, Zozu::EventAny*) { return true; }
};

// Wires an NPC, its behaviour client and the manager together without a full scene. The client is
// set up and hung on the NPC before AllAttached, since nothing here gives the manager its client
// directly. Tests then send events through the manager and read the results from the client's
// blackboard.
class zNPCBTManagerTest : public BTRuntimeTest {
protected:
    void SetUp() override {
        BTRuntimeTest::SetUp();
        npc.id = 0x00000002000C6001ull;
        client.owner = &npc;
        client.SetupClient(0);
        npc.btClient = &client;
        manager.owner = &npc;
        manager.AllAttached();
    }
    void TearDown() override {
        manager.Detached(nullptr);
        BTRuntimeTest::TearDown();
    }
    // A missing variable or a failed read is reported with its id in hex, and the
    // value-initialized result keeps the comparison that follows well defined.
    template <typename T>
    T Var(uint32_t id) {
        T out{};
        EXPECT_TRUE(client.blackboard.Read(id, out)) << std::hex << id;
        return out;
    }
    // The NPC is always the receiver. The result is 1 for a handled event and 0 for one that
    // nothing took.
    int Event(unsigned int event, Zozu::EventAny* params = nullptr, xBase* from = nullptr) {
        return manager.SystemEvent(from, &npc, event, params);
    }

    zNPCBase npc;
    zNPCBTClient client;
    zNPCBTManager manager;
};

TEST_F(zNPCBTManagerTest, TheClientRegistersTheNPCVariablesInOrderWithTheirDefaults) {
    struct Row {
        uint32_t id;
        eVarType type;
    };
    // In registration order.
    const Row rows[] = {{0x9992ECCE, eVarType_xVec3},      {0x4608F354, eVarType_zPlayerPtr},  {0x967479EA, eVarType_zPlayerPtr},
                        {0xE92648CE, eVarType_zPlayerPtr}, {0xD4F1F98B, eVarType_xMovePointPtr}, {0x316BF786, eVarType_xVec3},
                        {0xD7B663F8, eVarType_xVec3},      {0x62E0FB6A, eVarType_S32},         {0x40F09499, eVarType_xVec3},
                        {0x40ED6D1A, eVarType_xVec3},      {0xDE2AD931, eVarType_zPlayerPtr},  {0xAD5EB2E8, eVarType_S32},
                        {0xDC34B39D, eVarType_S32},        {0x2932489B, eVarType_S32},         {0x5899C791, eVarType_S32},
                        {0xF8C4206F, eVarType_xMovePointPtr}, {0xF5AF50D8, eVarType_F32},      {0x4791D13C, eVarType_S32},
                        {0x132880EA, eVarType_S32},        {0x3D537255, eVarType_S32},         {0x12C01CA0, eVarType_xVec3},
                        {0xCAE4FE24, eVarType_zVyrnFloatingObjectPtr}, {0xE189E52F, eVarType_F32}, {0x2378DC02, eVarType_S32},
                        {0x96D8FADD, eVarType_S32},        {0x1102E150, eVarType_UID},         {0x74709A3A, eVarType_F32}};
    // Keeps the table complete: a row added or dropped by mistake stops the build.
    static_assert(std::size(rows) == 27);
    for (const Row& row : rows) {
        const zVariableBase* v = client.blackboard.Find(row.id);
        ASSERT_NE(v, nullptr) << std::hex << row.id;
        EXPECT_EQ(v->type, row.type) << std::hex << row.id;
        EXPECT_EQ(v->flags, 0u);
    }
    EXPECT_EQ(Var<int>(0x62E0FB6A), -1) << "NPC_VAR_TRAP_TYPE";
    EXPECT_EQ(Var<int>(0x2378DC02), 1) << "NPC_VAR_SNAKE_PROC_TAIL_ENABLED";
    EXPECT_EQ(Var<int>(0xAD5EB2E8), 0);
    EXPECT_EQ(Var<uint64_t>(0x1102E150), 0u);
    EXPECT_EQ(Var<zPlayer*>(0xE92648CE), nullptr);

    // A blackboard with room for 16 keeps the first 16 and lacks the rest.
    zNPCBTClient small;
    // Registering 27 variables into 16 places must not disturb those already entered.
    ASSERT_TRUE(small.blackboard.Setup(16));
    small.RegisterVariables();
    // Relies on the rows being in registration order: index 15, 0xF8C4206F, is the last one found
    // and index 16, 0xF5AF50D8, the first one missing.
    for (size_t i = 0; i < std::size(rows); ++i) EXPECT_EQ(small.blackboard.Find(rows[i].id) != nullptr, i < 16) << i;
}

TEST_F(zNPCBTManagerTest, TheClientMeasuresFromItsNPCsLastPlaceWithoutABody) {
    EXPECT_EQ(client.GetOwner(), &npc);
    npc.npcStatus.lastPos = {1.0f, 2.0f, 3.0f};
    // The offset is (3, 0, 4), so the squared distance is 9 + 16 = 25. No root is taken.
    EXPECT_FLOAT_EQ(client.CalcDistanceSquareFromPos({4.0f, 2.0f, 7.0f}), 25.0f);
}

TEST_F(zNPCBTManagerTest, HitHoldsItsFlagUntilThePostUpdateOfTheSameFrame) {
    Observer observer;
    zDelegateP0<void> delegate = zDelegateP0<void>::Bind<&Observer::Called>(&observer);
    client.blackboard.RegisterVariableObserver(0xAD5EB2E8, &delegate);
    EXPECT_EQ(Event(0x00130037), 1);
    EXPECT_EQ(Var<int>(0xAD5EB2E8), 1);
    // Update runs between the event and the clearing, as within a frame. Clearing the flag here
    // would hide the hit from the tree.
    manager.Update(1.0f / 60.0f);
    EXPECT_EQ(Var<int>(0xAD5EB2E8), 1) << "the tree tick after the event still sees it";
    manager.PostUpdate(1.0f / 60.0f);
    EXPECT_EQ(Var<int>(0xAD5EB2E8), 0);
    // One call for setting the flag and one for clearing it. The Update in between causes none.
    EXPECT_EQ(observer.calls, 2);
}

TEST_F(zNPCBTManagerTest, TrapEnterTakesPositionAndUnsignedKindWhenItHasParameters) {
    // Without parameters only the flag may change. The kind keeps its default of -1 and the
    // position stays zero.
    EXPECT_EQ(Event(0xB8AF6E07), 1);
    EXPECT_EQ(Var<int>(0xDC34B39D), 1) << "the flag without parameters";
    EXPECT_EQ(Var<int>(0x62E0FB6A), -1) << "the kind is untouched";
    EXPECT_EQ(Var<xVec3>(0xD7B663F8).x, 0.0f);

    alignas(4) unsigned char params[16] = {};
    const float pos[3] = {1.5f, -2.0f, 3.0f};
    for (int i = 0; i < 3; ++i) {
        uint32_t bits;
        std::memcpy(&bits, &pos[i], 4);
        // The record holds its floats with the most significant byte first, whatever the host's
        // order. 1.5f has the bits 0x3FC00000 and is stored as 3F C0 00 00.
        for (int b = 0; b < 4; ++b) params[4 * i + b] = static_cast<unsigned char>(bits >> (24 - 8 * b));
    }
    // The kind is the byte after the three floats. 200 is above 127, so reading it as a signed
    // byte would give -56.
    params[12] = 200;
    EXPECT_EQ(Event(0xB8AF6E07, reinterpret_cast<Zozu::EventAny*>(params)), 1);
    const xVec3 at = Var<xVec3>(0xD7B663F8);
    EXPECT_EQ(at.x, 1.5f);
    EXPECT_EQ(at.y, -2.0f);
    EXPECT_EQ(at.z, 3.0f);
    EXPECT_EQ(Var<int>(0x62E0FB6A), 200) << "an unsigned byte";
    EXPECT_EQ(Event(0x70CF2C2F), 1);
    EXPECT_EQ(Var<int>(0x2932489B), 1);
    // Both flags are cleared by one PostUpdate, even with a time step of zero, so the clearing
    // does not depend on elapsed time.
    manager.PostUpdate(0.0f);
    EXPECT_EQ(Var<int>(0xDC34B39D), 0);
    EXPECT_EQ(Var<int>(0x2932489B), 0);
}

TEST_F(zNPCBTManagerTest, DamageNoticesFromPlayersAndFinishersReachTheBlackboard) {
    // A sender that is not a player still counts as handled, but must not be stored as one: the
    // variable stays null.
    xBase notPlayer;
    EXPECT_EQ(Event(0x784CBB4E, nullptr, &notPlayer), 1) << "consumed either way";
    EXPECT_EQ(Var<zPlayer*>(0xE92648CE), nullptr);
    zPlayer player;
    EXPECT_EQ(Event(0x784CBB4E, nullptr, &player), 1);
    EXPECT_EQ(reinterpret_cast<xBase*>(Var<zPlayer*>(0xE92648CE)), &player);

    Zozu::EventActionPlay finisher;
    // The finisher's first parameter is what ends up in the variable, so a value other than 0 or 1
    // tells it from a plain flag.
    finisher.param0 = 7;
    EXPECT_EQ(Event(0x5E5D3D10, &finisher), 1);
    EXPECT_EQ(Var<int>(0x5899C791), 7);
    EXPECT_EQ(Event(0x766A2D85), 1) << "a flee point without a marker is consumed";
    EXPECT_GE(xWMLTypesParamsBytes(0x766A2D85), 8u) << "the flee point's record holds the marker's id";
    // Thirteen bytes are three floats of four bytes each and the one-byte kind after them.
    EXPECT_GE(xWMLTypesParamsBytes(0xB8AF6E07), 13u) << "the trap notice's record holds its kind";
    // An id that neither the client nor the manager knows is reported as not handled.
    EXPECT_EQ(Event(0x12345678), 0);
}

TEST_F(zNPCBTManagerTest, EventsTheClientHandlesNeverReachTheTable) {
    Swallower swallower;
    zBTEventObserver observer = zBTEventObserver::Bind<&Swallower::Handle>(&swallower);
    client.AddEventObserver(&observer);
    EXPECT_EQ(Event(0x00130037), 1);
    // The event counts as handled, yet the hit flag stays 0, so the client's observers come before
    // the manager's own handling.
    EXPECT_EQ(Var<int>(0xAD5EB2E8), 0);
    // The observer is a local registered by address, so it has to be taken off the client before
    // it goes out of scope.
    client.RemoveEventObserver(&observer);

    // TearDown detaches once more, so Detached must tolerate a manager that has already let go of
    // its client.
    manager.Detached(nullptr);
    EXPECT_EQ(manager.btClient, nullptr);
    EXPECT_EQ(Event(0x00130037), 0) << "without a client nothing is handled";
}

TEST_F(zNPCBTManagerTest, TheTemplateKindChoosesTheRosterEnteredAtAttachAndLeftAtDetach) {
    struct Case {
        uint32_t kind;
        const char* roster;
    };
    const Case cases[] = {{0x7F3F6C7E, "enemies"}, {0x08EA3EA0, "enemies"}, {0xE717962F, "enemies"}, {0x120782D1, "nondog"},
                          {0x0BB98FBF, "nondog"},  {0xBB76ED6C, "boss"},    {0x12345678, nullptr}};
    for (const Case& c : cases) {
        zNPCTemplateAsset kind;
        kind.UserData = c.kind;
        zNPCTemplate npcTemplate;
        npcTemplate.templateAsset = &kind;
        npc.npcTemplate = &npcTemplate;
        // The counters are static and shared, so the test compares against their values before
        // attaching instead of assuming zero.
        const uint32_t enemies = zVyrnCombat::numLiveEnemies, nondog = zVyrnCombat::numLiveNonDogEnemies;
        Host::GetHarness().SetTraces(static_cast<uint32_t>(Host::Trace::Npc));
        testing::internal::CaptureStdout();
        manager.Attached(nullptr);
        // The state between attach and detach is only noted here and checked after the capture
        // ends. A failure message printed now would land in the captured text and spoil the trace
        // comparison.
        const bool inEnemies = zVyrnCombat::numLiveEnemies == enemies + 1, inNonDog = zVyrnCombat::numLiveNonDogEnemies == nondog + 1;
        const bool boss = zVyrnCombat::curBossEnemy == &npc;
        manager.Detached(nullptr);
        // A closing mark, so that a capture without roster lines still reads as a string.
        std::fputs("~\n", stdout);
        // Flushing pushes buffered lines into the capture before it is closed.
        std::fflush(stdout);
        const std::string trace = testing::internal::GetCapturedStdout();
        Host::GetHarness().SetTraces(0);
        // A kind without a roster matches none of the three names, so all three checks below then
        // expect false.
        const std::string roster = c.roster ? c.roster : "";
        EXPECT_EQ(inEnemies, roster == "enemies") << std::hex << c.kind;
        EXPECT_EQ(inNonDog, roster == "nondog") << std::hex << c.kind;
        EXPECT_EQ(boss, roster == "boss") << std::hex << c.kind;
        EXPECT_EQ(zVyrnCombat::numLiveEnemies, enemies);
        EXPECT_EQ(zVyrnCombat::numLiveNonDogEnemies, nondog);
        EXPECT_EQ(zVyrnCombat::curBossEnemy, nullptr);
        // The trace must hold exactly one entry and one exit, in that order. A kind without a
        // roster must leave nothing but the closing mark.
        const std::string expected = c.roster ? "npc 0x00000002000C6001 roster " + roster + " in\nnpc 0x00000002000C6001 roster " + roster + " out\n" : "";
        EXPECT_EQ(trace, expected + "~\n");
    }
    // The template was a local of the loop body, so the NPC must not keep pointing at it when
    // TearDown detaches the manager.
    npc.npcTemplate = nullptr;
}

} // namespace
