/*
 * Checks a table of typed variables found by a 32-bit name hash: where entries land, how typed
 * reads and writes fail, who is told of a write, and what a reset restores. Each test gets a fresh
 * board of 40 slots, made after the allocation list is set up, and has to add a variable before
 * using it. Values go in through the typed Write or through a payload, which names a target and a
 * source: a literal value, another variable or a reset. Most results are read back through Read,
 * which reports failure by its return value and leaves the output as it was.
 */
#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Game/zBlackboard.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zPlayer.h"
#include "Engine/Game/zVyrnFloatingObject.h"
#include "Engine/Schema/BTLeafRecords.h"
#include "tests/TestSupport.h"

#include <cstring>

namespace {

/// Counts the calls it gets.
struct Counter {
    int calls = 0;
    void Hit() { ++calls; }
};

class zBlackboardTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        xMemInitAllocList();
        ASSERT_TRUE(board.Setup(40));
    }
    void TearDown() override {
        globals.players = {};
        EngineTest::TearDown();
    }

    /// The slot index holding the variable, -1 when none.
    int SlotOf(const zVariableBase* variable) const {
        // Compares addresses, so a test can see which slot a variable landed in, something Read
        // does not reveal.
        for (uint32_t i = 0; i < board.size; ++i)
            if (board.variables[i] == variable) return static_cast<int>(i);
        return -1;
    }

    // The last argument has two meanings: the type of the literal for a value source, or the hash
    // of the variable to copy from for a variable source. Everything else is zeroed, so the fields
    // a test does not set have a known content.
    static Zozu::BlackboardWritePayload Payload(uint32_t to, uint32_t source, uint32_t at8) {
        Zozu::BlackboardWritePayload p;
        std::memset(&p, 0, sizeof p);
        p.WriteTo = to;
        p.SourceType = source;
        p.VariableOrValueType = at8;
        return p;
    }

    zBlackboard board;
};

TEST_F(zBlackboardTest, HomeSlotsAreTheHashMaskedWith39AndCollidingNamesAreBothFound) {
    // 0x10 AND 39 is 0; 0x08 AND 39 is 0 too; 0x21 and 0x61 both have home 33.
    struct Case {
        // A taken home sends the variable on to the next free slot, wrapping at the end. 0x08
        // finds 0 taken and gets 1, and 0x61 finds 33 taken and gets 34. 0xFFFFFFFF has home 39,
        // which is taken, then passes 0 and 1 and lands in 2. The order of the cases matters,
        // since each result depends on those before it.
        uint32_t hash;
        int slot;
    } cases[] = {{0x10, 0}, {0x08, 1}, {0x21, 33}, {0x61, 34}, {0x27, 39}, {0xFFFFFFFF, 2}};
    for (const Case& c : cases) {
        // Each variable holds its own hash as its value, so the reads below would show a mix-up
        // between colliding names.
        zVariable<int>* v = board.AddVariable<int>(c.hash, static_cast<int>(c.hash));
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(SlotOf(v), c.slot) << std::hex << c.hash;
    }
    for (const Case& c : cases) {
        int out = 0;
        EXPECT_TRUE(board.Read(c.hash, out));
        EXPECT_EQ(out, static_cast<int>(c.hash));
    }
    // 0x48 AND 39 is 0, a slot in use by another name, so the lookup has to compare hashes and not
    // just test for an occupied slot.
    EXPECT_EQ(board.Find(0x48), nullptr) << "an absent name is looked for in every slot";
    EXPECT_EQ(board.GetVariableType(0x48), eVarType_Invalid);
}

TEST_F(zBlackboardTest, FortyVariablesFillTheTableAndTheFortyFirstIsNotMade) {
    // 39 has four bits set, so there are only 16 possible homes. Filling all 40 slots works only
    // because colliding names move on to free ones.
    for (uint32_t i = 0; i < 40; ++i) ASSERT_NE(board.AddVariable<float>(0x1000 + i, 1.0f), nullptr) << i;
    EXPECT_EQ(board.FindEmpty(0x5000), nullptr);
    EXPECT_EQ(board.AddVariable<float>(0x5000, 2.0f), nullptr);
    float out = 0;
    EXPECT_FALSE(board.Read(0x5000, out));
    EXPECT_TRUE(board.Read(0x1000 + 39, out));
}

TEST_F(zBlackboardTest, TypedAccessFailsOnAnotherTypeAndLeavesTheOutputUntouched) {
    board.AddVariable<int>(0x1, 5);
    float f = 9.0f;
    // There is no conversion between types: a float write to an integer variable is refused and
    // the stored 5 stays.
    EXPECT_FALSE(board.Write<float>(0x1, 2.0f));
    EXPECT_FALSE(board.Read<float>(0x1, f));
    EXPECT_EQ(f, 9.0f);
    int i = 0;
    EXPECT_TRUE(board.Read(0x1, i));
    EXPECT_EQ(i, 5);
    EXPECT_FALSE(board.Write<int>(0x2, 1)) << "absent";
}

TEST_F(zBlackboardTest, EveryWriteCallsTheObserversInOrderAndANinthIsRefused) {
    board.AddVariable<int>(0x1, 5);
    Counter counters[9];
    zDelegateP0<void> delegates[9];
    for (int i = 0; i < 9; ++i) {
        delegates[i] = zDelegateP0<void>::Bind<&Counter::Hit>(&counters[i]);
        // The board is given the address of each delegate, and the same address is used to remove
        // it, so the array has to stay in place while the board is in use.
        board.RegisterVariableObserver(0x1, &delegates[i]);
    }
    EXPECT_TRUE(board.Write<int>(0x1, 5)) << "an unchanged value still notifies";
    for (int i = 0; i < 8; ++i) EXPECT_EQ(counters[i].calls, 1) << i;
    EXPECT_EQ(counters[8].calls, 0) << "only eight observers fit";

    // Removing observer 3 makes room for the one refused above. After the next write, 3 still has
    // its single call and 8 gets its first.
    board.UnregisterVariableObserver(0x1, &delegates[3]);
    board.RegisterVariableObserver(0x1, &delegates[8]);
    board.Write<int>(0x1, 6);
    EXPECT_EQ(counters[3].calls, 1);
    EXPECT_EQ(counters[8].calls, 1) << "the freed slot takes the next observer";
    EXPECT_TRUE(board.ResetVariable(0x1));
    // Two writes make two calls. A reset that notified would have made it three.
    EXPECT_EQ(counters[0].calls, 2) << "a reset calls no observer";
}

TEST_F(zBlackboardTest, AResetRestoresTheDefaultUnlessFlaggedToKeep) {
    board.AddVariable<int>(0x1, 5);
    board.AddVariable<int>(0x2, 5, zVariableBase::kFlagKeepOnReset);
    board.Write<int>(0x1, 8);
    board.Write<int>(0x2, 8);
    EXPECT_TRUE(board.ResetVariable(0x1));
    // The call succeeds even though the flag keeps the 8: the result tells whether the variable
    // exists, not whether its value changed. The absent 0x3 gives false.
    EXPECT_TRUE(board.ResetVariable(0x2));
    EXPECT_FALSE(board.ResetVariable(0x3));
    int a = 0, b = 0;
    board.Read(0x1, a);
    board.Read(0x2, b);
    EXPECT_EQ(a, 5);
    EXPECT_EQ(b, 8);
    board.Write<int>(0x1, 8);
    // The reset of the whole board respects the same flag, so 0x1 returns to 5 and 0x2 stays at 8.
    board.ResetAll();
    board.Read(0x1, a);
    board.Read(0x2, b);
    EXPECT_EQ(a, 5);
    EXPECT_EQ(b, 8);
}

TEST_F(zBlackboardTest, AnEventDataResetCopiesTheDefaultsRecordIntoItsOwnBuffer) {
    zVariableEventData withData;
    withData.eventID = 0x1234;
    withData.eventDataBuffer[0] = 0xAB;
    // The pointer refers to the buffer inside the same object, so a plain copy of the object would
    // still point into the one it was copied from.
    withData.dataPointer = reinterpret_cast<Zozu::EventAny*>(withData.eventDataBuffer);
    zVariable<zVariableEventData>* v = board.AddVariable(0x1, withData);
    ASSERT_NE(v, nullptr);
    v->value.eventID = 7;
    v->value.dataPointer = nullptr;
    v->Reset();
    EXPECT_EQ(v->value.eventID, 0x1234u);
    // After the reset the pointer has to lead to this variable's own buffer, with the default's
    // bytes copied there.
    EXPECT_EQ(v->value.dataPointer, reinterpret_cast<Zozu::EventAny*>(v->value.eventDataBuffer));
    EXPECT_EQ(v->value.eventDataBuffer[0], 0xAB);

    zVariable<zVariableEventData>* empty = board.AddVariable(0x2, zVariableEventData{});
    // The current value has a record and the default has none. The reset must bring back the null
    // pointer and not aim it at the buffer.
    empty->value = withData;
    empty->Reset();
    EXPECT_EQ(empty->value.dataPointer, nullptr);
    EXPECT_EQ(empty->value.eventID, 0u);
}

TEST_F(zBlackboardTest, PayloadIncrementAddsToTheCurrentValueWithOneObserverCall) {
    board.AddVariable<int>(0x1, 5);
    Counter counter;
    zDelegateP0<void> d = zDelegateP0<void>::Bind<&Counter::Hit>(&counter);
    board.RegisterVariableObserver(0x1, &d);
    Zozu::BlackboardWritePayload p = Payload(0x1, Zozu::eSourceType_Value, Zozu::eBlackboardVariableType_Integer);
    p._Integer.WriteType = Zozu::eNumericWriteType_Increment;
    p._Integer.Value = 2;
    // 5 + 2 = 7, stored by one write, so the observer is called once and sees no step in between.
    EXPECT_TRUE(board.Write(&p));
    int v = 0;
    board.Read(0x1, v);
    EXPECT_EQ(v, 7);
    EXPECT_EQ(counter.calls, 1);

    // With the same 2 in the payload, SetTo stores the 2 itself, where another increment would
    // have given 9.
    p._Integer.WriteType = Zozu::eNumericWriteType_SetTo;
    EXPECT_TRUE(board.Write(&p));
    board.Read(0x1, v);
    EXPECT_EQ(v, 2);

    board.AddVariable<float>(0x2, 1.5f);
    Zozu::BlackboardWritePayload f = Payload(0x2, Zozu::eSourceType_Value, Zozu::eBlackboardVariableType_Float);
    f._Float.WriteType = Zozu::eNumericWriteType_Increment;
    // 1.5, 0.25 and their sum 1.75 are all exact in binary, so the result can be compared for
    // equality.
    f._Float.Value = 0.25f;
    EXPECT_TRUE(board.Write(&f));
    float fv = 0;
    board.Read(0x2, fv);
    EXPECT_EQ(fv, 1.75f);
    f.WriteTo = 0x1;
    EXPECT_FALSE(board.Write(&f)) << "an increment of an integer variable by a float";
}

TEST_F(zBlackboardTest, PayloadValuesWriteBooleansPlayersVectorsAndUids) {
    // The payload's boolean has no variable type of its own here: it is written into an integer
    // variable as 1.
    board.AddVariable<int>(0x1, 0);
    board.AddVariable<zPlayer*>(0x2, nullptr);
    board.AddVariable<xVec3>(0x3, xVec3{});
    board.AddVariable<uint64_t>(0x4, 0);
    // A made-up address that this test only compares. TearDown empties the player list again.
    zPlayer* onlyPlayer = reinterpret_cast<zPlayer*>(0x1000);
    globals.players.playerArray[0] = onlyPlayer;
    globals.players.numPlayers = 1;

    Zozu::BlackboardWritePayload b = Payload(0x1, Zozu::eSourceType_Value, Zozu::eBlackboardVariableType_Boolean);
    b._Boolean = 1;
    EXPECT_TRUE(board.Write(&b));
    int i = 0;
    board.Read(0x1, i);
    EXPECT_EQ(i, 1);

    Zozu::BlackboardWritePayload pl = Payload(0x2, Zozu::eSourceType_Value, Zozu::eBlackboardVariableType_Player);
    pl._Player = 0;
    EXPECT_TRUE(board.Write(&pl));
    zPlayer* p = nullptr;
    board.Read(0x2, p);
    EXPECT_EQ(p, onlyPlayer);
    // Index 1 is past the single player. The write still succeeds, and it replaces the pointer
    // stored just before with null.
    pl._Player = 1;
    EXPECT_TRUE(board.Write(&pl)) << "an index past the players writes null";
    board.Read(0x2, p);
    EXPECT_EQ(p, nullptr);

    Zozu::BlackboardWritePayload vec = Payload(0x3, Zozu::eSourceType_Value, Zozu::eBlackboardVariableType_Vector3);
    vec._Vector3[0] = 1.0f;
    vec._Vector3[1] = 2.0f;
    vec._Vector3[2] = 3.0f;
    EXPECT_TRUE(board.Write(&vec));
    xVec3 v{};
    board.Read(0x3, v);
    EXPECT_EQ(v.x, 1.0f);
    EXPECT_EQ(v.z, 3.0f);

    Zozu::BlackboardWritePayload u = Payload(0x4, Zozu::eSourceType_Value, Zozu::eBlackboardVariableType_UID);
    // Every byte differs, so a value cut to 32 bits or with its halves swapped would not match.
    u._UID = 0x1122334455667788ull;
    EXPECT_TRUE(board.Write(&u));
    uint64_t id = 0;
    board.Read(0x4, id);
    EXPECT_EQ(id, 0x1122334455667788ull);
}

TEST_F(zBlackboardTest, PayloadCopiesNeedTheSameTypeAndResetsRestoreTheDefault) {
    board.AddVariable<int>(0x1, 3);
    board.AddVariable<int>(0x2, 9);
    board.AddVariable<float>(0x3, 4.0f);
    Zozu::BlackboardWritePayload copy = Payload(0x1, Zozu::eSourceType_Variable, 0x2);
    EXPECT_TRUE(board.Write(&copy));
    int v = 0;
    board.Read(0x1, v);
    EXPECT_EQ(v, 9);

    Zozu::BlackboardWritePayload mixed = Payload(0x1, Zozu::eSourceType_Variable, 0x3);
    // Set to 6 first, which is neither the 9 copied above nor the default 3, so an unchanged value
    // can be told from a copy or a reset.
    board.Write<int>(0x1, 6);
    EXPECT_FALSE(board.Write(&mixed));
    board.Read(0x1, v);
    EXPECT_EQ(v, 6) << "a failed copy changes nothing";
    Zozu::BlackboardWritePayload absent = Payload(0x7, Zozu::eSourceType_Variable, 0x8);
    EXPECT_FALSE(board.Write(&absent)) << "two absent variables have the same type but nothing to copy";

    Zozu::BlackboardWritePayload reset = Payload(0x1, Zozu::eSourceType_Reset, 0);
    EXPECT_TRUE(board.Write(&reset));
    board.Read(0x1, v);
    EXPECT_EQ(v, 3);

    // Moved away from the default again, so that the 3 read below can only come from the
    // event-data write.
    board.Write<int>(0x1, 6);
    Zozu::BlackboardWritePayload eventData = Payload(0x1, Zozu::eSourceType_Value, Zozu::eBlackboardVariableType_EventData);
    EXPECT_TRUE(board.Write(&eventData)) << "an event-data value resets the target";
    board.Read(0x1, v);
    EXPECT_EQ(v, 3);

    // A source type of 3 is none of those handled, so the write is refused.
    Zozu::BlackboardWritePayload bad = Payload(0x1, 3, 0);
    EXPECT_FALSE(board.Write(&bad));
}

TEST_F(zBlackboardTest, TheBbTraceTellsEachWriteWithItsValue) {
    board.AddVariable<int>(0x11, 0);
    board.AddVariable<float>(0x22, 0);
    board.AddVariable<xVec3>(0x23, xVec3{});
    board.AddVariable<xBase*>(0x24, nullptr);
    board.AddVariable<zVyrnFloatingObject*>(0x25, nullptr);
    xBase owner;
    // The owner's id starts each trace line, as 16 hex digits, followed by the variable's hash as
    // 8 and then the value.
    owner.id = 0xABC;
    zVyrnFloatingObject floating;
    floating.id = 0xF10A7;
    board.SetTraceOwner(&owner);
    testing::internal::CaptureStdout();
    Host::GetHarness().SetTraces(static_cast<uint32_t>(Host::Trace::Bb));
    board.Write<int>(0x11, -4);
    // Floats are printed with up to nine significant digits, enough to tell any two apart, which
    // is why 0.1f appears as 0.100000001.
    board.Write<float>(0x22, 0.1f);
    board.Write<xVec3>(0x23, xVec3{1, 2.5f, -3});
    // An object pointer is traced as the id of the object and not as its address, so the text is
    // the same on each run. A null pointer is traced as a bare 0.
    board.Write<xBase*>(0x24, &owner);
    board.Write<xBase*>(0x24, nullptr);
    board.Write<zVyrnFloatingObject*>(0x25, &floating);
    Host::GetHarness().SetTraces(0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "bb 0x0000000000000ABC 0x00000011 -4\n"
                                                      "bb 0x0000000000000ABC 0x00000022 0.100000001\n"
                                                      "bb 0x0000000000000ABC 0x00000023 (1,2.5,-3)\n"
                                                      "bb 0x0000000000000ABC 0x00000024 0x0000000000000ABC\n"
                                                      "bb 0x0000000000000ABC 0x00000024 0\n"
                                                      "bb 0x0000000000000ABC 0x00000025 0x00000000000F10A7\n");
}

} // namespace
