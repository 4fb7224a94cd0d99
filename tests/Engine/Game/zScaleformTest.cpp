// The UI movie object: counted play and stop, its rectangle, the controllers it hands its movie, the
// pointer overlay's masks, its events, and the movie's commands and ExternalInterface calls.
#include "Engine/Game/zScaleform.h"

#include "Engine/Game/zDispatcher.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zHudVyrnStats.h"
#include "Engine/Game/zMainLanguageScreen.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zUI.h"
#include "Engine/Game/zUIMgr.h"
#include "Engine/Game/zUIMgrPointer.h"
#include "Engine/Game/zViewport.h"
#include "Engine/Core/x/xST.h"
#include "Source/Engine/IO/Pad/ConsolePadDevice.h"
#include "Source/Engine/IO/Pad/Pad.h"
#include "Source/Engine/System/Game.h"
#include "Source/Engine/TRC/MsgBoxManager.h"
#include "Source/Engine/TRC/SaveData.h"
#include "Source/Engine/World/ScaleformBlobEntity.h"
#include "tests/Engine/Game/MovieObjectSupport.h"
#include "tests/Source/Engine/Scaleform/ScriptMovieFixture.h"

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace zScaleformTest {

/// One script call queued on a view: its function and its first number (0 without one).
struct Call {
    std::string function;
    double first;
    // Comparing doubles exactly is fine here, since the numbers in these calls are small whole
    // ones such as masks.
    bool operator==(const Call& o) const { return function == o.function && first == o.first; }
};

/// The save system's slot headers, put back when it goes.
struct SavedSlots {
    // Restoring in the destructor puts the slots back even when a fatal assertion leaves the test
    // early. The copy covers exactly the three headers the array holds.
    SavedSlots() : count(TRC::g_saveData.curFileCount) { std::memcpy(headers, TRC::g_saveData.headerData, sizeof headers); }
    ~SavedSlots() {
        TRC::g_saveData.curFileCount = count;
        std::memcpy(TRC::g_saveData.headerData, headers, sizeof headers);
    }
    int count;
    TRC::SaveDataHeader headers[3];
};

// Sets up one movie object with its asset record and four controller ports. A case fills the
// record, calls Prepare, and gets a view from AddView or Play. What the movie sends its script is
// then read from the view's queue, while input arrives through the pads array. The viewports,
// pointer timers and pad table are global and are put back in TearDown.
class MovieObjectTest : public PlayingViewsTest {
protected:
    void SetUp() override {
        PlayingViewsTest::SetUp();
        record = Zozu::zScaleformAsset{};
        record.ui.base.id = 0x5CA1Eu;
        zScaleform_Init(&movie, &record);
        // A null slot is a port without a controller. All four start that way until Plug fills
        // one.
        for (int p = 0; p < 4; ++p) {
            IO::ResetNewPadInput(pads[p].istate);
            slots[p] = nullptr;
        }
        // The global pad table points into the fixture, so TearDown must reset it before the
        // fixture goes.
        g_ppAllPads = slots;
        g_NumOfDevicesAllocated = 4;
        savedFullUI = zViewportNS::ViewportFullUI.rect;
        savedViewport1 = zViewportNS::viewports[1].viewportUI.rect;
        for (float& t : UIMgr::padDisabledTimer) t = 0.0f;
        // Bits 0 to 3, so all four ports count as active in the UI.
        zUIMgrSetActivePadMask(0xF);
    }
    void TearDown() override {
        if (movie.ngScaleform) {
            // Stopping does not remove the view at once, so the stopped views are released in a
            // second step while the movie still exists. The leading colons reach the global scope
            // of the same name, which this class would otherwise hide.
            Scaleform::Coordinator::GetCoord().StopMovie(&movie);
            ::MovieObjectTest::ReleaseStoppedViews();
        }
        g_ppAllPads = nullptr;
        g_NumOfDevicesAllocated = 0;
        zViewportNS::ViewportFullUI.rect = savedFullUI;
        zViewportNS::viewports[1].viewportUI.rect = savedViewport1;
        for (float& t : UIMgr::padDisabledTimer) t = 0.0f;
        // Several cases open a scene, and a later test must not find it still current.
        globals.sceneCur = nullptr;
        PlayingViewsTest::TearDown();
    }
    /// Port p has a controller whose snapshot holds `flags` (present added).
    void Plug(int p, int flags = 0) {
        pads[p].device = &device;
        // Replaces the whole flag word, so plugging the same port again also lets go of the
        // buttons held before.
        pads[p].istate.flags = IO::kPadPresentFlag | flags;
        slots[p] = &pads[p];
    }
    /// The record's masks become the object's, as at scene set-up.
    void Prepare(unsigned int padInput, unsigned int pointerInput) {
        // The record keeps each mask in a single byte, hence the casts. DoSetup then copies them
        // to the movie's current masks.
        record.padInput = static_cast<uint8_t>(padInput);
        record.pointerInput = static_cast<uint8_t>(pointerInput);
        movie.DoSetup();
    }
    /// The script calls queued on the view since index `from`.
    static std::vector<Call> CallsFrom(Scaleform::ViewNode* view, int from) {
        // Taking the queue size before an action and passing it as the start index yields just the
        // calls that action added.
        std::vector<Call> calls;
        for (int i = from; i < QueueSize(view); ++i) {
            Scaleform::SFEventNode* node = Queued(view, i);
            // The first argument is read only when there is one; a call without arguments reports
            // 0.
            calls.push_back({node->str, node->numArgs ? node->arg[0].GetNumber() : 0.0});
        }
        return calls;
    }
    GFxValue Ask(const char* name, std::vector<GFxValue> args = {}) {
        GFxValue result;
        // An empty list is passed as a null pointer with a count of 0, so the callee must look at
        // the count before it reads an argument.
        movie.externalInterface(&result, nullptr, name, args.empty() ? nullptr : args.data(), static_cast<unsigned int>(args.size()));
        return result;
    }

    Zozu::zScaleformAsset record{};
    zScaleform movie;
    IO::ConsolePadDevice device;
    IO::Pad pads[4];
    IO::Pad* slots[4];
    Graphics::Viewport::Rect2D savedFullUI{}, savedViewport1{};
};

TEST_F(MovieObjectTest, TwoPlaysAndOneStopKeepItPlayingTheSecondStopRestoresTheRecordsMasks) {
    Prepare(0x1, 0x2);
    EXPECT_TRUE(movie.Play());
    EXPECT_TRUE(movie.Play());
    // Port 3 is bit 3, so the mask goes from 0x1 to 0x1 | 0x8 = 0x9.
    movie.sendEvent(nullptr, "CTRL_AddInput", "3");
    EXPECT_EQ(movie.curPads, 0x9u);
    // Lowers the play count from 2 to 1, so the movie stays visible and keeps the masks it changed
    // itself.
    movie.Stop();
    EXPECT_TRUE(movie.moviePlaying);
    EXPECT_TRUE(movie.visible);
    EXPECT_EQ(movie.curPads, 0x9u) << "the movie's input changes last while it plays";
    movie.Stop();
    EXPECT_FALSE(movie.moviePlaying);
    EXPECT_FALSE(movie.visible);
    // The last stop drops the port the movie had added and goes back to the record's 0x1 and 0x2.
    EXPECT_EQ(movie.curPads, 0x1u);
    EXPECT_EQ(movie.curPointers, 0x2u);
    // A stop without a play is ignored, so that the next play and stop still pair up.
    movie.Stop();
    // The count must not drop below zero. At -1, the next play would only bring it back to 0, and
    // that play's stop would no longer match it.
    EXPECT_EQ(movie.playRefCount, 0);
    movie.Play();
    EXPECT_TRUE(movie.moviePlaying);
    movie.Stop();
    EXPECT_FALSE(movie.moviePlaying);
}

TEST_F(MovieObjectTest, TheMoviePlaysInItsViewportsInterfaceRectangleAndViewnumFourIsTheFullScreen) {
    zViewportNS::ViewportFullUI.rect = {0, 0, 640, 480};
    zViewportNS::viewports[1].viewportUI.rect = {320, 0, 320, 240};
    World::ScaleformBlobEntity entity;
    movie.ngScaleform = &entity;
    struct Case {
        uint8_t viewnum;
        Graphics::Rect2D rect;
    };
    // The record's viewnum changes between the rounds, so each Play has to look the rectangle up
    // again. Number 4 takes the full interface and 1 takes the second viewport.
    for (const Case& c : {Case{4, {0, 0, 640, 480}}, Case{1, {320, 0, 320, 240}}}) {
        record.viewnum = c.viewnum;
        movie.Play();
        Scaleform::ViewNode* view = coord->GetMovieByAsset(&movie);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->viewnum, c.viewnum);
        EXPECT_EQ(view->left, c.rect.x);
        EXPECT_EQ(view->top, c.rect.y);
        EXPECT_EQ(view->width, c.rect.w);
        EXPECT_EQ(view->height, c.rect.h);
        EXPECT_FALSE(movie.IsStopped());
        // The object reports itself stopped only once its view has been released, not when Stop
        // returns.
        movie.Stop();
        EXPECT_FALSE(movie.IsStopped()) << "the view goes on the layer's next pass";
        ::MovieObjectTest::ReleaseStoppedViews();
        EXPECT_TRUE(movie.IsStopped());
    }
}

TEST_F(MovieObjectTest, TheStickCountsAsTheDPadOnlyStrictlyPastHalfWay) {
    Prepare(0x1, 0);
    Scaleform::ViewNode* view = AddView(movie, false);
    struct Case {
        float x, y;
        int bits;
    };
    // Exactly 0.5 or -0.5 gives nothing, while 0.51 counts. Along x the bits are 0x8 for positive
    // and 0x4 for negative; along y they are 0x10 and 0x20.
    for (const Case& c : {Case{0.5f, 0.0f, 0}, Case{0.51f, 0.0f, 0x8}, Case{-0.5f, 0.0f, 0}, Case{-0.51f, 0.0f, 0x4}, Case{0.0f, 0.51f, 0x10},
                          Case{0.0f, -0.51f, 0x20}}) {
        // Plugging again clears the flags, so the bits read below come from the stick alone.
        Plug(0);
        pads[0].istate.stick[0].off = {c.x, c.y};
        movie.ReadInput(true);
        EXPECT_EQ(view->buttonState, c.bits) << c.x << ", " << c.y;
        EXPECT_EQ(zUIMgrGetPointerDisabled(), 0u) << "only the pad's own d-pad puts the pointer aside";
    }
}

TEST_F(MovieObjectTest, OnlyTheMasksPortsDriveTheMovieAndAPortWithoutAControllerHidesItsPointer) {
    // Mask 0x4 is bit 2, which selects port 2 for both buttons and pointer.
    Prepare(0x4, 0x4);
    Scaleform::ViewNode* view = AddView(movie, false);
    // Port 0 holds A but is outside the mask, so its button must not reach the view.
    Plug(0, 1 << IO::PAD_BUTTON_INDEX_A);
    Plug(2, 1 << IO::PAD_BUTTON_INDEX_B);
    pads[2].istate.irPointer = {0.25f, -0.5f, 1.0f, IO::PadIRData::VALID_2};
    movie.ReadInput(true);
    EXPECT_EQ(view->buttonState, 1 << IO::PAD_BUTTON_INDEX_B);
    EXPECT_FLOAT_EQ(view->mouseX[2], 0.25f);
    EXPECT_FLOAT_EQ(view->mouseY[2], -0.5f);
    // Port 1 has no controller, so its pointer is parked at the off-screen position.
    EXPECT_FLOAT_EQ(view->mouseX[1], kScaleformOffScreen);
    // The UI's active pads stand in for bit 0x80 at every read.
    movie.curPads = kScaleformUseActivePads;
    // Active mask 0x1 now selects port 0, so its A comes through where port 2's B did before.
    zUIMgrSetActivePadMask(0x1);
    movie.ReadInput(true);
    EXPECT_EQ(view->buttonState, 1 << IO::PAD_BUTTON_INDEX_A);
}

TEST_F(MovieObjectTest, ADPadPressPutsThatRemotesPointerAsideForTwoSeconds) {
    record.movieType = MovieTypePointers;
    Prepare(0x4, 0x4);
    Scaleform::ViewNode* view = AddView(movie, false);
    Plug(2, 1 << IO::PAD_BUTTON_INDEX_LEFT);
    movie.ReadInput(false);
    // The first read switches all four pointers on: 15 is 0xF. The same read notices the press and
    // marks port 2 as put aside, but the view hears of that only on the next read, as DisableMask
    // 4.
    EXPECT_EQ(CallsFrom(view, 0), (std::vector<Call>{{"EnableMask", 15}}));
    EXPECT_EQ(zUIMgrGetPointerDisabled(), 0x4u);
    int seen = QueueSize(view);
    movie.ReadInput(false);
    EXPECT_EQ(CallsFrom(view, seen), (std::vector<Call>{{"DisableMask", 4}}));
    // The button is released while the controller stays present, so the reads below see no new
    // press and only the timer counts.
    pads[2].istate.flags = IO::kPadPresentFlag;
    for (int step = 1; step <= 4; ++step) {
        zUIMgrUpdatePointerTimers(0.5f);
        seen = QueueSize(view);
        movie.ReadInput(false);
        // Steps of 0.5 reach 0.5, 1.0 and 1.5 without a call. The fourth reaches 2.0, and the
        // pointer comes back with EnableMask 4. An empty list in the earlier steps also shows that
        // an unchanged mask is not sent again.
        const std::vector<Call> expected = step < 4 ? std::vector<Call>{} : std::vector<Call>{{"EnableMask", 4}};
        EXPECT_EQ(CallsFrom(view, seen), expected) << "step " << step;
    }
}

TEST_F(MovieObjectTest, APointerPutAsideForcesAnOrdinaryMoviesPointersOff) {
    Prepare(0x1, 0x1);
    Scaleform::ViewNode* view = AddView(movie, false);
    Plug(0);
    pads[0].istate.irPointer = {0.5f, 0.5f, 1.0f, IO::PadIRData::VALID_2};
    // Starts port 0's timer directly, without a d-pad press. The controller's pointer data stays
    // valid throughout, so the off-screen position can only come from the timer.
    zUIMgrResetDisabledPointerTimer(0);
    movie.ReadInput(true);
    EXPECT_FLOAT_EQ(view->mouseX[0], kScaleformOffScreen);
    zUIMgrUpdatePointerTimers(2.0f);
    movie.ReadInput(true);
    EXPECT_FLOAT_EQ(view->mouseX[0], 0.5f);
}

TEST_F(MovieObjectTest, EventsBecomeScriptCallsAndTheStopReachesTheDispatcherOnTheNextUpdate) {
    record.movieType = MovieTypePointers;
    Prepare(0, 0);
    Scaleform::ViewNode* view = AddView(movie, false);
    Zozu::EventActionOneInt none;
    // An event parameter that holds one 32-bit word, used here to carry a port mask.
    struct OneWord : Zozu::EventAny {
        BE<uint32_t> value;
    } mask;
    // 6 is binary 110, so it names ports 1 and 2. It must arrive in the script call as the same
    // number.
    mask.value = 6u;
    movie.DoHandleEvent(nullptr, kScaleformEventHidePointers, &mask);
    movie.DoHandleEvent(nullptr, kScaleformEventSaveDone, &none);
    movie.DoHandleEvent(nullptr, kScaleformEventDisablePause, nullptr);
    // Comparing the whole list also shows that the pause event queued no script call; it changes
    // the UI's pause flag instead. The second call has no argument and so reads as 0.
    EXPECT_EQ(CallsFrom(view, 0), (std::vector<Call>{{"HideMask", 6}, {"_root.subMenu.SaveLoadDone", 0}}));
    EXPECT_FALSE(UIMgr::pauseEnabled);
    movie.DoHandleEvent(nullptr, kScaleformEventEnablePause, nullptr);
    EXPECT_TRUE(UIMgr::pauseEnabled);
    movie.DoHandleEvent(nullptr, kScaleformEventPause, nullptr);
    EXPECT_TRUE(view->paused);
    // Only counts the stop. The counter is worked off in the next DoUpdate, which leaves it at 0.
    movie.movieStopped();
    EXPECT_EQ(movie.stoppedMovieCounter, 1u);
    movie.DoUpdate(0.0f);
    EXPECT_EQ(movie.stoppedMovieCounter, 0u);
}

TEST_F(MovieObjectTest, CommandsAndQuestionsAsOneTable) {
    Prepare(0, 0);
    zDispatcherNS::maxLevel = 0;
    const SavedSlots saved;
    TRC::g_saveData.curFileCount = 3;
    // The stored percentage of 130 is over the top on purpose, since the answer must be held at
    // 100. The expected collectibles figure of 50 is the mean of 40, 50 and 60. The movie counts
    // slots from 1, so this header answers for slot 1.
    TRC::g_saveData.headerData[0] = TRC::SaveDataHeader{2, 0, 1, 130, {40, 50, 60, 0}, {}};
    TRC::g_saveData.headerData[1] = TRC::EmptySaveDataHeader();
    const auto number = [this](const char* name, std::vector<GFxValue> args = {}) {
        const GFxValue v = Ask(name, std::move(args));
        // A result that is not a number becomes -999, which matches no expected value, so the row
        // fails instead of comparing garbage.
        return v.GetType() == GFxValue::VT_Number ? v.GetNumber() : -999.0;
    };
    struct Row {
        uint32_t scene;
        int subGameType;
        // Each row first runs act and then asks holds; rows that only put a question leave act
        // empty.
        std::function<void()> act;
        std::function<bool()> holds;
        const char* what;
    };
    // A reference to the global, so the conditions see both the reset before each row and what the
    // command wrote.
    const MultiplayerStats& stats = zHudVyrnNS::mpStats;
    // The settings text is read in groups of three digits, one per player slot. In 121000000000
    // the first group, 121, gives a player in slot 0 with character 2 - 1 = 1 and team 1 - 1 = 0.
    // In 0001321 the group 000 leaves slot 0 out, and 132 gives slot 1 character 2 and team 1. The
    // single digit left over is not a full group and adds nobody.
    const Row rows[] = {
        {zSceneIdOf("JU01"), 0, [this] { movie.sendEvent(nullptr, "CTRL_AddInput", "2"); }, [this] { return movie.curPads == 0x4 && movie.curPointers == 0x4; },
         "AddInput 2 sets port 2 in both masks"},
        {zSceneIdOf("JU01"), 0, [this] { movie.sendEvent(nullptr, "CTRL_AddInput", "40"); }, [this] { return movie.curPads == 0 && movie.curPointers == 0; },
         "AddInput 40 changes nothing"},
        {zSceneIdOf("JU01"), 0, [] {}, [&] { return number("SAVE_GetGamePercentage", {GFxValue(1.0)}) == 100.0; }, "GetGamePercentage of 130 is 100"},
        {zSceneIdOf("JU01"), 0, [] {}, [&] { return number("SAVE_GetGamePercentage", {GFxValue(2.0)}) == 0.0; }, "an empty slot is at 0"},
        {zSceneIdOf("JU01"), 0, [] {}, [&] { return number("SAVE_GetCollectiblesPercentage", {GFxValue(1.0)}) == 50.0; }, "the collectibles' percentage"},
        {zSceneIdOf("SKM2"), 5, [] {}, [&] { return number("MPLY_GetGameLevel") == 3.0; }, "GetGameLevel on SKM2 with sub-game type 5 is 3"},
        {zSceneIdOf("SKM2"), 5, [] {}, [&] { return number("GLOB_GetMultiplayerLevelIndex") == 2.0; }, "GetMultiplayerLevelIndex on SKM2 is 2"},
        {zSceneIdOf("SKM2"), 5, [] {}, [&] { return number("MPLY_GetGameMode") == 1.0; }, "the game mode is the low two bits"},
        {zSceneIdOf("JU01"), 5, [] {}, [&] { return number("SCEN_GetMultiplayerLevelIndex") == -1.0; }, "GetMultiplayerLevelIndex elsewhere is -1"},
        {zSceneIdOf("SKM1"), 0, [this] { movie.sendEvent(nullptr, "MPLY_SetSettings", "121000000000"); },
         [&] { return stats.numPlayers == 1 && stats.playerNum[0] == 0 && stats.charType[0] == 1 && stats.team[0] == 0; },
         "SetSettings 121000000000: one player, number 0, character 1, team 0"},
        {zSceneIdOf("SKM1"), 0, [this] { movie.sendEvent(nullptr, "MPLY_SetSettings", "0001321"); },
         [&] { return stats.numPlayers == 1 && stats.playerNum[0] == 1 && stats.charType[0] == 2 && stats.team[0] == 1; },
         "a short SetSettings leaves out the slots whose group is missing"},
        {zSceneIdOf("JU01"), 1, [this] { movie.sendEvent(nullptr, "GAME_SetSubGameWeather", "1"); movie.sendEvent(nullptr, "GAME_SetSubGameWeather", "1"); },
         [] { return globals.subGameType == 5; }, "the weather is added once"},
        {zSceneIdOf("JU01"), 0, [this] { movie.sendEvent(nullptr, "CTRL_AddInput", "port"); }, [this] { return movie.curPads == 0x1; },
         "command text that is not a number reads as 0"},
    };
    for (const Row& row : rows) {
        zSceneOpen(row.scene);
        // Type 5 is 4 + 1, so its low two bits give game mode 1. The weather row starts from type
        // 1 and sends its command twice; the type must end at 5 and not climb to 9.
        globals.subGameType = row.subGameType;
        zHudVyrnNS::mpStats = MultiplayerStats{};
        // Cleared for each row, so that a mask afterwards holds just what the row's command added:
        // bit 2 for port 2, nothing for 40, bit 0 for text that reads as 0.
        movie.curPads = movie.curPointers = 0;
        row.act();
        EXPECT_TRUE(row.holds()) << row.what;
    }
}

TEST_F(MovieObjectTest, ExternalCallsWithoutTheirArgumentsOrOutsideWhatTheyIndexLeaveTheResult) {
    Prepare(0, 0);
    const SavedSlots saved;
    TRC::g_saveData.curFileCount = 3;
    TRC::g_saveData.headerData[0] = TRC::SaveDataHeader{2, 0, 1, 50, {}, {}};
    struct Case {
        const char* name;
        std::vector<GFxValue> args;
    };
    // The rows cover text where a number is wanted, missing arguments, indices outside their
    // tables, and names with an unknown prefix or nothing after it. The value 1e300 fits no
    // integer type, and converting it in C++ without a range check first is undefined behaviour.
    const Case cases[] = {
        {"SAVE_GetGamePercentage", {GFxValue("1")}},        {"SAVE_IsSlotEmpty", {}},
        {"SAVE_GetGamePercentage", {GFxValue(7.0)}},        {"SAVE_GetGamePercentage", {GFxValue(1e300)}},
        {"COLL_IsQuestCardUnlocked", {GFxValue(15.0)}},     {"COLL_IsQuestCardUnlocked", {GFxValue(-1.0)}},
        {"COLL_GetConditionCount", {GFxValue(0.0)}},        {"SYST_IsNunchukConnected", {GFxValue("0")}},
        {"MENU_GetString", {GFxValue(1.0)}},                {"SAVE", {}},
        {"SAVE_", {GFxValue(1.0)}},                         {"XXXX_IsWii", {}},
    };
    for (const Case& c : cases) {
        // Starts as null, so any value written by a refused call would show up as a changed type.
        GFxValue result(GFxValue::VT_Null);
        movie.externalInterface(&result, nullptr, c.name, c.args.empty() ? nullptr : c.args.data(), static_cast<unsigned int>(c.args.size()));
        EXPECT_EQ(result.GetType(), GFxValue::VT_Null) << c.name;
    }
    // The same question with a proper slot number is answered, which shows that the refusals above
    // were caused by their arguments.
    EXPECT_EQ(Ask("SAVE_GetGamePercentage", {GFxValue(1.0)}).GetNumber(), 50.0);
    EXPECT_TRUE(Ask("SYST_IsWii").GetBool());
    EXPECT_EQ(Ask("SYST_IsX360").GetType(), GFxValue::VT_Boolean);
}

TEST_F(MovieObjectTest, TheLanguageAndTheSceneAMovieNamesMustBeOnesTheGameKnows) {
    Prepare(0, 0);
    zSceneOpen(zSceneIdOf("MNUS"));
    const int savedCount = gLanguageCount;
    char savedLanguages[kMaxLanguages][kLanguageCodeBytes];
    std::memcpy(savedLanguages, gLanguages, sizeof savedLanguages);
    // Just two languages are known for this case, and the old list is kept aside to be copied back
    // afterwards.
    gLanguageCount = 2;
    std::strcpy(gLanguages[0], "EN_US");
    std::strcpy(gLanguages[1], "FR_FR");
    xSTSetLocalizationCode("EN_US");
    // Each of these differs from a listed code in case, content, extra characters or separator, or
    // is empty. The match has to be exact, so the current language stays as it was.
    for (const char* refused : {"fr_fr", "DE_DE", "FR_FR/", "../FR", "FR-FR", ""}) {
        movie.sendEvent(nullptr, "SYST_SetLanguage", refused);
        EXPECT_STREQ(xSTGetLocalizationCode(), "EN_US") << refused;
    }
    movie.sendEvent(nullptr, "SYST_SetLanguage", "FR_FR");
    EXPECT_STREQ(xSTGetLocalizationCode(), "FR_FR");
    xSTSetLocalizationCode("EN_US");
    gLanguageCount = savedCount;
    std::memcpy(gLanguages, savedLanguages, sizeof savedLanguages);

    const int16_t savedMax = zDispatcherNS::maxLevel;
    char savedName[kLevelNameBytes];
    std::memcpy(savedName, zDispatcherNS::levels[0].levelName, sizeof savedName);
    // With one level in the table, index 0 is the only valid one.
    zDispatcherNS::maxLevel = 1;
    std::strcpy(zDispatcherNS::levels[0].levelName, "/vyrn/levels/level_ju01/ju01");
    zScaleformNS::firstBoot = true;
    // An unknown level must have no effect at all: no portal becomes pending, and the first-boot
    // flag stays up.
    movie.sendEvent(nullptr, "GAME_Portal", "/vyrn/levels/level_xx99/xx99");
    EXPECT_EQ(zPortalPending::Get(), nullptr);
    EXPECT_TRUE(zScaleformNS::firstBoot);
    movie.sendEvent(nullptr, "GAME_Portal", "/vyrn/levels/level_ju01/ju01");
    ASSERT_NE(zPortalPending::Get(), nullptr);
    EXPECT_STREQ(zPortalPending::Get(), "/vyrn/levels/level_ju01/ju01");
    // An accepted portal also ends the first boot, which the refused one did not.
    EXPECT_FALSE(zScaleformNS::firstBoot);
    // Index 1 lies just past the single entry. The portal accepted before is dropped as well, so
    // nothing is left pending.
    movie.sendEvent(nullptr, "GAME_PortalToIndex", "1");
    EXPECT_EQ(zPortalPending::Get(), nullptr) << "a level outside the table switches nowhere";
    zScaleformNS::firstBoot = true;
    zDispatcherNS::maxLevel = savedMax;
    std::memcpy(zDispatcherNS::levels[0].levelName, savedName, sizeof savedName);
}

TEST_F(MovieObjectTest, SystemMessageAnswersAndExitDemoKeepTheirRules) {
    Prepare(0, 0);
    struct Box : TRC::TRCMsgBox {};
    TRC::MsgBoxManager& boxes = TRC::MsgBoxManager::Instance();
    boxes = TRC::MsgBoxManager();
    Box box;
    box.state = TRC::TRCMsgBox::State_Visible;
    // The manager now points at a local box, which is why it is reset below before that box goes
    // out of scope.
    boxes.curMsgBox = &box;
    movie.sendEvent(nullptr, "SYSM_No", "");
    EXPECT_EQ(box.responseType, TRC::TRCMsgBox::Response_No);
    boxes = TRC::MsgBoxManager();
    // A bare prefix with no answer after it, sent while no box is shown, has to pass without
    // effect.
    movie.sendEvent(nullptr, "SYSM", "");
    movie.sendEvent(nullptr, "MENU_ExitDemo", "");
    EXPECT_TRUE(System::gSysForceExit);
    // The exit request is global to the process, so it is lowered again for the tests that follow.
    System::gSysForceExit = false;
}

TEST_F(MovieObjectTest, AConsoleMessagePausesOnlyTheScenesPauseScreenMovies) {
    zScene* scene = zSceneOpen(zSceneIdOf("JU01"));
    Zozu::zScaleformAsset pauseRecord{};
    pauseRecord.ui.base.id = 0x9A05Eu;
    pauseRecord.movieType = MovieTypePause;
    zScaleform pauseScreen;
    zScaleform_Init(&pauseScreen, &pauseRecord);
    // Both movies join the scene, because pausing for a console message looks for its movies
    // there. The ordinary one serves as the counterexample that must keep running.
    zSceneAddObject(scene, &movie);
    zSceneAddObject(scene, &pauseScreen);
    Scaleform::ViewNode* hud = AddView(movie, false);
    Scaleform::ViewNode* pause = AddView(pauseScreen, false);
    zScaleform::PauseMoviesForTRC(true);
    EXPECT_TRUE(pause->pausedByTRC);
    EXPECT_FALSE(hud->pausedByTRC);
    zScaleform::PauseMoviesForTRC(false);
    EXPECT_FALSE(pause->pausedByTRC);
    // The pause screen is a local of this test, so the scene must drop its pointer before the test
    // returns.
    zSceneRemoveObject(scene, &pauseScreen);
    zSceneRemoveObject(scene, &movie);
}

} // namespace zScaleformTest
