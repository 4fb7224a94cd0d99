// The level's placed sounds over the audio kit: masks made one occlusion geometry, emitters played,
// stopped and released through their events, and named lists that play the first sound of a name.
#include "Engine/Game/zNPCGenericSwarm.h"
#include "Engine/Game/zSoundFX.h"
#include "Engine/Game/zSoundMaskGeometry.h"
#include "Engine/Game/zSoundsNamed.h"
#include "Platform/Console/Memory/EngineAddress.h"
#include "Platform/Sound/Event.h"
#include "Platform/Sound/Geometry.h"
#include "SceneLifeTestSupport.h"
#include "SoundTestSupport.h"

#include <sstream>
#include <string>
#include <vector>

namespace {

// The records below use these ids as they are, so a scene can hold one emitter and one named list
// at most.
constexpr uint64_t kEmitter = 0x2000D30, kNamed = 0x2000D31;

// A mask of polygons with the given vertex counts, direct occlusion 0.75 and reverb 0.25.
std::string MaskRecord(uint64_t id, std::vector<int> vertexCounts) {
    // The polygon entries form one array, so all of them are written first and their vertices
    // follow under labels. The labels contain the mask's id, which keeps two masks in one scene
    // apart.
    std::ostringstream d;
    const std::string tag = "m" + std::to_string(id);
    d << "blob " << id << " SoundMask\n  u64 " << id << "\n  type SoundMask\n  u16 0 1\n  u32 " << vertexCounts.size() << "\n  ptr " << tag << "\n  label "
      << tag << "\n";
    for (size_t i = 0; i < vertexCounts.size(); ++i) d << "  u32 " << vertexCounts[i] << "\n  ptr " << tag << "v" << i << "\n  f32 0.75 0.25\n";
    for (size_t i = 0; i < vertexCounts.size(); ++i) {
        d << "  label " << tag << "v" << i << "\n";
        // The vertices of polygon i lie in a row at y = i. The tests look at counts and
        // attributes, so the shape does not matter.
        for (int v = 0; v < vertexCounts[i]; ++v) d << "  f32 " << v << " " << i << " 0\n";
    }
    return d.str();
}

// The order of the events is their index in the group, which the records use to choose one: 0 is
// door, 1 is creak and 2 is bell. Only creak is a 3d event, so the tests of an emitter's position
// use 1.
constexpr const char* kEffects = R"(project SFXs
category SFX
group G
event G/door category=SFX loop
event G/creak category=SFX loop 3d
event G/bell category=SFX loop
)";

// Tests call EnterWithSound with their records, look the object up by id and then drive it through
// HandleEvent.
class zLevelSoundTest : public SceneLifeTest {
protected:
    void SetUp() override {
        SceneLifeTest::SetUp();
        globals.NoSoundFX = globals.NoMusic = false;
        // The sound assets and categories are kept globally, so what an earlier test registered is
        // dropped first.
        zSoundAssetRegistry::Get().Clear();
        zSoundCategory::ResetAll();
        // The language code and the folder of the project file must agree, as the project is
        // written under media/EN_US.
        xSTSetLocalizationCode("EN_US");
        Write("media/EN_US/SFXs.fev", SoundProjectFile(kEffects));
    }
    // The scene goes first because its objects hold events of the sound system that is stopped
    // next. NoSoundFX is put back since one test switches it on.
    void TearDown() override {
        if (globals.sceneCur) zSceneExit(0);
        SoundTestStop();
        globals.NoSoundFX = false;
        SceneLifeTest::TearDown();
    }
    // The sound starts only after the scene has loaded; on a failed load it is not started and the
    // caller's assertion ends the test.
    bool EnterWithSound(const std::string& records) {
        WriteScene({}, records);
        if (!Enter()) return false;
        SoundTestStart({"SFXs.fdp"});
        return true;
    }
    // The state is a set of bits, so the playing bit is tested alone. A null event or a failed
    // query counts as not playing.
    static bool Playing(FMOD::Event* event) {
        FMOD_EVENT_STATE state = 0;
        return event && event->getState(&state) == FMOD_OK && (state & FMOD_EVENT_STATE_PLAYING);
    }
};

TEST_F(zLevelSoundTest, MasksOfThreeAndFiveQuadsMakeOneGeometryOfNinePolygons) {
    ASSERT_TRUE(EnterWithSound(MaskRecord(0x31, {4, 4, 4}) + MaskRecord(0x32, {4, 4, 4, 4, 4})));
    zSoundMaskGeometry_SceneSetup();
    FMOD::Geometry* geometry = zSoundMaskGeometry_Get();
    ASSERT_NE(geometry, nullptr);
    int polygons = 0, vertices = 0, added = 0;
    geometry->getMaxPolygons(&polygons, &vertices);
    geometry->getNumPolygons(&added);
    // The geometry has room for 9 polygons of four vertices each, 9 * 4 = 36, while the two masks
    // add 3 + 5 = 8.
    EXPECT_EQ(polygons, 9);
    EXPECT_EQ(vertices, 36);
    EXPECT_EQ(added, 8);
    bool active = false, doubleSided = false;
    geometry->getActive(&active);
    float direct = 0, reverb = 0;
    // Index 7 is the last polygon added, so it comes from the second mask and shows that both went
    // into the same geometry.
    geometry->getPolygonAttributes(7, nullptr, &direct, &reverb, &doubleSided);
    EXPECT_TRUE(active);
    EXPECT_TRUE(doubleSided);
    EXPECT_FLOAT_EQ(direct, 0.75f);
    EXPECT_FLOAT_EQ(reverb, 0.25f);
    zSoundMaskGeometry_SceneExit();
    EXPECT_EQ(zSoundMaskGeometry_Get(), nullptr);
}

TEST_F(zLevelSoundTest, PolygonsOfFewerThanFourVerticesAreSkippedAndLongerOnesGiveTheirFirstFour) {
    // One polygon of each kind: a quad, one too short and one too long.
    ASSERT_TRUE(EnterWithSound(MaskRecord(0x31, {4, 3, 6})));
    zSoundMaskGeometry_SceneSetup();
    FMOD::Geometry* geometry = zSoundMaskGeometry_Get();
    ASSERT_NE(geometry, nullptr);
    int polygons = 0, vertices = 0, added = 0, second = 0;
    geometry->getMaxPolygons(&polygons, &vertices);
    geometry->getNumPolygons(&added);
    // The skipped triangle leaves no gap, so index 1 is the record's third polygon.
    geometry->getPolygonAttributes(1, &second, nullptr, nullptr, nullptr);
    // The room is counted before any polygon is skipped: 3 polygons and 3 * 4 = 12 vertices,
    // although only 2 are added.
    EXPECT_EQ(polygons, 3);
    EXPECT_EQ(vertices, 12);
    EXPECT_EQ(added, 2);
    // Six vertices in the record, of which the first four are used.
    EXPECT_EQ(second, 4);
}

TEST_F(zLevelSoundTest, AScenewithoutMasksHasNoGeometry) {
    ASSERT_TRUE(EnterWithSound(""));
    zSoundMaskGeometry_SceneSetup();
    EXPECT_EQ(zSoundMaskGeometry_Get(), nullptr);
}

// An emitter at (1, 2, 3) following the object `attach` (0: nothing), playing event `event` of the group.
std::string EmitterRecord(int event, uint64_t attach = 0) {
    // The last word of the path is the event's index in the group. The name is the project as the
    // records give it, the same string with which EnterWithSound starts the sound.
    std::ostringstream d;
    d << "blob " << kEmitter << " SoundFX\n  u64 " << kEmitter << "\n  type SoundFX\n  u16 0 1\n  f32 1 2 3\n  pad 4\n  u64 " << attach
      << "\n  u8 0 0 0 0\n  ptr name\n  ptr path\n  pad 4\n"
      << "  label path\n  u32 2 0 " << event << "\n  label name\n  str \"SFXs.fdp\"\n";
    return d.str();
}

TEST_F(zLevelSoundTest, AnEmitterPlaysAtItsPositionAndKeepsItsEventThroughStopAndKeyOff) {
    ASSERT_TRUE(EnterWithSound(EmitterRecord(1)));
    auto* emitter = static_cast<zSoundFX*>(zSceneFindObject(kEmitter));
    ASSERT_NE(emitter, nullptr);
    emitter->Setup();
    emitter->HandleEvent(kEventSoundFXPlay);
    FMOD::Event* event = emitter->zsa.event;
    ASSERT_TRUE(Playing(event));
    ASSERT_NE(emitter->zsa.pos, nullptr);
    // The sound holds a pointer to its position; z = 3 is the value from the record.
    EXPECT_FLOAT_EQ(emitter->zsa.pos->z, 3.0f);
    emitter->HandleEvent(kEventSoundFXStop);
    // Stopping ends the sound but does not release the event, so the key-off below still has
    // something to act on.
    EXPECT_EQ(emitter->zsa.event, event) << "the handle is kept";
    EXPECT_FALSE(Playing(event));
    EXPECT_EQ(emitter->zsa.max3Ddistance, 0.0f);
    emitter->HandleEvent(kEventSoundFXKeyOff);
    FMOD::EventParameter* primary = nullptr;
    bool keyedOff = false;
    // Index -1 asks FMOD for the event's primary parameter, the one that a key-off acts on.
    ASSERT_EQ(event->getParameterByIndex(-1, &primary), FMOD_OK);
    primary->getKeyedOff(&keyedOff);
    EXPECT_TRUE(keyedOff);
}

// A swarm of five members placed at (7.5, 0, 0), without model, character or template.
std::string SwarmRecord(uint64_t id) {
    // The field order and padding follow the record's layout. Both pointers aim at the label
    // behind the last field, so they lead to no data; the s32 5 near the end is the number of
    // members.
    std::ostringstream d;
    d << "blob " << id << " GenericSwarm\n  u64 " << id << "\n  type GenericSwarm\n  u16 0 0x0001\n  u64 " << id << "\n  type GenericSwarm\n  u16 0 0x0001\n"
      << "  u8 1 0 0 0 0 0\n  pad 2\n  u64 0\n  f32 0.0 0.0 0.0\n  f32 7.5 0.0 0.0\n  f32 1 1 1\n  pad 12\n"
      << "  u64 0 0\n  u32 0 0\n  ptr end\n  ptr end\n  u16 0 0\n  u32 0\n  f32 0.0 0.0\n  u32 0 0\n  u64 0\n  u64 0\n"
      << "  f32 0.0 0.5 0.2 0.0 0.05 0.0\n  u8 0 0 0 0\n  u8 0 0 0 0\n  u32 0 0\n  pad 24\n  f32 0.5 5.0 0.5 4.0 0.0\n  pad 12\n  pad 8\n"
      << "  u64 0 0\n  pad 24\n  u64 0\n  u32 1\n  pad 4\n  u64 0 0\n  u32 3\n  u32 0 0\n  pad 4\n  f32 1.5\n  pad 4\n"
      << "  u32 0\n  f32 0.0 0.0 0.0\n  s32 5\n  f32 0.25\n  u64 0 0\n  pad 8\n  label end\n";
    return d.str();
}

// An emitter that follows a swarm plays where the swarm's members are on average: it keeps the
// swarm's own average, which the swarm moves every frame, with no further call.
TEST_F(zLevelSoundTest, AnEmitterFollowingASwarmTracksItsAveragePosition) {
    constexpr uint64_t kSwarm = 0x2000D40;
    ASSERT_TRUE(EnterWithSound(EmitterRecord(1, kSwarm) + SwarmRecord(kSwarm)));
    zNPCGenericSwarm* swarm = zNPCGenericSwarmOf(zSceneFindObject(kSwarm));
    ASSERT_NE(swarm, nullptr);
    auto* emitter = static_cast<zSoundFX*>(zSceneFindObject(kEmitter));
    ASSERT_NE(emitter, nullptr);
    emitter->Reset();
    emitter->HandleEvent(kEventSoundFXPlay);
    ASSERT_TRUE(Playing(emitter->zsa.event));
    // Compares addresses, not values: a copy of the average would pass a comparison of coordinates
    // now and go stale once the swarm moves.
    ASSERT_EQ(emitter->zsa.pos, &swarm->averagePos);
    // Writing the average directly takes the place of a frame's movement, and the emitter sees it
    // without another event.
    swarm->averagePos = {4.0f, 5.0f, 6.0f};
    EXPECT_FLOAT_EQ(emitter->zsa.pos->x, 4.0f);
    EXPECT_FLOAT_EQ(emitter->zsa.pos->z, 6.0f);
}

TEST_F(zLevelSoundTest, ASceneNameGivesItsEmittersSoundToCodeThatLooksItUp) {
    // The reference record ties the hash of a name to the emitter's id, so the lookup goes from
    // name to id to emitter.
    const std::string reference = "blob 3000 UIDReference\n  hash VyrnBadgeSoundRef\n  u32 0\n  u64 " + std::to_string(kEmitter) + "\n";
    ASSERT_TRUE(EnterWithSound(EmitterRecord(1) + reference));
    zSoundAsset badge;
    ASSERT_TRUE(zSoundFXInitNamed(badge, "VyrnBadgeSoundRef", false));
    ASSERT_NE(badge.soundSourceName, nullptr);
    EXPECT_STREQ(badge.soundSourceName, "SFXs.fdp");
    zSoundAsset looped;
    // The last argument asks for a looped sound, which needs links on the emitter. The failed call
    // leaves the asset as it was, with a null source name.
    EXPECT_FALSE(zSoundFXInitNamed(looped, "VyrnBadgeSoundRef", true)) << "the emitter has no links";
    EXPECT_EQ(looped.soundSourceName, nullptr);
    EXPECT_FALSE(zSoundFXInitNamed(looped, "VyrnBiplaneEngineSoundRef1", false)) << "the scene names no such sound";
}

TEST_F(zLevelSoundTest, WithoutSoundEffectsAnEmitterIgnoresItsEvents) {
    ASSERT_TRUE(EnterWithSound(EmitterRecord(0)));
    auto* emitter = static_cast<zSoundFX*>(zSceneFindObject(kEmitter));
    ASSERT_NE(emitter, nullptr);
    // The flag is set after the scene and the sound have started, so the flag alone keeps the
    // event from being made.
    globals.NoSoundFX = true;
    emitter->HandleEvent(kEventSoundFXPlay);
    EXPECT_EQ(emitter->zsa.event, nullptr);
}

// A list naming "door" (event 0), "door" again (event 1) and "bell" (event 2).
std::string NamedRecord() {
    // Each entry has its own name string, so the two doors are equal in text but not in address.
    // They lead to different events, which tells the test which one was played.
    std::ostringstream d;
    d << "blob " << kNamed << " SoundsNamed\n  u64 " << kNamed << "\n  type SoundsNamed\n  u16 0 1\n  u32 3\n  ptr sounds\n  u32 0 0\n  label sounds\n";
    const char* names[] = {"n0", "n1", "n2"};
    for (int i = 0; i < 3; ++i) d << "  ptr " << names[i] << "\n  u8 0 0 0 0\n  ptr bank\n  ptr p" << i << "\n";
    // The strings can end at any byte, so the words of the paths that follow have to be aligned
    // again.
    d << "  label n0\n  str \"door\"\n  label n1\n  str \"door\"\n  label n2\n  str \"bell\"\n  label bank\n  str \"SFXs.fdp\"\n  align 4\n";
    for (int i = 0; i < 3; ++i) d << "  label p" << i << "\n  u32 2 0 " << i << "\n";
    return d.str();
}

TEST_F(zLevelSoundTest, ANamedListPlaysAndStopsTheFirstExactMatch) {
    ASSERT_TRUE(EnterWithSound(NamedRecord()));
    auto* list = static_cast<zSoundsNamed*>(zSceneFindObject(kNamed));
    ASSERT_NE(list, nullptr);
    list->Setup();
    ASSERT_EQ(list->m_soundsQuantity, 3u);
    // The parameter's first word is the engine address of the name, here the record's own third name.
    const auto send = [&](unsigned int event, const char* name) {
        // The name is passed as a 32-bit engine address in big-endian order, and 0 stands for no
        // name.
        unsigned char param[4];
        Shared::StoreBE<uint32_t>(param, name ? Console::EngineAddressOf(name) : 0);
        list->HandleEvent(event, reinterpret_cast<const Zozu::EventAny*>(param));
    };
    // The name is taken from the second entry, yet the first one must play, so names are matched
    // by their text and not by their address.
    const char* door = list->m_pSounds[1].m_name;
    send(kEventPlaySoundByName, door);
    EXPECT_TRUE(Playing(list->m_pSounds[0].m_soundAsset.event));
    EXPECT_EQ(list->m_pSounds[1].m_soundAsset.event, nullptr) << "only the first of the name plays";
    // A null name and a missing parameter are two separate cases, and neither may start a sound.
    send(kEventPlaySoundByName, nullptr);
    list->HandleEvent(kEventPlaySoundByName, nullptr);
    EXPECT_EQ(list->m_pSounds[2].m_soundAsset.event, nullptr);
    // Stopping finds its entry by the same first match, so it reaches the sound that the play
    // event started.
    send(kEventStopSoundByName, door);
    EXPECT_FALSE(Playing(list->m_pSounds[0].m_soundAsset.event));
}

} // namespace
