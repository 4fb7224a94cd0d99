// The slots and pads of the pad module, over devices of the test's own.
#include "Source/Engine/IO/Pad/Pad.h"
#include "TestSupport.h"

#include <cstdlib>

namespace {

using IO::Pad;
using IO::PadDevice;
using IO::PadInput;

// A device whose presence and buttons are set by the test. New values take effect at the next
// Poll, as with real hardware, and the poll counter shows how often the slot code asked.
class FakeDevice : public PadDevice {
public:
    explicit FakeDevice(int prio) { priority = prio; }
    // A test's devices end with its body, before the fixture detaches the pads: a pad left holding
    // one would write into the dead object.
    ~FakeDevice() override {
        if (owner) owner->device = nullptr;
    }
    void Poll(PadInput& input) override {
        ++polls;
        connected = present;
        input.flags = present ? IO::kPadPresentFlag | buttons : 0;
        // The change is taken against the previous poll. If A goes down, the first poll reports
        // the bit as changed and a second one reports 0.
        input.changed = input.flags ^ last;
        last = input.flags;
    }
    void StartRumble(int, float) override {}
    void StopRumble(int) override {}
    bool present = false;
    int buttons = 0;
    int last = 0;
    int polls = 0;
};

class PadSlotsTest : public EngineTest {
protected:
    void TearDown() override {
        // The slots go before the registry, since the pads in them still point at registered
        // devices.
        Pad::DestroySlots();
        Pad::DestroyRegistry();
        EngineTest::TearDown();
    }
    // Registers the devices in order and commits the registry with the slots.
    void Start(std::initializer_list<FakeDevice*> list) {
        // The order matters: the pool comes first, then the registrations, and CreateSlots last,
        // since it sorts what has been registered and attaches the devices that are present.
        Pad::CreatePool();
        for (FakeDevice* d : list) d->Register();
        Pad::CreateSlots();
    }
    static void Frame() {
        // Polling comes first, so that UpdateSlots decides on this frame's connection state of the
        // attached pads.
        Pad::PollAttached();
        Pad::UpdateSlots();
    }
};

TEST_F(PadSlotsTest, SlotsFollowPriorityThenRegistrationOrder) {
    // The two devices of priority 50 come first, each pair in registration order: b, d, a, c.
    // Device a therefore gets slot 2, although it was registered first.
    FakeDevice a(100), b(50), c(100), d(50);
    a.present = true;
    Start({&a, &b, &c, &d});
    ASSERT_EQ(g_NumOfDevicesAllocated, 4);
    EXPECT_EQ(Pad::devices[0], &b);
    EXPECT_EQ(Pad::devices[1], &d);
    EXPECT_EQ(Pad::devices[2], &a);
    EXPECT_EQ(Pad::devices[3], &c);
    // Only the connected device is attached, in its own slot, with a fresh pad state.
    Pad* pad = IO::GetPadFromPort(2);
    ASSERT_NE(pad, nullptr);
    EXPECT_EQ(pad->device, &a);
    EXPECT_EQ(a.owner, pad);
    EXPECT_FALSE(pad->isActive);
    EXPECT_EQ(pad->istate.padLayout, IO::PL_WII);
    // Empty slots and ports past the last slot, such as 4 and 100, give null alike.
    for (unsigned port : {0u, 1u, 3u, 4u, 100u}) EXPECT_EQ(IO::GetPadFromPort(port), nullptr) << port;
}

TEST_F(PadSlotsTest, SortCompareOrdersByPriorityThenOrder) {
    IO::PadNS::DeviceSortValue v[] = {{nullptr, 5, 2}, {nullptr, 1, 9}, {nullptr, 5, 0}, {nullptr, 1, 3}};
    // qsort does not keep the order of equal elements, so the comparison has to break ties on the
    // order field itself.
    std::qsort(v, 4, sizeof v[0], IO::PadNS::DeviceSortCompare);
    const int expected[][2] = {{1, 3}, {1, 9}, {5, 0}, {5, 2}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(v[i].priority, expected[i][0]);
        EXPECT_EQ(v[i].order, expected[i][1]);
    }
}

TEST_F(PadSlotsTest, AnOwnedDeviceIsNotAttachedAgainAtStart) {
    Pad elsewhere; // outlives the device that names it
    FakeDevice a(100);
    a.present = true;
    a.owner = &elsewhere;
    Start({&a});
    EXPECT_EQ(IO::GetPadFromPort(0), nullptr);
    // The device is passed over before it is even polled, because a poll would write into the
    // other pad's state.
    EXPECT_EQ(a.polls, 0);
}

TEST_F(PadSlotsTest, NoPadAttachesInAFrameThatDetachedOne) {
    FakeDevice a(100), b(100);
    a.present = true;
    Start({&a, &b});
    ASSERT_NE(IO::GetPadFromPort(0), nullptr);
    EXPECT_EQ(IO::GetPadFromPort(1), nullptr);
    a.present = false;
    b.present = true;
    // Both changes fall into one frame. Device a is detached, and b has to wait although its slot
    // is free.
    Frame();
    EXPECT_EQ(gNumDeletionsThisFrame, 1);
    EXPECT_EQ(IO::GetPadFromPort(0), nullptr);
    EXPECT_EQ(a.owner, nullptr);
    EXPECT_EQ(IO::GetPadFromPort(1), nullptr);
    // With no detach in this frame, b is attached now.
    Frame();
    EXPECT_EQ(gNumDeletionsThisFrame, 0);
    ASSERT_NE(IO::GetPadFromPort(1), nullptr);
    EXPECT_EQ(Pad::attachedList.size, 1);
}

TEST_F(PadSlotsTest, AttachingPollsTwiceSoChangedHoldsOnlyTheSecondPollsChange) {
    FakeDevice a(100);
    Start({&a});
    EXPECT_EQ(IO::GetPadFromPort(0), nullptr);
    // Cleared so that the 2 below counts only the polls of the attaching frame.
    a.polls = 0;
    a.present = true;
    a.buttons = 1 << IO::PAD_BUTTON_INDEX_A;
    Frame();
    Pad* pad = IO::GetPadFromPort(0);
    ASSERT_NE(pad, nullptr);
    EXPECT_EQ(a.polls, 2);
    EXPECT_EQ(pad->istate.flags, IO::kPadPresentFlag | (1 << IO::PAD_BUTTON_INDEX_A));
    // The first poll reports every flag as changed and the second finds no difference, so a button
    // held while connecting does not look like a fresh press.
    EXPECT_EQ(pad->istate.changed, 0);
    // Each later frame polls the attached pad once.
    Frame();
    EXPECT_EQ(a.polls, 3);
}

TEST_F(PadSlotsTest, AReconnectedDeviceReturnsToItsSlotWithAFreshPad) {
    FakeDevice a(100), b(100);
    b.present = true;
    Start({&a, &b});
    Pad* first = IO::GetPadFromPort(1);
    ASSERT_NE(first, nullptr);
    // Marks the first pad. The check at the end can then tell a fresh state from a kept one
    // without comparing addresses.
    first->isActive = true;
    b.present = false;
    Frame();
    EXPECT_EQ(IO::GetAttachedPadFromPort(1), nullptr);
    b.present = true;
    Frame();
    Pad* again = IO::GetAttachedPadFromPort(1);
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(again->isActive);
}

TEST_F(PadSlotsTest, LeavingTheFrameLoopDetachesEveryPad) {
    FakeDevice a(100), b(100);
    a.present = b.present = true;
    Start({&a, &b});
    EXPECT_EQ(Pad::attachedList.size, 2);
    // TearDown calls this again, so it must also cope with slots that are already gone.
    Pad::DestroySlots();
    EXPECT_EQ(Pad::attachedList.size, 0);
    EXPECT_EQ(a.owner, nullptr);
    EXPECT_EQ(b.owner, nullptr);
    EXPECT_EQ(IO::GetPadFromPort(0), nullptr);
}

TEST_F(PadSlotsTest, ResetKeepsTheLayoutAndClearsTheRest) {
    PadInput in;
    IO::ResetNewPadInput(in);
    // Set to something other than the plain layout, so that keeping it can be told apart from
    // restoring a default.
    in.padSubLayout = IO::PSL_WII_NUNCHUK;
    in.flags = 5;
    in.stick[0].off = Math::Vector2(1.0f, 0.0f);
    in.tilt[0].wmp_calibration = 2.0f;
    in.irPointer.status = IO::PadIRData::VALID_2;
    in.Reset();
    EXPECT_EQ(in.padLayout, IO::PL_WII);
    EXPECT_EQ(in.padSubLayout, IO::PSL_WII_NUNCHUK);
    EXPECT_EQ(in.flags, 0);
    EXPECT_FLOAT_EQ(in.stick[0].off.x, 0.0f);
    // At rest the direction has an x of 1, not 0, even though the offset is cleared.
    EXPECT_FLOAT_EQ(in.stick[0].dir.x, 1.0f);
    EXPECT_FLOAT_EQ(in.tilt[0].wmp_calibration, -1.0f);
    EXPECT_FLOAT_EQ(in.tilt[1].wmp_orientation.v[2].data.z, 1.0f);
    // -1 stands for no known distance, the same value the pointer code gives when fewer than two
    // lights are seen.
    EXPECT_FLOAT_EQ(in.irPointer.distanceFromBar, -1.0f);
    EXPECT_EQ(in.irPointer.status, IO::PadIRData::INVALID);
}

} // namespace
