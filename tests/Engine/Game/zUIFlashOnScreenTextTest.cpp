// The on-screen text and the hint box: the queue of 16 messages, display times, the default text,
// high-priority messages, and the hint box's single show and hide calls.
#include "Engine/Game/zUIFlashOnScreenText.h"

#include "Engine/Game/zScaleform.h"
#include "Engine/Game/zUIHintBox.h"
#include "Engine/Schema/OnScreenText.h"
#include "Engine/Schema/PlayerEventParams.h"
#include "tests/Source/Engine/Scaleform/ScriptMovieFixture.h"

#include "Source/Engine/Memory/GlobalHeap.h"

#include <cstring>
#include <string>
#include <vector>

namespace zOnScreenTextTest {

/// One queued call: its function and its string argument ("" without one).
struct Call {
    std::string function;
    std::string text;
    bool operator==(const Call& o) const { return function == o.function && text == o.text; }
};

// Lets a failed comparison print the calls as function and text.
std::ostream& operator<<(std::ostream& out, const Call& c) { return out << c.function << " '" << c.text << "'"; }

class OnScreenTextTest : public PlayingViewsTest {
protected:
    void SetUp() override {
        PlayingViewsTest::SetUp();
        record.base.id = 0x239;
        // The movie is initialised before its view is added. The text and the hint box then share
        // it, so the calls of both end up in the one queue that Calls() reads.
        zScaleform_Init(&movie, nullptr);
        view = AddView(movie);
        text.Init(&record, "default");
        text.textBoxPlayer = &movie;
        hint.Init(&hintRecord, "hint");
        hint.hintBoxPlayer = &movie;
    }
    void TearDown() override {
        while (movie.playRefCount > 0) movie.Stop();
        if (strings) Memory::FreeGlobalHeap(strings, Memory::GlobalHeapMain);
        PlayingViewsTest::TearDown();
    }
    /// A copy of the text in the console's memory, where event records point.
    const char* InMemory(const char* t) {
        // One block is allocated at the first text and lives until TearDown, so the copies stay
        // valid for the whole test.
        if (!strings) strings = static_cast<char*>(Memory::AllocGlobalHeap(kStringBytes, Memory::GlobalHeapMain, eMemMgrTag_EntityMisc, false));
        const size_t length = std::strlen(t) + 1;
        // Copies are packed end to end with their closing zero: "m1" takes 3 bytes and the next
        // text starts at offset 3. A text that doesn't fit gives null.
        if (!strings || used + length > kStringBytes) return nullptr;
        char* copy = strings + used;
        std::memcpy(copy, t, length);
        used += length;
        return copy;
    }
    std::vector<Call> Calls() {
        std::vector<Call> calls;
        // Continues where the last call stopped, so each expectation lists just the calls queued
        // since the one before.
        for (; seen < QueueSize(view); ++seen) {
            Scaleform::SFEventNode* node = Queued(view, seen);
            calls.push_back({node->str, node->numArgs ? node->arg[0].GetString() : ""});
        }
        return calls;
    }
    void On(const char* message, float seconds, bool high = false) {
        Zozu::EventActionTextboxOn p{};
        // With a null message the text is left unset, which is how the missing text case is made.
        if (message) p.Text.Set(InMemory(message));
        p.DisplayTime = seconds;
        p.HighPriority = high ? 1 : 0;
        text.doHandleEvent(nullptr, kEventTextboxOn, &p);
    }

    Zozu::zUIFlashOnScreenTextAsset record{};
    Zozu::zUIHintBoxAsset hintRecord{};
    zScaleform movie;
    zUIFlashOnScreenText text;
    zUIHintBox hint;
    Scaleform::ViewNode* view = nullptr;
    int seen = 0;
    static constexpr size_t kStringBytes = 512;
    char* strings = nullptr;
    size_t used = 0;
};

TEST_F(OnScreenTextTest, SeventeenMessagesBeforeTheFirstUpdateKeepTheLastSixteenOldestFirst) {
    static const char* const kTexts[] = {"m1", "m2", "m3", "m4", "m5", "m6", "m7", "m8", "m9", "m10", "m11", "m12", "m13", "m14", "m15", "m16", "m17"};
    for (const char* t : kTexts) On(t, 1.0f);
    ASSERT_EQ(text.queue.size, 16);
    // The queue is a ring, so positions wrap at 16. With m1 dropped for m17 the oldest is m2, and
    // entry k is message k + 1 of the table: k 0 gives m2, k 15 gives m17.
    for (int k = 0; k < 16; ++k) EXPECT_STREQ(text.queue.data[(text.queue.first + k) % 16].text, kTexts[k + 1]) << k;
    // A single update shows one message, the oldest, and leaves the others waiting.
    text.Update(0.0f);
    EXPECT_EQ(Calls(), (std::vector<Call>{{"_root.ShowMessageBox", "m2"}}));
}

TEST_F(OnScreenTextTest, AMessageOfTwoAndAHalfSecondsHidesWhenTheSumReachesIt) {
    On("timed", 2.5f);
    // The update of 0 seconds shows the message without using up any of its time. After it 1 + 1 =
    // 2 is short of 2.5, and the last 0.5 reaches it exactly, which is enough to hide.
    text.Update(0.0f);
    text.Update(1.0f);
    text.Update(1.0f);
    EXPECT_EQ(Calls(), (std::vector<Call>{{"_root.ShowMessageBox", "timed"}}));
    text.Update(0.5f);
    EXPECT_EQ(Calls(), (std::vector<Call>{{"_root.HideMessageBox", ""}}));
    EXPECT_FALSE(text.boxVisible);
}

TEST_F(OnScreenTextTest, AMessageWithoutTimeStaysUntilTextboxOff) {
    On("held", 0.0f);
    text.Update(0.0f);
    text.Update(100.0f);
    EXPECT_TRUE(text.boxVisible);
    // The hide call is expected without another update, so the event itself sends it.
    text.doHandleEvent(nullptr, kEventTextboxOff, nullptr);
    EXPECT_EQ(Calls(), (std::vector<Call>{{"_root.ShowMessageBox", "held"}, {"_root.HideMessageBox", ""}}));
}

TEST_F(OnScreenTextTest, EmptyAndMissingTextsShowTheDefault) {
    // Both kinds of empty text still count as messages: the second waits its turn and comes up
    // once the first is hidden.
    On("", 0.0f);
    On(nullptr, 0.0f);
    text.Update(0.0f);
    text.doHandleEvent(nullptr, kEventTextboxOff, nullptr);
    text.Update(0.0f);
    EXPECT_EQ(Calls(), (std::vector<Call>{{"_root.ShowMessageBox", "default"}, {"_root.HideMessageBox", ""}, {"_root.ShowMessageBox", "default"}}));
}

// With no box up the event must not queue a hide call, and the next update has nothing to show.
TEST_F(OnScreenTextTest, TextboxOffWithNothingUpChangesNothing) {
    text.doHandleEvent(nullptr, kEventTextboxOff, nullptr);
    text.Update(0.0f);
    EXPECT_TRUE(Calls().empty());
}

TEST_F(OnScreenTextTest, AMessageWaitsInTheQueueWhileTheBoxIsUp) {
    On("first", 0.0f);
    text.Update(0.0f);
    On("second", 0.0f);
    text.Update(0.0f);
    // The one entry left is "second"; a message without a time gives up the box only to an event.
    EXPECT_EQ(text.queue.size, 1);
    EXPECT_EQ(Calls(), (std::vector<Call>{{"_root.ShowMessageBox", "first"}}));
}

TEST_F(OnScreenTextTest, AHighPriorityMessageEmptiesTheQueueAndHidesTheOneUp) {
    On("first", 0.0f);
    text.Update(0.0f);
    On("queued", 0.0f);
    On("urgent", 3.0f, true);
    // Checked before any update: the event itself throws out "queued" and leaves "urgent" as the
    // only entry.
    EXPECT_EQ(text.queue.size, 1);
    text.Update(0.0f);
    EXPECT_EQ(Calls(), (std::vector<Call>{{"_root.ShowMessageBox", "first"}, {"_root.HideMessageBox", ""}, {"_root.ShowMessageBox", "urgent"}}));
}

TEST_F(OnScreenTextTest, HintBoxShowsOnceForTwoTextboxOnAndHidesOnlyWhatItShowed) {
    // The first off comes before anything was shown and must send nothing. The hint box has no
    // update step here: each call comes straight from its event.
    zUIHintBox_StaticHandleEvent(nullptr, &hint, kEventTextboxOff, nullptr);
    zUIHintBox_StaticHandleEvent(nullptr, &hint, kEventTextboxOn, nullptr);
    zUIHintBox_StaticHandleEvent(nullptr, &hint, kEventTextboxOn, nullptr);
    zUIHintBox_StaticHandleEvent(nullptr, &hint, kEventTextboxOff, nullptr);
    EXPECT_EQ(Calls(), (std::vector<Call>{{"_root.ShowTipBox", "hint"}, {"_root.HideTipBox", ""}}));
}

} // namespace zOnScreenTextTest
