// In-level cinematics: what a play takes from the game and gives back, the done events (also for a
// play refused), the seen table across a save, the soundtrack's start with its retries and the start
// fade, the end fade, the picture kept in step with the sound, and the clip table's walk.
#include "Engine/Core/x/xScreenFade.h"
#include "Engine/Core/x/xSerial.h"
#include "Engine/Core/x/xST.h"
#include "Engine/Core/x/xString.h"
#include "Engine/Core/x/xUIDMgr.h"
#include "Engine/Game/SoundTestSupport.h"
#include "Engine/Game/zCamera.h"
#include "Engine/Game/zCinematic.h"
#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Game/zShrapnel.h"
#include "Engine/Game/zCollidable.h"
#include "Engine/Core/x/xCounter.h"
#include "Engine/Core/x/xLogicEvents.h"
#include "Engine/Game/zGame.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zMain.h"
#include "Engine/Game/zSoundCategory.h"
#include "Engine/Game/zUI.h"
#include "Engine/Game/zUIMgr.h"
#include "Engine/Game/zViewport.h"
#include "Platform/Sound/EventSystem.h"
#include "Platform/Sound/SoundControls.h"
#include "Source/Engine/World/CameraFlyBlobEntity.h"
#include "Source/Engine/World/EntityManager.h"
#include "tests/Engine/Core/x/LogicTestSupport.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The records of the scene: each cinematic differs from the quiet one in a single respect, such as
// its soundtrack, a missing engine cinematic or a clip table that is refused.
constexpr uint64_t kCineQuiet = 0xA1, kCineSound = 0xA2, kCineLost = 0xA3, kCineManyClips = 0xA4, kCineBackwards = 0xA5, kCineStream = 0xA6,
                   kCineNext = 0xA7;
// The last id is given to kCineLost but no blob is written for it, so that cinematic has nothing
// to play.
constexpr uint64_t kCineBlob = 0xC0, kCineBlobNext = 0xC3, kCineBlobManyClips = 0xC1, kCineBlobBackwards = 0xC2, kCineBlobMissing = 0xC9;
constexpr uint64_t kCineEndFade = 0xF1, kCineStartFade = 0xF2, kCineEndRef = 0xE1, kCineStartRef = 0xE2, kCineCaller = 0xD1, kCineChain = 0xD2;
// Load repeats the value of the done event as text in the link of kCineChain, so the two have to
// change together.
constexpr unsigned int kCineTestPlay = 0x0ACC48B8, kCineTestStop = 0x0B3550F2, kCineTestDone = 0x1F8336DF;
// The load slot the test lends the scene's references.
constexpr int kCineReferenceSlot = kSTSlotCount - 1;

std::string CineNumber(double v) {
    char text[32];
    // Nine significant digits are enough to bring every float back unchanged from text.
    std::snprintf(text, sizeof text, "%.9g", v);
    return text;
}

// An engine cinematic of one chunk of `seconds` with a one-key camera at (5, 6, 7), no models, and the
// clips given as (id, start frame, end frame).
struct CineTestClip {
    uint64_t id;
    // Both ends belong to the clip: 0 to 9 is ten frames, and 0 to 4 is five.
    uint32_t start, end;
};
std::string CineBlob(uint64_t uid, float seconds, const std::vector<CineTestClip>& clips) {
    std::string s = "blob " + std::to_string(uid) + " CinematicBlob\n  u32 0 " + std::to_string(clips.size()) + " 1\n  ptr d" + std::to_string(uid) +
                    "\n  ptr t" + std::to_string(uid) + "\n  pad 4\n";
    // The table is always 32 entries of 16 bytes, the unused ones as padding. With 33 clips the
    // count in the header says 33 while the table stops at 32, which is the case a play has to
    // refuse without reading past the table.
    for (size_t i = 0; i < 32; ++i) {
        if (i < clips.size()) s += "  u64 " + std::to_string(clips[i].id) + "\n  u32 " + std::to_string(clips[i].start) + " " + std::to_string(clips[i].end) + "\n";
        else s += "  pad 16\n";
    }
    s += "  pad 8\n  label t" + std::to_string(uid) + "\n  u32 0 0\n  label d" + std::to_string(uid) + "\n  u32 0 0 16\n  f32 " + CineNumber(seconds) + "\n";
    s += "  f32 30\n  u32 1 0 72\n  f32 0 0 0 1\n  f32 5 6 7 45\n  u8 0\n  pad 3\n  f32 0 10 2 100 20\n";
    return s;
}

// A cinematic of an engine cinematic, without a soundtrack or with one (streamed or not).
TestRecord CineRecord(uint64_t id, uint64_t blob, int sound, std::vector<TestLink> links = {}) {
    // The label names contain the record's id, so several cinematics with a soundtrack can stand
    // in one scene text.
    const std::string tag = std::to_string(id);
    // Sound 0 means no soundtrack, and the two pointers become zero words. Otherwise the first
    // byte holds sound - 1, so 1 gives a loaded soundtrack and 2 a streamed one.
    const std::string source = sound ? "u8 " + std::to_string(sound - 1) + " 0 0 0\n  ptr m" + tag + "\n  ptr i" + tag : "u8 0 0 0 0\n  u32 0 0";
    const std::string tail = sound ? "label m" + tag + "\n  str \"MUSCs.theme\"\n  align 4\n  label i" + tag + "\n  u32 1 5" : "";
    return {id, "CinematicPlayer", 1, "u64 " + std::to_string(blob) + "\n  " + source, "pad 4", std::move(links), tail};
}

TestRecord CineFade(uint64_t id) { return {id, "ScreenFade", 1, "u8 0 0 0 255\n  f32 1 1 1", "", {}, ""}; }

// The reference is looked up by its hashed name and leads on to the fade by id, so the cinematic
// records themselves never mention their fades.
std::string CineReference(uint64_t id, const char* name, uint64_t target) {
    return "blob " + std::to_string(id) + " UIDReference\n  hash " + name + "\n  u32 0\n  u64 " + std::to_string(target) + "\n";
}

class zCinematicTest : public LogicTest {
protected:
    void SetUp() override {
        LogicTest::SetUp();
        // LendReferences overwrites this slot and the lock word, so both are kept before any test
        // can call it.
        savedSlot_ = g_xstdata.hipscn[kCineReferenceSlot];
        savedLock_ = g_xstdata.loadlock;
        // The project has to be on disk before the sound starts below. Its event is the one
        // CineRecord names as MUSCs.theme, and its 20 seconds outlast the two-second picture.
        Write("media/EN_US/MUSCs.fev", SoundProjectFile("project MUSCs\ncategory music\ngroup Level\nevent Level/theme category=music ms=20000\n"));
        SoundTestStart({"MUSCs.fdp"});
        zCam* cam = zViewportGetCamera(0);
        cam->camGroup.viewportIndex = 0;
        cam->SceneEnter(nullptr);
        cam->zCamSceneSetup();
        // The game's camera stands apart from the cinematic's at (5, 6, 7), so a test can tell
        // which of them drives the view and whether the old place came back.
        cam->camGroup.mat.pos = {1.0f, 2.0f, 3.0f};
        gGameMode = eGameMode_Game;
    }
    void TearDown() override {
        // A cinematic left running by a failed test is reset first, while the camera and the sound
        // it took are still there.
        if (globals.runningCinematic) globals.runningCinematic->Reset();
        globals.runningCinematic = nullptr;
        // The slot points into this fixture's own arrays, so it must be put back before they are
        // destroyed.
        g_xstdata.hipscn[kCineReferenceSlot] = savedSlot_;
        g_xstdata.loadlock = savedLock_;
        Host::GetHarness().Sound().ClearFailures();
        zViewportGetCamera(0)->SceneExit();
        SoundTestStop();
        LogicTest::TearDown();
        // The master's pause, the input flag and the two switches below are global; left as they
        // are, they would make the next test's play start wrongly or be refused.
        GlobalGetSoundModule()->UnPauseMaster();
        zUI::bAllowInput = true;
        globals.NoCutscenes = false;
        UIMgr::returningToTitle = false;
    }

    /// The scene: the cinematics, the caller, and the two fades with their references when `fades`.
    void Load(bool fades) {
        // The first engine cinematic lasts 2 seconds with clips of ten and five frames; the second
        // lasts 1 second and has none.
        std::string d = "domain logic\nparcel P\n" + CineBlob(kCineBlob, 2.0f, {{0x71, 0, 9}, {0x72, 0, 4}}) + CineBlob(kCineBlobNext, 1.0f, {});
        // One more clip than the table can hold.
        std::vector<CineTestClip> many(33, CineTestClip{0x73, 0, 1});
        // The second clip runs from frame 5 to 4 and so ends before it starts.
        d += CineBlob(kCineBlobManyClips, 1.0f, many) + CineBlob(kCineBlobBackwards, 1.0f, {{0x71, 0, 9}, {0x72, 5, 4}});
        for (const TestRecord& r :
             {CineRecord(kCineQuiet, kCineBlob, 0), CineRecord(kCineSound, kCineBlob, 1), CineRecord(kCineLost, kCineBlobMissing, 0),
              CineRecord(kCineManyClips, kCineBlobManyClips, 0), CineRecord(kCineBackwards, kCineBlobBackwards, 0), CineRecord(kCineStream, kCineBlob, 2),
              CineRecord(kCineNext, kCineBlobNext, 0), Counter(kCineCaller, 0), CineFade(kCineEndFade), CineFade(kCineStartFade),
              // A caller whose answer to a cinematic's end is the next cinematic's play.
              Counter(kCineChain, 0, {Link("0x1F8336DF", "Play", kCineNext)})})
            d += Describe(r);
        // Without the references the cinematics find no fades by name, which is how a test gets a
        // play without a start or end fade.
        if (fades) d += CineReference(kCineEndRef, "CinematicScreenFade_Ref", kCineEndFade) + CineReference(kCineStartRef, "CinematicStartScreenFade_Ref", kCineStartFade);
        // Old messages go first, so a test that searches the captured text finds only what this
        // load and its set-up reported.
        ClearCaptured();
        ASSERT_TRUE(LoadScene(d));
        // Lent before the cinematics are initialised, so every look-up from here on finds the two
        // names.
        if (fades) LendReferences();
        // This also empties the table of cinematics already seen.
        zCinematic_SceneInit();
        for (uint64_t id : {kCineQuiet, kCineSound, kCineLost, kCineManyClips, kCineBackwards, kCineStream, kCineNext}) Cine(id)->Setup();
    }
    // The scene's two references, as a loaded pack lists them for the name look-ups.
    void LendReferences() {
        const World::EntityManager* manager = World::GetEntityManager();
        assets_[0].goodie.Set(manager->FindHandle(kCineEndRef));
        assets_[1].goodie.Set(manager->FindHandle(kCineStartRef));
        type_ = {kUIDReferenceTypeIndex, 0, 2};
        st_STRAN_SCENE& slot = g_xstdata.hipscn[kCineReferenceSlot];
        // Two here, in the type entry above and in the array have to agree.
        slot.numAssets = 2;
        slot.assetList = assets_;
        slot.numTypes = 1;
        slot.typeList = &type_;
        slot.initialized = true;
        // The slot's bit in the lock word goes together with its contents; TearDown takes both
        // back.
        g_xstdata.loadlock |= 1u << kCineReferenceSlot;
    }

    static zCinematic* Cine(uint64_t id) { return Find<zCinematic>(id); }
    static xScreenFade* Fade(uint64_t id) { return Find<xScreenFade>(id); }
    static bool MasterPaused() { return zSoundCategory::Find("master")->Paused(); }
    /// The done events among trace lines: "TO param" for each, in order.
    static std::vector<std::string> Dones(const std::vector<std::string>& lines) {
        std::vector<std::string> out;
        const std::string name = Ev(kCineTestDone);
        for (const std::string& l : lines) {
            std::istringstream words(l);
            std::string event, from, to, what;
            words >> event >> from >> to >> what;
            if (what != name) continue;
            // The rest of the line keeps its leading blank, so joined to the id it reads like
            // "00000000000000A1 forced".
            std::string rest;
            std::getline(words, rest);
            out.push_back(to.substr(2) + rest);
        }
        return out;
    }
    static std::string Id(uint64_t id) {
        // Sixteen upper-case hex digits, the form the trace lines use, with room for the closing
        // zero.
        char text[24];
        std::snprintf(text, sizeof text, "%016llX", static_cast<unsigned long long>(id));
        return text;
    }
    /// One frame of the game with sound: the console clock and the kit, the engine cinematic, then
    /// the cinematic's step with the game's time scaled as the game loop scales it.
    static void Frame(zCinematic* c, float dt = 1.0f / 60.0f) {
        // The clock and the sound system go first, so the cinematic's step compares itself with
        // the sound's position in this frame and not in the last one.
        Host::GetHarness().AdvanceClock(Host::Harness::SecondsToTicks(dt));
        zGetFMODEventSystem()->update();
        c->ngCinematic->CinematicUpdate(dt);
        // The multiplier comes from the step before. In the game it reaches the cinematic through
        // the scaled time step, and without it here the correction towards the sound would have no
        // effect.
        c->Timestep(dt * c->gameTimeMultiplier);
    }

    st_STRAN_ASSET assets_[2]{};
    st_STRAN_TYPE type_{};
    st_STRAN_SCENE savedSlot_{};
    uint32_t savedLock_ = 0;
};

// A refused play must still send the done event, to itself first and then to its caller, because a
// script waiting for the end would otherwise hang. It must also leave no trace: no status, no
// current cinematic, no blocked input and no entry in the seen table.
TEST_F(zCinematicTest, APlayThatCannotStartAnswersAtOnceWithTheDoneEvent) {
    Load(false);
    struct Case {
        const char* what;
        uint64_t cinematic;
        bool noCutscenes, anotherRuns, returningToTitle;
    };
    const Case cases[] = {
        {"cutscenes off", kCineQuiet, true, false, false},   {"another cinematic current", kCineQuiet, false, true, false},
        {"no engine cinematic", kCineLost, false, false, false}, {"returning to the title", kCineQuiet, false, false, true},
        {"more than 32 clips", kCineManyClips, false, false, false}, {"a clip ending before it starts", kCineBackwards, false, false, false},
    };
    for (const Case& c : cases) {
        globals.NoCutscenes = c.noCutscenes;
        UIMgr::returningToTitle = c.returningToTitle;
        zCinematic* other = Cine(kCineNext);
        // The other cinematic is only entered as current and never played, so the refusal depends
        // on this pointer alone.
        globals.runningCinematic = c.anotherRuns ? other : nullptr;
        const std::vector<std::string> lines = EventsOf([&] { zEntEvent(Find(kCineCaller), 0, Cine(c.cinematic), kCineTestPlay, nullptr, FE_NO); });
        // A refused play sends the event without a parameter, while a real end, as in the next
        // test, sends one of zero.
        EXPECT_EQ(Dones(lines), (std::vector<std::string>{Id(c.cinematic) + " forced", Id(kCineCaller) + " forced"})) << c.what;
        EXPECT_EQ(Cine(c.cinematic)->status, eStatus_Stopped) << c.what;
        EXPECT_EQ(globals.runningCinematic, c.anotherRuns ? other : nullptr) << c.what;
        EXPECT_TRUE(zUI::bAllowInput) << c.what;
        // A play that never started does not count as seen, so the cinematic's first real play
        // still cannot be skipped.
        EXPECT_EQ(gCineSkipTable[0], 0u) << c.what;
        globals.NoCutscenes = false;
        UIMgr::returningToTitle = false;
        globals.runningCinematic = nullptr;
    }
    // The refused clip tables were reported when the scene was set up.
    EXPECT_NE(Captured().find("33 clips"), std::string::npos) << Captured();
    EXPECT_NE(Captured().find("clip 1 ends at frame 4 before it starts at 5"), std::string::npos) << Captured();
}

TEST_F(zCinematicTest, APlayHoldsTheGameUntilItsEndWhichTellsItselfAndItsCallerAndGivesEverythingBack) {
    Load(true);
    zCinematic* c = Cine(kCineQuiet);
    EXPECT_FLOAT_EQ(c->totalTime, 2.0f);
    Host::GetHarness().SetTraces(static_cast<uint64_t>(Host::Trace::Level));
    testing::internal::CaptureStdout();
    zEntEvent(Find(kCineCaller), 0, c, kCineTestPlay, nullptr, FE_NO);
    Host::GetHarness().SetTraces(0);
    // Status 2 in the trace is the playing state without sound that is checked on the next line.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "level cinematic 0x" + Id(kCineQuiet) + " status=2\n");
    EXPECT_EQ(c->status, eStatus_Started_PlayingNoSound); // no soundtrack: the picture starts at once
    EXPECT_EQ(globals.runningCinematic, c);
    EXPECT_EQ(c->caller, Find(kCineCaller));
    EXPECT_FALSE(c->skippable);
    // The id enters the table at the start of the play, yet this play stays unskippable because
    // the table was asked before.
    EXPECT_EQ(gCineSkipTable[0], kCineQuiet);
    EXPECT_FALSE(zUI::bAllowInput);
    EXPECT_TRUE(MasterPaused());
    EXPECT_EQ(c->ngCinematic->state, World::CinematicBlobEntity::CIN_PREPARE_TO_PLAY);
    EXPECT_EQ(c->ngCinematic->cbSink, c);
    EXPECT_FLOAT_EQ(c->gameCamPos.x, 1.0f);
    // The first frame lets the engine cinematic create its camera, which does not exist before it.
    Frame(c, 0.1f);
    ASSERT_NE(c->ngCinematic->camera, nullptr);
    // The camera is moved by hand, so the next step has a known place to copy into the viewport.
    c->ngCinematic->camera->xform = Math::Vector3(5.0f, 6.0f, 7.0f);
    c->Timestep(0.1f);
    // A reference, so the checks after the stop read the viewport's camera as it is then.
    const xVec3& cam = zViewportGetCamera(0)->camGroup.mat.pos;
    EXPECT_FLOAT_EQ(cam.x, 5.0f); // the cinematic's camera drives the first viewport
    EXPECT_FLOAT_EQ(cam.z, 7.0f);
    const std::vector<std::string> lines = EventsOf([&] { zEntEvent(c, kCineTestStop, nullptr); });
    EXPECT_EQ(Dones(lines), (std::vector<std::string>{Id(kCineQuiet) + " param 0x00000000 forced", Id(kCineCaller) + " param 0x00000000 forced"}));
    EXPECT_EQ(globals.runningCinematic, nullptr);
    EXPECT_EQ(c->caller, nullptr);
    EXPECT_EQ(c->status, eStatus_Stopped);
    EXPECT_TRUE(zUI::bAllowInput);
    EXPECT_FALSE(MasterPaused());
    EXPECT_EQ(c->ngCinematic->state, World::CinematicBlobEntity::CIN_STOPPED);
    // Back at the place saved in gameCamPos when the play began.
    EXPECT_FLOAT_EQ(cam.x, 1.0f);
    EXPECT_FLOAT_EQ(cam.z, 3.0f);
    EXPECT_EQ(Fade(kCineEndFade)->state, xScreenFade::eScreenFadeStateWait); // its fade-down completed
}

TEST_F(zCinematicTest, ThePicturesStartFreesEveryLiveFragment) {
    Load(true);
    // The fragment pool takes its memory from this list, so it has to be set up first.
    xMemInitAllocList();
    ASSERT_TRUE(FX::Shrapnel::zShrapnel_SceneInit(globals.sceneCur));
    for (int i = 0; i < 3; ++i) ASSERT_NE(FX::Shrapnel::zFrag_Alloc(false), nullptr);
    Cine(kCineQuiet)->Play(nullptr);
    EXPECT_EQ(FX::Shrapnel::zShrapnel_ActiveCount(), 0);
    // The whole pool is free again, so the three fragments went back to it and were not merely
    // taken off the active list.
    EXPECT_EQ(FX::Shrapnel::zShrapnel_FreeCount(), FX::Shrapnel::kFragPoolSize);
    FX::Shrapnel::zShrapnel_SceneExit();
}

TEST_F(zCinematicTest, TheFirstPlayIsNotSkippableLaterOnesAreAlsoAfterAReload) {
    Load(false);
    zCinematic* c = Cine(kCineQuiet);
    c->Play(nullptr);
    EXPECT_FALSE(c->skippable);
    // The second play is the first that finds its own id in the table.
    c->Stop();
    c->Play(nullptr);
    EXPECT_TRUE(c->skippable);
    c->Stop();
    ASSERT_EQ(xSerialStartup(80, g_xser_sizeinfo), 1);
    xSerial out;
    out.setClient(xSerialMakeId("GLBL"));
    zCinematic_Save(&out);
    // Only one id has been seen, yet 4096 bits are written, room for 64 ids of 64 bits: the empty
    // entries are saved too, so the size does not depend on what was played.
    EXPECT_EQ(out.bittally, 64 * 64);
    // Emptying the table proves that the id found below comes from the save and not from memory.
    zCinematic_SceneInit();
    EXPECT_EQ(gCineSkipTable[0], 0u);
    xSerial in;
    in.setClient(xSerialMakeId("GLBL"));
    zCinematic_Load(&in);
    xSerialShutdown();
    EXPECT_EQ(gCineSkipTable[0], kCineQuiet);
    c->Play(nullptr);
    EXPECT_TRUE(c->skippable);
    c->Stop();
}

TEST_F(zCinematicTest, AFullSeenTableRecordsNothingSoTheCinematicNeverBecomesSkippable) {
    Load(false);
    // Made-up ids fill every entry, so there is no free place and none of them is this
    // cinematic's.
    for (int i = 0; i < kCineSkipEntries; ++i) gCineSkipTable[i] = 0x1000 + static_cast<uint64_t>(i);
    zCinematic* c = Cine(kCineQuiet);
    for (int play = 0; play < 2; ++play) {
        c->Play(nullptr);
        EXPECT_FALSE(c->skippable) << play;
        c->Stop();
    }
    // The play must not push out an older entry to make room either.
    EXPECT_EQ(std::count(std::begin(gCineSkipTable), std::end(gCineSkipTable), kCineQuiet), 0);
}

TEST_F(zCinematicTest, TheEndFadeStartsOnceHalfASecondBeforeTheEnd) {
    Load(true);
    zCinematic* c = Cine(kCineQuiet);
    c->Play(nullptr);
    int starts = 0;
    float startedAt = -1.0f;
    // Twenty-five steps of 0.1 second run to 2.5, past the picture's 2 seconds, so a fade started
    // a second time at or after the end would be counted too.
    for (int frame = 0; frame < 25; ++frame) {
        const std::vector<std::string> lines = EventsOf([&] { c->Timestep(0.1f); });
        for (const std::string& l : lines)
            if (l.find(Id(kCineEndFade) + " " + Ev(kEventStartFade)) != std::string::npos) {
                ++starts;
                startedAt = c->runningTime;
            }
    }
    EXPECT_EQ(starts, 1);
    // The end at 2.0 less half a second.
    EXPECT_NEAR(startedAt, 1.5f, 1e-5f);
    EXPECT_EQ(Fade(kCineEndFade)->state, xScreenFade::eScreenFadeStateFadeDown);
    c->Stop();
}

TEST_F(zCinematicTest, WithSoundThePictureWaitsForItUnderTheStartFadeAndFollowsIt) {
    Load(true);
    zCinematic* c = Cine(kCineSound);
    c->Play(nullptr);
    // While it waits for the sound, the play already holds the game: the master is paused and the
    // start fade covers the screen, but the engine cinematic has not been started.
    ASSERT_EQ(c->status, eStatus_Started_WaitingOnSound);
    EXPECT_TRUE(MasterPaused());
    EXPECT_EQ(Fade(kCineStartFade)->state, xScreenFade::eScreenFadeStateWait);
    EXPECT_EQ(c->ngCinematic->state, World::CinematicBlobEntity::CIN_STOPPED);
    // The soundtrack sounds although the master is paused: it started after the pause.
    c->Timestep(1.0f / 60.0f);
    ASSERT_EQ(c->status, eStatus_Started_Playing);
    EXPECT_EQ(Fade(kCineStartFade)->state, xScreenFade::eScreenFadeStateFadeUp); // its wait completed
    EXPECT_EQ(c->ngCinematic->state, World::CinematicBlobEntity::CIN_PREPARE_TO_PLAY);
    // The soundtrack's position follows the console clock.
    const float before = c->GetSoundTime();
    // Thirty steps of a sixtieth make the half second expected below. The cinematic itself is not
    // stepped, so nothing but the clock moves the sound.
    for (int i = 0; i < 30; ++i) {
        Host::GetHarness().AdvanceClock(Host::Harness::SecondsToTicks(1.0 / 60.0));
        zGetFMODEventSystem()->update();
    }
    EXPECT_NEAR(c->GetSoundTime() - before, 0.5f, 0.002f);
    // One step of both controllers from a fresh history: -5 e - 1 e + 0 + 1 (kP 5, kI 1 over one step).
    const float s = c->GetSoundTime();
    // Timestep does not advance the engine cinematic, so its lead stays 0.01 and the multiplier
    // becomes 1 - 0.06 = 0.94.
    c->ngCinematic->currentCinematicTime = s + 0.01f;
    // The game's own time is advanced by the step before it is compared, so one step is taken off
    // here. The lead is then 0.02 and the multiplier 1 - 0.12 = 0.88.
    c->runningTime = s - 1.0f / 60.0f + 0.02f;
    c->Timestep(1.0f / 60.0f);
    EXPECT_NEAR(c->ngCinematic->timeMultiplier, 1.0f - 6.0f * 0.01f, 1e-4f);
    EXPECT_NEAR(c->gameTimeMultiplier, 1.0f - 6.0f * 0.02f, 1e-4f);
    // Far ahead of or behind the sound, both stay within 0.75 and 1.33.
    for (float lead : {2.0f, -2.0f}) {
        c->ngCinematic->currentCinematicTime = c->GetSoundTime() + lead;
        c->runningTime = c->GetSoundTime() + lead;
        // With a lead of 2 seconds the proportional part alone is -10, far beyond what the limits
        // let through.
        c->Timestep(1.0f / 60.0f);
        EXPECT_FLOAT_EQ(c->ngCinematic->timeMultiplier, lead > 0 ? 0.75f : 1.33f) << lead;
        EXPECT_FLOAT_EQ(c->gameTimeMultiplier, lead > 0 ? 0.75f : 1.33f) << lead;
    }
    // Playing on, the picture keeps within a frame of the sound.
    c->ngCinematic->currentCinematicTime = c->GetSoundTime();
    // Both times are set level with the sound again before playing on, since the jumps above would
    // take far longer than a second to work off at the limited speeds.
    c->runningTime = c->GetSoundTime();
    for (int i = 0; i < 60; ++i) Frame(c);
    EXPECT_NEAR(c->ngCinematic->currentCinematicTime, c->GetSoundTime(), 1.0f / 60.0f);
    EXPECT_NEAR(c->runningTime, c->GetSoundTime(), 1.0f / 60.0f);
    c->Stop();
    EXPECT_FALSE(MasterPaused());
}

TEST_F(zCinematicTest, ASoundtrackNotYetAudibleIsRestartedEveryTenFramesWhileTheStartFadeWaits) {
    Load(true);
    zCinematic* c = Cine(kCineStream); // streamed: the module holds it paused until its data comes
    Host::GetHarness().SetTraces(static_cast<uint64_t>(Host::Trace::Sound));
    testing::internal::CaptureStdout();
    c->Play(nullptr);
    ASSERT_EQ(c->status, eStatus_Started_WaitingOnSound);
    std::vector<int> restarts;
    for (int frame = 1; frame <= 25; ++frame) {
        // A restart shows either as a higher wait counter or as a different sound event, so both
        // are noted before the step.
        const zSoundEvent* was = c->assetSound.event;
        const int tries = c->soundLoadingWaitCounter;
        c->Timestep(1.0f / 60.0f);
        if (c->soundLoadingWaitCounter > tries || c->assetSound.event != was) restarts.push_back(frame);
    }
    Host::GetHarness().SetTraces(0);
    const std::string trace = testing::internal::GetCapturedStdout();
    // A third restart would be due at frame 30, after the loop has ended.
    EXPECT_EQ(restarts, (std::vector<int>{10, 20}));
    EXPECT_EQ(c->status, eStatus_Started_WaitingOnSound);
    size_t plays = 0;
    for (size_t at = trace.find("sound play"); at != std::string::npos; at = trace.find("sound play", at + 1)) ++plays;
    // One start from Play and the two restarts.
    EXPECT_EQ(plays, 3u) << trace;
    // The fade left its wait: the picture starts without sound.
    Fade(kCineStartFade)->CompleteFadeWaitNow();
    // With the fade no longer covering the wait, this step gives the soundtrack up and starts the
    // picture.
    c->Timestep(1.0f / 60.0f);
    EXPECT_EQ(c->status, eStatus_Started_PlayingNoSound);
    EXPECT_EQ(c->assetSound.event, nullptr);
    c->Stop();
}

// With no fade to cover the wait, the first step that finds the soundtrack silent starts the
// picture at once and lets the event go, where the test above keeps trying.
TEST_F(zCinematicTest, WithoutAStartFadeASoundtrackNotYetAudibleIsGivenUp) {
    Load(false);
    zCinematic* c = Cine(kCineStream);
    c->Play(nullptr);
    ASSERT_EQ(c->status, eStatus_Started_WaitingOnSound);
    c->Timestep(1.0f / 60.0f);
    EXPECT_EQ(c->status, eStatus_Started_PlayingNoSound);
    EXPECT_EQ(c->assetSound.event, nullptr);
    c->Stop();
}

TEST_F(zCinematicTest, ASoundtrackInErrorIsRestartedTwiceThenThePicturePlaysWithoutIt) {
    Load(true);
    zCinematic* c = Cine(kCineSound);
    c->Play(nullptr);
    ASSERT_EQ(c->status, eStatus_Started_WaitingOnSound);
    // Every query of the event's state now fails until the failures are cleared, so each restarted
    // soundtrack ends in the same error.
    Host::GetHarness().Sound().FailCall("Event::getState", FMOD_ERR_FILE_BAD);
    // The tries left after the first and the second failing step; the third step finds none and
    // goes on without sound.
    const std::vector<int32_t> tries = {1, 0};
    for (int32_t left : tries) {
        c->Timestep(1.0f / 60.0f);
        EXPECT_EQ(c->status, eStatus_Started_WaitingOnSound);
        EXPECT_EQ(c->tryNumber, left);
    }
    c->Timestep(1.0f / 60.0f);
    EXPECT_EQ(c->status, eStatus_Started_PlayingNoSound);
    // Cleared before the stop, so that the stop runs with a sound system that answers normally.
    Host::GetHarness().Sound().ClearFailures();
    c->Stop();
}

// The first one's stop tells the chain, whose link plays the next cinematic while that stop is
// still under way. Whatever the first gives back must be given back before it tells its caller, or
// it would release the input and the pause that the next has just taken.
TEST_F(zCinematicTest, ACinematicStartedFromTheDoneEventKeepsWhatItTakes) {
    Load(false);
    zCinematic* first = Cine(kCineQuiet);
    zCinematic* next = Cine(kCineNext);
    first->Play(Find(kCineChain));
    first->Stop();
    EXPECT_EQ(globals.runningCinematic, next);
    EXPECT_EQ(next->status, eStatus_Started_PlayingNoSound);
    EXPECT_FALSE(zUI::bAllowInput);
    EXPECT_TRUE(MasterPaused());
    // Its own end, told to the same caller, would start it again.
    next->caller = nullptr;
    next->Stop();
    // With no further play started, the input stays free after this end.
    EXPECT_TRUE(zUI::bAllowInput);
}

TEST_F(zCinematicTest, TheMasterStaysPausedAfterAStopOnlyInTheFiveScenes) {
    Load(false);
    zCinematic* c = Cine(kCineQuiet);
    const struct {
        const char id[5];
        bool paused;
    } cases[] = {{"KD2R", true}, {"KN2R", true}, {"MB2R", true}, {"CT2R", true}, {"MK2R", true}, {"JU01", false}, {"TEST", false}};
    for (const auto& s : cases) {
        // The stop decides by the scene's id, so changing the id is enough and one loaded scene
        // serves all cases.
        globals.sceneCur->sceneID = zSceneIdOf(s.id);
        c->Play(nullptr);
        c->Stop();
        EXPECT_EQ(MasterPaused(), s.paused) << s.id;
        // Unpaused by hand, so a pause kept in one case cannot carry over into the next.
        GlobalGetSoundModule()->UnPauseMaster();
    }
}

// The running frame counts from 0, while the frame and the frame within the clip are given from 1.
// Frame 10 is past the ten frames of the first clip, so it is frame 1 of the second; frame 14 is
// its fifth and last, and 15 lies beyond both.
TEST_F(zCinematicTest, TheClipOfAFrameIsFoundByTheClipsLengthsInOrder) {
    Load(false);
    zCinematic* c = Cine(kCineQuiet); // clips 0x71 of 10 frames, then 0x72 of 5
    const struct {
        int32_t runningFrame;
        uint64_t clipId;
        uint32_t clipIdx, frameInClip;
        bool found;
    } cases[] = {{0, 0x71, 0, 1, true}, {9, 0x71, 0, 10, true}, {10, 0x72, 1, 1, true}, {14, 0x72, 1, 5, true}, {15, 0, 0, 0, false}};
    for (const auto& k : cases) {
        c->runningFrame = k.runningFrame;
        // The results start at zero, so the case past the last clip passes whether the walk writes
        // zeros or leaves them untouched.
        uint64_t clipId = 0;
        uint32_t clipIdx = 0, frameInClip = 0, frame = 0;
        c->GetCurrentClipAndFrame(clipId, clipIdx, frameInClip, frame);
        EXPECT_EQ(frame, static_cast<uint32_t>(k.runningFrame + 1)) << k.runningFrame;
        EXPECT_EQ(clipId, k.clipId) << k.runningFrame;
        EXPECT_EQ(clipIdx, k.clipIdx) << k.runningFrame;
        EXPECT_EQ(frameInClip, k.frameInClip) << k.runningFrame;
    }
}

} // namespace

namespace {

// A collidable passes every event on to its owner, forced and from the same sender; without an owner
// it passes nothing.
TEST_F(zCinematicTest, ACollidableRelaysItsEventsToItsOwner) {
    Load(false);
    auto* counter = Find<xCounter>(kCineCaller);
    ASSERT_NE(counter, nullptr);
    zCollidable part;
    // The part is a local object that no scene loaded, so it gets an id of its own.
    part.id = 0x42;
    Zozu::EventActionOneInt step;
    step.param0 = 3;
    for (xBase* owner : {static_cast<xBase*>(nullptr), static_cast<xBase*>(counter)}) {
        part.owner = owner;
        const std::vector<std::string> lines = EventsOf([&] { zCollidable::EventWrapper(Find(kCineQuiet), &part, kEventIncrement, &step); });
        // The case without an owner runs first and must deliver nothing, so the count of 3 at the
        // end comes from a single relayed event.
        if (!owner) {
            EXPECT_TRUE(lines.empty());
            continue;
        }
        ASSERT_FALSE(lines.empty());
        // The search is tied to position 0, so the line has to begin with this text but may go on
        // after it. The sender is the original one and not the part, and the parameter 3 shows in
        // the upper half of the word.
        EXPECT_EQ(lines[0].rfind(Line(kCineQuiet, kCineCaller, Ev(kEventIncrement)) + " param 0x00030000 forced", 0), 0u) << lines[0];
    }
    EXPECT_EQ(counter->count, 3);
}

} // namespace

TEST(zCinematicTimecode, TheLineGivesTimeFrameClockAndALongFramesTime) {
    char line[96];
    // 65.5 seconds are one minute, five seconds and half a second, which is 15 frames at 30 a
    // second; the frame number 1965 is 65.5 times 30.
    zCinematicTimecodeText(line, sizeof line, 65.5f, 1965, 1.0f / 60.0f);
    EXPECT_STREQ(line, " 65.5000    1965  00:01:05:15  ");
    // A frame of 0.05 second is long enough to be printed at the end, while the sixtieth above
    // leaves only the two blanks.
    zCinematicTimecodeText(line, sizeof line, 2.0f, 60, 0.05f);
    EXPECT_STREQ(line, "  2.0000      60  00:00:02:00  0.0500");
}
