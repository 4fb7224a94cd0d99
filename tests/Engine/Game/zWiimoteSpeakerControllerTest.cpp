// The remotes' speakers: samples queued on a channel go out 40 at a time, one 20-byte block per alarm period.
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zSoundWiimoteSpeaker.h"
#include "Engine/Game/zVyrnWiimoteSoundHelper.h"
#include "Engine/Game/zWiimoteSpeakerController.h"
#include "Platform/Console/OS/OS.h"
#include "Platform/Console/Speaker/Speaker.h"
#include "Platform/Host/Harness.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// The controller and the helper are single instances that outlive each test, so channel contents
// and the sound list are cleared on both sides of a test.
class zWiimoteSpeakerControllerTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        globals.NoSoundFX = false;
        for (int k = 0; k < 4; ++k) controller_->Stop(k);
        helper_->SoundList[eCrank] = &sound_;
        // 50 samples, big-endian: 1, 2, 3 ...
        for (int i = 0; i < 50; ++i) {
            samples_[2 * i] = 0;
            // The values end at 50, so the high byte of each 16-bit sample stays 0.
            samples_[2 * i + 1] = static_cast<uint8_t>(i + 1);
        }
        sound_.rawSoundData = samples_;
        // The size is in bytes: 100 bytes are 50 samples.
        sound_.soundSize = 100;
    }
    void TearDown() override {
        controller_->SetEnable(false);
        for (int k = 0; k < 4; ++k) controller_->Stop(k);
        // The list holds a pointer into this fixture, which would dangle once the test object is
        // gone.
        helper_->SoundList[eCrank] = nullptr;
        globals.NoSoundFX = false;
        EngineTest::TearDown();
    }
    // Runs the alarms of the next `periods` speaker periods.
    static void RunPeriods(int periods) {
        for (int i = 0; i < periods; ++i) {
            // The clock moves one period at a time with the alarms fired after each step, so every
            // period gets its own run instead of one late run after a long jump.
            Host::GetHarness().AdvanceClock(OSNanosecondsToTicks(zWiimoteSpeakerController::kPeriodNanoseconds));
            OSFireDueAlarms();
        }
    }
    static std::vector<const SpeakerBlock*> Blocks() {
        std::vector<const SpeakerBlock*> blocks;
        for (int32_t i = 0; i < SpeakerTestBlockCount(); ++i) blocks.push_back(SpeakerTestBlock(i));
        return blocks;
    }

    zWiimoteSpeakerController* controller_ = zWiimoteSpeakerController::GetInstance();
    zVyrnWiimoteSoundHelper* helper_ = zVyrnWiimoteSoundHelper::GetInstance();
    zSoundWiimoteSpeaker sound_;
    // The extra byte gives the odd-sized test a valid 101st byte.
    uint8_t samples_[101] = {};
};

TEST_F(zWiimoteSpeakerControllerTest, AHundredByteSoundGoesOutAsTwoBlocksOnePeriodApart) {
    controller_->SetEnable(true);
    ASSERT_EQ(SpeakerTestState(2), WPAD_SPEAKER_PLAY);
    // With this trace on, each block sent prints its channel and its number of samples, which the
    // captured output is compared with.
    Host::GetHarness().SetTraces(static_cast<uint32_t>(Host::Trace::Speaker));
    testing::internal::CaptureStdout();
    helper_->Play(eCrank, 2);
    OSFireDueAlarms(); // the alarm's first run is now
    // Two blocks empty the channel, so the remaining periods also show that an idle channel sends
    // nothing.
    RunPeriods(4);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "speaker 2 block 40\nspeaker 2 block 10\n");
    const std::vector<const SpeakerBlock*> blocks = Blocks();
    ASSERT_EQ(blocks.size(), 2u);
    // 40 samples every 6666667 ns come to 6000 samples a second.
    EXPECT_EQ(blocks[1]->time - blocks[0]->time, OSNanosecondsToTicks(6666667));
    // The second block: the last 10 samples, then 30 zeros, going on from the first block's encoder state.
    int16_t first[40], second[40] = {};
    for (int i = 0; i < 40; ++i) first[i] = static_cast<int16_t>(i + 1);
    for (int i = 0; i < 10; ++i) second[i] = static_cast<int16_t>(41 + i);
    WENCInfo info{};
    uint8_t expected[2][20];
    // The encoder leaves its state in info, so the two calls must run in this order on the same
    // object. Each packs 40 samples into 20 bytes, 4 bits a sample.
    WENCGetEncodeData(&info, 0, first, 40, expected[0]);
    WENCGetEncodeData(&info, WENC_FLAG_CONT, second, 40, expected[1]);
    EXPECT_EQ(std::memcmp(blocks[0]->data, expected[0], 20), 0);
    EXPECT_EQ(std::memcmp(blocks[1]->data, expected[1], 20), 0);
    EXPECT_EQ(controller_->Slot(2).SoundLength, 0);
}

TEST_F(zWiimoteSpeakerControllerTest, ABusyChannelAndChannelsPastThreeIgnoreRequests) {
    controller_->SetEnable(true);
    helper_->Play(eCrank, 4);
    helper_->Play(eCrank, -1);
    helper_->Play(eCrank, 2);
    zSoundWiimoteSpeaker other;
    uint8_t quiet[8] = {};
    other.rawSoundData = quiet;
    other.soundSize = 8;
    // Channel 2 still holds the crank sound, so this request is dropped. Had it replaced or
    // extended the sound, the length below would not be 100.
    controller_->Queue(2, other.rawSoundData, other.soundSize);
    EXPECT_EQ(controller_->Slot(2).SoundLength, 100);
    RunPeriods(3);
    for (const SpeakerBlock* b : Blocks()) EXPECT_EQ(b->channel, 2);
    EXPECT_EQ(Blocks().size(), 2u);
}

TEST_F(zWiimoteSpeakerControllerTest, AnOddSizedSoundDropsItsLastByte) {
    controller_->SetEnable(true);
    // 101 bytes hold 50 whole samples and half of another, so the blocks are the same 40 and 10 as
    // for 100 bytes.
    sound_.soundSize = 101;
    Host::GetHarness().SetTraces(static_cast<uint32_t>(Host::Trace::Speaker));
    testing::internal::CaptureStdout();
    helper_->Play(eCrank, 1);
    RunPeriods(3);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "speaker 1 block 40\nspeaker 1 block 10\n");
}

TEST_F(zWiimoteSpeakerControllerTest, AChannelThatCannotTakeDataKeepsItsPlace) {
    controller_->SetEnable(true);
    SpeakerTestSetBusy(3, true);
    helper_->Play(eCrank, 3);
    RunPeriods(2);
    EXPECT_EQ(Blocks().size(), 0u);
    // SoundLength is what is still to be sent. A period in which the speaker is busy takes nothing
    // from it, so the sound is delayed, not cut.
    EXPECT_EQ(controller_->Slot(3).SoundLength, 100);
    SpeakerTestSetBusy(3, false);
    RunPeriods(2);
    EXPECT_EQ(Blocks().size(), 2u);
}

TEST_F(zWiimoteSpeakerControllerTest, TheObjectsEventsPlayAndStopChannelZeroOnly) {
    controller_->SetEnable(true);
    helper_->Play(eCrank, 1);
    // The event carries no channel, and the sound lands on channel 0. Channel 1 is loaded first to
    // show that the stop event leaves it alone.
    sound_.HandleEvent(kEventWiimoteSpeakerPlay);
    EXPECT_EQ(controller_->Slot(0).SoundLength, 100);
    sound_.HandleEvent(kEventWiimoteSpeakerStop);
    EXPECT_EQ(controller_->Slot(0).SoundLength, 0);
    EXPECT_EQ(controller_->Slot(1).SoundLength, 100);
}

TEST_F(zWiimoteSpeakerControllerTest, AnUnboundSoundLeavesTheChannelIdle) {
    controller_->SetEnable(true);
    // This object gets neither data nor a size, so there is nothing to queue.
    zSoundWiimoteSpeaker unbound;
    helper_->SoundList[eCrank] = &unbound;
    helper_->Play(eCrank, 0);
    RunPeriods(2);
    EXPECT_EQ(controller_->Slot(0).SoundLength, 0);
    EXPECT_EQ(Blocks().size(), 0u);
}

TEST_F(zWiimoteSpeakerControllerTest, WithSoundEffectsOffTheAlarmNeverStartsAndRequestsAreIgnored) {
    // The flag has to be set before SetEnable, which is where the alarm would be started.
    globals.NoSoundFX = true;
    controller_->SetEnable(true);
    EXPECT_FALSE(controller_->AlarmRunning());
    helper_->Play(eCrank, 0);
    EXPECT_EQ(controller_->Slot(0).SoundLength, 0);
}

TEST_F(zWiimoteSpeakerControllerTest, TheHomeMenuStopsTheAlarmAndItsCloseRestartsIt) {
    controller_->SetEnable(true);
    ASSERT_TRUE(controller_->AlarmRunning());
    controller_->CancelAlarm();
    // With the alarm cancelled the request is still accepted and waits on its channel, so no block
    // goes out yet.
    helper_->Play(eCrank, 2);
    RunPeriods(2);
    EXPECT_EQ(Blocks().size(), 0u);
    // The controller was not disabled in between, so enabling it again must restart a cancelled
    // alarm. The waiting sound then goes out whole.
    controller_->SetEnable(true);
    RunPeriods(2);
    EXPECT_EQ(Blocks().size(), 2u);
}

} // namespace
