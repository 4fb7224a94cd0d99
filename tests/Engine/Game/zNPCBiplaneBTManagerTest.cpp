// The enemy plane's client and logic: the one target variable, the set-target and clear-target
// events, and what passes on to the client's observers.
#include "Engine/Game/zNPCBiplaneBTClient.h"
#include "Engine/Game/zNPCBiplaneBTManager.h"

#include "Engine/Schema/EventAny.h"
#include "tests/Engine/Game/zNPCBiplaneBTTestSupport.h"

#include <cstring>

namespace {


// Counts notifications through a bound delegate, so a test can show that a variable was left
// unwritten as well as unchanged.
struct BiplaneTargetObserver {
    void Called() { ++calls; }
    int calls = 0;
};

// Claims just the id 0x12345678. Its true result should come back from SystemEvent as 1, while any
// other id falls through as 0.
struct BiplaneEventSwallower {
    bool Handle(xBase*, unsigned int event, Zozu::EventAny*) { return event == 0x12345678; }
};

class zNPCBiplaneBTManagerTest : public BiplaneBTTest::PlaneFixture {
protected:
    // The order matters: the client gets its owner before SetupClient, and the plane gets its
    // client before AllAttached, which is where the manager picks up the btClient checked below.
    void SetUp() override {
        PlaneFixture::SetUp();
        Start({{0x801, {0.0f, 0.0f, 10.0f}, {}}});
        client.owner = &plane_.npc;
        client.SetupClient(0);
        plane_.npc.btClient = &client;
        manager.owner = &plane_.npc;
        manager.AllAttached();
    }
    void TearDown() override {
        manager.Detached(nullptr);
        PlaneFixture::TearDown();
    }
    // Starts from the non-null value 1, so a null result must have been written by Read and can't
    // be a leftover initial value.
    xBase* CurrentTarget() {
        xBase* out = reinterpret_cast<xBase*>(1);
        EXPECT_TRUE(client.blackboard.Read<xBase*>(0x38659E22, out));
        return out;
    }
    // The handler takes its parameters as raw big-endian data, hence the BE wrapper. The struct
    // lives on the stack and is valid just for the duration of the call.
    int SetTarget(uint64_t uid) {
        struct {
            BE<uint64_t> uid;
        } params{uid};
        return manager.SystemEvent(nullptr, &plane_.npc, 0x0494E06E, reinterpret_cast<Zozu::EventAny*>(&params));
    }

    zNPCBiplaneBTClient client;
    zNPCBiplaneBTManager manager;
};

TEST_F(zNPCBiplaneBTManagerTest, TheClientRegistersOnlyTheTargetVariable) {
    const zVariableBase* v = client.blackboard.Find(0x38659E22);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->type, eVarType_xBasePtr);
    EXPECT_EQ(v->flags, 0u);
    EXPECT_EQ(CurrentTarget(), nullptr);
    EXPECT_EQ(client.blackboard.Find(0x9992ECCE), nullptr) << "none of the NPC variables";
    EXPECT_EQ(manager.btClient, &client);
}

TEST_F(zNPCBiplaneBTManagerTest, SetTargetIgnoresWhatIsNoEntityAndClearTargetResets) {
    xEnt held;
    // Written before the observer is registered, so this write isn't counted and the later zero
    // speaks for the set-target events alone.
    ASSERT_TRUE(client.blackboard.Write<xBase*>(0x38659E22, &held));
    BiplaneTargetObserver observer;
    zDelegateP0<void> delegate = zDelegateP0<void>::Bind<&BiplaneTargetObserver::Called>(&observer);
    client.blackboard.RegisterVariableObserver(0x38659E22, &delegate);
    EXPECT_EQ(SetTarget(0x801), 1) << "a move point is no target, yet the event is handled";
    EXPECT_EQ(SetTarget(0xDEAD), 1) << "nor is a missing object";
    EXPECT_EQ(CurrentTarget(), &held);
    EXPECT_EQ(observer.calls, 0);
    EXPECT_EQ(manager.SystemEvent(nullptr, &plane_.npc, 0x0494E06E, nullptr), 1) << "no parameters";
    EXPECT_EQ(manager.SystemEvent(nullptr, &plane_.npc, 0xB84ABF39, nullptr), 1);
    EXPECT_EQ(CurrentTarget(), nullptr);
    // The observer and its delegate are locals, while the client outlives the test body, so the
    // registration has to end here.
    client.blackboard.UnregisterVariableObserver(0x38659E22, &delegate);
}

TEST_F(zNPCBiplaneBTManagerTest, OtherEventsGoToTheClientsObserversAndNothingIsHandledWithoutAClient) {
    BiplaneEventSwallower swallower;
    zBTEventObserver observer = zBTEventObserver::Bind<&BiplaneEventSwallower::Handle>(&swallower);
    client.AddEventObserver(&observer);
    EXPECT_EQ(manager.SystemEvent(nullptr, &plane_.npc, 0x12345678, nullptr), 1);
    EXPECT_EQ(manager.SystemEvent(nullptr, &plane_.npc, 0x12345679, nullptr), 0);
    client.RemoveEventObserver(&observer);
    // Detaching drops the client, after which even clear-target, handled with 1 before, returns 0.
    // TearDown detaches a second time, so Detached must bear repeating.
    manager.Detached(nullptr);
    EXPECT_EQ(manager.btClient, nullptr);
    EXPECT_EQ(manager.SystemEvent(nullptr, &plane_.npc, 0xB84ABF39, nullptr), 0);
    EXPECT_EQ(gNPCBiplaneBTManagerCreator.Create(nullptr), nullptr) << "no factory, no component";
}

} // namespace
