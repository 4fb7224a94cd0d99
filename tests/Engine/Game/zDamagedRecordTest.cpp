// Every reader reports its damaged record the same way: one line naming the kind, the record and the
// field, however often it reads the field, and it goes on without the value.
#include "Engine/Game/zBTSet.h"
#include "Engine/Game/zCamBinaryPOI.h"
#include "Engine/Game/zCameraFly.h"
#include "Engine/Game/zCrank.h"
#include "Engine/Game/zDecal.h"
#include "Engine/Game/zDirection.h"
#include "Engine/Game/zFXParticleSystem.h"
#include "Engine/Game/zHudVyrn.h"
#include "Engine/Game/zNPCGenericSpawner.h"
#include "Engine/Game/zNPCGenericSwarm.h"
#include "Engine/Game/zNPCKind.h"
#include "Engine/Game/zPushPull.h"
#include "Engine/Game/zRainControl.h"
#include "Engine/Game/zScaleform.h"
#include "Engine/Game/zTrip.h"
#include "Engine/Game/zTriggerEntity.h"
#include "Engine/Game/zUI.h"
#include "Engine/Game/zUIImage.h"
#include "Engine/Game/zUIText.h"
#include "Source/Engine/Util/RecordCheck.h"
#include "tests/Engine/Core/x/LogicTestSupport.h"
#include "tests/Engine/Game/NPCRecordTestSupport.h"
#include "tests/Engine/Game/UIWidgetTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A counter: the object of another kind that damaged ids name.
constexpr uint64_t kOther = 0x61;
// The damaged record of each row, and the objects it names when they are sound.
constexpr uint64_t kDamaged = 0x300, kMarker = 0x301;

struct DamagedKind {
    const char* name;
    std::vector<TestRecord> records;
    std::function<void()> read; ///< reads the damaged field the way the game does
    const char* report;
};
void PrintTo(const DamagedKind& kind, std::ostream* os) { *os << kind.name; }

template <typename T>
T* Made(uint64_t id) {
    return static_cast<T*>(zSceneFindObject(id));
}

TestRecord Other() { return {kOther, "Counter", 1, "s16 0\n  pad 2", "pad 4", {}, ""}; }

// A sphere trigger watching the counter whose Entities count is `count`: the list holds one id.
TestRecord TriggerWatching(uint64_t count) {
    return {kDamaged,
            "TriggerEnt",
            1,
            "u8 1 1 0 0 0 0\n  pad 2\n  u64 0\n  f32 0.0 0.0 0.0\n  f32 0.0 0.0 0.0\n  f32 1.0 1.0 1.0\n  pad 12\n  u64 0 0\n  u32 0 0\n  ptr tend\n"
            "  ptr tend\n  u16 0 0\n  u32 0\n  f32 0.0 0.0\n  u32 0 0\n  u64 0\n  u64 0\n  pad 84\n  pad 12",
            "f32 0.0 0.0 0.0 1.0\n  pad 48\n  u32 " + std::to_string(count) + "\n  ptr tids\n  u32 1\n  pad 4",
            {},
            "label tend\n  label tids\n  u64 " + std::to_string(kOther)};
}

// A crank whose handle A's grab box is `boxA`, naming the counter as its first marker and the
// direction marker as its second.
std::string CrankFields(const std::string& boxA = "f32 2 0 0 0  0 2 0 1  0 0 2 10") {
    return "f32 0 0 0\n  pad 4\n  " + boxA + "\n  f32 2 0 0 4  0 2 0 1  0 0 2 10\n  u8 0\n  pad 3\n  u32 0 0\n"
           "  u8 0 0 0 0 0 0 1 0 0 1 1 0\n  f32 4 0.1 0 2\n  u64 " + std::to_string(kOther) + " " + std::to_string(kMarker) +
           "\n  u8 0 0 0\n  pad 5\n  u64 0 0 0\n  f32 0 1 10 0 0 0\n  pad 64\n  f32 4 1 10 0 0 0\n  pad 8\n  pad 64\n  f32 2 0 10 0 0 0\n  pad 8\n"
           "  pad 64\n  f32 1 1 1";
}

// The description `text` with its first `from` replaced by `to` (a row whose `from` is not there
// keeps its record sound, and its report is missed).
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// An NPC record made as `kind`, wearing the test character, with one of its fields replaced.
std::string Npc(const std::string& kind, const std::string& from, const std::string& to) {
    return NPCRecordTest::Character() + Replaced(NPCRecordTest::Record("0x300", kind, kind), from, to);
}
// The NPC record's text of its template id, of its scale and of what follows its own fields.
constexpr const char* kNpcTemplate = "pad 24\n  u64 0\n  u32 1";
constexpr const char* kNpcScale = "f32 1.0 1.0 1.0";
constexpr const char* kNpcTail = "pad 32";

// The fields of a widget record after its head, at the layout's centre, with a transform of `scale`.
std::string Widget(const std::string& scale = "1") {
    return Replaced(UIWidgetTest::ControllerFields(0.0f, 0.0f, zUI::Center, 0, zUI::kFlagVisible), "f32 1 0 0", "f32 " + scale + " 0 0");
}

std::vector<DamagedKind> Kinds() {
    return {
        {"Flythrough",
         {Other(), {kDamaged, "Flythrough", 1, "u64 " + std::to_string(kOther) + "\n  u8 0 0 0 0\n  u32 0 0", "pad 4", {}, ""}},
         [] { Made<zCameraFly>(kDamaged)->Setup(); },
         "flythrough 0x0000000000000300: damaged field Flythrough_asset: names 0x0000000000000061, which is no camera fly-through"},
        {"BinaryPOI",
         {{kDamaged, "binary_poi", 1, "u16 0 0\n  pad 4\n  u64 57005\n  f32 0 1 1 0 0 1 1\n  u8 1 0 0 0\n  f32 0.5 1 2 100 10", "pad 4", {}, ""}},
         [] { Made<zCamBinaryPOI>(kDamaged)->Activate(0, nullptr, false); },
         "binary point of interest 0x0000000000000300: damaged field PointOfInterest: names 0x000000000000DEAD, no object or record of the scene"},
        {"Crank",
         {Other(),
          {kMarker, "Direction", 1, "f32 4 0 9 0 0 0", "", {}, ""},
          {kDamaged, "Crank", 1, CrankFields(), "pad 12", {}, ""}},
         [] {
             Made<zDirection>(kMarker)->Setup();
             Made<zCrank>(kDamaged)->Setup();
         },
         "crank 0x0000000000000300: damaged field DirIDA: names 0x0000000000000061, which is no direction marker"},
        {"Trip",
         {Other(), {kDamaged, "Trip", 1, "u64 " + std::to_string(kOther) + "\n  u8 1\n  pad 3\n  f32 0 0 10\n  f32 0 0 0\n  u32 0", "", {}, ""}},
         [] {
             zTrip* trip = Made<zTrip>(kDamaged);
             trip->Setup();
             trip->CheckPointInProximityTrip({0.0f, 0.0f, 10.0f});
         },
         "trip wire 0x0000000000000300: damaged field linkedTrap: names 0x0000000000000061, which is no trap"},
        {"HudVyrn",
         {{kDamaged, "HudVyrn", 1, "u32 0\n  pad 4\n  u64 57005\n  u32 0\n  pad 4\n  pad 448", "", {}, ""}},
         [] { Made<zHudVyrn>(kDamaged)->Setup(); },
         "HUD 0x0000000000000300: damaged field scaleformHud: names 0x000000000000DEAD, no object of the scene (wanted: UI movie)"},
        {"Decal",
         {Other(),
          {kDamaged, "Decal", 1,
           "f32 1 1 1\n  pad 4\n  u64 " + std::to_string(kOther) + "\n  f32 1 1\n  u32 0 0\n  f32 0 0\n  u8 0 0 0 0\n  u32 0\n  u32 0\n  pad 4", "",
           {}, ""}},
         [] { Made<zDecal>(kDamaged)->emit(xMat4x3{}, nullptr); },
         "decal 0x0000000000000300: damaged field entity: names 0x0000000000000061, which is no immediate model"},
        {"TriggerEntOnePast", {Other(), TriggerWatching(2)}, [] {},
         "blob 0x0000000000000300 TriggerEnt refused: TriggerEnt: Entities.data (+320) holds 2 elements of 8 bytes at 0x150, past the blob's end (344 bytes)"},
        {"TriggerEntHuge", {Other(), TriggerWatching(0x7FFFFFFF)}, [] {},
         "blob 0x0000000000000300 TriggerEnt refused: TriggerEnt: Entities.data (+320) holds 2147483647 elements of 8 bytes at 0x150, past the blob's end "
         "(344 bytes)"},
        {"Ribbon",
         {Other(), {kDamaged, "Ribbon", 1, "f32 1\n  u8 0\n  pad 3\n  pad 32\n  u64 " + std::to_string(kOther) + "\n  f32 1\n  u8 0\n  pad 3\n  f32 0 0", "", {}, ""}},
         [] {},
         "ribbon 0x0000000000000300: damaged field entity: names 0x0000000000000061, which is no immediate model"},
        {"UIMovie",
         {Other(), {kDamaged, "ScaleformPlayer", 1, Widget() + "\n  u64 0 0 0 0 " + std::to_string(kOther) + "\n  u8 4 0 0 0 0 0 0 0\n  u32 0", "pad 12", {}, ""}},
         [] { Made<zScaleform>(kDamaged)->DoSetup(); },
         "UI movie 0x0000000000000300: damaged field pointers: names 0x0000000000000061, which is no UI movie"},
        {"UIImage",
         {Other(), {kDamaged, "UI_Image", 1, Widget() + "\n  pad 8\n  u64 " + std::to_string(kOther) + "\n  u16 0 0\n  u32 0\n  pad 48", "pad 8", {}, ""}},
         [] { Made<zUIImage>(kDamaged)->DoSetup(); },
         "UI image 0x0000000000000300: damaged field immediatePrototypeID: names 0x0000000000000061, which is no immediate model"},
        {"UITextShadowOffset",
         {{kDamaged, "UI_Text", 1, Widget() + "\n  u32 0\n  pad 4\n  u64 0\n  u8 20 20 20 20 0 0 0 0 0 0 0 0\n  u32 0\n  f32 0 inf 1 1", "", {}, ""}},
         [] {
             zUIText* text = Made<zUIText>(kDamaged);
             text->DoReset();
             text->SetText("A");
             text->DoUpdate(0.0f);
         },
         "UI text 0x0000000000000300: damaged field shadowOffset: a number that is not finite"},
        // Records whose numbers place or size the object: one that is not finite refuses the record.
        {"TripPosition", {{kDamaged, "Trip", 1, "u64 0\n  u8 1\n  pad 3\n  f32 0 nan 10\n  f32 0 0 0\n  u32 0", "", {}, ""}}, [] {},
         "trip wire 0x0000000000000300: damaged field tripPosition: a number that is not finite; not made"},
        {"CrankGrabBox", {{kDamaged, "Crank", 1, CrankFields("f32 2 0 0 0  0 inf 0 1  0 0 2 10"), "pad 12", {}, ""}}, [] {},
         "crank 0x0000000000000300: damaged field fieldA: a number that is not finite; not made"},
        {"RopeTieRadius", {{kDamaged, "InteractRopeTie", 1, "f32 0 0 0\n  pad 4\n  u64 0\n  f32 0 0 0\n  f32 -inf\n  u8 0\n  pad 3", "pad 4", {}, ""}},
         [] {}, "rope tie 0x0000000000000300: damaged field xzRadius: a number that is not finite; not made"},
        {"UIControllerTransform",
         {{kDamaged, "UI_Controller", 1, Widget("nan"), "", {}, ""}},
         [] { Made<zUI>(kDamaged)->DoResetMotion(); },
         "UI widget 0x0000000000000300: damaged field Transform: a number that is not finite"},
        // A push/pull device whose speed is infinite: it is disabled.
        {"PushPullSpeed",
         {{kDamaged, "PushPull", 1, "f32 0 2 0\n  u32 1\n  u64 0 0 0\n  f32 0 inf 1 1\n  f32 0 0\n  u8 0\n  pad 3\n  u32 0\n  f32 0 0 0\n  pad 4\n  u64 0 0", "",
           {}, ""}},
         [] { Made<zPushPull>(kDamaged)->Setup(); },
         "push/pull 0x0000000000000300: damaged field Speed: a number that is not finite; disabled"},
        // A value the reader has a default for: the default is taken, and the value reported.
        {"RainControlFadeIn",
         {{kDamaged, "RainControl", 1, "f32 1 nan 0\n  f32 0 -1 0\n  u64 0\n  f32 0 100 10 4\n  f32 1 1 1 1\n  u64 0", "", {}, ""}},
         [] {
             auto* rain = Made<Rain::zRainControl>(kDamaged);
             rain->HandleEvent(Rain::zRainControl::kEventOn, nullptr);
             rain->HandleEvent(Rain::zRainControl::kEventKill, nullptr);
         },
         "rain control 0x0000000000000300: damaged field fadeIn: a number that is not finite; it keeps its default"},
    };
}

// Kinds read as their records load, among them the NPC kinds: a row describes its blobs whole.
struct DamagedBlob {
    const char* name;
    std::string description;
    std::function<void()> read;
    const char* report;
};
void PrintTo(const DamagedBlob& kind, std::ostream* os) { *os << kind.name; }

std::vector<DamagedBlob> BlobKinds() {
    const std::string other = "blob 0x61 Counter\n  u64 0x61\n  type Counter\n  u16 0 1\n  s16 0\n  pad 2\n  u32 0 0\n  pad 4\n";
    return {
        {"NPCGenericTemplate", other + Npc("NPCGeneric", kNpcTemplate, "pad 24\n  u64 0x61\n  u32 1"), [] {},
         "NPC 0x0000000000000300: damaged field NPCTemplate: names 0x0000000000000061, which is no NPC template"},
        {"NPCGenericScale", Npc("NPCGeneric", kNpcScale, "f32 nan 1.0 1.0"),
         [] {
             // The test character has no model, so the body is given the frame a model's body has.
             zNPCEntity* body = zNPCBaseOf(Made<xBase>(kDamaged))->npcEntity;
             xEntFrame frame{};
             xEntFrame* own = body->frame;
             body->frame = &frame;
             body->Reset(nullptr);
             body->frame = own;
         },
         "NPC 0x0000000000000300: damaged field scale and ModelScaleMult: a number that is not finite"},
        {"GenericSpawner", other + Npc("GenericSpawner", kNpcTail, "u64 0x61\n  pad 24"),
         [] { zNPCGenericSpawnerOf(Made<xBase>(kDamaged))->Activate(nullptr); },
         "generic spawner 0x0000000000000300: damaged field enemyList: names 0x0000000000000061, which is no NPC pool"},
        {"GenericSwarm", other + Npc("GenericSwarm", kNpcTail, "u32 0 0\n  u64 0x61\n  pad 16"),
         [] { zNPCGenericSwarmOf(Made<xBase>(kDamaged))->Activate(nullptr); },
         "generic swarm 0x0000000000000300: damaged field HidePoint: names 0x0000000000000061, which is no direction marker"},
        {"BehaviorSet", other + "blob 0x300 BehaviorSet\n  u32 0 0 0 0\n  u64 0x61\n  u32 0 0\n",
         [] {
             zBTSet set;
             set.Setup(0x300, nullptr);
         },
         "behaviour set 0x0000000000000300: damaged field RootBehavior: names 0x0000000000000061, no behaviour tree"},
        {"FXParticleSystem",
         other + "blob 0x300 FXParticleSystem\n  u64 0x300\n  type FXParticleSystem\n  u16 0 1\n  pad 80\n  u64 0x61\n  pad 392\n",
         [] { static_cast<FX::Particles::zFXParticleSystem*>(Made<xBase>(kDamaged))->BatchSetup(false); },
         "particle system 0x0000000000000300: damaged field VisualEffect: names 0x0000000000000061, which is no immediate model"},
        // Cells 4 to 2: its texture-data type (at 132) is "use cells", the first and last cells follow.
        {"FXParticleSystemCells",
         "blob 0x300 FXParticleSystem\n  u64 0x300\n  type FXParticleSystem\n  u16 0 1\n  pad 116\n  u32 2\n  u32 4 2\n  pad 352\n", [] {},
         "particle system 0x0000000000000300: damaged field UVCoords: its last cell comes before its first; not made"},
        // Two curve nodes of 12 bytes (the list at 80) where the blob holds one.
        {"RibbonCurveNodes",
         "blob 0x300 Ribbon\n  u64 0x300\n  type Ribbon\n  u16 0 1\n  f32 1\n  u8 0\n  pad 3\n  pad 32\n  u64 0\n  f32 1\n  u8 0\n  pad 3\n"
         "  f32 0 0\n  u32 2\n  ptr nodes\n  label nodes\n  f32 0\n  u8 255 255 255 255\n  f32 1\n",
         [] {}, "ribbon 0x0000000000000300: damaged field curveNodes: its nodes run past its blob; not made"},
        // The first of its parameter-format tables counts 2 formats and holds 1.
        {"EffectFormatCount",
         "blob 0x300 Effect\n  ptr fmts\n  u8 2 0\n  u16 12\n  u32 0 0\n  u32 0 0\n  u8 0 0\n  u16 0 0 0 0\n  pad 2\n  pad 4\n  label fmts\n"
         "  ptr name\n  u8 0 1 1 1\n  u16 4 0\n  label name\n  str \"p\"\n",
         [] {}, "blob 0x0000000000000300 Effect refused: Effect: entries (+0) holds 2 elements of 12 bytes at 0x28, past the blob's end (54 bytes)"},
        {"LightKit", "blob 0x300 LightKit\n  u64 0\n  f32 1 1 1\n  f32 0 0 0 0 inf 0\n  pad 100\n", [] {},
         "light kit 0x0000000000000300: damaged field ambientColor and dir: a number that is not finite"},
        // A vine hanging from (2, 8, 0) to (2, -2, 0), five vertices, whose swing angle is no number.
        {"SwingVineMaxAngle",
         "blob 0x300 SwingVine\n  u64 0x300\n  type SwingVine\n  u16 0 0x0001\n  f32 2 8 0\n  f32 2 -2 0\n  u8 1\n  pad 3\n  f32 0\n  f32 0 0 0\n"
         "  u8 5\n  pad 3\n  u64 0 0\n  f32 -1 0 0\n  f32 nan\n  u8 0\n  pad 3\n  u32 0 0\n  u8 0\n  pad 3\n  u32 0 0\n  u8 0\n  pad 3\n"
         "  u32 0 0\n  u8 0\n  pad 3\n  u32 0 0\n  u32 0\n  ptr stops\n  u32 0 0\n  label stops\n",
         [] {}, "swing vine 0x0000000000000300: damaged field maxAngle: a number that is not finite; not made"},
    };
}

class DamagedRecordTest : public LogicTest {
protected:
    void TearDown() override {
        Util::ForgetReportedFields();
        LogicTest::TearDown();
    }
    /// The captured reports of the damaged record's content: a field the reader does without, or
    /// the record refused by its loader.
    static std::vector<std::string> Reports() {
        std::vector<std::string> lines;
        std::istringstream out(Captured());
        for (std::string line; std::getline(out, line);) {
            const bool ours = line.find("0x0000000000000300") != std::string::npos;
            if (ours && (line.find(": damaged field ") != std::string::npos || line.find(" refused: ") != std::string::npos)) lines.push_back(line);
        }
        return lines;
    }
};

TEST_F(DamagedRecordTest, AnEntityTriggerWithinItsListWatchesItsIds) {
    ASSERT_TRUE(LoadRecords({Other(), TriggerWatching(1)}));
    auto* trigger = Made<zTriggerEntity>(kDamaged);
    ASSERT_NE(trigger, nullptr);
    ClearCaptured();
    trigger->DoSetup();
    EXPECT_EQ(trigger->numberOfBaseStatus, 1);
    EXPECT_EQ(Reports(), std::vector<std::string>{});
}

class zDamagedRecordTest : public DamagedRecordTest, public testing::WithParamInterface<DamagedKind> {};

TEST_P(zDamagedRecordTest, TheReaderReportsTheFieldOnceNamingTheRecord) {
    const DamagedKind& kind = GetParam();
    ClearCaptured();
    ASSERT_TRUE(LoadRecords(kind.records));
    kind.read();
    kind.read();
    EXPECT_EQ(Reports(), std::vector<std::string>{kind.report}) << Captured();
}

INSTANTIATE_TEST_SUITE_P(Kinds, zDamagedRecordTest, testing::ValuesIn(Kinds()), [](const testing::TestParamInfo<DamagedKind>& info) {
    return std::string(info.param.name);
});

class zDamagedBlobRecordTest : public DamagedRecordTest, public testing::WithParamInterface<DamagedBlob> {};

TEST_P(zDamagedBlobRecordTest, TheReaderReportsTheFieldOnceNamingTheRecord) {
    const DamagedBlob& kind = GetParam();
    // What the NPC module's preparation gives every kind: its components and whether it has a body.
    zNPCRegistry::InitTypeParameters();
    ClearCaptured();
    ASSERT_TRUE(LoadScene("domain logic\nparcel P\n" + kind.description));
    kind.read();
    kind.read();
    EXPECT_EQ(Reports(), std::vector<std::string>{kind.report}) << Captured();
}

INSTANTIATE_TEST_SUITE_P(Kinds, zDamagedBlobRecordTest, testing::ValuesIn(BlobKinds()), [](const testing::TestParamInfo<DamagedBlob>& info) {
    return std::string(info.param.name);
});

} // namespace
