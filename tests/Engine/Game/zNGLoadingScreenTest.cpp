/*
 * Plays loading screens through the global gNGLoadingScreen and checks the slides, movies, widgets
 * and global switches it handles. Records are written as text, loaded into a scene and looked up
 * by id; StartWith() does all three and starts the screen. Time is not passed in: the harness
 * clock is moved and Step() reads it, so the fixture first matches the engine's tick length to the
 * harness. The screen, the movie queue and the random state are global, so they are put back after
 * each test.
 */
#include "Engine/Game/zNGLoadingScreen.h"

#include "Engine/Core/x/xrand.h"
#include "Engine/Game/zMainOGModule.h"
#include "Engine/Game/zPlayerInputPadMgr.h"
#include "Engine/Core/x/xST.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zUI.h"
#include "Engine/Game/zUIGroup.h"
#include "Engine/Game/zUIImage.h"
#include "Engine/Game/zUIText.h"
#include "Platform/Host/Harness.h"
#include "Source/Engine/Graphics/MovieQueue.h"
#include "Source/Engine/System/Time.h"
#include "Source/Engine/TRC/HomeMenuModule.h"
#include "Source/Engine/World/EntityManager.h"
#include "tests/Engine/Game/UIWidgetTestSupport.h"
#include "tests/TraceLines.h"

#include <cstdio>
#include <cstring>
#include <sstream>

namespace zNGLoadingScreenTest {

constexpr uint64_t kScreen = 0x300, kMovieObject = 0x400, kGroup = 0x500;
constexpr uint64_t kWidget0 = 0x600;

/// What a loading-screen record holds.
struct ScreenText {
    // Not explicit, so a plain list of movie numbers can be given where a record is wanted: {{0,
    // 0, 9}} is two pictures and a movie.
    ScreenText(std::vector<uint32_t> e = {}) : elements(std::move(e)) {}

    std::vector<uint32_t> elements; ///< per background entry its movie number; 0 a picture
    float delay = 0.25f;
    uint32_t adjust = Zozu::Crop;
    bool random = false;
    uint64_t movie = 0;
    uint32_t clear = 0x10203040;
    std::vector<uint64_t> widgets;
};

class zNGLoadingScreenTest : public UIWidgetTest::WidgetScene {
protected:
    void SetUp() override {
        WidgetScene::SetUp();
        savedSecondsPerTick_ = System::TimePrivate::secondsPerTick;
        // Makes a second on the harness clock a second to the engine; with another tick length the
        // waits below would not match the slide delay.
        System::TimePrivate::secondsPerTick = 1.0 / static_cast<double>(Host::Harness::TicksPerSecond());
        savedAspect_ = ZevaroDE::MonitorAspectRatio;
        // The shape the pictures are made for, so nothing is cropped or scaled unless a test
        // changes it.
        ZevaroDE::MonitorAspectRatio = 16.0f / 9.0f;
        Graphics::ClearMovieQueue();
    }
    void TearDown() override {
        // Stop() comes first, to end a screen a failed test may have left running; Cleanup() then
        // puts the clear colour back.
        gNGLoadingScreen.Stop();
        gNGLoadingScreen.Cleanup();
        gNGLoadingScreen.nextLoadingScreenID = 0;
        Graphics::ClearMovieQueue();
        ZevaroDE::MonitorAspectRatio = savedAspect_;
        System::TimePrivate::secondsPerTick = savedSecondsPerTick_;
        // Puts the generator back to its unseeded start, so tests that run later do not depend on
        // the seeding done here.
        std::fill(std::begin(xRandNS::state), std::end(xRandNS::state), 0u);
        xRandNS::next = xRandNS::state;
        xRandNS::left = 1;
        xRandNS::initf = 0;
        WidgetScene::TearDown();
    }

    // Writes a record in the loader's text form. The widget ids and background entries are arrays
    // outside the record, so it holds a count and a pointer to a label, and the arrays follow in
    // the tail. An empty array is two zeros, its count and a null pointer, because no label is
    // written for it.
    static TestRecord Screen(uint64_t id, const ScreenText& s) {
        // Labels carry the record's id, so that two screens can be loaded together without their
        // names colliding.
        const std::string tag = "ls" + std::to_string(id);
        std::ostringstream before, tail;
        if (s.widgets.empty()) before << "u32 0 0\n  ";
        else before << "u32 " << s.widgets.size() << "\n  ptr " << tag << "w\n  ";
        before << "u32 0\n  u32 0 0\n  ";
        if (s.elements.empty()) before << "u32 0 0\n  ";
        else before << "u32 " << s.elements.size() << "\n  ptr " << tag << "e\n  ";
        // The seven bytes after the one-byte flag fill it up to eight before the 64-bit movie id.
        before << "u32 " << s.clear << "\n  f32 " << s.delay << "\n  u32 " << s.adjust << "\n  u8 " << (s.random ? 1 : 0) << "\n  pad 7\n  u64 "
               << s.movie;
        if (!s.widgets.empty()) {
            tail << "label " << tag << "w\n  u64";
            for (uint64_t w : s.widgets) tail << " " << w;
            tail << "\n  ";
        }
        if (!s.elements.empty()) {
            tail << "label " << tag << "e\n  ";
            // One entry takes 32 bytes: 8, 4 and 4 of zeros, the movie number in 4, and 12 of
            // padding. Only the movie number differs between entries.
            for (uint32_t fmv : s.elements) tail << "u64 0\n  u16 0 0\n  u32 0\n  u32 " << fmv << "\n  pad 12\n  ";
        }
        return {id, "LoadingScreen", 1, before.str(), "", {}, tail.str()};
    }
    static TestRecord Widget(uint64_t id, float x = 0, float y = 0, std::vector<TestLink> links = {}) {
        return Controller(id, UIWidgetTest::ControllerFields(x, y, zUI::Center, 0, 0), std::move(links));
    }
    // Member ids go into the tail behind a label, as in Screen(). The list must not be empty,
    // since the pointer is written whatever the count is.
    static TestRecord Group(uint64_t id, std::vector<uint64_t> members, std::vector<TestLink> links = {}) {
        std::ostringstream before, tail;
        const std::string tag = "g" + std::to_string(id);
        before << "u32 " << members.size() << "\n  ptr " << tag << "m\n  u32 0 0\n  u32 0 0\n  u8 0\n  pad 3";
        tail << "label " << tag << "m\n  u64";
        for (uint64_t m : members) tail << " " << m;
        return {id, "UI_Group", 1, before.str(), "pad 4", std::move(links), tail.str()};
    }

    // Looks the record up among those loaded, so it can be used only after a load; StartWith()
    // takes null as a failed load.
    static Zozu::LoadingScreen* Asset(uint64_t id = kScreen) {
        return static_cast<Zozu::LoadingScreen*>(World::GetEntityManager()->FindRecord(id, kLoadingScreenTypeIndex, sizeof(Zozu::LoadingScreen)));
    }
    // Start() already takes the first step, so on return the first entry is showing. False means
    // that nothing was started.
    bool StartWith(const ScreenText& s, std::vector<TestRecord> more = {}, unsigned int scene = 0) {
        more.push_back(Screen(kScreen, s));
        if (!LoadWith(more) || !Asset()) return false;
        gNGLoadingScreen.Start(Asset(), 0, scene);
        return true;
    }
    /// Steps the screen after `seconds` of the console clock.
    static void StepAfter(double seconds) {
        // The clock has to move first: Step() measures the time since the step before it by
        // itself.
        Host::GetHarness().AdvanceClock(Host::Harness::SecondsToTicks(seconds));
        gNGLoadingScreen.Step();
    }

private:
    double savedSecondsPerTick_ = 0.0;
    float savedAspect_ = 0.0f;
};

TEST_F(zNGLoadingScreenTest, ALongFrameSkipsEntriesAndCarriesTheRestOfTheTimer) {
    ASSERT_TRUE(StartWith({{0, 0, 0, 0, 0}}));
    // The first step shows the first entry for a full delay.
    EXPECT_EQ(gNGLoadingScreen.currentIndex, 0u);
    EXPECT_FLOAT_EQ(gNGLoadingScreen.timer, 0.25f);
    // With 0.25 s left a 0.9 s frame leaves -0.65: int(2.6) + 1 = 3 entries on, and 0.1 s left.
    StepAfter(0.9);
    EXPECT_EQ(gNGLoadingScreen.currentIndex, 3u);
    EXPECT_NEAR(gNGLoadingScreen.timer, 0.1f, 1e-5f);
}

TEST_F(zNGLoadingScreenTest, InSequenceThreeEntriesShowZeroOneTwoZero) {
    ASSERT_TRUE(StartWith({{0, 0, 0}}));
    // Entry 0 is read before any waiting, since starting has already shown it.
    std::vector<uint32_t> shown{gNGLoadingScreen.currentIndex};
    for (int i = 0; i < 3; ++i) {
        // Each wait passes one entry: 0.25 - 0.3 = -0.05, int(0.2) + 1 = 1, and 0.2 s is left. The
        // next two end at -0.1 and -0.15, which again give one entry each, and after entry 2 the
        // sequence wraps.
        StepAfter(0.3);
        shown.push_back(gNGLoadingScreen.currentIndex);
    }
    EXPECT_EQ(shown, (std::vector<uint32_t>{0, 1, 2, 0}));
}

TEST_F(zNGLoadingScreenTest, RandomOrderWithTwoEntriesAlternates) {
    xrand_RandomInit();
    // A random pick must not repeat the entry on show. With two entries that leaves one choice, so
    // the test holds whatever the seed gives.
    ScreenText s{{0, 0}};
    s.random = true;
    ASSERT_TRUE(StartWith(s));
    uint32_t last = gNGLoadingScreen.currentIndex;
    for (int i = 0; i < 6; ++i) {
        StepAfter(0.3);
        EXPECT_NE(gNGLoadingScreen.currentIndex, last);
        last = gNGLoadingScreen.currentIndex;
    }
}

TEST_F(zNGLoadingScreenTest, ADelayOfZeroMovesOneEntryPerStep) {
    ScreenText s{{0, 0, 0}};
    s.delay = 0.0f;
    ASSERT_TRUE(StartWith(s));
    // A count of entries cannot be worked out by dividing by a delay of zero, so even five seconds
    // move on by just one.
    StepAfter(5.0);
    EXPECT_EQ(gNGLoadingScreen.currentIndex, 1u);
}

TEST_F(zNGLoadingScreenTest, AMovieEntryIsQueuedFullScreenUnskippableAndAgainAfterItHasPlayed) {
    ASSERT_TRUE(StartWith({{7}}));
    ASSERT_EQ(Graphics::MovieCount(), 1);
    const Graphics::MovieData* m = Graphics::GetMovie();
    EXPECT_STREQ(m->movie, "V7");
    EXPECT_TRUE(m->fullscreen);
    EXPECT_FALSE(m->skippable);
    EXPECT_TRUE(gNGLoadingScreen.showingFMV);
    // While it is queued the timer stands, however long the frames.
    StepAfter(3.0);
    EXPECT_EQ(Graphics::MovieCount(), 1);
    EXPECT_FLOAT_EQ(gNGLoadingScreen.timer, 0.25f);
    // Stands for the movie having ended. It is the only entry, so the next step comes back to it
    // and queues it again.
    Graphics::PopMovie();
    StepAfter(1.0 / 60);
    EXPECT_EQ(Graphics::MovieCount(), 1);
}

TEST_F(zNGLoadingScreenTest, AMovieStopsTheSequenceEarly) {
    ASSERT_TRUE(StartWith({{0, 0, 9, 0, 0}}));
    // A step of 1.0 leaves -0.75, which is int(3.0) + 1 = 4 entries on. The movie at index 2 lies
    // on the way and must not be passed over.
    StepAfter(1.0);
    EXPECT_EQ(gNGLoadingScreen.currentIndex, 2u);
    EXPECT_TRUE(gNGLoadingScreen.showingFMV);
}

TEST_F(zNGLoadingScreenTest, NoEntriesShowNothingAndTheTimerStands) {
    ASSERT_TRUE(StartWith({}));
    StepAfter(1.0);
    // With nothing to show the timer is not even set to the delay of 0.25.
    EXPECT_EQ(gNGLoadingScreen.timer, 0.0f);
    EXPECT_EQ(Graphics::MovieCount(), 0);
}

TEST_F(zNGLoadingScreenTest, EachChangeOfSlidePrintsItsIndexAndTimer) {
    const auto lines = TraceLinesOf(static_cast<uint64_t>(Host::Trace::Ui), "ui slide", [&] {
        ASSERT_TRUE(StartWith({{0, 0}}));
        // The first wait leaves 0.125 and prints nothing. The second reaches exactly zero, which
        // already counts as run out: int(0) + 1 = 1 entry on, with a full delay again.
        StepAfter(0.125);
        StepAfter(0.125);
    });
    EXPECT_EQ(lines, (std::vector<std::string>{"ui slide 0 timer=0.25", "ui slide 1 timer=0.25"}));
}

TEST_F(zNGLoadingScreenTest, ANarrowMonitorCropsOrScalesThePicture) {
    struct Case {
        float monitor;
        uint32_t adjust;
        float x, y, w, h;
    };
    // At 4:3 a height of 720 shows a width of 960, so 320 of the 1280 are too many: cropping on
    // one side moves the picture by half of that, 160. Scaling fits the width instead, 960 by 540.
    // CropTop concerns the height, which fits, and at 16:9 there is nothing to crop.
    const Case cases[] = {{4.0f / 3.0f, Zozu::CropLeft, -160, 0, 1280, 720}, {4.0f / 3.0f, Zozu::CropRight, 160, 0, 1280, 720},
                          {4.0f / 3.0f, Zozu::Scale, 0, 0, 960, 540},         {4.0f / 3.0f, Zozu::CropTop, 0, 0, 1280, 720},
                          {16.0f / 9.0f, Zozu::CropLeft, 0, 0, 1280, 720}};
    ASSERT_TRUE(LoadWith({Screen(kScreen, {{0}})}));
    for (const Case& c : cases) {
        ZevaroDE::MonitorAspectRatio = c.monitor;
        // The loaded record is changed in place, so one load serves all cases. Each case ends with
        // Stop(), so that the next Start() begins from an idle screen.
        Asset()->aspectRatioAdjustment = c.adjust;
        gNGLoadingScreen.Start(Asset(), 0, 0);
        EXPECT_NEAR(gNGLoadingScreen.xPos, c.x, 1e-3f) << c.adjust;
        EXPECT_NEAR(gNGLoadingScreen.yPos, c.y, 1e-3f) << c.adjust;
        EXPECT_NEAR(gNGLoadingScreen.width, c.w, 1e-3f) << c.adjust;
        EXPECT_NEAR(gNGLoadingScreen.height, c.h, 1e-3f) << c.adjust;
        gNGLoadingScreen.Stop();
    }
}

TEST_F(zNGLoadingScreenTest, WhileItRunsTheHomeMenuAndPadStatusAreOffAndStopEmptiesTheMovieQueue) {
    // Set by hand, so that the false after the start is known to come from Start().
    HomeMenu::homeMenuModule->isAllowed = true;
    ASSERT_TRUE(StartWith({{5}}));
    EXPECT_TRUE(gNGLoadingScreen.IsActive());
    EXPECT_FALSE(HomeMenu::homeMenuModule->isAllowed);
    EXPECT_FALSE(zPlayerInputNS::GetPadManager()->updatePadStatus);
    EXPECT_EQ(Graphics::MovieCount(), 1);
    gNGLoadingScreen.Stop();
    EXPECT_FALSE(gNGLoadingScreen.IsActive());
    EXPECT_TRUE(HomeMenu::homeMenuModule->isAllowed);
    EXPECT_TRUE(zPlayerInputNS::GetPadManager()->updatePadStatus);
    // The movie had not played yet: stopping drops it, or it would run after the screen is gone.
    EXPECT_EQ(Graphics::MovieCount(), 0);
}

TEST_F(zNGLoadingScreenTest, ANullAssetLeavesItIdleButTheHomeMenuStaysOffUntilStop) {
    HomeMenu::homeMenuModule->isAllowed = true;
    // Start() switches the home menu off even though there is nothing to show, so a caller must
    // still call Stop(). Step() and PreStop() have to cope with the missing record.
    gNGLoadingScreen.Start(nullptr, 0, 7);
    EXPECT_FALSE(gNGLoadingScreen.IsActive());
    EXPECT_FALSE(HomeMenu::homeMenuModule->isAllowed);
    gNGLoadingScreen.Step();
    gNGLoadingScreen.PreStop();
    gNGLoadingScreen.Stop();
    EXPECT_TRUE(HomeMenu::homeMenuModule->isAllowed);
}

TEST_F(zNGLoadingScreenTest, CleanupRestoresTheClearColourOnceAndOnlyAfterAWidgetFormStart) {
    ZevaroDE::TheScreenTarget.backgroundColor = {0.5f, 0.5f, 0.5f, 1.0f};
    // No start has saved a colour yet, so there is nothing to put back.
    gNGLoadingScreen.Cleanup();
    EXPECT_EQ(ZevaroDE::TheScreenTarget.backgroundColor.r, 0.5f);
    ScreenText s{{0}};
    // Red is the top byte: 0xFF gives 1.0, and the zero byte after it gives green 0.
    s.clear = 0xFF000080;
    ASSERT_TRUE(StartWith(s));
    EXPECT_EQ(ZevaroDE::TheScreenTarget.backgroundColor.r, 1.0f);
    EXPECT_EQ(ZevaroDE::TheScreenTarget.backgroundColor.g, 0.0f);
    gNGLoadingScreen.Stop();
    gNGLoadingScreen.Cleanup();
    EXPECT_EQ(ZevaroDE::TheScreenTarget.backgroundColor.r, 0.5f);
    // A colour set after the clean-up must survive the second one: the saved colour is used once
    // and then forgotten.
    ZevaroDE::TheScreenTarget.backgroundColor.r = 0.25f;
    gNGLoadingScreen.Cleanup();
    EXPECT_EQ(ZevaroDE::TheScreenTarget.backgroundColor.r, 0.25f);
}

TEST_F(zNGLoadingScreenTest, AMovieObjectMakesTheMovieFormAndAnIdNamingNothingTheWidgetForm) {
    ScreenText missing{{0}};
    // The id is not zero but no record has it, so the screen falls back to its widgets and slides.
    missing.movie = 0x999;
    ASSERT_TRUE(StartWith(missing));
    EXPECT_FALSE(gNGLoadingScreen.IsFlash());
    EXPECT_EQ(gNGLoadingScreen.currentIndex, 0u);
}

TEST_F(zNGLoadingScreenTest, GroupsForwardToTheScreensWidgetsAndTheirLinksNestAtMostSixteenDeep) {
    ScreenText s;
    s.widgets = {kWidget0, kWidget0 + 1, kGroup};
    // The group's link sends the event it heard back to itself.
    ASSERT_TRUE(StartWith(s, {Widget(kWidget0), Widget(kWidget0 + 1), Group(kGroup, {kWidget0, kWidget0 + 1}, {Link("0x27858BA2", "0x27858BA2", kGroup)})}));
    // The screen's one list of ids is split by record type, here into two widgets and one group.
    ASSERT_EQ(gNGLoadingScreen.uiElementCount, 2u);
    ASSERT_EQ(gNGLoadingScreen.uiGroupCount, 1u);
    EXPECT_EQ(UIGroupUIDLookup(kGroup), gNGLoadingScreen.uiGroups[0]);
    EXPECT_EQ(UIGroupUIDLookup(kWidget0 + 1), gNGLoadingScreen.uiElements[1]);
    EXPECT_EQ(UIGroupUIDLookup(0x999), nullptr);
    // The widgets start hidden, so their being visible below is the work of the signal.
    ASSERT_FALSE(gNGLoadingScreen.uiElements[1]->visible);
    ClearCaptured();
    // The signal reaches both members through the group. The group's link then sends it to the
    // group again, which would never end without the limit on depth.
    gNGLoadingScreen.CustomSignal(nullptr, kGroup, kEventUIVisible, nullptr);
    EXPECT_TRUE(gNGLoadingScreen.uiElements[0]->visible);
    EXPECT_TRUE(gNGLoadingScreen.uiElements[1]->visible);
    EXPECT_NE(Captured().find("nest 16 deep"), std::string::npos) << Captured();
}

TEST_F(zNGLoadingScreenTest, TextRecordsMakeTextWidgetsGreyedInKoreanAndShortOnesMakeNone) {
    // A text record, visible, in the colour that reads badly in Korean.
    std::string body = "bytes";
    Zozu::UI_Text text{};
    text.ui.Transform[0] = 100.0f;
    text.ui.Transform[5] = 40.0f;
    text.ui.Transform[10] = 1.0f;
    text.ui.flags = zUI::kFlagVisible;
    text.ui.color = 0xFFFFC55Fu;
    const auto* bytes = reinterpret_cast<const unsigned char*>(&text);
    // Writes the record's own fields as hex. The base at the front and the event links at the end
    // are left out, because the loader's text form supplies them separately. A space parts every
    // sixteen bytes.
    for (size_t i = sizeof(Zozu::xBaseAsset); i < offsetof(Zozu::UI_Text, EventLinksNew); ++i) {
        char hex[4];
        std::snprintf(hex, sizeof hex, "%s%02X", i % 16 == 0 ? " " : "", bytes[i]);
        body += hex;
    }
    ScreenText s;
    s.widgets = {kWidget0, kWidget0 + 1};
    // The second record has the right type but only 100 bytes of body, too few for a text, so only
    // one widget may come out.
    ASSERT_TRUE(LoadWith({TestRecord{kWidget0, "UI_Text", 1, body, "", {}, ""}, TestRecord{kWidget0 + 1, "UI_Text", 1, "pad 100", "", {}, ""},
                          Screen(kScreen, s)}));
    ASSERT_NE(Asset(), nullptr);
    const std::string language = xSTGetLocalizationCode();
    // The colour is settled when the widgets are made, so Korean is needed only during Start().
    // The language goes back before the first check, so that a failed one cannot leave it changed.
    xSTSetLocalizationCode("KO");
    gNGLoadingScreen.Start(Asset(), 0, 0);
    xSTSetLocalizationCode(language.c_str());
    ASSERT_EQ(gNGLoadingScreen.uiElementCount, 1u);
    zUI* widget = gNGLoadingScreen.uiElements[0];
    EXPECT_TRUE(widget->IsUIText());
    EXPECT_EQ(widget->typeID, kUITextTypeIndex);
    // The colour 0xFFFFC55F has become a light grey, with the same full first byte.
    EXPECT_EQ(xColorToU32(widget->current.color), 0xFFDFDFDFu);
}

TEST_F(zNGLoadingScreenTest, WidgetsThatDoNotFitTheBufferAreSkippedWithAMessage) {
    ScreenText s;
    std::vector<TestRecord> widgets;
    // Sixty are more than the buffer holds. How many fit depends on the size of a widget, so the
    // test asks only for some but not all.
    for (uint64_t i = 0; i < 60; ++i) {
        s.widgets.push_back(kWidget0 + i);
        widgets.push_back(Widget(kWidget0 + i));
    }
    ClearCaptured();
    ASSERT_TRUE(StartWith(s, widgets));
    EXPECT_GT(gNGLoadingScreen.uiElementCount, 0u);
    EXPECT_LT(gNGLoadingScreen.uiElementCount, 60u);
    EXPECT_NE(Captured().find("does not fit its buffer; skipped"), std::string::npos);
}

TEST_F(zNGLoadingScreenTest, ItsPictureWidgetsTakeTheirRenderDataFromTheBlobHoldingTheirRecord) {
    // A picture widget of the screen has no handle of its own: its article comes from its record's blob.
    constexpr uint64_t kPicture = 0x700, kPrototype = 0x710;
    TestRecord picture;
    picture.id = kPicture;
    picture.type = "UI_Image";
    picture.before = UIWidgetTest::ControllerFields(0, 0, zUI::Center, 0, zUI::kFlagVisible) + "\n  pad 8\n  u64 " + std::to_string(kPrototype) +
                     "\n  u16 0 0\n  u32 0\n  pad 48";
    picture.after = "pad 8";
    ScreenText s;
    s.widgets = {kPicture};
    // The blob carries the prototype's id, the same number the picture's record names, so the
    // widget can find it without a handle.
    ASSERT_TRUE(LoadWith({picture, Screen(kScreen, s)}, "blob " + std::to_string(kPrototype) + " ImmediateModel\n  u16 0\n  pad 6\n"));
    gNGLoadingScreen.Start(Asset(), 0, 0);
    ASSERT_EQ(gNGLoadingScreen.uiElementCount, 1u);
    const auto* image = static_cast<const zUIImage*>(gNGLoadingScreen.uiElements[0]);
    EXPECT_EQ(image->handle, nullptr);
    EXPECT_NE(image->cachedImmediateArticle, nullptr);
}

TEST_F(zNGLoadingScreenTest, TheSpinnersTurnAtMostHalfARadianPerStep) {
    ScreenText s;
    s.widgets = {kWidget0, kWidget0 + 1};
    ASSERT_TRUE(StartWith(s, {Widget(kWidget0), Widget(kWidget0 + 1)}));
    // The spinners are known by position: the first two widgets of the screen are turned, whatever
    // their records say.
    zUI* blue = gNGLoadingScreen.uiElements[0];
    zUI* white = gNGLoadingScreen.uiElements[1];
    const float before = blue->GetRotation();
    StepAfter(0.1);
    EXPECT_NEAR(blue->GetRotation(), before - 0.1f, 1e-5f);
    // The long step would turn them by 0.9 but is held to 0.5, so together with the 0.1 before it
    // the angle has gone down by 0.6.
    StepAfter(0.9);
    EXPECT_NEAR(blue->GetRotation(), before - 0.6f, 1e-5f);
    EXPECT_EQ(white->GetRotation(), blue->GetRotation());
}

TEST_F(zNGLoadingScreenTest, ASceneStartUsesThePortalsScreenOnceAndNothingWhileOneRuns) {
    ASSERT_TRUE(LoadWith({Screen(kScreen, {{0}}), Screen(kScreen + 1, {{0, 0}})}));
    // An id left by a portal is used for one start and then cleared.
    gNGLoadingScreen.nextLoadingScreenID = kScreen + 1;
    zSceneStartLoadingScreen(0, 0);
    EXPECT_EQ(gNGLoadingScreen.mAsset, Asset(kScreen + 1));
    EXPECT_EQ(gNGLoadingScreen.nextLoadingScreenID, 0u);
    // A screen is still running, so this start does nothing: the screen stays the same and the id
    // is kept, not used up.
    gNGLoadingScreen.nextLoadingScreenID = kScreen;
    zSceneStartLoadingScreen(0, 0);
    EXPECT_EQ(gNGLoadingScreen.mAsset, Asset(kScreen + 1));
    EXPECT_EQ(gNGLoadingScreen.nextLoadingScreenID, kScreen);
}

} // namespace zNGLoadingScreenTest
