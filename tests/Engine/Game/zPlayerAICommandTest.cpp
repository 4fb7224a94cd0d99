// Companion commands and command groups made from their records: who triggers a command and who
// receives it, the sets sorted by priority, the conditions and actions, and the zones' events.
#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Game/zDirection.h"
#include "Engine/Game/zNPCVars.h"
#include "Engine/Game/zPlayerAICommand.h"
#include "Engine/Game/zPlayerAICommandActionSet.h"
#include "Engine/Game/zPlayerAICommandCondition.h"
#include "Engine/Game/zPlayerAICommandGroup.h"
#include "Engine/Game/zPlayerTrigger.h"
#include "Engine/Game/zTrigger.h"
#include "Source/Engine/Util/RTTID.h"
#include "Source/Engine/Util/RTTIDTypes.h"
#include "Source/Engine/Util/WmlTypeID.h"
#include "MadeOfHandleSupport.h"
#include "tests/Source/Engine/World/WorldTestSupport.h"
#include "zCommonPlayerTestSupport.h"

#include <cstring>
#include <vector>

namespace {

// The events a zone sends to its observers when a character enters or leaves. The tests send them
// by hand through NotifyObservers, so no character has to walk anywhere.
constexpr unsigned int kCommandTestEnterAny = 0x8A812DD8;
constexpr unsigned int kCommandTestExitAny = 0x36599286;
// The zone, the commands' Trigger and the in-trigger conditions all use this id; the records find
// the zone only because it is the same.
constexpr uint64_t kCommandTestZoneId = 0x5A;

/// A player trigger of the scene: an id and the mask of who is inside.
class CommandZone : public zTrigger {
public:
    // The observer list is the zone's own array, so commands and groups can register without a
    // level having set the zone up.
    CommandZone() { observers = slots; }
    // Lets a test set its command up a second time without the first registration still receiving
    // events.
    void ClearObservers() {
        for (zTriggerObserver*& slot : slots) slot = nullptr;
    }
    zTriggerObserver* slots[kObserverSlots] = {};
};

/// One condition or action record of a set.
struct CommandLeaf {
    uint32_t type;
    // The whole payload of a leaf is one id: a marker for a move-to, an object for the mounting
    // condition, a zone for the in-trigger condition.
    uint64_t data;
    // The player code and the negation are laid out for conditions only; for an action they are
    // ignored.
    uint8_t player = 0;
    uint8_t negate = 0;
};
struct CommandSetSpec {
    int32_t priority;
    std::vector<CommandLeaf> conditions;
    std::vector<CommandLeaf> actions;
};

/// Lays a command record out in engine memory, its pointers already fixed.
class CommandRecordWriter {
public:
    // Carves everything from one block: the record, then the array of sets, then for each set its
    // conditions and actions, with each leaf's payload taken as the leaf is filled in. Every call
    // allocates a new block, so an earlier record stays intact. All of a test's sets together must
    // fit in 0x800 bytes, as Take does not check the end.
    Zozu::PlayerAICommand* Build(uint8_t sendTo, const uint8_t triggeredBy[4], uint64_t zone, const std::vector<CommandSetSpec>& sets) {
        used_ = 0;
        block_ = static_cast<unsigned char*>(xMemAlloc(Memory::GlobalHeapMain, 0x800, 8, eMemMgrTag_AI_Player));
        auto* record = Take<Zozu::PlayerAICommand>(1);
        record->base.id = 0xC0DE;
        record->TriggeredByOsric = triggeredBy[0];
        record->TriggeredByJory = triggeredBy[1];
        record->TriggeredByBosk = triggeredBy[2];
        record->TriggeredByQuib = triggeredBy[3];
        record->SendTo = sendTo;
        record->Trigger = zone;
        auto* entries = Take<Zozu::CommandActionSetEntry>(sets.size());
        record->CommandActionSets.count = static_cast<uint32_t>(sets.size());
        // An array is stored as a count and a byte pointer, so each typed array is cast before it
        // is set.
        record->CommandActionSets.data.Set(reinterpret_cast<unsigned char*>(entries));
        for (size_t s = 0; s < sets.size(); ++s) {
            entries[s].priority = sets[s].priority;
            auto* conditions = Take<Zozu::CommandConditionEntry>(sets[s].conditions.size());
            entries[s].conditions.count = static_cast<uint32_t>(sets[s].conditions.size());
            entries[s].conditions.data.Set(reinterpret_cast<unsigned char*>(conditions));
            for (size_t c = 0; c < sets[s].conditions.size(); ++c) {
                const CommandLeaf& leaf = sets[s].conditions[c];
                conditions[c].player = leaf.player;
                conditions[c].negate = leaf.negate;
                Typed(conditions[c].condition, leaf);
            }
            auto* actions = Take<World::TypedPointer>(sets[s].actions.size());
            entries[s].actions.count = static_cast<uint32_t>(sets[s].actions.size());
            entries[s].actions.data.Set(reinterpret_cast<unsigned char*>(actions));
            for (size_t a = 0; a < sets[s].actions.size(); ++a) Typed(actions[a], sets[s].actions[a]);
        }
        return record;
    }

private:
    // Hands out the next piece of the block and rounds its size up to a multiple of 8, so that the
    // following piece is aligned too: 12 bytes use up 16. A count of 0 uses nothing and returns
    // the current place, which gives an empty array a valid pointer beside its zero count.
    template <typename T>
    T* Take(size_t count) {
        T* at = reinterpret_cast<T*>(block_ + used_);
        used_ += static_cast<uint32_t>((count * sizeof(T) + 7) & ~size_t{7});
        return at;
    }
    // Stores the leaf's id as a separate piece of the block and points the typed pointer at it;
    // the type beside it tells the command which condition or action to make.
    void Typed(World::TypedPointer& pointer, const CommandLeaf& leaf) {
        auto* data = Take<World::uid>(1);
        *data = leaf.data;
        pointer.type = static_cast<int32_t>(leaf.type);
        pointer.v.Set(reinterpret_cast<unsigned char*>(data));
    }

    unsigned char* block_ = nullptr;
    uint32_t used_ = 0;
};

/// The person's character p_ (the old man) and the boy as his companion, with one zone.
class zPlayerAICommandTest : public CommonPlayerTestOn<WorldTest> {
protected:
    void SetUp() override {
        CommonPlayerTestOn::SetUp();
        // The services are global function pointers, so they are kept here and put back in
        // TearDown for the tests that follow.
        savedServices_ = gPlayerTriggerServices;
        // The zone is made of a player trigger's handle, of the kind a level's is.
        zone_ = MadeOfHandle<CommandZone>(kCommandTestZoneId, "TriggerOG");
        ASSERT_NE(zone_, nullptr);
        zone_->id = kCommandTestZoneId;
        // The lambdas below become plain function pointers and cannot capture the fixture, so they
        // reach the zone through a static.
        gZone = zone_;
        gPlayerTriggerServices.count = [] { return 1; };
        gPlayerTriggerServices.at = [](int) -> xEnt* { return gZone; };
        // Returns the address of the mask and not a copy, so a test can change who is inside at
        // any moment.
        gPlayerTriggerServices.entered = [](xEnt* t) { return &static_cast<CommandZone*>(t)->entered; };
        p_.eName = PLAYER_OSRIC;
        companion_.eName = PLAYER_JORY;
        // The AI input is what marks this character as driven by the AI; the zone's events treat
        // it differently from the person's.
        companion_.playerInput = companion_.pad = &ai_;
        companion_.playerIndex = 1;
        // The command looks for its receiver among the loaded players by name, so both characters
        // must be listed before any command is set up.
        globals.players.playerArray[0] = &p_;
        globals.players.playerArray[1] = &companion_;
        globals.players.numPlayers = 2;
        p_.playerAI.Setup(&p_);
        companion_.playerAI.Setup(&companion_);
    }
    void TearDown() override {
        // The services go back first, so none of them can hand out the zone once it has been given
        // back.
        gPlayerTriggerServices = savedServices_;
        GiveBackMadeOfHandle(zone_);
        gZone = nullptr;
        CommonPlayerTestOn::TearDown();
    }
    /// A command for the boy (code 0) that the old man and the dog trigger.
    zPlayerAICommand& Command(const std::vector<CommandSetSpec>& sets, uint8_t sendTo = 0) {
        // In the order of the record's flags: Osric, Jory, Bosk, Quib.
        static constexpr uint8_t kOsricAndBosk[4] = {1, 0, 1, 0};
        command_.asset = record_.Build(sendTo, kOsricAndBosk, kCommandTestZoneId, sets);
        // The id is copied from the record by hand; it is the C0DE that the traces print.
        command_.id = command_.asset->base.id;
        // Makes the sets from the record and registers the command with its zone. There is one
        // command_ per test, so a second call changes the object that an earlier reference names.
        command_.Setup();
        return command_;
    }
    int Code(zCommonPlayer& p) {
        // The -1 tells a variable that could not be read from a code of 0, which means no command.
        int code = -1;
        p.playerAI.blackboard.Read<int>(PLAYERAI_VAR_COMMAND, code);
        return code;
    }

    static inline CommandZone* gZone = nullptr;
    TestCommonPlayer companion_;
    CommandZone* zone_ = nullptr;
    CommandRecordWriter record_;
    zPlayerAICommand command_;
    zPlayerTriggerServices savedServices_;
};

TEST_F(zPlayerAICommandTest, SetsAreSortedByPriorityAndUnknownRecordsAreSkipped) {
    // Priorities 1, 5 and 1 come out as 5, 1, 1, with the first and third record keeping their
    // order. Each unknown type sits beside a known one, to show that only the unknown entry is
    // dropped and not its set.
    zPlayerAICommand& command = Command({
        {1, {}, {{kCmdActionIdle, 0}, {0xDEAD, 0}, {kCmdActionMoveTo, 0x404}}},
        {5, {{0xBEEF, 0}, {kCmdCondPlayerMounting, 7}}, {}},
        {1, {}, {{kCmdActionJumpTo, 0}, {kCmdActionIdle, 0}}},
    });
    // The mask has one bit per character in the order of the flags: 1 for the old man, 2 for the
    // boy, 4 for the dog. The record's SendTo is a code and not a mask, so its 0 turns into bit 2
    // below.
    EXPECT_EQ(command.triggeredBy, 1u | 4u) << "the old man and the dog";
    EXPECT_EQ(command.sendTo, 2u) << "code 0 is the boy";
    EXPECT_EQ(command.thePlayer, &companion_);
    EXPECT_EQ(command.zone, zone_);
    ASSERT_EQ(command.actionSetCount, 3);
    CommandActionSet** sets = command.actionSets;
    EXPECT_EQ(sets[0]->priority, 5);
    EXPECT_EQ(sets[0]->conditionCount, 1) << "the unknown condition type is skipped";
    EXPECT_EQ(static_cast<CommandConditionCheckPlayerMount*>(sets[0]->conditions[0])->objectID, 7u);
    ASSERT_EQ(sets[1]->actionCount, 2) << "equal priorities keep record order; the unknown action is skipped";
    // Idle carries no data of its own, so the entry points at a member of the set.
    EXPECT_EQ(sets[1]->actions[0], &sets[1]->idleAction);
    EXPECT_EQ(static_cast<CommandActionMoveTo*>(sets[1]->actions[1])->target, nullptr) << "no such marker";
    ASSERT_EQ(sets[2]->actionCount, 2);
    EXPECT_EQ(sets[2]->actions[1], &sets[2]->idleAction);

    // A move-to whose marker is missing does nothing.
    sets[1]->actions[1]->Execute();
    EXPECT_EQ(Code(companion_), 0);
}

TEST_F(zPlayerAICommandTest, OnlyAPersonsEnterAnyOfATriggeringCharacterActivatesTheCommand) {
    Host::GetHarness().SetTraces(static_cast<uint32_t>(Host::Trace::Ai));
    zPlayerAICommand& command = Command({{0, {}, {}}});
    // A value other than -1, so the check after the activation shows that activating resets the
    // chosen set.
    command.activeSet = 0;
    zone_->NotifyObservers(kCommandTestExitAny, &p_);
    zone_->NotifyObservers(kCommandTestEnterAny, &companion_);
    EXPECT_EQ(companion_.playerAI.activeCommand, nullptr) << "an exit, and the AI-driven boy, do nothing";
    // Only the name changes; the character is still the person's. That leaves the mask of
    // triggering characters as the reason for ignoring the event.
    p_.eName = PLAYER_QUIB;
    zone_->NotifyObservers(kCommandTestEnterAny, &p_);
    EXPECT_EQ(companion_.playerAI.activeCommand, nullptr) << "the bird does not trigger it";
    p_.eName = PLAYER_OSRIC;
    // Capturing starts just before the event that counts, so the expected text holds only the
    // activation and the choice of the set.
    testing::internal::CaptureStdout();
    zone_->NotifyObservers(kCommandTestEnterAny, &p_);
    EXPECT_EQ(companion_.playerAI.activeCommand, &command);
    EXPECT_EQ(command.activeSet, -1);

    // The next update chooses the only set; without actions it stays idle.
    companion_.playerAI.Update(0.0f);
    Host::GetHarness().SetTraces(0);
    EXPECT_EQ(Code(companion_), 1);
    // The number after ai is the companion's player index, 1, and the set is given by its place in
    // the sorted list.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "ai 1 group 0x000000000000C0DE on\nai 1 set 0\n");
}

TEST_F(zPlayerAICommandTest, ACommandForNobodyOrWithoutTriggeringFlagsIsNeverActivated) {
    // SendTo 4 names none of the characters, so the mask stays empty and there is no player to
    // receive the command.
    zPlayerAICommand& nobody = Command({{0, {}, {}}}, 4);
    EXPECT_EQ(nobody.sendTo, 0u);
    EXPECT_EQ(nobody.thePlayer, nullptr);
    zone_->NotifyObservers(kCommandTestEnterAny, &p_);
    EXPECT_EQ(companion_.playerAI.activeCommand, nullptr);
    EXPECT_EQ(p_.playerAI.activeCommand, nullptr);

    zone_->ClearObservers();
    // This is the same object as nobody above, set up again and now meant for the boy, so the
    // missing flags are the only thing that can stop it.
    zPlayerAICommand& unflagged = Command({{0, {}, {}}});
    unflagged.triggeredBy = 0; // as a record with all four flags clear
    zone_->NotifyObservers(kCommandTestEnterAny, &p_);
    EXPECT_EQ(companion_.playerAI.activeCommand, nullptr);
}

TEST_F(zPlayerAICommandTest, TheInTriggerConditionReadsTheZonesEnteredBitsAndIsNegatedAfterwards) {
    // The priorities 2, 1 and 0 already descend, so the sets keep the order written here and can
    // be reached by that index.
    zPlayerAICommand& command = Command({
        {2, {{kCmdCondPlayerInTrigger, kCommandTestZoneId, 1}}, {{kCmdActionIdle, 0}}},          // the old man in the zone
        {1, {{kCmdCondPlayerInTrigger, kCommandTestZoneId, 3, 1}}, {{kCmdActionJumpTo, 0}}},     // not: the dog in it
        {0, {{kCmdCondPlayerInTrigger, kCommandTestZoneId, 9}}, {}},                            // code 9 names nobody
    });
    EXPECT_FALSE(command.actionSets[2]->Holds());
    CommandActionSet* oldManIn = command.actionSets[0];
    CommandActionSet* dogNotIn = command.actionSets[1];
    EXPECT_FALSE(oldManIn->Holds());
    EXPECT_TRUE(dogNotIn->Holds()) << "no dog is loaded: false, then inverted";
    // Each player has a bit in the mask, starting at 0x8 and shifted by the player index; for the
    // companion with index 1 that is 0x10.
    zone_->entered = 0x8u << p_.playerIndex;
    EXPECT_TRUE(oldManIn->Holds());
    zone_->entered = 0x8u << companion_.playerIndex;
    EXPECT_FALSE(oldManIn->Holds());
    // 0x78 is 0x8, 0x10, 0x20 and 0x40 together, the bits of players 0 to 3.
    zone_->entered = 0x78;
    EXPECT_FALSE(command.actionSets[2]->Holds()) << "the code names nobody, whoever is inside";
}

TEST_F(zPlayerAICommandTest, MoveToAndJumpToWriteTheMarkersPlaceAndFacingThenTheirCode) {
    zDirection marker;
    marker.location = {1.0f, 2.0f, 3.0f};
    marker.rotation = {0.0f, 0.0f, 0.0f};
    CommandActionMoveTo move;
    CommandActionJumpTo jump;
    // The jump-to is a kind of move-to and takes its target and player in the same way, so one
    // loop can prepare both.
    for (CommandActionMoveTo* action : {static_cast<CommandActionMoveTo*>(&move), static_cast<CommandActionMoveTo*>(&jump)}) {
        action->target = &marker;
        action->thePlayer = &companion_;
    }
    move.Execute();
    xVec3 dest{}, facing{};
    companion_.playerAI.blackboard.Read<xVec3>(PLAYERAI_VAR_CURR_DEST, dest);
    companion_.playerAI.blackboard.Read<xVec3>(PLAYERAI_VAR_FACING, facing);
    // Weighs the coordinates by 1, 10 and 100, so 1, 2 and 3 make 321 and a swapped pair would
    // give another number.
    EXPECT_EQ(dest.x + 10 * dest.y + 100 * dest.z, 321.0f);
    EXPECT_FLOAT_EQ(facing.z, 1.0f) << "yaw 0 faces +z";
    EXPECT_EQ(Code(companion_), 2);
    jump.Execute();
    EXPECT_EQ(Code(companion_), 4);
    CommandActionQuibSpringboard springboard;
    // The springboard needs no marker, only the player whose blackboard receives the code.
    springboard.thePlayer = &companion_;
    springboard.Execute();
    EXPECT_EQ(Code(companion_), 5);
}

TEST_F(zPlayerAICommandTest, AGroupsExitAnyCancelsItsCommandsInEveryCompanion) {
    zPlayerAICommand& command = Command({{0, {}, {{kCmdActionJumpTo, 0}}}});
    zPlayerAICommandGroup group;
    // The group only borrows this array, which is why the last part of the test can change an
    // entry behind its back.
    zPlayerAICommand* listed[] = {&command};
    group.commands = listed;
    group.commandCount = 1;
    // Setup is not used for the group, so its observer is bound and added to the zone by hand. The
    // observer is a member of the group and the zone keeps its address.
    group.observer = zTriggerObserver::Bind<&zPlayerAICommandGroup::ZoneCallback>(&group);
    zTriggerAddObserver(zone_, &group.observer);

    zone_->NotifyObservers(kCommandTestEnterAny, &p_);
    // Written by hand as if the jump-to had run: its marker id of 0 finds nothing, so the action
    // itself would leave the code alone.
    companion_.playerAI.blackboard.Write<int>(PLAYERAI_VAR_COMMAND, 4);
    zone_->NotifyObservers(kCommandTestExitAny, &companion_);
    Host::GetHarness().SetTraces(static_cast<uint32_t>(Host::Trace::Ai));
    EXPECT_EQ(companion_.playerAI.activeCommand, &command) << "the AI-driven boy leaving cancels nothing";
    testing::internal::CaptureStdout();
    zone_->NotifyObservers(kCommandTestExitAny, &p_);
    Host::GetHarness().SetTraces(0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "ai 1 group 0x000000000000C0DE off\n");
    EXPECT_EQ(companion_.playerAI.activeCommand, nullptr);
    EXPECT_EQ(Code(companion_), 0);

    // An id that named no command matches every companion without one.
    listed[0] = nullptr;
    companion_.playerAI.blackboard.Write<int>(PLAYERAI_VAR_COMMAND, 4);
    zone_->NotifyObservers(kCommandTestExitAny, &p_);
    EXPECT_EQ(Code(companion_), 0);
}

} // namespace
