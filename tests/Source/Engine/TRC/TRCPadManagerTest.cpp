/*
 * Checks how the pad manager turns the state of four controller ports into message boxes. The
 * tests fill a slot array that the engine's global pad pointer is aimed at, tell the manager which
 * ports and accessories to watch, and call Update, which queues or removes boxes to match what it
 * finds. The queue is shared by the whole process, so set-up empties it, while the manager is a
 * fixture member and new for each test.
 */
#include "Source/Engine/TRC/TRCPadManager.h"

#include "Source/Engine/Graphics/MovieQueue.h"
#include "Source/Engine/Graphics/SceneGraph.h"
#include "Source/Engine/IO/Pad/Pad.h"
#include "Source/Engine/TRC/MsgBoxManager.h"
#include "TestSupport.h"

namespace {

using TRC::MsgBoxManager;
using TRC::TRCMsgBox;
using TRC::TRCPadManager;

class TRCPadManagerTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        queue = MsgBoxManager(); // the boxes an earlier test queued are gone with its manager
        // Update raises no box while this is false, so the tests start with it on.
        Graphics::SceneGraph::renderScaleformComponents = true;
        for (int p = 0; p < 4; ++p) {
            IO::ResetNewPadInput(pads[p].istate);
            slots[p] = nullptr;
        }
        g_ppAllPads = slots;
        g_NumOfDevicesAllocated = 4;
    }
    void TearDown() override {
        // The global points into this fixture, so it must be cleared before the fixture is
        // destroyed.
        g_ppAllPads = nullptr;
        g_NumOfDevicesAllocated = 0;
        EngineTest::TearDown();
    }
    // A port counts as occupied only with both a slot pointer and the present flag. Tests pull a
    // pad by setting its slot back to nullptr or by clearing the flag.
    void Plug(int port, IO::PadSubLayout extension) {
        slots[port] = &pads[port];
        pads[port].istate.flags = IO::kPadPresentFlag;
        pads[port].istate.padSubLayout = extension;
    }
    bool Queued(const TRCMsgBox* box) const {
        for (int i = 0; i < queue.queueSize; ++i)
            if (queue.msgBoxQueue[i] == box) return true;
        return false;
    }

    IO::Pad pads[4];
    IO::Pad* slots[4];
    TRCPadManager manager;
    // Being a reference, it makes the assignment in SetUp overwrite the shared queue itself, not a
    // copy.
    MsgBoxManager& queue = MsgBoxManager::Instance();
};

TEST_F(TRCPadManagerTest, ARemovedControllerRaisesItsPortsBoxUntilItIsBack) {
    Plug(1, IO::PSL_NONE);
    Plug(2, IO::PSL_NONE);
    manager.EnforcePadActivity(1);
    manager.EnforcePadActivity(2);
    manager.Update();
    EXPECT_EQ(queue.queueSize, 0);
    slots[2] = nullptr;
    manager.Update();
    ASSERT_EQ(queue.queueSize, 1);
    EXPECT_EQ(queue.msgBoxQueue[0], &manager.padDisconnectMsgBox[2]);
    EXPECT_EQ(manager.padDisconnectMsgBox[2].image, TRCMsgBox::Image_Caution);
    EXPECT_EQ(manager.padDisconnectMsgBox[2].msgType, TRCMsgBox::MsgType_Controller);
    // One bit per port: with port 2 missing the mask is 4.
    EXPECT_EQ(manager.padRemoved, 1 << 2);
    // The pad is still gone, and a repeated Update must not queue the same box twice.
    manager.Update();
    EXPECT_EQ(queue.queueSize, 1);
    // A pad without the present bit is missing too; back with it, the box goes without an answer.
    slots[2] = &pads[2];
    pads[2].istate.flags = 0;
    manager.Update();
    EXPECT_EQ(queue.queueSize, 1);
    pads[2].istate.flags = IO::kPadPresentFlag;
    manager.Update();
    EXPECT_EQ(queue.queueSize, 0);
    EXPECT_EQ(manager.padRemoved, 0);
}

TEST_F(TRCPadManagerTest, AMissingNunchukIsReplacedByTheControllerBox) {
    Plug(0, IO::PSL_WII_NUNCHUK);
    manager.EnforcePadActivity(0);
    manager.EnableAccessoryActivity(0, TRCPadManager::Accessory_Nunchuk);
    manager.Update();
    EXPECT_EQ(queue.queueSize, 0);
    pads[0].istate.padSubLayout = IO::PSL_NONE;
    manager.Update();
    ASSERT_EQ(queue.queueSize, 1);
    EXPECT_EQ(queue.msgBoxQueue[0], &manager.nunchukDisconnectMsgBox[0]);
    slots[0] = nullptr;
    manager.Update();
    ASSERT_EQ(queue.queueSize, 1);
    EXPECT_EQ(queue.msgBoxQueue[0], &manager.padDisconnectMsgBox[0]);
    // A missing controller outranks its missing Nunchuk, so the port never has both boxes queued.
    // The Nunchuk bit is cleared here, and the loss is found anew once the controller is back.
    EXPECT_EQ(manager.nunchukRemoved, 0);
    // Back without its Nunchuk: the controller box goes and the Nunchuk box comes back.
    slots[0] = &pads[0];
    manager.Update();
    ASSERT_EQ(queue.queueSize, 1);
    EXPECT_EQ(queue.msgBoxQueue[0], &manager.nunchukDisconnectMsgBox[0]);
    pads[0].istate.padSubLayout = IO::PSL_WII_NUNCHUK;
    manager.Update();
    EXPECT_EQ(queue.queueSize, 0);
}

TEST_F(TRCPadManagerTest, NoBoxWhileAFullScreenMoviePlaysOrTheUIIsNotDrawn) {
    // Port 3 is never plugged in, so its box is due from the start. The movie and the undrawn UI
    // each hold it back alone, and the last Update shows it was only held back.
    manager.EnforcePadActivity(3);
    Graphics::RenderMovie(nullptr, "V1", 0, true, Graphics::eNotSkippable, nullptr, nullptr, 0, nullptr, nullptr);
    manager.Update();
    EXPECT_EQ(queue.queueSize, 0);
    Graphics::ClearMovieQueue();
    Graphics::SceneGraph::renderScaleformComponents = false;
    manager.Update();
    EXPECT_EQ(queue.queueSize, 0);
    Graphics::SceneGraph::renderScaleformComponents = true;
    manager.Update();
    ASSERT_EQ(queue.queueSize, 1);
    EXPECT_EQ(queue.msgBoxQueue[0], &manager.padDisconnectMsgBox[3]);
}

TEST_F(TRCPadManagerTest, ReleasingAPortTakesItsBoxesAway) {
    Plug(0, IO::PSL_NONE);
    manager.EnforcePadActivity(0);
    manager.EnforcePadActivity(1);
    manager.EnableAccessoryActivity(0, TRCPadManager::Accessory_Nunchuk);
    manager.Update();
    EXPECT_TRUE(Queued(&manager.nunchukDisconnectMsgBox[0]));
    EXPECT_TRUE(Queued(&manager.padDisconnectMsgBox[1]));
    // The box must leave the queue at once, without another Update. The port's bit in padEnabled
    // goes too, but its accessory setting stays.
    manager.DisablePadActivity(0);
    EXPECT_FALSE(Queued(&manager.nunchukDisconnectMsgBox[0]));
    EXPECT_EQ(manager.padEnabled, 1 << 1);
    EXPECT_EQ(manager.accessoryEnabled[0], 1);
    manager.DisableAllPadActivity();
    EXPECT_EQ(queue.queueSize, 0);
    EXPECT_EQ(manager.padTrcEnforced, 0);
    // Port numbers outside 0 to 3 must be ignored, since they have no box and no bit in the mask.
    manager.EnforcePadActivity(4);
    manager.EnforcePadActivity(-1);
    EXPECT_EQ(manager.padTrcEnforced, 0);
}

TEST_F(TRCPadManagerTest, TextKeysHashByteByByte) {
    EXPECT_EQ(TRC::StringKeyHash(""), 0u);
    // The hash starts at 0 and multiplies by 131 before adding each byte: 97 * 131 + 98 = 12805.
    // Longer keys wrap around at 32 bits.
    EXPECT_EQ(TRC::StringKeyHash("ab"), 97u * 131u + 98u);
    uint32_t h = 0;
    // The cast keeps bytes above 0x7F from being added as negative numbers.
    for (const char* p = "UI_TXT_RECONNECT_CONTROLLER_3"; *p; ++p) h = h * 131u + static_cast<unsigned char>(*p);
    EXPECT_EQ(TRC::StringKeyHash("UI_TXT_RECONNECT_CONTROLLER_3"), h);
}

} // namespace
