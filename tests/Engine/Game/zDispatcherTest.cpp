/*
 * Tests the dispatcher mainly by sending raw event numbers through zEntEvent and reading what
 * changed: globals, game state, viewports, cheats, the text depot, players and badge flights.
 * Parameter records are assembled by hand as big-endian bytes. The scene tests load a dispatcher
 * from a text description before sending to it, while the module tests call the level table and
 * command functions directly. Nearly all the state involved is global, so the fixtures save and
 * restore the common part and single tests put back the rest themselves.
 */
#include "Engine/Game/zDispatcher.h"

#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Core/x/xIni.h"
#include "Engine/Core/x/xTextDepot.h"
#include "Engine/Core/x/xTRC.h"
#include "Engine/Game/SceneObjectTestSupport.h"
#include "Engine/Game/zCheats.h"
#include "Engine/Game/zDirection.h"
#include "Engine/Game/zFloatingCollectible.h"
#include "Engine/Game/zGame.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zPlayerInventory.h"
#include "Engine/Game/zPlayerConstrainer.h"
#include "Engine/Game/zShrapnel.h"
#include "Engine/Game/zStoryMoment.h"
#include "Engine/Game/zUIInput.h"
#include "Engine/Game/zVYRNPlayer.h"
#include "Engine/Game/zViewport.h"
#include "Source/Engine/TRC/SaveData.h"
#include "Source/Engine/World/xOGModel.h"
#include "tests/Engine/Game/ActiveStringTable.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr uint64_t kDispatcher = 0x0000000200000001;
constexpr uint64_t kSecond = 0x0000000200000002;
// It also serves as the source event of a link, so that sending it fires the link and has no other
// effect.
constexpr unsigned int kPoke = 0x12345678; // an event the dispatcher ignores

// Reads the level progression from INI text.
void ReadLevels(std::string text) {
    // The text is taken by value because the parser is given a writable pointer into it.
    xIniFile* ini = xIniParse(text.data(), static_cast<int>(text.size()));
    ASSERT_NE(ini, nullptr);
    // The levels are read after both the ini and its text are gone, so the names have to be copied
    // into the table here.
    zDispatcherParseINI(ini);
    xIniDestroy(ini);
}

// A big-endian parameter record built by the test.
struct Params {
    std::vector<unsigned char> bytes;
    Params& U8(uint8_t v) { bytes.push_back(v); return *this; }
    Params& U16(uint16_t v) { return U8(static_cast<uint8_t>(v >> 8)).U8(static_cast<uint8_t>(v)); }
    // The high half goes first at each step, so 0x12345678 is stored as the bytes 12 34 56 78.
    Params& U32(uint32_t v) { return U16(static_cast<uint16_t>(v >> 16)).U16(static_cast<uint16_t>(v)); }
    Params& F32(float f) {
        uint32_t v;
        // The float's bits are copied unchanged and then stored like an integer: 1.0f is
        // 0x3F800000 and becomes 3F 80 00 00.
        std::memcpy(&v, &f, 4);
        return U32(v);
    }
    // An empty record gives null, which is how a case sends an event without parameters. Otherwise
    // the pointer leads into the vector, so the Params must outlive the send, and adding more
    // values may make an earlier pointer invalid.
    Zozu::EventAny* Get() { return bytes.empty() ? nullptr : reinterpret_cast<Zozu::EventAny*>(bytes.data()); }
};

// The level progression, the game's mode and state, the globals, cheats and the text depot are
// restored afterwards.
template <typename Base>
class Restoring : public Base {
protected:
    void SetUp() override {
        Base::SetUp();
        // Taken after the base set-up, so the saved copy includes whatever that set-up put into
        // the globals.
        saved_ = globals;
        mode_ = gGameMode;
        state_ = gGameState;
        gTextDepot.Clear();
    }
    void TearDown() override {
        // A test's players live on its stack: they are gone before the scene is left.
        globals.players = saved_.players;
        Base::TearDown();
        // The full copy goes back after the base tear-down, so anything written to the globals
        // while leaving the scene is overwritten too.
        globals = saved_;
        gGameMode = mode_;
        gGameState = state_;
        zDispatcherNS::maxLevel = 0;
        zCheatInit();
        gTextDepot.Clear();
    }

    zGlobals saved_;
    eGameMode mode_ = eGameMode_Boot;
    eGameState state_ = eGameState_Dead;
};

using zDispatcherModuleTest = Restoring<EngineTest>;

class zDispatcherTest : public Restoring<SceneObjectTest> {
protected:

    // A dispatcher with the record's flags; `links` follow its link array header.
    static std::string Dispatcher(uint64_t id, int flags, const std::string& links = "", int count = 0) {
        char head[160];
        std::snprintf(head, sizeof head, "blob 0x%016llX Dispatcher\n  u64 0x%016llX\n  type Dispatcher\n  u16 %d %d\n  u32 %d\n  ptr links%llu\n  label links%llu\n",
                      static_cast<unsigned long long>(id), static_cast<unsigned long long>(id), count, flags, count,
                      static_cast<unsigned long long>(id), static_cast<unsigned long long>(id));
        return head + links;
    }
    // A link on `source` sending `event` with the parameter record at `param` to `to`.
    static std::string Link(unsigned int source, unsigned int event, const std::string& param, uint64_t to) {
        // `param` is the name of a label in the description, not a value; the link then hands the
        // receiver a pointer to the data at that label.
        char text[200];
        std::snprintf(text, sizeof text, "  u32 0x%08X 0\n  u32 0x%08X\n  ptr %s\n  u64 0x%016llX 0\n  u8 0 0\n  pad 6\n", source, event,
                      param.c_str(), static_cast<unsigned long long>(to));
        return text;
    }
    bool Load(const std::string& blobs) { return LoadScene("domain D\nparcel P lang 0\n" + blobs); }
    // The two players of the party, in slot order.
    static void Party(zPlayer* one, zPlayer* two) {
        globals.players.playerArray[0] = one;
        globals.players.playerArray[1] = two;
        globals.players.numPlayers = 2;
    }
};

TEST_F(zDispatcherModuleTest, TheLevelProgressionKeepsFileOrderAndPacksTheLastFourCharacters) {
    // The unrelated key between the first two levels takes no row, so the second LevelProgression
    // value still gets index 1.
    ReadLevels("LevelProgression=/vyrn/levels/level_ju01/ju01\nOther=1\nLevelProgression=/vyrn/levels/level_bo01/b105\n"
               "LevelProgression=/vyrn/levels/level_ju02/Ju02\n");
    ASSERT_EQ(zDispatcher_GetNumLevels(), 3);
    struct Case {
        int index;
        const char* name;
        uint32_t id;
    };
    // The last four characters are put in upper case and packed with the first one in the top
    // byte: "ju01" becomes 4A 55 30 31, and "b105" becomes 42 31 30 35.
    for (const Case& c : {Case{0, "/vyrn/levels/level_ju01/ju01", 0x4A553031}, Case{1, "/vyrn/levels/level_bo01/b105", 0x42313035},
                          Case{2, "/vyrn/levels/level_ju02/Ju02", 0x4A553032}}) {
        const LevelType* row = zDispatcher_FindLevelStrByIndex(c.index);
        ASSERT_NE(row, nullptr) << c.index;
        EXPECT_STREQ(row->levelName, c.name);
        EXPECT_EQ(row->levelID, c.id) << c.index;
        EXPECT_EQ(zDispatcher_FindLevelIndex(c.id), c.index);
    }
    // With three rows the valid indices are 0 to 2; one past the end and a negative index both
    // give null.
    EXPECT_EQ(zDispatcher_FindLevelStrByIndex(3), nullptr);
    EXPECT_EQ(zDispatcher_FindLevelStrByIndex(-1), nullptr);
    EXPECT_EQ(zDispatcher_FindLevelIndex(0x4D4E5553), -1);
    // Reading again replaces the table instead of adding to it, so a file without levels leaves
    // none.
    ReadLevels("# none\n");
    EXPECT_EQ(zDispatcher_GetNumLevels(), 0);
    EXPECT_EQ(zDispatcher_FindLevelStrByIndex(0), nullptr);
}

TEST_F(zDispatcherModuleTest, LongValuesAreCutAndValuesBeyondThirtyLeftOutWithAReport) {
    const std::string longName = "/vyrn/levels/" + std::string(60, 'x') + "/ab12"; // 78 characters
    std::string text = "LevelProgression=" + longName + "\nLevelProgression=c3\n";
    // Together with the two values above, these 29 make 31, one more than the table holds. The
    // last one, for i = 30, ends in l30/zz09 and is the value named in the report.
    for (int i = 2; i < 31; ++i) text += "LevelProgression=/vyrn/levels/l" + std::to_string(i) + "/zz" + std::to_string(i % 10) + "9\n";
    ReadLevels(text);
    EXPECT_EQ(zDispatcher_GetNumLevels(), 30);
    // The name keeps 63 of its 78 characters, so the ending that gives the number is no longer
    // part of it.
    EXPECT_EQ(std::string(zDispatcherNS::levels[0].levelName), longName.substr(0, 63));
    EXPECT_EQ(zDispatcherNS::levels[0].levelID, 0x41423132u); // from the whole value: the level keeps its number
    // "c3" fills only the two low bytes, 43 and 33, and leaves the upper two zero.
    EXPECT_EQ(zDispatcherNS::levels[1].levelID, 0x00004333u);   // shorter than four characters
    EXPECT_NE(Captured().find("cut to 63 characters"), std::string::npos) << Captured();
    EXPECT_NE(Captured().find("/vyrn/levels/l30/zz09\" left out, the table holds 30 levels"), std::string::npos) << Captured();
}

TEST_F(zDispatcherTest, ACreatedDispatcherTakesItsRecordAndDebugResetRestoresItsFlags) {
    ASSERT_TRUE(Load(Dispatcher(kDispatcher, 1)));
    auto* d = Find<zDispatcherData>(kDispatcher);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->id, kDispatcher);
    EXPECT_EQ(d->baseType, kDispatcherTypeIndex);
    EXPECT_EQ(d->baseFlags, kBaseEnabled | kBaseInitialised);
    EXPECT_EQ(d->eventFunc, &ZDSP_elcb_event);
    // The link array is the one inside the loaded record and not a copy, so the record has to stay
    // in memory as long as the dispatcher.
    EXPECT_EQ(d->linkArray, &d->rawass->EventLinksNew);
    EXPECT_EQ(d->last_checkpoint_hit, nullptr);
    zEntEvent(d, kEventDisable, nullptr);
    EXPECT_FALSE(d->IsEnabled());
    // Given a value other than zero so that the debug reset can be seen to clear it.
    d->placeholder = 7;
    // Sent while the dispatcher is disabled, so this event has to get through even then; the
    // enabled flag comes back because the record holds 1.
    zEntEvent(d, kEventDebugReset, nullptr);
    EXPECT_TRUE(d->IsEnabled());
    EXPECT_EQ(d->placeholder, 0);
}

TEST_F(zDispatcherTest, ModeAndStateBroadcastsReachLevelLogicThroughTheDispatchersLinks) {
    // The first dispatcher hears the game's state changes; its link switches autosaving on.
    ASSERT_TRUE(Load(Dispatcher(kDispatcher, 1, Link(kGameEventGameStateChanged, 0x07349FCC, "links" + std::to_string(kDispatcher), kSecond), 1) +
                     Dispatcher(kSecond, 1)));
    globals.autoSaveFeature = false;
    gGameState = eGameState_Dead; // as the program boots, whatever state an earlier case left: the switch is a change
    // The change of state is broadcast to the first dispatcher, whose link sends the autosave
    // event to the second, and that one sets the global.
    zGameStateSwitch(eGameState_Playing);
    EXPECT_TRUE(globals.autoSaveFeature);
}

TEST_F(zDispatcherTest, GlobalSwitchesFollowTheirEvents) {
    ReadLevels("LevelProgression=a/aa01\nLevelProgression=a/aa02\nLevelProgression=a/aa03\n");
    ASSERT_TRUE(Load(Dispatcher(kDispatcher, 1)));
    xBase* d = Find(kDispatcher);
    struct Case {
        const char* what;
        unsigned int event;
        Params params;
        std::function<bool()> holds;
    };
    // The cases run in order against the same globals, so an "off" case works on what the "on"
    // case before it left. Without a record the two pad switches differ: pads active on start
    // becomes false, while device lost stays allowed. The 16-bit value 0xFFFE is widened with its
    // sign and gives -2, and finishing the game unlocks as many levels as the progression has,
    // here 3.
    const std::vector<Case> cases = {
        {"autosave on", 0x07349FCC, {}, [] { return globals.autoSaveFeature; }},
        {"autosave off", 0x499499F8, {}, [] { return !globals.autoSaveFeature; }},
        {"system message shown", 0x63C79730, {}, [] { return globals.inSystemMessage; }},
        {"system message gone", 0x8C5F6BF0, {}, [] { return !globals.inSystemMessage; }},
        {"pads active on start", 0x3DC6330B, Params().U8(1), [] { return globals.allowPadActiveOnStart; }},
        {"pads active on start, no record", 0x3DC6330B, {}, [] { return !globals.allowPadActiveOnStart; }},
        {"device lost allowed", 0x456E71D5, Params().U8(1), [] { return globals.allowDeviceLostTRC; }},
        {"device lost, no record", 0x456E71D5, {}, [] { return globals.allowDeviceLostTRC; }},
        {"sub game type, sign-extended", 0xA01BB72A, Params().U16(0xFFFE), [] { return globals.subGameType == -2; }},
        {"game finished", 0x7A7CD994, {}, [] { return globals.maxLevelUnlocked == 3; }},
        {"cheat 14 by index", 0x6DE27E1F, Params().F32(14.0f), [] { return gGameCheats.vyrnUnlockAllLevel && !zCheatGetSaveAllowed(); }},
        {"disconnect pads", 0xF77B14E8, {}, [] { return globals.playerPort == -1 && globals.player2Port == -1 && !globals.firstStartPressed; }},
        {"first-time game state stops autosaving", 0x1D368B2D, Params().U32(0), [] { return !globals.autoSaveFeature && zGameStateGet() == eGameState_FirstTime; }},
    };
    globals.autoSaveFeature = true;
    // The port and the start flag get values that the "disconnect pads" case has to change.
    globals.playerPort = 0;
    globals.firstStartPressed = true;
    // Each case is copied because Get needs a Params that is not const.
    for (Case c : cases) {
        // An earlier case has switched autosaving off. Without turning it on again, the last case
        // would hold whether or not the event did anything.
        if (std::string(c.what) == "first-time game state stops autosaving") globals.autoSaveFeature = true;
        zEntEvent(d, c.event, c.params.Get());
        EXPECT_TRUE(c.holds()) << c.what;
    }
}

TEST_F(zDispatcherTest, ResettingAPlayersPadStatusKeepsItsPortFromActivatingThisFrame) {
    ASSERT_TRUE(Load(Dispatcher(kDispatcher, 1)));
    // The event carries the player number counted from one, so player 2 is looked up in entry 1
    // and leads to port 3, the one port that ends up blocked.
    gTrcPortPlayerMap[1] = 3;
    for (bool& allow : gAllowPortActivationThisFrame) allow = true;
    zEntEvent(Find(kDispatcher), 0x14316532, Params().U32(2).Get());
    const bool expected[4] = {true, true, true, false};
    for (int port = 0; port < 4; ++port) EXPECT_EQ(gAllowPortActivationThisFrame[port], expected[port]) << port;
    // The port map and the activation flags are not among the things the fixture restores.
    gTrcPortPlayerMap[1] = -1;
    for (bool& allow : gAllowPortActivationThisFrame) allow = true;
}

TEST_F(zDispatcherTest, TheShrapnelSwitchesFollowTheirEventsAndTheQuickFadeNeedsItsTime) {
    ASSERT_TRUE(Load(Dispatcher(kDispatcher, 1)));
    xBase* d = Find(kDispatcher);
    using namespace FX::Shrapnel;
    // The order matters: the event without a time comes first, while the switch is still off, so
    // that ignoring it can be told from accepting it.
    zEntEvent(d, 0x1BECF365, nullptr);
    EXPECT_FALSE(shrapnelHackQuickFade) << "the quick fade without its time is ignored";
    zEntEvent(d, 0x1BECF365, Params().F32(0.25f).Get());
    EXPECT_TRUE(shrapnelHackQuickFade);
    EXPECT_FLOAT_EQ(shrapnelHackQuickFadeTime, 0.25f);
    zEntEvent(d, 0x2CBB5C58, nullptr);
    EXPECT_TRUE(shrapnelHackNoCollide);
    // This single event clears both the quick fade and the no-collide switch.
    zEntEvent(d, 0xD2CCC9E4, nullptr);
    EXPECT_FALSE(shrapnelHackQuickFade);
    EXPECT_FALSE(shrapnelHackNoCollide);
}

TEST_F(zDispatcherTest, SplitScreenCountsTheViewportsCannotTakeAreRefusedWithAReport) {
    ASSERT_TRUE(Load(Dispatcher(kDispatcher, 1)));
    xBase* d = Find(kDispatcher);
    // The record is the number of viewports followed by the orientation, where 1 stands for
    // VERTICAL.
    zEntEvent(d, 0x9BDDABFB, Params().U32(2).U32(1).Get());
    EXPECT_EQ(zViewportGetActiveCount(), 2);
    EXPECT_EQ(zViewportNS::splitscreenOrientation, VERTICAL);
    ClearCaptured();
    // Both counts are outside 0 to 4: 5 is too large, and 0xFFFFFFFF is read as a signed number
    // and reported as -1. The split of two viewports made before stays in use.
    for (uint32_t count : {5u, 0xFFFFFFFFu}) zEntEvent(d, 0x9BDDABFB, Params().U32(count).U32(0).Get());
    EXPECT_EQ(zViewportGetActiveCount(), 2);
    EXPECT_EQ(Captured(), "dispatcher 0x0000000200000001: split-screen count 5 is not 0 to 4; ignored\n"
                          "dispatcher 0x0000000200000001: split-screen count -1 is not 0 to 4; ignored\n");
    // Back to the start: no viewport in use.
    zEntEvent(d, 0x9BDDABFB, Params().U32(0).U32(0).Get());
    // The viewport rectangles are global and outlive the test, so each is set back to the full
    // area from 0, 0 to 1, 1.
    for (zViewport& v : zViewportNS::viewports) {
        v.viewport3D.SetRelativeCorner(0.0f, 0.0f, 1.0f, 1.0f);
        v.viewportUI.SetRelativeCorner(0.0f, 0.0f, 1.0f, 1.0f);
    }
}

TEST_F(zDispatcherTest, CheatIndicesOutsideTheCheatsDoNothing) {
    ASSERT_TRUE(Load(Dispatcher(kDispatcher, 1)));
    Params nineteen;
    // The cheat index travels as a float; 14 is accepted in the switch test above, while 19 lies
    // beyond the cheats.
    nineteen.F32(19.0f);
    zEntEvent(Find(kDispatcher), 0x6DE27E1F, nineteen.Get());
    zEntEvent(Find(kDispatcher), 0x6DE27E1F, nullptr);
    // An applied cheat would have turned saving off, as cheat 14 does above, so permission to save
    // shows that no cheat was applied.
    EXPECT_TRUE(zCheatGetSaveAllowed());
    EXPECT_NE(Captured().find("event 0x6DE27E1F without its parameter record ignored"), std::string::npos) << Captured();
}

// A player that records what reaches it.
struct RecordingPlayer : zPlayer {
    // It is static because eventFunc is a plain function pointer. The cast holds because only the
    // constructor below installs this handler, and it does so on a RecordingPlayer.
    static void Heard(xBase*, xBase* to, unsigned int event, Zozu::EventAny* params) {
        auto* self = static_cast<RecordingPlayer*>(to);
        self->events.push_back(event);
        // The pointer is kept, not the contents, so a test can compare which record arrived and
        // can see later changes to it. The record must still exist when it is read.
        self->records.push_back(params);
    }
    RecordingPlayer() {
        eventFunc = Heard;
        baseFlags = kBaseEnabled;
    }
    std::vector<unsigned int> events;
    std::vector<Zozu::EventAny*> records;
};

TEST_F(zDispatcherTest, HalvedHealthHalvesItsRecordInPlaceSoThatEverySendHalvesAgain) {
    // The first dispatcher's link sends the halved-health event with a record of its own blob.
    ASSERT_TRUE(Load(Dispatcher(kDispatcher, 1, Link(kPoke, 0x2A939BA6, "health", kSecond) + "  label health\n  f32 1.0\n", 1) +
                     Dispatcher(kSecond, 1)));
    RecordingPlayer one, two, three;
    globals.players.playerArray[0] = &one;
    globals.players.playerArray[1] = &two;
    globals.players.playerArray[2] = &three;
    // Three players are counted here, yet the third must hear nothing: the event goes to the first
    // two slots only.
    globals.players.numPlayers = 3;
    xBase* sender = Find(kDispatcher);
    zEntEvent(sender, kPoke, nullptr);
    ASSERT_EQ(one.records.size(), 1u);
    const auto* health = reinterpret_cast<const unsigned char*>(one.records[0]);
    // Halving happens once for each send and not once for each player: both players have been sent
    // the record by now, and it holds 0.5.
    EXPECT_EQ(Shared::LoadBE<float>(health), 0.5f);
    zEntEvent(sender, kPoke, nullptr);
    // The pointer from the first send still leads to the same record, now halved from 0.5 to 0.25.
    EXPECT_EQ(Shared::LoadBE<float>(health), 0.25f);
    EXPECT_EQ(one.events, (std::vector<unsigned int>{0x2A939BA6, 0x2A939BA6}));
    EXPECT_EQ(two.events, one.events);
    EXPECT_TRUE(three.events.empty());
}

TEST_F(zDispatcherTest, PlayerEventsGoToTheirSlotsAndDamageMarksItsRecord) {
    ASSERT_TRUE(Load(Dispatcher(kDispatcher, 1)));
    RecordingPlayer one, two;
    Party(&one, &two);
    xBase* d = Find(kDispatcher);
    Params health;
    health.F32(3.0f);
    zEntEvent(d, 0x4CCD7CE1, health.Get());
    zEntEvent(d, 0xE01C5AF5, health.Get());
    Params damage;
    // The float takes bytes 0 to 3, the word takes bytes 4 to 7, and the four single bytes start
    // at 8.
    damage.F32(2.0f).U32(1).U8(0).U8(0).U8(0).U8(0);
    zEntEvent(d, 0x07C60BE0, damage.Get());
    EXPECT_EQ(one.events, (std::vector<unsigned int>{0x4CCD7CE1, 0xE01C5AF5, 0x07C60BE0}));
    // The second event is passed on without its record although one was given, while the other two
    // hand over the sender's own pointer.
    EXPECT_EQ(one.records, (std::vector<Zozu::EventAny*>{health.Get(), nullptr, damage.Get()}));
    EXPECT_EQ(two.events, (std::vector<unsigned int>{0xE01C5AF5}));
    // The dispatcher writes into the caller's record: byte 8 goes from 0 to 1, and the amount in
    // front of it stays 2.0.
    EXPECT_EQ(damage.bytes[8], 1);
    EXPECT_EQ(Shared::LoadBE<float>(damage.bytes.data()), 2.0f);
}

// Counts the story moments it is told of.
struct StoryPlayer : zVYRNPlayer {
    float GetCapsuleHeight() override { return 1.8f; }
    void EnterStoryMoment() override { ++entered; }
    void ExitStoryMoment() override { ++exited; }
    int entered = 0, exited = 0;
};

TEST_F(zDispatcherTest, AStoryMomentBeginsAndEndsForEveryPlayerOfTheParty) {
    ASSERT_TRUE(Load(Dispatcher(kDispatcher, 1)));
    StoryPlayer one, two;
    Party(&one, &two);
    xBase* d = Find(kDispatcher);
    zEntEvent(d, 0xD13EBDE8, nullptr); // "Story Moment Begin"
    EXPECT_TRUE(zStoryMoment::Active());
    zEntEvent(d, 0x417938BA, nullptr); // "Story Moment End"
    EXPECT_FALSE(zStoryMoment::Active());
    // One begin and one end must reach each player exactly once.
    for (const StoryPlayer* p : {&one, &two}) {
        EXPECT_EQ(p->entered, 1);
        EXPECT_EQ(p->exited, 1);
    }
    // A scene reset ends a moment that its end event never reached.
    zEntEvent(d, 0xD13EBDE8, nullptr);
    // With the party emptied, the reset has no player to tell and must still end the moment.
    globals.players.numPlayers = 0;
    zSceneReset();
    EXPECT_FALSE(zStoryMoment::Active());
}

TEST_F(zDispatcherTest, TheTetherAndTheCameraFloorMountReachTheViewConstrainer) {
    ASSERT_TRUE(Load(Dispatcher(kDispatcher, 1)));
    RecordingPlayer one, two;
    one.position[0] = 3.0f;
    one.position[1] = 1.0f;
    one.position[2] = 7.0f;
    // A hidden player is left out of the centre but still receives it. The floor position of 9, 9,
    // 9 on the next line makes that write visible.
    two.hidden = true;
    two.floor_pos = {9.0f, 9.0f, 9.0f};
    Party(&one, &two);
    xBase* d = Find(kDispatcher);
    // The one shown player is the centre; every player's floor mount takes it.
    zEntEvent(d, 0x1ED5DD3A, nullptr);
    for (const RecordingPlayer* p : {&one, &two}) {
        EXPECT_EQ(p->floor_pos.x, 3.0f);
        EXPECT_EQ(p->floor_pos.y, 1.0f);
        EXPECT_EQ(p->floor_pos.z, 7.0f);
    }
    Params ratio;
    ratio.F32(0.25f);
    zEntEvent(d, 0xC657C159, ratio.Get());
    EXPECT_EQ(zPlayerConstrainer::sTetherRatio, 0.25f);
    zEntEvent(d, 0xC657C159, nullptr);
    EXPECT_EQ(zPlayerConstrainer::sTetherRatio, 0.25f) << "without its ratio the event changes nothing";
    // The tether ratio is a global that the fixture does not restore.
    zPlayerConstrainer::SetTether(zPlayerConstrainer::kDefaultTetherRatio);
}

// "Store checkpoint" names player 1's direction marker with one player, else a group whose item i
// is player i's marker; each player stores its marker's place and yaw, with no camera to start from.
// A player without a marker keeps its checkpoint; a name that finds nothing stores nothing.
TEST_F(zDispatcherTest, StoringACheckpointTakesEachPlayersMarkerFromTheNamedObject) {
    constexpr uint64_t kMarkerA = 0x31, kMarkerB = 0x32, kPair = 0x41, kSingle = 0x42, kNothing = 0x99;
    const auto marker = [](uint64_t id, const std::string& at, const std::string& yaw) {
        return TestRecord{id, "Direction", 1, "f32 " + at + "\n  f32 " + yaw + " 0 0", "", {}, ""};
    };
    // The count is given separately from the item text and has to match it; the items are marker
    // ids in player order.
    const auto group = [](uint64_t id, const std::string& items, int count) {
        return TestRecord{id, "Group", 1, "u16 " + std::to_string(count) + " 0", "pad 4\n  u64 0", {}, "u64 " + items};
    };
    xMemInitAllocList(); // the groups' item tables
    // The items are written in decimal, so 49 and 50 are the markers 0x31 and 0x32.
    ASSERT_TRUE(LoadRecords({{kDispatcher, "Dispatcher", 1, "", "", {}, ""}, marker(kMarkerA, "1 2 3", "1.5707964"), marker(kMarkerB, "4 5 6", "0.5"),
                             group(kPair, "49 50", 2), group(kSingle, "50", 1)}));
    // A marker holds its recorded place only after Setup; before that, the checkpoints would be
    // taken from an unset place.
    for (uint64_t id : {kMarkerA, kMarkerB}) Find<zDirection>(id)->Setup();
    // No marker has these values, so a checkpoint that was left alone can be told from one that
    // was stored.
    const zPlayerCheckPoint kept{{-1.0f, -1.0f, -1.0f}, 3.0f};
    const zPlayerCheckPoint atA{{1.0f, 2.0f, 3.0f}, 1.5707964f};
    const zPlayerCheckPoint atB{{4.0f, 5.0f, 6.0f}, 0.5f};
    struct Case {
        const char* what;
        int players;
        uint64_t named;
        zPlayerCheckPoint expected[2];
        uint64_t cameraAfter; // the camera to start from, 7 before the event
        const char* report;
    };
    // The starting camera is cleared to 0 as soon as the name finds an object, even if no marker
    // comes of it; only a name that finds nothing leaves the 7. In the short group, item 0 is
    // marker B, so player 1 takes B and player 2 keeps its old checkpoint.
    const Case cases[] = {
        {"one player: the object is the marker", 1, kMarkerA, {atA, kept}, 0, nullptr},
        {"two players: the group's items in order", 2, kPair, {atA, atB}, 0, nullptr},
        {"a group short of the second marker", 2, kSingle, {atB, kept}, 0, "checkpoint 0x0000000000000042 has no direction marker for player 2"},
        {"one player: a group is no marker", 1, kPair, {kept, kept}, 0, "checkpoint 0x0000000000000041 has no direction marker for player 1"},
        {"a name that finds nothing", 2, kNothing, {kept, kept}, 7, "checkpoint 0x0000000000000099 names no object; nothing stored"},
    };
    auto* d = Find<zDispatcherData>(kDispatcher);
    for (const Case& c : cases) {
        // The players are new in each case, and Party has to point the globals at them again
        // because those of the case before are gone.
        RecordingPlayer one, two;
        one.checkPoint = two.checkPoint = kept;
        Party(&one, &two);
        // Overrides the count of two set by Party. In the one-player cases the second player stays
        // in its slot and must remain untouched.
        globals.players.numPlayers = c.players;
        globals.checkPoint.initCamID = 7;
        Params id;
        // The 64-bit id is sent as two words with the high one first.
        id.U32(static_cast<uint32_t>(c.named >> 32)).U32(static_cast<uint32_t>(c.named));
        zEntEvent(d, 0xF8F4DD6D, id.Get());
        // The pointer is overwritten even when nothing is found: it must equal what Find gives for
        // this id and not the group of the case before.
        EXPECT_EQ(d->last_checkpoint_hit, Find(c.named)) << c.what;
        EXPECT_EQ(globals.checkPoint.initCamID, c.cameraAfter) << c.what;
        const RecordingPlayer* party[] = {&one, &two};
        for (int i = 0; i < 2; ++i) {
            const zPlayerCheckPoint& got = party[i]->checkPoint;
            EXPECT_EQ(got.position.x, c.expected[i].position.x) << c.what << ", player " << i + 1;
            EXPECT_EQ(got.position.y, c.expected[i].position.y) << c.what << ", player " << i + 1;
            EXPECT_EQ(got.position.z, c.expected[i].position.z) << c.what << ", player " << i + 1;
            EXPECT_EQ(got.rotation, c.expected[i].rotation) << c.what << ", player " << i + 1;
        }
        if (c.report) {
            EXPECT_NE(Captured().find(c.report), std::string::npos) << c.what << "\n" << Captured();
        }
    }
}

TEST_F(zDispatcherTest, GetBadgeStartsFlightsFromTheSpawnersPlaceWithTheNamedBadgePointsCounts) {
    constexpr uint64_t kMarker = 0x31, kProp = 0x32, kBareProp = 0x33, kCollectible = 0x34, kLauncher = 0x35, kBadges = 0x51, kNothing = 0x99;
    std::string description = "domain logic\nparcel P\n";
    description += Describe({kDispatcher, "Dispatcher", 1, "", "", {}, ""});
    description += Describe({kMarker, "Direction", 1, "f32 10 0 0\n  f32 0 0 0", "", {}, ""});
    // The two props are described alike; only kProp is given a model further down, which leaves
    // kBareProp as the one that can give no place.
    for (uint64_t id : {kProp, kBareProp})
        description += Describe({id, "SimpleObjectOG", 1,
                                 "u8 1 0 0 0 0 0\n  pad 2\n  u64 0\n  f32 0 0 0\n  f32 0 0 0\n  f32 1 1 1\n  pad 12\n  pad 64\n  u64 0\n  pad 84\n  pad 12\n"
                                 "  u64 0\n  f32 1.0\n  u32 0\n  u8 0 0 0 0",
                                 "pad 12", {}, ""});
    description += Describe({kCollectible, "FloatingCollectible", 1, "",
                             "pad 8\n  pad 64\n  f32 20 0 0 0 0\n  pad 4\n  u64 0 0\n  u8 0 0 0\n  pad 1\n  u32 0 35 0\n  u8 0\n  pad 7\n  u64 0\n  pad 8",
                             {}, ""});
    description += Describe({kLauncher, "FloatingCollectibleSpawner", 1, "",
                             "pad 8\n  pad 64\n  f32 30 0 0 0 0 0\n  u64 0\n  f32 1 1 1 5\n  u32 1\n  pad 4\n  u64 0\n  s32 0 0 0 0\n"
                             "  f32 1 1 1 0 0\n  u32 0\n  ptr launch\n  pad 4",
                             {}, "label launch"});
    // Blob 81 is kBadges, 0x51 in decimal, and its counts stand in the order gold, silver, bronze
    // and health.
    description += "blob 81 BadgePoint\n  u32 3 2 1 1\n  f32 1.0\n";
    ASSERT_TRUE(LoadScene(description));
    // The marker and the collectible are set up before use. The floating-collectible spawner is
    // not, since its place is read from its record.
    Find<zDirection>(kMarker)->Setup();
    Find<zFloatingCollectible>(kCollectible)->Setup();
    World::xOGModel propModel;
    // Row 3 of the matrix holds the translation, so the model stands at height 5.
    propModel.Mat[3] = Math::Vector4(0, 5, 0, 0);
    Find<xEnt>(kProp)->ogModel = &propModel;
    struct Case {
        const char* what;
        uint64_t spawner;
        uint64_t badgePoint;
        int flights[4]; ///< gold, silver, bronze and health flights started
        xVec3 from;
        const char* report;
    };
    // The flight starts at the record's own 1, 2, 3 added to the spawner's place: the marker at x
    // = 10 gives 11, and the model at y = 5 gives 7. A spawner that is named but yields no place
    // stops all badges, whereas a badge point that is not found only falls back to the counts in
    // the record.
    const Case cases[] = {
        {"no spawner: the place as it stands", 0, 0, {1, 0, 0, 0}, {1, 2, 3}, nullptr},
        {"a direction marker: its record's place", kMarker, 0, {1, 0, 0, 0}, {11, 2, 3}, nullptr},
        {"a simple object: its model's place", kProp, 0, {1, 0, 0, 0}, {1, 7, 3}, nullptr},
        {"a floating collectible: its drive matrix's place", kCollectible, 0, {1, 0, 0, 0}, {21, 2, 3}, nullptr},
        {"a floating-collectible spawner: its record's place", kLauncher, 0, {1, 0, 0, 0}, {31, 2, 3}, nullptr},
        {"the badge point's counts", 0, kBadges, {3, 2, 1, 1}, {1, 2, 3}, nullptr},
        {"a badge point not loaded: the record's own", 0, kNothing, {1, 0, 0, 0}, {1, 2, 3}, nullptr},
        {"a simple object without a model", kBareProp, 0, {0, 0, 0, 0}, {}, "badge spawner 0x0000000000000033 gives no place; no badges"},
        {"a spawner that is not there", kNothing, 0, {0, 0, 0, 0}, {}, "badge spawner 0x0000000000000099 gives no place; no badges"},
    };
    // The inventory is a static member of zPlayer, outside the saved globals, so the test keeps
    // its own copy.
    const zPlayerInventory saved = zPlayer::inventory;
    auto* d = Find<zDispatcherData>(kDispatcher);
    for (const Case& c : cases) {
        // Emptied for each case, since flights left playing by the one before would be counted
        // again.
        zPlayer::inventory = zPlayerInventory{};
        Params get;
        get.U32(static_cast<uint32_t>(c.spawner >> 32)).U32(static_cast<uint32_t>(c.spawner)).F32(1.0f).F32(2.0f).F32(3.0f).U32(0);
        // After the badge point's id come the record's own counts, one gold and nothing else, used
        // when no badge point is named or found.
        get.U32(static_cast<uint32_t>(c.badgePoint >> 32)).U32(static_cast<uint32_t>(c.badgePoint)).U32(1).U32(0).U32(0).U32(0).F32(1.0f).U32(0);
        zEntEvent(d, 0x9806953A, get.Get());
        const zPlayerInventory& inv = zPlayer::inventory;
        const zBadgeAnimation* pools[] = {inv.goldBadge, inv.silverBadge, inv.bronzeBadge, inv.healthBadge};
        for (int kind = 0; kind < 4; ++kind) {
            EXPECT_TRUE(pools[kind][0].isPlaying == (c.flights[kind] > 0)) << c.what << ", kind " << kind;
            // Flights fill a pool from its first entry, so with three gold badges entry 2 plays
            // and entry 3 does not. With a count of zero this looks at entry 0 once more.
            EXPECT_FALSE(pools[kind][c.flights[kind]].isPlaying) << c.what << ", kind " << kind;
            if (c.flights[kind] == 0) continue;
            EXPECT_TRUE(pools[kind][c.flights[kind] - 1].isPlaying) << c.what << ", kind " << kind;
            const xVec3& from = pools[kind][0].startPoint;
            EXPECT_EQ(from.x, c.from.x) << c.what;
            EXPECT_EQ(from.y, c.from.y) << c.what;
            EXPECT_EQ(from.z, c.from.z) << c.what;
        }
        if (c.report) {
            EXPECT_NE(Captured().find(c.report), std::string::npos) << c.what << "\n" << Captured();
        }
    }
    zPlayer::inventory = saved;
    // The model is on this test's stack, so the prop must let go of it before the scene is torn
    // down.
    Find<xEnt>(kProp)->ogModel = nullptr;
}

TEST_F(zDispatcherTest, SaveInfoNamesTheSlotsLevelAndRefusesALevelIndexOutsideTheProgression) {
    ReadLevels("LevelProgression=a/ju01\nLevelProgression=a/bo02\n");
    ASSERT_TRUE(Load(Dispatcher(kDispatcher, 1)));
    TRC::SaveData& save = TRC::g_saveData;
    const int count = save.curFileCount;
    // Three save slots are in use, which makes slot 2 valid below and slot 4 one too many.
    save.curFileCount = 3;
    struct Case {
        uint8_t sceneIdx;
        uint8_t percent;
        const char* title;
    };
    const ActiveStringTable table; // one without the titles: the dispatcher shows the keys
    // The progression has rows 0 and 1. Index 2 is the first one outside it and 255 the largest
    // the byte can hold; both give "N/A". A valid row gives a key made from the name's last four
    // characters in upper case, so "bo02" ends in BO02.
    for (const Case& c : {Case{1, 42, "UI_TXT_TITLE_BO02"}, Case{0, 100, "UI_TXT_TITLE_JU01"}, Case{2, 7, "N/A"}, Case{255, 7, "N/A"}}) {
        save.headerData[1] = TRC::SaveDataHeader{};
        save.headerData[1].sceneIdx = c.sceneIdx;
        save.headerData[1].percentComplete = c.percent;
        Params info;
        // The save slot and the three text slots are all counted from one: slot 2 is
        // headerData[1], and the texts 1, 3 and 32 land in depot entries 0, 2 and 31.
        info.U32(2).U32(1).U32(3).U32(32);
        zEntEvent(Find(kDispatcher), 0xE974007D, info.Get());
        EXPECT_STREQ(gTextDepot.GetString(0), c.title) << int(c.sceneIdx);
        // The percentage is shown even when the level index is refused, so the last two cases
        // still read "7%".
        EXPECT_EQ(std::string(gTextDepot.GetString(2)), std::to_string(c.percent) + "%");
        EXPECT_STREQ(gTextDepot.GetString(31), "Unknown (TODO)");
    }
    EXPECT_NE(Captured().find("save slot 2: level index 255 is not in the level progression (2 levels)"), std::string::npos) << Captured();
    Params missing;
    // Slot 4 does not exist with three files, so all three texts become "N/A" and replace what the
    // loop left there.
    missing.U32(4).U32(1).U32(2).U32(3);
    zEntEvent(Find(kDispatcher), 0xE974007D, missing.Get());
    for (int slot : {0, 1, 2}) EXPECT_STREQ(gTextDepot.GetString(slot), "N/A");
    // The save data is global and not covered by the fixture.
    save.curFileCount = count;
}

TEST_F(zDispatcherTest, TheSceneLevelIndexIsItsRowInTheProgression) {
    ASSERT_TRUE(Load(Dispatcher(kDispatcher, 1)));
    // The scene is loaded, but no progression has been read yet, so it has no row.
    EXPECT_EQ(zSceneGetLevelIndex(), -1);
    ReadLevels("LevelProgression=a/ju01\nLevelProgression=/vyrn/levels/test\n");
    EXPECT_EQ(zSceneGetLevelIndex(), 1); // the test scene is 'TEST'
    // The progression stays loaded; leaving the scene is what takes the index away.
    zSceneExit(0);
    EXPECT_EQ(zSceneGetLevelIndex(), -1);
}

TEST_F(zDispatcherTest, EndOfLevelPausesRaisesTheUnlockedLevelAndAsksForASave) {
    ReadLevels("LevelProgression=a/ju01\nLevelProgression=a/test\n");
    ASSERT_TRUE(Load(Dispatcher(kDispatcher, 1)));
    zGameStateSwitch(eGameState_Playing);
    // Starts below the expected value, so that the event has to raise it.
    globals.maxLevelUnlocked = 0;
    globals.needAutoSave = false;
    zEntEvent(Find(kDispatcher), 0x3BD62686, nullptr);
    EXPECT_EQ(zGameStateGet(), ePauseState_Misc);
    // The running scene is row 1 of the progression, and the unlocked level becomes 2, one past
    // that row.
    EXPECT_EQ(globals.maxLevelUnlocked, 2);
    EXPECT_TRUE(globals.needAutoSave);
    // Cleared before the fixture's tear-down, so no save request is pending while the scene is
    // left.
    globals.needAutoSave = false;
}

TEST_F(zDispatcherTest, APauseRequestPausesOnlyWhereTheGameMayPause) {
    ASSERT_TRUE(Load(Dispatcher(kDispatcher, 1)));
    // The request is first made on the title screen, where the mode must stay as it is.
    zGameStateSwitch(eTitleState_Start);
    zEntEvent(Find(kDispatcher), 0x6FE3EEDC, nullptr);
    EXPECT_EQ(zGameModeGet(), eGameMode_Title);
    zGameStateSwitch(eGameState_Playing);
    zEntEvent(Find(kDispatcher), 0x6FE3EEDC, nullptr);
    EXPECT_EQ(zGameStateGet(), ePauseState_Pause);
    // Back to playing, so that the second pause event has to bring about the pause itself.
    zGameStateSwitch(eGameState_Playing);
    zEntEvent(Find(kDispatcher), 0xDF0E4824, nullptr);
    EXPECT_EQ(zGameStateGet(), ePauseState_Pause);
}

TEST_F(zDispatcherModuleTest, CommandsAnswerStateAndMode) {
    zGameStateSwitch(eGameState_Playing);
    struct Case {
        int cmd;
        int expected;
    };
    // Commands 0 and 1 answer 0, command 4 the current state and command 6 the current mode.
    // Command 5 writes nothing, so the -7 put there beforehand is still found, although the call
    // returns 1 all the same.
    for (const Case& c : {Case{0, 0}, Case{1, 0}, Case{4, eGameState_Playing}, Case{6, eGameMode_Game}, Case{5, -7}}) {
        int result = -7;
        st_ZDISPATCH_CONTEXT context{c.cmd, {0, 0}, &result};
        EXPECT_EQ(ZDSP_doCommand(nullptr, &context), 1);
        EXPECT_EQ(result, c.expected) << c.cmd;
    }
    // A context without a place for the result is accepted by command 1, which still returns 1.
    st_ZDISPATCH_CONTEXT noResult{1, {0, 0}, nullptr};
    EXPECT_EQ(ZDSP_doCommand(nullptr, &noResult), 1);
}

} // namespace
