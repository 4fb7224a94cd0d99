/*
 * Checks the speaker's sample encoder and the rules for sending its blocks to a remote. The
 * encoder keeps its state in a WENCInfo between calls: WENC_FLAG_CONT carries on from the block
 * before, and 0 starts over. The sending test takes one channel through on, play, busy and off,
 * while Remember keeps the last result the callback was given.
 */
#include "Platform/Console/Speaker/Speaker.h"

#include "tests/PlatformTest.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <algorithm>

namespace {

class SpeakerTest : public PlatformTest {};

int32_t gLastResult = 99;
void Remember(int32_t, int32_t result) { gLastResult = result; }

TEST_F(SpeakerTest, FortySamplesPackIntoTwentyBytesThatDecodeCloseToThem) {
    int16_t block[WENC_SAMPLES_PER_BLOCK * 4];
    // At 0.3 radians a sample one wave takes about 21 samples, so the 160 samples hold between
    // seven and eight waves.
    for (int i = 0; i < WENC_SAMPLES_PER_BLOCK * 4; ++i) block[i] = int16_t(std::lround(6000 * std::sin(i * 0.3)));
    WENCInfo encoder{}, decoder{};
    int16_t decoded[WENC_SAMPLES_PER_BLOCK];
    int32_t worst = 0;
    for (int b = 0; b < 4; ++b) {
        uint8_t out[WENC_BYTES_PER_BLOCK];
        // Forty samples at four bits each make 20 bytes. Block 0 starts the state and blocks 1 to
        // 3 continue it, while the decoder follows with a state of its own.
        ASSERT_EQ(WENCGetEncodeData(&encoder, b ? WENC_FLAG_CONT : 0, block + b * 40, WENC_SAMPLES_PER_BLOCK, out), 20);
        WENCDecodeData(&decoder, out, WENC_BYTES_PER_BLOCK, decoded);
        // Block 0 is left out of the worst error because the step is still adapting. The limit of
        // 1200 is about 3.7 percent of 32768.
        for (int i = 0; i < WENC_SAMPLES_PER_BLOCK; ++i)
            if (b > 0) worst = std::max(worst, std::abs(decoded[i] - block[b * 40 + i]));
    }
    // Once the step has caught up with the wave, every sample lies within a few hundredths of full scale.
    EXPECT_LT(worst, 1200);
}

TEST_F(SpeakerTest, ABlockWithoutContinuationStartsAfresh) {
    int16_t loud[40], silence[40] = {};
    for (int16_t& s : loud) s = 20000;
    uint8_t first[20], again[20], quiet[20];
    WENCInfo info{};
    WENCGetEncodeData(&info, 0, loud, 40, first);
    // The state left by the first call must have no effect without the flag, so the same input
    // gives the same bytes.
    WENCGetEncodeData(&info, 0, loud, 40, again);
    EXPECT_EQ(std::memcmp(first, again, 20), 0);
    WENCGetEncodeData(&info, 0, silence, 40, quiet);
    for (uint8_t byte : quiet) EXPECT_EQ(byte, 0);
    WENCGetEncodeData(&info, 0, loud, 40, first);
    // The same input now meets the state the previous block left, so the bytes must differ.
    WENCGetEncodeData(&info, WENC_FLAG_CONT, loud, 40, again);
    EXPECT_NE(std::memcmp(first, again, 20), 0);
}

TEST_F(SpeakerTest, ASpeakerTakesBlocksOnlyOnceSwitchedOnAndPlaying) {
    const uint8_t data[WENC_BYTES_PER_BLOCK] = {1, 2, 3};
    EXPECT_FALSE(WPADCanSendStreamData(2));
    // Play is refused before the speaker is on, and the callback hears the same error that is
    // returned.
    EXPECT_EQ(WPADControlSpeaker(2, WPAD_SPEAKER_PLAY, Remember), WPAD_ERR_INVALID);
    EXPECT_EQ(gLastResult, WPAD_ERR_INVALID);
    EXPECT_EQ(WPADControlSpeaker(2, WPAD_SPEAKER_ON, Remember), WPAD_ERR_NONE);
    EXPECT_EQ(gLastResult, WPAD_ERR_NONE);
    EXPECT_EQ(WPADSendStreamData(2, data, 20), WPAD_ERR_INVALID);
    EXPECT_EQ(WPADControlSpeaker(2, WPAD_SPEAKER_PLAY, nullptr), WPAD_ERR_NONE);
    EXPECT_TRUE(WPADCanSendStreamData(2));
    // One byte more than a block is refused even while playing.
    EXPECT_EQ(WPADSendStreamData(2, data, 21), WPAD_ERR_INVALID);
    // Moves the clock so that a block stamped with the starting time would fail the check below.
    Host::GetHarness().AdvanceClock(1234);
    EXPECT_EQ(WPADSendStreamData(2, data, 20), WPAD_ERR_NONE);
    // A count of one also shows that the refused sends recorded nothing.
    ASSERT_EQ(SpeakerTestBlockCount(), 1);
    EXPECT_EQ(SpeakerTestBlock(0)->channel, 2);
    EXPECT_EQ(SpeakerTestBlock(0)->time, Host::GetHarness().Now());
    EXPECT_EQ(SpeakerTestBlock(0)->data[2], 3);
    SpeakerTestSetBusy(2, true);
    EXPECT_FALSE(WPADCanSendStreamData(2));
    SpeakerTestSetBusy(2, false);
    EXPECT_EQ(WPADControlSpeaker(2, WPAD_SPEAKER_OFF, nullptr), WPAD_ERR_NONE);
    EXPECT_FALSE(WPADCanSendStreamData(2));
    EXPECT_EQ(WPADControlSpeaker(4, WPAD_SPEAKER_ON, Remember), WPAD_ERR_INVALID);
    // A valid channel without a remote gives a different error from channel 4 above, which is
    // invalid.
    SpeakerTestSetConnected(1, false);
    EXPECT_EQ(WPADControlSpeaker(1, WPAD_SPEAKER_ON, Remember), WPAD_ERR_NO_CONTROLLER);
    EXPECT_EQ(gLastResult, WPAD_ERR_NO_CONTROLLER);
}

} // namespace
