/*
 * Runs the sound kit's event system against small projects written as text, and checks the
 * results, states and positions a game would see. EventSystemTest loads one project and keeps its
 * groups at hand, while KitLoadTest starts with nothing loaded and covers damaged files, disc
 * faults and pool limits. Playback moves when a test calls Advance, so positions and end times are
 * exact. The harness is shared state, so tests that plant failures or swap the front end put them
 * back before they end.
 */
#include "tests/Platform/Sound/KitTestSupport.h"

#include "Platform/Console/AX/AX.h"
#include "Platform/Host/FrontEnd.h"

#include <algorithm>
#include <cstdlib>

namespace {

// The order of the lines carries meaning. An event's index is its place within its group, so theme
// is 0 and jingle is 1, and a property or parameter line belongs to the event above it: CHAR and
// ANIM to theme, rpm and load to jingle, SURFACE to tweet.
const char* const kMusic = "project MUSCs\n"
                           "category music\n"
                           "category theme parent=music\n"
                           "category SFX volume=0.5\n"
                           "group Level\n"
                           "group Level/Birds\n"
                           "event Level/theme category=theme loop stream ms=500\n"
                           "property CHAR int 2\n"
                           "property ANIM string noStop\n"
                           "event Level/jingle category=music ms=250\n"
                           "parameter rpm 800 7000\n"
                           "parameter load -1 1\n"
                           "event Level/Birds/tweet category=SFX 3d min=2 max=40 ms=100 instances=2\n"
                           "property SURFACE string default\n";

class EventSystemTest : public KitTestBase {
protected:
    // The base has to run first, since the calls below go through events_. The project must be
    // written and the media path set before load can find the file, and a fatal failure here keeps
    // the test body from running.
    void SetUp() override {
        KitTestBase::SetUp();
        WriteProject("media/EN_US/MUSCs.fev", kMusic);
        ASSERT_EQ(events_->setMediaPath("media/EN_US/"), FMOD_OK);
        ASSERT_EQ(events_->load("MUSCs.fev", nullptr, &project_), FMOD_OK);
        ASSERT_EQ(project_->getGroupByIndex(0, true, &level_), FMOD_OK);
        ASSERT_EQ(level_->getGroupByIndex(0, true, &birds_), FMOD_OK);
    }

    FMOD::EventProject* project_ = nullptr;
    FMOD::EventGroup* level_ = nullptr;
    FMOD::EventGroup* birds_ = nullptr;
};

TEST_F(EventSystemTest, ALoadedProjectShowsItsGroupsEventsAndCategories) {
    FMOD::EventProject* found = nullptr;
    ASSERT_EQ(events_->getProject("MUSCs", &found), FMOD_OK);
    EXPECT_EQ(found, project_);
    EXPECT_EQ(events_->getProject("DIALs", &found), FMOD_ERR_EVENT_NOTFOUND);
    FMOD_EVENT_PROJECTINFO info{};
    ASSERT_EQ(project_->getInfo(&info), FMOD_OK);
    EXPECT_EQ(info.index, 0);
    EXPECT_STREQ(info.name, "MUSCs");
    int count = 0;
    EXPECT_EQ(level_->getNumEvents(&count), FMOD_OK);
    // Theme and jingle are counted; tweet sits in the subgroup Birds and is not.
    EXPECT_EQ(count, 2);
    EXPECT_EQ(level_->getNumGroups(&count), FMOD_OK);
    EXPECT_EQ(count, 1);
    FMOD::Event* e = nullptr;
    EXPECT_EQ(level_->getEventByIndex(2, FMOD_EVENT_DEFAULT, &e), FMOD_ERR_EVENT_NOTFOUND);
    EXPECT_EQ(level_->getGroupByIndex(1, true, &birds_), FMOD_ERR_EVENT_NOTFOUND);
    ASSERT_EQ(level_->getEvent("jingle", FMOD_EVENT_DEFAULT, &e), FMOD_OK);
    char* name = nullptr;
    int index = -1;
    FMOD_EVENT_INFO einfo{};
    ASSERT_EQ(e->getInfo(&index, &name, &einfo), FMOD_OK);
    EXPECT_EQ(index, 1);
    EXPECT_STREQ(name, "jingle");
    EXPECT_EQ(einfo.lengthms, 250);
    FMOD::EventCategory* c = nullptr;
    // The description does not declare master, yet it can be looked up like the declared
    // categories.
    for (const char* known : {"master", "music", "theme", "SFX"}) EXPECT_EQ(events_->getCategory(known, &c), FMOD_OK) << known;
    EXPECT_EQ(events_->getCategory("dialog", &c), FMOD_ERR_EVENT_NOTFOUND);
    // The loop left c pointing at a category, so null here shows that a failed lookup clears the
    // output.
    EXPECT_EQ(c, nullptr);
}

TEST_F(EventSystemTest, PropertiesByNameAndIndex) {
    FMOD::Event* theme = nullptr;
    FMOD::Event* tweet = nullptr;
    ASSERT_EQ(level_->getEventByIndex(0, FMOD_EVENT_INFOONLY, &theme), FMOD_OK);
    ASSERT_EQ(birds_->getEventByIndex(0, FMOD_EVENT_DEFAULT, &tweet), FMOD_OK);
    int32_t character = -1;
    EXPECT_EQ(theme->getProperty("CHAR", &character), FMOD_OK);
    EXPECT_EQ(character, 2);
    const char* anim = nullptr;
    EXPECT_EQ(theme->getProperty("ANIM", &anim), FMOD_OK);
    EXPECT_STREQ(anim, "noStop");
    // Tweet does not see theme's properties. The failed call also leaves anim at "noStop", which
    // the later check on anim needs.
    EXPECT_EQ(tweet->getProperty("ANIM", &anim), FMOD_ERR_EVENT_NOTFOUND);
    // A property of another type than the one asked for is refused, the value left alone.
    character = 7;
    EXPECT_EQ(theme->getProperty("ANIM", &character), FMOD_ERR_INVALID_PARAM);
    EXPECT_EQ(character, 7);
    EXPECT_EQ(theme->getProperty("CHAR", &anim), FMOD_ERR_INVALID_PARAM);
    EXPECT_STREQ(anim, "noStop");
    int32_t mode = 0;
    EXPECT_EQ(tweet->getPropertyByIndex(FMOD_EVENTPROPERTY_MODE, &mode), FMOD_OK);
    // Tweet is declared with 3d and reports 0x10; theme, declared without it, reports 0x08.
    EXPECT_EQ(mode, 0x10);
    EXPECT_EQ(theme->getPropertyByIndex(FMOD_EVENTPROPERTY_MODE, &mode), FMOD_OK);
    EXPECT_EQ(mode, 0x08);
    float distance = 0;
    EXPECT_EQ(tweet->getPropertyByIndex(FMOD_EVENTPROPERTY_3D_MAXDISTANCE, &distance), FMOD_OK);
    EXPECT_EQ(distance, 40.0f);
    float pitch = 0.15f;
    EXPECT_EQ(tweet->setPropertyByIndex(FMOD_EVENTPROPERTY_PITCH, &pitch), FMOD_OK);
    // Cleared first, so that the 0.15 read back can come from nowhere but the event.
    pitch = 0;
    EXPECT_EQ(tweet->getPropertyByIndex(FMOD_EVENTPROPERTY_PITCH, &pitch), FMOD_OK);
    EXPECT_EQ(pitch, 0.15f);
    // An information-only handle never plays.
    EXPECT_EQ(theme->start(), FMOD_ERR_INVALID_PARAM);
    FMOD_EVENT_INFO info{};
    EXPECT_EQ(theme->getInfo(nullptr, nullptr, &info), FMOD_OK);
    // The information-only handle reports no length, although the description gives theme 500 ms.
    EXPECT_EQ(info.lengthms, -1);
}

// Named parameters take the event's first indices, start at their minimum and keep what is set;
// the other indices range over 0..1 and have no name.
TEST_F(EventSystemTest, AnEventsNamedParametersKeepTheirRangesAndValues) {
    FMOD::Event* jingle = nullptr;
    FMOD::Event* theme = nullptr;
    ASSERT_EQ(level_->getEvent("jingle", FMOD_EVENT_DEFAULT, &jingle), FMOD_OK);
    ASSERT_EQ(level_->getEvent("theme", FMOD_EVENT_DEFAULT, &theme), FMOD_OK);
    FMOD::EventParameter* rpm = nullptr;
    FMOD::EventParameter* load = nullptr;
    FMOD::EventParameter* byIndex = nullptr;
    ASSERT_EQ(jingle->getParameter("rpm", &rpm), FMOD_OK);
    ASSERT_EQ(jingle->getParameter("load", &load), FMOD_OK);
    ASSERT_EQ(jingle->getParameterByIndex(1, &byIndex), FMOD_OK);
    // Load is jingle's second parameter, so index 1 and the name lead to the same object.
    EXPECT_EQ(byIndex, load);
    float low = 0, high = 0, value = 0;
    ASSERT_EQ(rpm->getRange(&low, &high), FMOD_OK);
    EXPECT_EQ(low, 800.0f);
    EXPECT_EQ(high, 7000.0f);
    ASSERT_EQ(rpm->getValue(&value), FMOD_OK);
    EXPECT_EQ(value, 800.0f);
    ASSERT_EQ(load->getRange(&low, &high), FMOD_OK);
    EXPECT_EQ(low, -1.0f);
    EXPECT_EQ(high, 1.0f);
    EXPECT_EQ(rpm->setValue(2500.0f), FMOD_OK);
    ASSERT_EQ(rpm->getValue(&value), FMOD_OK);
    EXPECT_EQ(value, 2500.0f);
    // The output still points at load from the lookup by index, so the null checked next is
    // written by this failing call.
    EXPECT_EQ(jingle->getParameter("pitch", &byIndex), FMOD_ERR_EVENT_NOTFOUND);
    EXPECT_EQ(byIndex, nullptr);
    EXPECT_EQ(theme->getParameter("rpm", &byIndex), FMOD_ERR_EVENT_NOTFOUND);
    // Indices 0 and 1 are taken by rpm and load, which makes 2 the first one without a name.
    ASSERT_EQ(jingle->getParameterByIndex(2, &byIndex), FMOD_OK);
    ASSERT_EQ(byIndex->getRange(&low, &high), FMOD_OK);
    EXPECT_EQ(low, 0.0f);
    EXPECT_EQ(high, 1.0f);
}

TEST_F(EventSystemTest, ANonBlockingEventLoadsAtTheNextUpdateAndItsPositionFollowsTheConsoleClock) {
    FMOD::Event* theme = nullptr;
    ASSERT_EQ(level_->getEventByIndex(0, FMOD_EVENT_NONBLOCKING, &theme), FMOD_OK);
    EXPECT_EQ(State(theme), FMOD_EVENT_STATE_LOADING);
    // Pausing before the start keeps the position at 0 while the data loads, so the 16 ms of the
    // first update do not count later.
    ASSERT_EQ(theme->setPaused(true), FMOD_OK);
    ASSERT_EQ(theme->start(), FMOD_OK);
    // A start is accepted while the event still loads: both flags are set together.
    EXPECT_EQ(State(theme), FMOD_EVENT_STATE_LOADING | FMOD_EVENT_STATE_PLAYING);
    Advance(16);
    // Loaded and started, but the pause keeps the channels inactive. Lifting it changes the state
    // at once, without another update.
    EXPECT_EQ(State(theme), FMOD_EVENT_STATE_READY | FMOD_EVENT_STATE_PLAYING);
    ASSERT_EQ(theme->setPaused(false), FMOD_OK);
    EXPECT_EQ(State(theme), FMOD_EVENT_STATE_READY | FMOD_EVENT_STATE_PLAYING | FMOD_EVENT_STATE_CHANNELSACTIVE);
    Advance(100);
    Advance(100);
    FMOD::ChannelGroup* group = nullptr;
    ASSERT_EQ(theme->getChannelGroup(&group), FMOD_OK);
    int count = 0;
    EXPECT_EQ(group->getNumGroups(&count), FMOD_OK);
    EXPECT_EQ(count, 0);
    FMOD::Channel* channel = nullptr;
    ASSERT_EQ(group->getChannel(0, &channel), FMOD_OK);
    unsigned int ms = 0;
    EXPECT_EQ(channel->getPosition(&ms, FMOD_TIMEUNIT_MS), FMOD_OK);
    EXPECT_EQ(ms, 200u);
    // A paused category holds the position; a looping event wraps at its length.
    FMOD::EventCategory* music = nullptr;
    ASSERT_EQ(events_->getCategory("music", &music), FMOD_OK);
    // Theme belongs to the category theme, whose parent is music, so the pause reaches it through
    // the parent.
    music->setPaused(true);
    Advance(100);
    EXPECT_EQ(State(theme) & FMOD_EVENT_STATE_CHANNELSACTIVE, 0u);
    music->setPaused(false);
    // The position stood at 200 through the paused 100 ms. Adding 400 gives 600, and wrapping at
    // the length of 500 leaves 100.
    Advance(400);
    EXPECT_EQ(channel->getPosition(&ms, FMOD_TIMEUNIT_MS), FMOD_OK);
    EXPECT_EQ(ms, 100u);
}

TEST_F(EventSystemTest, AnEventThatDoesNotLoopEndsAtItsLength) {
    FMOD::Event* jingle = nullptr;
    ASSERT_EQ(level_->getEventByIndex(1, FMOD_EVENT_DEFAULT, &jingle), FMOD_OK);
    ASSERT_EQ(jingle->start(), FMOD_OK);
    Advance(200);
    EXPECT_NE(State(jingle) & FMOD_EVENT_STATE_PLAYING, 0u);
    // This brings the total to 250 ms, exactly jingle's length, which already counts as the end.
    Advance(50);
    EXPECT_EQ(State(jingle) & FMOD_EVENT_STATE_PLAYING, 0u);
    EXPECT_EQ(Host::GetHarness().Sound().PlayingEvents(), 0);
}

TEST_F(EventSystemTest, CategoriesPauseAndStopTheirSubcategoriesEvents) {
    FMOD::Event* theme = nullptr;
    FMOD::Event* tweet = nullptr;
    ASSERT_EQ(level_->getEventByIndex(0, FMOD_EVENT_DEFAULT, &theme), FMOD_OK);
    ASSERT_EQ(birds_->getEventByIndex(0, FMOD_EVENT_DEFAULT, &tweet), FMOD_OK);
    theme->start();
    tweet->start();
    FMOD::EventCategory* master = nullptr;
    FMOD::EventCategory* music = nullptr;
    ASSERT_EQ(events_->getCategory("master", &master), FMOD_OK);
    ASSERT_EQ(events_->getCategory("music", &music), FMOD_OK);
    // Theme sits two levels below master and tweet one, and both fall silent.
    master->setPaused(true);
    EXPECT_EQ(State(theme) & FMOD_EVENT_STATE_CHANNELSACTIVE, 0u);
    EXPECT_EQ(State(tweet) & FMOD_EVENT_STATE_CHANNELSACTIVE, 0u);
    master->setPaused(false);
    // Stopping music ends theme through its subcategory; tweet belongs to SFX, outside that
    // branch, and plays on.
    ASSERT_EQ(music->stopAllEvents(), FMOD_OK);
    EXPECT_EQ(State(theme) & FMOD_EVENT_STATE_PLAYING, 0u);
    EXPECT_NE(State(tweet) & FMOD_EVENT_STATE_PLAYING, 0u);
    float volume = 0;
    FMOD::EventCategory* sfx = nullptr;
    ASSERT_EQ(events_->getCategory("SFX", &sfx), FMOD_OK);
    EXPECT_EQ(sfx->getVolume(&volume), FMOD_OK);
    EXPECT_EQ(volume, 0.5f);
}

TEST_F(EventSystemTest, AllInstancesPlayingTheOldestIsTakenOver) {
    FMOD::Event* first = nullptr;
    FMOD::Event* second = nullptr;
    FMOD::Event* third = nullptr;
    ASSERT_EQ(birds_->getEventByIndex(0, FMOD_EVENT_DEFAULT, &first), FMOD_OK);
    // Each instance is started before the next one is asked for, so both of tweet's two instances
    // are busy when the third request arrives.
    first->start();
    ASSERT_EQ(birds_->getEventByIndex(0, FMOD_EVENT_DEFAULT, &second), FMOD_OK);
    second->start();
    EXPECT_NE(first, second);
    ASSERT_EQ(birds_->getEventByIndex(0, FMOD_EVENT_DEFAULT, &third), FMOD_OK);
    EXPECT_EQ(third, first);
    // Handing the instance out again stops it, so the earlier holder's handle now refers to a
    // stopped event. First and third are the same pointer.
    EXPECT_EQ(State(first) & FMOD_EVENT_STATE_PLAYING, 0u);
}

TEST_F(EventSystemTest, FreedDataStopsTheEventAndAReleasedProjectIsGone) {
    FMOD::Event* tweet = nullptr;
    ASSERT_EQ(birds_->getEventByIndex(0, FMOD_EVENT_DEFAULT, &tweet), FMOD_OK);
    tweet->start();
    FMOD::EventGroup* parent = nullptr;
    ASSERT_EQ(tweet->getParentGroup(&parent), FMOD_OK);
    EXPECT_EQ(parent, birds_);
    ASSERT_EQ(parent->freeEventData(tweet, true), FMOD_OK);
    // With its data freed the event is neither ready nor playing, and no flag remains set.
    EXPECT_EQ(State(tweet), 0u);
    // Measured after the event's data is freed, so the drop below comes from releasing the project
    // itself.
    const uint32_t used = Host::GetHarness().Sound().PoolBytesUsed();
    ASSERT_EQ(project_->release(), FMOD_OK);
    EXPECT_LT(Host::GetHarness().Sound().PoolBytesUsed(), used);
    FMOD::EventProject* found = nullptr;
    EXPECT_EQ(events_->getProject("MUSCs", &found), FMOD_ERR_EVENT_NOTFOUND);
}

TEST_F(EventSystemTest, StartCallbackAndListeners) {
    // Being static, the counter keeps its value when the test is run again in the same process,
    // hence the reset on the next line.
    static int calls = 0;
    calls = 0;
    FMOD::Event* jingle = nullptr;
    ASSERT_EQ(level_->getEventByIndex(1, FMOD_EVENT_DEFAULT, &jingle), FMOD_OK);
    // The lambda captures nothing, so it can be passed as a plain function pointer; the counter's
    // address travels as the user data. Other callback types arrive here too and are not counted.
    auto callback = [](FMOD::Event*, FMOD_EVENT_CALLBACKTYPE type, void*, void*, void* user) -> FMOD_RESULT {
        if (type == FMOD_EVENT_CALLBACKTYPE_SOUNDDEF_START && user) ++calls;
        return FMOD_OK;
    };
    jingle->setCallback(callback, &calls);
    jingle->start();
    // The callback has already run when start returns; no update is needed.
    EXPECT_EQ(calls, 1);
    int count = 0;
    EXPECT_EQ(system_->set3DNumListeners(4), FMOD_OK);
    EXPECT_EQ(system_->set3DNumListeners(5), FMOD_ERR_INVALID_PARAM);
    EXPECT_EQ(system_->set3DNumListeners(0), FMOD_ERR_INVALID_PARAM);
    EXPECT_EQ(system_->get3DNumListeners(&count), FMOD_OK);
    // The refused counts of 5 and 0 leave the accepted 4 in place.
    EXPECT_EQ(count, 4);
    const FMOD_VECTOR pos{1, 2, 3};
    FMOD_VECTOR got{};
    // Index 3 is the last of the four listeners. Vectors that are not wanted are passed as null,
    // both when setting and when getting.
    EXPECT_EQ(system_->set3DListenerAttributes(3, &pos, nullptr, nullptr, nullptr), FMOD_OK);
    EXPECT_EQ(system_->get3DListenerAttributes(3, &got, nullptr, nullptr, nullptr), FMOD_OK);
    EXPECT_EQ(got.z, 3.0f);
}

TEST_F(EventSystemTest, EachProjectReadsItsDataFromTheFolderItWasLoadedFrom) {
    WriteProject("media/FR_FR/DIALs.fev", "project DIALs\ngroup Talk\nevent Talk/hello ms=100\n");
    // The path is given without a closing slash here and with one in SetUp; both forms work. It
    // changes after MUSCs was loaded, so it must not affect where that project reads.
    ASSERT_EQ(events_->setMediaPath("media/FR_FR"), FMOD_OK);
    FMOD::EventProject* dials = nullptr;
    ASSERT_EQ(events_->load("DIALs.fev", nullptr, &dials), FMOD_OK);
    FMOD_EVENT_PROJECTINFO info{};
    dials->getInfo(&info);
    EXPECT_EQ(info.index, 1);
    // MUSCs still reads from media/EN_US.
    FMOD::Event* jingle = nullptr;
    EXPECT_EQ(level_->getEventByIndex(1, FMOD_EVENT_DEFAULT, &jingle), FMOD_OK);
}

TEST_F(EventSystemTest, TheTestSwitchFailsAChosenCall) {
    SoundControls& controls = Host::GetHarness().Sound();
    // The last argument limits the failure to one call, so the second lookup succeeds. Without a
    // count, as for Event::start below, the failure lasts until ClearFailures.
    controls.FailCall("EventSystem::getCategory", FMOD_ERR_FILE_BAD, 1);
    FMOD::EventCategory* c = nullptr;
    EXPECT_EQ(events_->getCategory("music", &c), FMOD_ERR_FILE_BAD);
    EXPECT_EQ(events_->getCategory("music", &c), FMOD_OK);
    controls.FailCall("Event::start", FMOD_ERR_MEMORY);
    FMOD::Event* jingle = nullptr;
    ASSERT_EQ(level_->getEventByIndex(1, FMOD_EVENT_DEFAULT, &jingle), FMOD_OK);
    EXPECT_EQ(jingle->start(), FMOD_ERR_MEMORY);
    EXPECT_EQ(jingle->start(), FMOD_ERR_MEMORY);
    controls.ClearFailures();
    EXPECT_EQ(jingle->start(), FMOD_OK);
}

// A front end that keeps what it is given to play.
std::vector<int16_t> gHeard;
bool FakeOpen(char*, size_t) { return true; }
void FakeShow(const void*, uint32_t, uint32_t) {}
void FakePoll(void (*)(const Host::InputEvent&)) {}
// Two interleaved channels make 2 * frames samples. Assigning replaces what was there, so gHeard
// holds the latest block alone and each check sees the volume set just before it.
void FakeQueue(const int16_t* samples, uint32_t frames) { gHeard.assign(samples, samples + 2 * frames); }
// The functions are listed by position: open, show, poll, then queue, which is the one that
// records.
constexpr Host::FrontEnd kHearing = {FakeOpen, FakeShow, FakePoll, FakeQueue};

// The result is 32 bits wide because the magnitude of -32768 does not fit in an int16_t. An empty
// block gives 0, so silence has to be told apart from nothing queued by the size.
int32_t Loudest(const std::vector<int16_t>& samples) {
    int32_t loudest = 0;
    for (int16_t s : samples) loudest = std::max(loudest, int32_t(std::abs(s)));
    return loudest;
}

TEST_F(EventSystemTest, AnOpenWindowHearsTheAudibleEventsAndHeadlessNothingIsMixed) {
    FMOD::Event* jingle = nullptr;
    ASSERT_EQ(level_->getEventByIndex(1, FMOD_EVENT_DEFAULT, &jingle), FMOD_OK);
    jingle->start();
    gHeard.clear();
    Advance(10);
    EXPECT_TRUE(gHeard.empty());
    // The front end is global to the process, so the built one is kept here and put back at the
    // end. The replacement is set before the window opens.
    const Host::FrontEnd* built = Host::BuiltFrontEnd();
    Host::SetBuiltFrontEnd(&kHearing);
    Host::GetHarness().SetWindowOpen(true);
    AXSetMasterVolume(AX_MAX_VOLUME);
    Advance(10);
    // 10 ms at 32,000 frames a second, two channels; the sine's crest is 8000 at full volume.
    EXPECT_EQ(gHeard.size(), 640u);
    EXPECT_GT(Loudest(gHeard), 7000);
    FMOD::EventCategory* music = nullptr;
    ASSERT_EQ(events_->getCategory("music", &music), FMOD_OK);
    music->setVolume(0.5f);
    Advance(10);
    // Half volume brings the crest from 8000 to about 4000. The bounds leave room for samples that
    // miss the exact crest.
    EXPECT_LT(Loudest(gHeard), 4100);
    EXPECT_GT(Loudest(gHeard), 3500);
    // The console mixer's master volume scales the whole mix.
    AXSetMasterVolume(AX_MAX_VOLUME / 2);
    Advance(10);
    // The two volumes multiply: half the category's level and half the master's leave a quarter of
    // 8000, about 2000.
    EXPECT_LT(Loudest(gHeard), 2100);
    EXPECT_GT(Loudest(gHeard), 1700);
    // Back at full before the mute, so the silence below comes from the mute alone. Only 50 ms
    // have been advanced by the last check, so jingle's 250 ms have not run out either.
    AXSetMasterVolume(AX_MAX_VOLUME);
    music->setMute(true);
    Advance(10);
    EXPECT_EQ(Loudest(gHeard), 0);
    Host::GetHarness().SetWindowOpen(false);
    Host::SetBuiltFrontEnd(built);
}

class KitLoadTest : public KitTestBase {};

TEST_F(KitLoadTest, UnreadableFilesGiveAFormatResultAndMissingOnesTheCallbacksResult) {
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty.fev", ""},
        {"text.fev", "this is not a project at all, only some text that is long enough to hold a header"},
        {"short.fev", std::string("VSND\0\0\0\1", 8)},
    };
    for (const auto& c : cases) {
        WriteBytes(c.name, c.bytes);
        // A pointer that is not null and is never followed: the null seen afterwards must have
        // been written by the failing load.
        FMOD::EventProject* p = reinterpret_cast<FMOD::EventProject*>(1);
        EXPECT_EQ(events_->load(c.name, nullptr, &p), FMOD_ERR_FORMAT) << c.name;
        EXPECT_EQ(p, nullptr);
    }
    FMOD::EventProject* p = nullptr;
    EXPECT_EQ(events_->load("missing.fev", nullptr, &p), FMOD_ERR_FILE_NOTFOUND);
}

TEST_F(KitLoadTest, ADamagedProjectIsRefusedAndTheDiscsFaultsReachTheKit) {
    std::vector<uint8_t> bytes;
    std::string error;
    const std::string d = "project X\ngroup G\nevent G/e ms=100\n";
    ASSERT_TRUE(Sound::BuildSoundProject(d.data(), d.size(), bytes, error));
    // The start of a valid project, cut off after 60 bytes, so the damage lies in the missing rest
    // and not in the opening bytes.
    std::string cut(bytes.begin(), bytes.begin() + 60);
    WriteBytes("cut.fev", cut);
    FMOD::EventProject* p = nullptr;
    EXPECT_EQ(events_->load("cut.fev", nullptr, &p), FMOD_ERR_FORMAT);
    WriteBytes("X.fev", std::string(bytes.begin(), bytes.end()));
    // The fault belongs to the file's name on the disc, and its bytes stay intact. Once it is
    // lifted, the same load succeeds.
    ASSERT_TRUE(Host::GetHarness().Disc().SetFileFault("X.fev", DVDControls::Fault::ReadError));
    EXPECT_EQ(events_->load("X.fev", nullptr, &p), FMOD_ERR_FILE_BAD);
    ASSERT_TRUE(Host::GetHarness().Disc().SetFileFault("X.fev", DVDControls::Fault::None));
    ASSERT_EQ(events_->load("X.fev", nullptr, &p), FMOD_OK);
    // A stream whose reads fail starves and keeps trying; the data arrives once the disc reads again.
    FMOD::EventGroup* g = nullptr;
    ASSERT_EQ(p->getGroupByIndex(0, true, &g), FMOD_OK);
    // The project is already loaded, so this fault meets the later read of the event's data, which
    // goes back to the same file.
    ASSERT_TRUE(Host::GetHarness().Disc().SetFileFault("X.fev", DVDControls::Fault::OpenFails));
    FMOD::Event* e = nullptr;
    EXPECT_EQ(g->getEventByIndex(0, FMOD_EVENT_DEFAULT, &e), FMOD_ERR_FILE_NOTFOUND);
    // An information-only request still hands out the event, and the failure shows in its state
    // instead of in the result.
    ASSERT_EQ(g->getEventByIndex(0, FMOD_EVENT_INFOONLY, &e), FMOD_OK);
    EXPECT_EQ(State(e), FMOD_EVENT_STATE_ERROR | FMOD_EVENT_STATE_INFOONLY);
}

TEST_F(KitLoadTest, TheKitTakesMemoryOnlyFromItsPool) {
    SoundControls& controls = Host::GetHarness().Sound();
    EXPECT_EQ(controls.PoolBytes(), sizeof pool_);
    // Taken before either project is loaded, this is the level that the final check expects to see
    // again.
    const uint32_t before = controls.PoolBytesUsed();
    WriteProject("P.fev", "project P\ngroup G\nevent G/e ms=2000 rate=48000\n");
    FMOD::EventProject* p = nullptr;
    ASSERT_EQ(events_->load("P.fev", nullptr, &p), FMOD_OK);
    FMOD::EventGroup* g = nullptr;
    ASSERT_EQ(p->getGroupByIndex(0, true, &g), FMOD_OK);
    ASSERT_EQ(g->loadEventData(FMOD_EVENT_RESOURCE_STREAMS_AND_SAMPLES, FMOD_EVENT_DEFAULT), FMOD_OK);
    // 2000 ms at 48,000 samples a second is 96,000 samples, and two bytes each make 192,000.
    EXPECT_GE(controls.PoolBytesUsed(), before + 192000);
    // Three seconds more do not fit in what is left of a 1 MiB pool once loaded twice over.
    WriteProject("Q.fev", "project Q\ngroup G\nevent G/e ms=9000 rate=48000\n");
    // P must stay loaded until the second load has failed. By the same sum Q needs 864,000 bytes,
    // and with P's 192,000 that is 1,056,000, more than the 1,048,576 of 1 MiB.
    FMOD::EventProject* q = nullptr;
    ASSERT_EQ(events_->load("Q.fev", nullptr, &q), FMOD_OK);
    ASSERT_EQ(q->getGroupByIndex(0, true, &g), FMOD_OK);
    EXPECT_EQ(g->loadEventData(FMOD_EVENT_RESOURCE_STREAMS_AND_SAMPLES, FMOD_EVENT_DEFAULT), FMOD_ERR_MEMORY);
    p->release();
    q->release();
    // Releasing both projects returns everything, including whatever the failed load had taken.
    EXPECT_EQ(controls.PoolBytesUsed(), before);
}

TEST_F(KitLoadTest, TheLowLevelSystemKeepsItsSettings) {
    FMOD_SPEAKERMODE mode{};
    EXPECT_EQ(system_->getSpeakerMode(&mode), FMOD_OK);
    EXPECT_EQ(mode, FMOD_SPEAKERMODE_STEREO);
    for (FMOD_SPEAKERMODE m : {FMOD_SPEAKERMODE_MONO, FMOD_SPEAKERMODE_PROLOGIC}) {
        EXPECT_EQ(system_->setSpeakerMode(m), FMOD_OK);
        EXPECT_EQ(system_->getSpeakerMode(&mode), FMOD_OK);
        EXPECT_EQ(mode, m);
    }
    EXPECT_EQ(system_->setStreamBufferSize(0x8000, FMOD_TIMEUNIT_RAWBYTES), FMOD_OK);
    // The same number is refused when its unit is milliseconds; the buffer size is accepted in raw
    // bytes.
    EXPECT_EQ(system_->setStreamBufferSize(0x8000, FMOD_TIMEUNIT_MS), FMOD_ERR_INVALID_PARAM);
    // The fixture has already set the system up, so a second init is refused, and so is a second
    // event system beside the first.
    EXPECT_EQ(events_->init(384, FMOD_INIT_NORMAL, nullptr, FMOD_EVENT_INIT_NORMAL), FMOD_ERR_INITIALIZED);
    FMOD::EventSystem* second = nullptr;
    EXPECT_EQ(FMOD_EventSystem_Create(&second), FMOD_ERR_INITIALIZED);
}

} // namespace

namespace {

// There is no fixture here to reset the harness, so the test clears the failures itself at both
// ends. The form accepted is a call name, "=", a result number and, if wanted, a comma and a count
// of at least 1.
TEST(SoundFailOptionTest, TheOptionArmsTheSwitchAndABadOneIsRefused) {
    SoundControls& controls = Host::GetHarness().Sound();
    controls.ClearFailures();
    const struct {
        const char* text;
        bool ok;
    } cases[] = {
        {"EventSystem::load=23", true}, {"Event::start=43,2", true}, {"=23", false},
        {"EventSystem::load", false},  {"EventSystem::load=x", false}, {"EventSystem::load=23,0", false},
    };
    for (const auto& c : cases) EXPECT_EQ(controls.ParseFailure(c.text), c.ok) << c.text;
    FMOD_RESULT r = FMOD_OK;
    // The option "Event::start=43,2" armed two failures, which the first two calls use up; the
    // third passes. The options refused after it did not disturb it.
    EXPECT_TRUE(controls.ShouldFail("Event::start", &r));
    EXPECT_EQ(r, FMOD_ERR_MEMORY);
    EXPECT_TRUE(controls.ShouldFail("Event::start", &r));
    EXPECT_FALSE(controls.ShouldFail("Event::start", &r));
    controls.ClearFailures();
}

} // namespace
