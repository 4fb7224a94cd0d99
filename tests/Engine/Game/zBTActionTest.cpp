/*
 * Runs four leaf actions by hand against the fixture's client and its blackboard: sending an
 * event, waiting for one, and two forms of writing a variable. Sent events end in a recording
 * function that appends to a global list, which the cases compare with the deliveries they expect.
 * An action is given its client and record before its update, and the returned task state is
 * checked together with the list or the blackboard. The waiting action alone spans several
 * updates: it suspends until a matching event is handed to it.
 */
#include "Engine/Core/x/xLogicEvents.h"
#include "Engine/Game/zBTActionHandleEvent.h"
#include "Engine/Game/zBTActionSendEvent.h"
#include "Engine/Game/zBTActionWrite.h"
#include "Engine/Game/zPlayer.h"
#include "Engine/Schema/BTLeafRecords.h"
#include "tests/Engine/Game/zBTLeafTestSupport.h"

#include <cstring>
#include <vector>

namespace {

// One delivery. Equality compares the pointers themselves, parameters included, so a whole list
// can be checked in one expression for receivers, order and number.
struct Received {
    xBase* from;
    xBase* to;
    unsigned int event;
    Zozu::EventAny* params;
    bool operator==(const Received&) const = default;
};
// Global because the event hook is a plain function without access to the fixture; it outlives a
// case, so SetUp empties it.
std::vector<Received> gReceived;

void Record(xBase* from, xBase* to, unsigned int event, Zozu::EventAny* params) { gReceived.push_back({from, to, event, params}); }

constexpr unsigned int kIncrement = kEventIncrement; // its parameter record is EventActionOneInt

class zBTActionTest : public zBTLeafTest {
protected:
    void SetUp() override {
        zBTLeafTest::SetUp();
        gReceived.clear();
        // Both objects report to the same hook, so an event that reaches the wrong one is still
        // recorded and fails the comparison.
        for (xBase* b : {&owner, &other}) b->eventFunc = &Record;
        owner.id = 0x10;
        other.id = 0x20;
        client.owner = &owner;
    }

    // Runs a new action for a single update, since sending either completes or fails at once. The
    // event type is written into the caller's record, so a case sets only the target.
    eTaskState Send(Zozu::Action_SendEvent& record) {
        record.DestEvent.type = static_cast<int32_t>(kIncrement);
        zBTActionSendEvent action;
        action.SetBTClient(&client);
        action.SetAsset(&record);
        action.Setup(&record);
        return action.Update(1.0f / 60);
    }

    xBase owner, other;
};

TEST_F(zBTActionTest, SendEventReachesTheOwnerOrTheObjectAVariableHolds) {
    auto record = Zeroed<Zozu::Action_SendEvent>();
    record.EventTargetType = Zozu::eEventTarget_Owner;
    EXPECT_EQ(Send(record), eTaskState_Complete);
    // The client's owner is the sender as well as the target here, and the record without
    // parameters delivers null.
    EXPECT_EQ(gReceived, (std::vector<Received>{{&owner, &owner, kIncrement, nullptr}}));

    gReceived.clear();
    client.blackboard.AddVariable<xBase*>(0x5, &other);
    record.EventTargetType = Zozu::eEventTarget_Variable;
    record.VariableName = 0x5;
    EXPECT_EQ(Send(record), eTaskState_Complete);
    // Only the receiver changes with the target type; the sender is still the owner.
    EXPECT_EQ(gReceived, (std::vector<Received>{{&owner, &other, kIncrement, nullptr}}));
}

TEST_F(zBTActionTest, SendEventFailsWithoutATarget) {
    // A target variable can have a value and still name no object. These four cover a zero uid, an
    // unknown uid, a wrong type and a null pointer, while 0xA is left out on purpose to be the
    // absent one.
    client.blackboard.AddVariable<uint64_t>(0x6, 0);
    client.blackboard.AddVariable<uint64_t>(0x7, 0x1234);
    client.blackboard.AddVariable<int>(0x8, 3);
    client.blackboard.AddVariable<xBase*>(0x9, nullptr);
    struct Case {
        uint8_t targetType;
        uint32_t variable;
        const char* why;
    } cases[] = {
        {Zozu::eEventTarget_Variable, 0x6, "a uid of 0"},
        {Zozu::eEventTarget_Variable, 0x7, "a uid of no loaded object"},
        {Zozu::eEventTarget_Variable, 0x8, "an integer variable"},
        {Zozu::eEventTarget_Variable, 0x9, "a null object"},
        {Zozu::eEventTarget_Variable, 0xA, "an absent variable"},
        {Zozu::eEventTarget_Player, 0, "no players"},
        {4, 0, "an unknown target type"},
    };
    for (const Case& c : cases) {
        auto record = Zeroed<Zozu::Action_SendEvent>();
        record.EventTargetType = c.targetType;
        record.VariableName = c.variable;
        EXPECT_EQ(Send(record), eTaskState_Fail) << c.why;
    }
    // A failed send must not have delivered anything on the way, not even to the owner as a
    // fallback.
    EXPECT_TRUE(gReceived.empty());
}

TEST_F(zBTActionTest, SendEventToPlayerByteOneReachesTheOldManWhenTheBoyIsListedFirst) {
    zPlayer boy, oldMan;
    boy.eName = PLAYER_JORY;
    oldMan.eName = PLAYER_OSRIC;
    boy.eventFunc = oldMan.eventFunc = &Record;
    globals.players.playerArray[0] = &boy;
    globals.players.playerArray[1] = &oldMan;
    globals.players.numPlayers = 2;
    auto record = Zeroed<Zozu::Action_SendEvent>();
    record.EventTargetType = Zozu::eEventTarget_Player;
    record.Player = 1;
    // Byte 1 finds the second entry of the list, so the action does not just take the first
    // player.
    EXPECT_EQ(Send(record), eTaskState_Complete);
    ASSERT_EQ(gReceived.size(), 1u);
    EXPECT_EQ(gReceived[0].to, &oldMan);
    record.Player = 3;
    EXPECT_EQ(Send(record), eTaskState_Fail) << "byte 3 is the dog, who is not here";
}

class zBTHandleEventTest : public zBTActionTest {
protected:
    void SetUp() override {
        zBTActionTest::SetUp();
        record = Zeroed<Zozu::Action_HandleEvent>();
        record.Event.type = static_cast<int32_t>(kIncrement);
        record.SenderVariable = 0x1;
        record.DataVariable = 0x2;
        record.SkipOtherHandlersIfHandled = 1;
        action.SetBTClient(&client);
        action.SetAsset(&record);
        // The action keeps a pointer to this delegate, which is why it is a member and not a local
        // of SetUp. It is in place before Begin, from which point an event may arrive.
        resume = zDelegateP0<void>::Bind<&zBTHandleEventTest::Resumed>(this);
        action.resumeCB = &resume;
        action.Begin();
    }
    void Resumed() { ++resumes; }

    Zozu::Action_HandleEvent record;
    zBTActionHandleEvent action;
    zDelegateP0<void> resume{};
    int resumes = 0;
};

TEST_F(zBTHandleEventTest, TheMatchingEventStoresSenderAndACopyOfItsParametersAndResumesTheTask) {
    client.blackboard.AddVariable<xBase*>(0x1, nullptr);
    zVariable<zVariableEventData>* data = client.blackboard.AddVariable(0x2, zVariableEventData{});
    // The buffer starts as 0xEE, so any byte that the action fails to write or clear shows up in
    // the check for zeros below.
    std::memset(data->value.eventDataBuffer, 0xEE, sizeof data->value.eventDataBuffer);
    // Begin, called in SetUp, made the action an observer of the client; without that, HandleEvent
    // would not reach it.
    EXPECT_EQ(client.eventObserverCount, 1);
    EXPECT_TRUE(action.Suspendable());
    EXPECT_EQ(action.Update(0), eTaskState_Suspend);

    // An event of another type is not consumed, and it neither ends the wait nor calls the resume
    // delegate.
    EXPECT_FALSE(client.HandleEvent(&other, kIncrement + 1, nullptr)) << "another event";
    EXPECT_EQ(action.Update(0), eTaskState_Suspend);
    EXPECT_EQ(resumes, 0);

    Zozu::EventActionOneInt param;
    param.param0 = 0x1234;
    EXPECT_TRUE(client.HandleEvent(&other, kIncrement, &param)) << "the record's skip flag";
    EXPECT_EQ(action.Update(0), eTaskState_Complete);
    EXPECT_EQ(resumes, 1);
    xBase* sender = nullptr;
    client.blackboard.Read(0x1, sender);
    EXPECT_EQ(sender, &other);
    EXPECT_EQ(data->value.eventID, kIncrement);
    // The stored pointer leads into the variable's own buffer and not to `param`, so the data
    // stays readable after the sender's parameters are gone.
    ASSERT_EQ(data->value.dataPointer, reinterpret_cast<Zozu::EventAny*>(data->value.eventDataBuffer));
    // The record holds its number high byte first, so 0x1234 is copied as 0x12, 0x34.
    EXPECT_EQ(data->value.eventDataBuffer[0], 0x12);
    EXPECT_EQ(data->value.eventDataBuffer[1], 0x34);
    for (unsigned int i = sizeof param; i < zVariableEventData::kBufferBytes; ++i)
        ASSERT_EQ(data->value.eventDataBuffer[i], 0) << "past the 4-byte record nothing is read; byte " << i;

    // Cleanup undoes Begin's registration, bringing the observer count from 1 back to 0.
    action.Cleanup();
    EXPECT_EQ(client.eventObserverCount, 0);
}

TEST_F(zBTHandleEventTest, ANonPlayerSenderLeavesAPlayerVariableAloneAndTheActionStillCompletes) {
    // A marker address with no player behind it; it is only compared and must not be dereferenced.
    zPlayer* before = reinterpret_cast<zPlayer*>(0x40);
    client.blackboard.AddVariable<zPlayer*>(0x1, before);
    zVariable<zVariableEventData>* data = client.blackboard.AddVariable(0x2, zVariableEventData{});
    // Starts non-null so that the action's clearing of it can be seen.
    data->value.dataPointer = reinterpret_cast<Zozu::EventAny*>(data->value.eventDataBuffer);
    record.SkipOtherHandlersIfHandled = 0;
    // `other` is a plain xBase, which does not fit a player variable. With the skip flag off the
    // call returns false although the event was accepted, so the result tells whether other
    // handlers are skipped, not whether this one matched.
    EXPECT_FALSE(action.ReceiveEvent(&other, kIncrement, nullptr));
    zPlayer* after = nullptr;
    client.blackboard.Read(0x1, after);
    EXPECT_EQ(after, before);
    EXPECT_EQ(data->value.dataPointer, nullptr) << "an event without parameters stores none";
    EXPECT_EQ(action.Update(0), eTaskState_Complete);
    action.Cleanup();
}

TEST_F(zBTActionTest, WriteToBlackboardCompletesWhenThePayloadApplies) {
    client.blackboard.AddVariable<int>(0x1, 5);
    auto record = Zeroed<Zozu::Action_WriteToBlackboard>();
    record.payload.WriteTo = 0x1;
    record.payload.SourceType = Zozu::eSourceType_Value;
    record.payload.VariableOrValueType = Zozu::eBlackboardVariableType_Integer;
    record.payload._Integer.WriteType = Zozu::eNumericWriteType_Increment;
    // An increment of 2 on the stored 5 gives 7; a plain write would leave 2.
    record.payload._Integer.Value = 2;
    zBTActionWriteToBlackboard action;
    action.SetBTClient(&client);
    action.SetAsset(&record);
    EXPECT_EQ(action.Update(0), eTaskState_Complete);
    int v = 0;
    client.blackboard.Read(0x1, v);
    EXPECT_EQ(v, 7);
    // The action still points at this record, so the change takes effect on its next update:
    // variable 0x2 was not added, and the write fails.
    record.payload.WriteTo = 0x2;
    EXPECT_EQ(action.Update(0), eTaskState_Fail);
}

TEST_F(zBTActionTest, WriteVariableCopiesOnlyIntegersFloatsAndPlayersAndWritesLiterals) {
    zBlackboard& board = client.blackboard;
    board.AddVariable<int>(0x1, 1);
    board.AddVariable<int>(0x2, 2);
    board.AddVariable<xVec3>(0x3, xVec3{1, 1, 1});
    board.AddVariable<xVec3>(0x4, xVec3{2, 2, 2});
    board.AddVariable<float>(0x5, 0);
    // Each run uses a new action, which gets its record through Setup alone.
    auto run = [&](const Zozu::Action_WriteVariable& record) {
        zBTActionWriteVariable action;
        action.SetBTClient(&client);
        action.Setup(&record);
        return action.Update(0);
    };
    auto copy = Zeroed<Zozu::Action_WriteVariable>();
    copy.SourceType = Zozu::eSourceType_Variable;
    copy.WriteTo = 0x1;
    copy.VariableName = 0x2;
    EXPECT_EQ(run(copy), eTaskState_Complete);
    int i = 0;
    board.Read(0x1, i);
    EXPECT_EQ(i, 2);
    // Source and target are both vectors, so the failure comes from the type itself and not from a
    // mismatch.
    copy.WriteTo = 0x3;
    copy.VariableName = 0x4;
    EXPECT_EQ(run(copy), eTaskState_Fail) << "vectors are not copied by the older form";

    auto literal = Zeroed<Zozu::Action_WriteVariable>();
    literal.SourceType = Zozu::eSourceType_Value;
    literal.WriteTo = 0x5;
    literal.VariableType = Zozu::eVariableType_Float;
    literal.Value.Float = 2.5f;
    EXPECT_EQ(run(literal), eTaskState_Complete);
    float f = 0;
    board.Read(0x5, f);
    EXPECT_EQ(f, 2.5f);
    // Variable 0x1 is an integer that holds 2 from the copy above, so reading 1 afterwards shows
    // that the boolean was written into it as a number.
    literal.WriteTo = 0x1;
    literal.VariableType = Zozu::eVariableType_Boolean;
    literal.Value.Boolean = 1;
    EXPECT_EQ(run(literal), eTaskState_Complete);
    board.Read(0x1, i);
    EXPECT_EQ(i, 1);
    literal.VariableType = 5;
    EXPECT_EQ(run(literal), eTaskState_Fail);
    literal.SourceType = Zozu::eSourceType_Reset;
    EXPECT_EQ(run(literal), eTaskState_Fail) << "the older form knows no reset";
}

} // namespace
