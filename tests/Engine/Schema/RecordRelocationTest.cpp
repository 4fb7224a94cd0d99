// The relocation tables of the record families, one table of cases in the words of the record
// case language: each case names the words of a record (and of what its pointers lead to) at fixed
// offsets of a blob of the record and 256 bytes more.
#include "RecordCaseSupport.h"

#include <vector>

namespace {

using namespace RecordCases;
using Zozu::WmlTypeID;

// Shared members, as their rows relocate them.
Steps MI(uint32_t at) { return A(at + 24) + A(at + 28); }
// Names the words at +4 and +8 of a 12-byte sound source and leaves out the one at +0. The second
// entry of the "SoundsNamed" row shows when not to use it: the entry starts at 48 and its source
// at 52, so SBS(52) would name 56 and 60, but that source has no index list. The row therefore
// writes A(56) + Zero(60) by hand. The first entry, at 32, does use SBS(36), which gives 40 and
// 44.
Steps SBS(uint32_t at) { return A(at + 4) + O(at + 8); }
// Three sources back to back, 12 bytes apart, so SSP(0) names 4, 8, 16, 20, 28 and 32. Together
// they take 36 bytes, while the record in its own row is 56 long; the last 20 bytes have no step
// here. Being built from SBS, it fits only records in which all three sources have an index list.
Steps SSP(uint32_t at) { return SBS(at) + SBS(at + 12) + SBS(at + 24); }
// The sources sit 28 bytes into this member, and 28 + 56 gives the 84 bytes of its own row.
// Offsets add up through the nesting: PDS(64) in the "ProjectileAsset" row becomes SSP(92), whose
// words are 96, 100, 108, 112, 120 and 124. A change of the 28 moves the expected words of each
// row that uses ENT or PDS.
Steps PDS(uint32_t at) { return SSP(at + 28); }
// The model instance starts 32 bytes in and its two words lie 24 and 28 bytes further, so RPM(0)
// names 56 and 60. The "VyrnFloatingBridge" row can be checked the same way: RPM(48) is MI(80),
// which gives 104 and 108, and 104 is the offset its description mentions.
Steps RPM(uint32_t at) { return MI(at + 32); }
// Takes no offset because the rows use it only for a member at the very start of a record. MI(80)
// adds the words 104 and 108, and PDS(152) adds 184, 188, 196, 200, 208 and 212. The "xEntAsset"
// row is 248 bytes long, which is why several larger records have their first word list at 248:
// "Platform" puts its link list there and "Lever" its first sound source.
Steps ENT() { return B() + MI(80) + PDS(152); }
// An empty link list: no link visited, its data word relocated.
Steps L(uint32_t at) { return S(at, 0) + A(at + 4); }
// A pointer to `count` elements whose count is the `width`-byte value at `countAt`.
Steps Count(uint32_t countAt, uint32_t count, uint32_t width = 4) { return S(countAt, count, width); }

// Serves as the known record type wherever a row needs a pointer whose record is relocated, with
// kUnknownType as its counterpart for a record that stays as stored. It is computed from the name,
// so the rows hold no literal hash. Cases() is called from test bodies only, after the constants
// of this namespace have been initialised.
const uint32_t kTextboxOn = WmlTypeID("Textbox On");

// Two links at `data`: the first's source event is a "Textbox On" record (its text relocated), the
// second's destination is an unknown type (its record left as stored).
Steps Links2(uint32_t at, uint32_t data) {
    // Links are 40 bytes, each with a type and a pointer for the source at +0 and +4, and the same
    // for the destination at +8 and +12. For Links2(56, 64) the count 2 is at 56 and the pointer
    // to 64 at 60. Link 0 has its known source at 64, pointing to 144, and a destination of type 0
    // pointing to 148. Link 1 starts at 104, with a source pointing to 152 and its unknown type at
    // 112, pointing to 156. Only the word at 144 gets a relocation step. The targets end at 160,
    // the exact blob size of the "Trip" row.
    return S(at, 2) + P(at + 4, data) + S(data, kTextboxOn) + P(data + 4, data + 80) + A(data + 80) + S(data + 8, 0) + P(data + 12, data + 84) +
           S(data + 40, 0) + P(data + 44, data + 88) + S(data + 48, kUnknownType) + P(data + 52, data + 92);
}

// A row holds the record type, a description, the record size and its words, then optionally the
// blob size, the start past a multiple of 8 and the refusal message. Arrays behind a record fix
// many of the offsets. In the first "WallNet" row 3 bounds of 4 bytes run from 80 to 92, 4
// vertices of 12 to 140, 2 triangles of 8 to 156 and 2 connections of 4 to 164. In the "Effect"
// rows the 36-byte record is followed by tables at +40, or at +36 when it starts 4 past a multiple
// of 8, so 56, 60, 64 and 72 become 52, 56, 60 and 68.
std::vector<Case> Cases() {
    // Engine records and members found only inside other records.
    std::vector<Case> c = {
        {"SoundBankSource", "source with an index list", 12, SBS(0)},
        {"SoundBankSource", "source without an index list", 12, A(4) + Zero(8)},
        {"SoundSourcesPhysics", "three sources", 56, SSP(0)},
        {"PhysicsDataStruct", "its sounds", 84, PDS(0)},
        {"RenderedPhysicsModel", "its model instance", 112, RPM(0)},
        {"ModelVolume", "fixed as a model reference", 96, MI(16)},
        {"UIDModelReference", "its model instance", 96, MI(16)},
        {"EventArrayElement", "a known type's record is fixed", 8, S(0, kTextboxOn) + P(4, 16) + A(16)},
        {"Action_HandleEvent", "an unknown type's record is left", 8, S(0, kUnknownType) + P(4, 12)},
        {"xEntAsset", "model instance and three sounds; its own id is not a registry type", 248, ENT()},
        {"TriggerOGBase", "fixed as a platform", 320, ENT() + L(248)},
        {"SoundNamed", "name and source", 16, A(0) + SBS(4)},
        {"VertexDecl", "nothing", 64, {}},
        {"Texture", "nothing", 64, {}},
        {"RenderMode", "nothing", 64, {}},
        {"Model", "nothing", 64, {}},
        {"ImmediateModel", "nothing", 64, {}},
        {"ShaderCodeBlob", "the word at +4", 8, A(4)},
        {"CollisionMeshBlob", "the word at +36", 40, A(36)},
        {"GenericShader", "two default parameters behind it, four op lists, two formats", 72,
         Count(60, 2, 1) + A(76) + A(84) + A(24) + A(32) + A(40) + A(48) + P(56, 88) + A(88) + A(100)},
        {"GenericShader", "no parameters", 72, Count(60, 0, 1) + A(24) + A(32) + A(40) + A(48) + A(56)},
        {"StaticGeometry", "parameters (one of an unknown type), streams, no k-d tree, batches", 96,
         Count(55, 2, 1) + Count(56, 1, 1) + P(60, 96) + S(96, 7, 1) + A(100) + A(108) + P(64, 112) + A(116) + A(68) + A(72) + Zero(80) + A(88) + O(92)},
        {"StaticGeometry", "a k-d tree of 2 branches and 1 triangle; no batches", 96,
         Count(55, 0, 1) + Count(56, 0, 1) + A(60) + A(64) + A(68) + A(72) + P(80, 128) + S(128, 2) + S(136, 1) + C(132, 144) + C(140, 176) + A(88) +
             Zero(92),
         192},
        {"SkinGeometry", "palettes, morphs and the skin maps", 144,
         Count(55, 0, 1) + Count(56, 0, 1) + A(60) + A(64) + A(68) + A(72) + Zero(80) + A(88) + O(92) + A(100) + Count(126, 1, 2) + P(128, 144) +
             A(148) + Count(132, 1) + P(136, 152) + A(156) + A(160) + A(104) + A(108) + A(112) + A(116)},
        {"ImmediateGeometry", "its parameters", 32, Count(8, 1, 1) + Count(9, 1, 1) + P(20, 32) + A(36) + P(24, 40) + A(44) + A(28)},
        {"Effect", "tables at the next 8-aligned address", 36,
         Count(30, 1, 2) + Count(24, 1, 1) + A(56) + A(60) + A(64) + A(72) + Count(4, 1, 1) + P(0, 84) + A(84) + Count(12, 0, 1) + A(8) +
             Count(20, 0, 1) + A(16)},
        {"Effect", "a record 4 past a multiple of 8 finds its tables right behind it", 36,
         Count(30, 1, 2) + Count(24, 1, 1) + A(52) + A(56) + A(60) + A(68) + Count(4, 1, 1) + P(0, 84) + A(84) + Count(12, 0, 1) + A(8) +
             Count(20, 0, 1) + A(16),
         0, 4},
        {"Material", "two parameters behind it", 24, Count(20, 2, 1) + A(28) + A(36)},
        {"Material", "no parameters: nothing changes", 24, Count(20, 0, 1)},
        {"SkeletonBlob", "2 eval and 1 group entries put the cluster at +24", 12,
         S(0, 0x02010100) + A(24) + A(28) + A(32) + A(36) + A(40) + A(44)},
        {"SkeletonBlob", "no clusters: nothing changes", 12, Count(2, 0, 1)},
        {"Curve", "three arrays", 52, A(32) + A(40) + A(48)},
        {"TextureAnimationSettings", "frame table", 20, A(16)},
        {"DTRMovieSettings", "movie name", 32, A(0)},
        {"CameraFlyBlob", "break keys", 72, A(12)},
        {"Clip", "two parts", 16, Count(0, 2) + P(4, 16) + A(56) + A(60) + A(136) + A(140)},
        {"CinematicBlob", "two models (their tables from the record's start) and a chunk with its own origins", 544,
         Count(0, 2) + Count(8, 1) + P(12, 560) + P(16, 552) + P(540, 704) + O(728) + O(732) + P(548, 768) + O(792) + Zero(796) + S(552, 8) +
             Count(568, 1) + R(576, 40, 568) + R(592, 7, 568) + R(620, 12, 608),
         832},
        {"CinematicBlob", "no chunks", 544, Count(0, 1) + Count(8, 0) + A(12) + A(16) + P(540, 600) + O(624) + O(628), 664},
        {"Basic3D", "two notices, one action and the model", 160,
         Count(2, 2, 2) + Count(4, 1, 2) + A(8) + P(12, 160) + A(164) + A(176) + P(16, 184) + A(188) + A(20) + MI(80)},
        {"Basic3D", "no notices", 160, Count(2, 0, 2) + Count(4, 0, 2) + A(8) + A(12) + A(16) + A(20) + MI(80)},
    };
    // Entity, character and projectile records.
    const std::vector<Case> entities = {
        {"BSP", "", 272, ENT() + L(264)},
        {"PlayerOG", "", 304, ENT() + L(292)},
        {"Platform", "", 336, ENT() + L(248)},
        {"SimpleObjectOG", "", 288, ENT() + L(268)},
        {"ExplosiveObject", "", 288, ENT() + L(268)},
        {"TriggerOG", "", 320, ENT() + L(248)},
        {"TriggerEnt", "two ids", 336, ENT() + L(248) + S(320, 2) + A(324)},
        {"CharacterAssets", "an extra model, an immediate-instance effect and a loop effect", 224,
         MI(0) + SSP(72) + A(132) + Count(136, 1) + P(140, 224) + MI(224) + A(148) + A(156) + A(164) + A(172) + Count(184, 2) + P(188, 288) +
             S(292, 2) + Count(312, 1, 2) + P(316, 448) + Count(448, 1, 1) + P(452, 456) + A(460) + Count(328, 0, 2) + A(332) + Count(344, 0, 2) +
             A(348) + Count(360, 0, 2) + A(364) + S(372, 1) + A(204) + A(212),
         480},
        {"ProjectileAsset", "", 304, MI(0) + PDS(64) + S(160, 5)},
        {"RuntimeEntityAsset", "", 176, MI(0) + SSP(112)},
        {"NPC_Combat", "two attacks", 12, Count(4, 2) + P(8, 12) + A(32) + A(80)},
    };
    // Sound, destructible, animation-set, effect, collectible and pooled-object records.
    const std::vector<Case> props = {
        {"SoundsNamed", "two named sounds", 32, B() + Count(16, 2) + P(20, 32) + A(32) + SBS(36) + A(48) + A(56) + Zero(60) + L(24)},
        {"SoundFX", "", 56, B() + SBS(40)},
        {"Destructible", "one state", 64, B() + Count(32, 1) + P(36, 64) + SBS(104) + SBS(116) + SBS(128) + SBS(48)},
        {"Destructible", "no states", 64, B() + Count(32, 0) + A(36) + SBS(48)},
        {"Decal", "", 80, B() + Count(68, 0) + A(72)},
        {"Decal", "one curve node", 108, B() + Count(68, 1) + P(72, 80)},
        {"AnimList", "one entry", 8, Count(0, 1) + P(4, 8) + SBS(24)},
        {"AnimationSet", "types 4 and 3, one sound event, one visual effect", 12,
         Count(4, 2) + P(8, 12) + A(12) + A(16) + S(28, 4, 1) + A(44) + Count(84, 1) + P(88, 204) + SBS(212) + Count(92, 1) + P(96, 224) + A(244) +
             A(108) + A(112) + S(124, 3, 1) + Count(180, 0) + A(184) + Count(188, 0) + A(192)},
        {"AnimPackage", "one item", 24, Count(0, 1) + P(4, 24) + A(16)},
        {"ElectricPoint", "", 128, B() + MI(16) + L(112)},
        {"ElectricArc", "", 80, B() + S(16, 0) + A(20) + L(72)},
        {"ParticleSink", "no type hash", 56, L(48)},
        {"CinematicPlayer", "", 48, B() + SBS(24) + L(36)},
        {"GradientCurve", "", 48, B() + A(32) + L(36)},
        {"LensFlareSpawnPt", "", 80, B() + S(72, 0) + A(76)},
        {"RandomModelList", "one model", 32, B() + Count(16, 1) + P(20, 32) + MI(32) + L(24)},
        {"FloatingCollectibleSpawner", "no entries", 208, B() + L(16) + MI(32) + Count(196, 0) + A(200)},
        {"FloatingCollectibleGroup", "one item", 24, B() + Count(16, 1) + P(20, 24) + S(24, 0) + S(28, 0)},
        {"CollectibleSpawner", "no kinds", 64, B() + Count(44, 0) + A(48) + L(52)},
        {"FloatingCollectible", "", 176, B() + L(16) + MI(32)},
        {"BreakawayPlatform", "", 256, B() + L(16) + MI(64)},
        {"POWObject", "", 120, B() + PDS(28) + L(112)},
        {"POWGroup", "", 160, B() + L(16) + Count(76, 2) + P(80, 160)},
        {"ProjectileSpawner", "the type hash only", 80, B()},
    };
    // Logic-object, camera, trigger, volume and wall-net records.
    const std::vector<Case> logic = {
        {"Conditional", "", 48, B() + L(40)},
        {"Counter", "", 32, B() + L(20)},
        {"SaveLoad", "", 32, B() + L(24)},
        {"Dispatcher", "", 24, B() + L(16)},
        {"Env", "", 160, B() + L(148)},
        {"Group", "", 40, B() + L(20)},
        {"MovePoint", "", 80, B() + A(68) + L(72)},
        {"TacticalCommander", "a phase with a known and an unknown record", 48,
         B() + A(20) + Count(24, 1) + P(28, 48) + S(48, kTextboxOn) + P(52, 64) + A(64) + S(56, kUnknownType) + P(60, 68) + L(40)},
        {"Script", "an entry of an unknown type", 48, B() + Count(16, 1) + P(20, 48) + S(64, kUnknownType) + P(68, 80) + L(36)},
        {"Timer", "", 40, B() + L(28)},
        {"EventSpy", "a parameter record and a whole record reached through typed pointers", 48,
         B() + A(28) + A(36) + Count(40, 2) + P(44, 48) + S(48, WmlTypeID("Stop Sound by Name")) + P(52, 64) + A(64) + S(56, WmlTypeID("Trip")) +
             P(60, 68) + B(76, "Trip") + L(124)},
        {"Direction", "", 48, B() + L(40)},
        {"Portal", "two markers", 56, B() + A(24) + S(40, 2) + A(44) + L(48)},
        {"Camera", "", 120, B() + L(112)},
        {"MG2PCamera", "", 48, B() + L(36)},
        {"CurveCamera", "one curve", 112, B() + L(16) + S(80, 0) + A(52)},
        {"CurveCamera", "two curves", 112, B() + L(16) + S(80, 1) + A(60)},
        {"CurveCamera", "three curves", 112, B() + L(16) + S(80, 2) + A(68)},
        {"CurveCamera", "four curves", 112, B() + L(16) + S(80, 3) + A(76)},
        {"CurveCamera", "no arm", 112, B() + L(16) + S(80, 4)},
        {"TriggerPhantom", "", 160, B() + L(16) + Count(100, 2) + P(104, 160) + Count(108, 1) + P(112, 176)},
        {"SurfaceGamePlay", "", 168, B() + L(160)},
        {"PolygonalVolume", "two vertices", 32, B() + S(16, 2) + A(20)},
        {"WallNet", "3 bounds, 4 vertices, no edges, 2 triangles", 80,
         B() + S(20, 3) + S(24, 4) + S(28, 0) + S(36, 2) + C(52, 80) + C(56, 92) + N(60) + C(64, 140) + C(68, 156) + C(76, 164), 164},
        {"WallNet", "no triangles", 80, B() + S(20, 1) + S(24, 1) + S(28, 1) + S(36, 0) + C(52, 80) + C(56, 84) + C(60, 96) + N(64) + N(68) + N(76)},
        {"WallNet", "negative counts are none", 80,
         B() + S(20, 0xFFFFFFFF) + S(24, 0x80000000) + S(28, 0xFFFFFFFE) + S(36, 0xFFFFFFFF) + N(52) + N(56) + N(60) + N(64) + N(68) + N(76)},
    };
    // Interactive device and traversal point records.
    const std::vector<Case> traversal = {
        {"House", "", 160, B() + RPM(16)},
        {"VyrnFloatingObjectGenerator", "", 320, B() + RPM(32) + MI(208) + SBS(288)},
        {"VyrnFloatingBridge", "its physics model's instance at +104", 224, B() + RPM(48) + SBS(180) + SBS(192) + L(216)},
        {"SwingVine", "", 160, B() + SBS(96) + SBS(108) + SBS(120) + SBS(132) + A(148) + A(156)},
        {"JoryRope", "", 112, B() + SBS(80) + SBS(92) + L(104)},
        {"DragRope", "", 112, B() + L(104)},
        {"InteractRopeTie", "", 72, B() + L(60)},
        {"Lever", "", 448, ENT() + SBS(248) + SBS(260) + SBS(272) + MI(320) + A(400) + L(436)},
        {"DogPack", "", 72, B() + L(64)},
        {"Ledge", "a line ledge", 56, B() + S(16, 0, 1) + A(28)},
        {"Ledge", "a curve ledge keeps its uid", 56, B() + S(16, 1, 1)},
        {"LedgeGrab", "", 40, B() + L(28)},
        {"JoryDanglePoint", "", 80, B() + L(72)},
        {"QuibDanglePoint", "", 112, B() + L(104)},
        {"OsricLedgeHoist", "", 64, B() + L(56)},
        {"PushPull", "", 128, B() + L(120)},
    };
    // Hazard and trap records.
    const std::vector<Case> hazards = {
        {"Trap", "", 288, B() + A(24) + A(32) + MI(64) + MI(176) + L(272)},
        {"Trip", "", 64, B() + L(56)},
        {"Trip", "two links walked", 64, B() + Links2(56, 64), 160},
        {"Plant", "", 192, B() + A(24) + A(32) + MI(64) + L(184)},
        {"PlantTrap", "", 192, B() + A(24) + A(32) + MI(64) + L(184)},
        {"CaveWorm", "", 192, B() + MI(48) + L(176)},
        {"BugSpawner", "", 144, B() + RPM(16) + S(128, 0) + A(132) + L(136)},
        {"Geyser", "", 288, B() + MI(80) + MI(144) + SBS(244) + A(260) + Zero(264) + L(268)},
        {"LaserTurret", "", 352, ENT() + L(248)},
        {"LaserAsset", "the word at +4", 8, A(4)},
    };
    // Traversal and interaction device records.
    const std::vector<Case> devices = {
        {"Crawlspace", "", 128, B() + L(120)},
        {"HouseFloat", "", 208, B() + L(200)},
        {"JumpZone", "the type hash only", 64, B()},
        {"StepUp", "", 112, B() + L(104)},
        {"Snifflist", "", 96, B() + A(84) + L(88)},
        {"HouseBalloonBounce", "", 176, B() + MI(64) + L(160)},
        {"QuibSpringboard", "", 160, B() + L(152)},
        {"Pry", "links at +108", 128, B() + L(108)},
        {"BoskLever", "", 288, B() + MI(64) + MI(176) + L(268)},
        {"Crank", "", 528, B() + A(132) + Zero(136) + MI(240) + MI(336) + MI(432) + L(508)},
        {"RopeCut", "", 128, B() + L(116)},
        {"BranchSwitch", "", 208, B() + MI(16) + A(168) + Zero(172) + A(180) + Zero(184) + SBS(188) + L(200)},
        {"Water", "", 88, B() + A(24) + L(80)},
        {"Current", "", 48, B() + A(36) + L(40)},
        {"Whirlpool", "", 56, B() + L(44)},
        {"SinkingSurface", "", 112, B() + A(20) + L(104)},
        {"LedgeShimmy", "", 96, B() + A(32) + L(88)},
        {"Slope", "", 96, B() + A(20) + L(88)},
    };
    // Records that do not fit their blob. Where the fix passes pointer words before it meets the
    // fault, they hold offsets inside the blob.
    const std::vector<Case> refusals = {
        {"WallNet", "vertices past the end", 80, B() + S(20, 0) + S(24, 0x10000000) + S(28, 0) + S(36, 0), 0, 0,
         "WallNet: vertices (+56) holds 268435456 entries of 12 bytes at 0x50"},
        {"WallNet", "connections past the end", 80, B() + S(20, 0) + S(24, 0) + S(28, 0) + S(36, 4), 120, 0,
         "WallNet: connections (+68) holds 4 entries of 4 bytes at 0x70"},
        {"CinematicBlob", "a chunk placed past the end", 544,
         Count(0, 0) + Count(8, 1) + P(12, 560) + P(16, 552) + S(552, 0x1000), 700, 0, "CinematicBlob: chunkTOC entry (+552) places chunk 0 at 0x1230"},
        {"CinematicBlob", "a chunk table past the end", 544, Count(0, 0) + Count(8, 0x20000000) + P(12, 560) + P(16, 700), 700, 0,
         "CinematicBlob: chunkTOC (+16) holds 536870912 chunks"},
        {"CinematicBlob", "models past the end", 544, Valid(0, 544 + 256) + Count(0, 0x40000000) + Count(8, 0), 0, 0, "CinematicBlob: modelTable (+536) holds 1073741824 models"},
        {"CinematicBlob", "a chunk's camera past the end", 544,
         Count(0, 0) + Count(8, 1) + P(12, 560) + P(16, 552) + S(552, 8) + Count(568, 0) + S(576, 0x7000), 700, 0,
         "CinematicBlob: chunk.cameraAnim (+576) holds offset 0x7000 from +568"},
        {"Effect", "a shader table past the end", 36, Count(30, 1000, 2) + Count(24, 0, 1), 0, 0, "Effect: shader table (+40) holds 1000 entries"},
        {"SkeletonBlob", "clusters past the end", 12, S(0, 0x0000C800), 0, 0, "SkeletonBlob: skin cluster (+12) holds 200 elements of 32 bytes"},
        {"Material", "parameters past the end", 24, Count(20, 255, 1), 0, 0, "Material: material parameter (+24) holds 255 elements of 8 bytes"},
        {"StaticGeometry", "a k-d tree whose lists run past the end", 96,
         Valid(0, 192) + Count(55, 0, 1) + Count(56, 0, 1) + P(80, 128) + S(128, 1000) + S(136, 0), 192, 0, "StaticGeometry: collKDTree (+80) holds 1000 branches"},
        {"CharacterAssets", "effects past the end", 224, Valid(0, 224 + 256) + Count(136, 0) + Count(184, 0x01000000) + P(188, 224), 0, 0,
         "CharacterAssets: NPCFXs.data (+184) holds 16777216 elements of 80 bytes"},
        {"SoundsNamed", "sounds past the end", 32, B() + Count(16, 100) + P(20, 32), 0, 0, "SoundsNamed: Sounds.data (+16) holds 100 elements of 16 bytes"},
        {"Trip", "links past the end", 64, B() + Count(56, 3) + P(60, 64), 128, 0, "Trip: EventLinksArray.data (+56) holds 3 elements of 40 bytes"},
        {"Decal", "curve nodes past the end", 80, B() + Count(68, 2) + P(72, 80), 128, 0, "Decal: curveNodes.data (+68) holds 2 elements of 28 bytes"},
        {"TriggerPhantom", "included ids past the end", 160, B() + L(16) + Count(100, 3) + P(104, 160), 176, 0,
         "TriggerPhantom: EntitiesInclude.data (+100) holds 3 elements of 8 bytes"},
        {"POWGroup", "trigger ids past the end", 160, B() + L(16) + Count(76, 3) + P(80, 160), 176, 0, "POWGroup: triggers.data (+76) holds 3 elements of 8 bytes"},
    };
    // Joins the families into one table behind the rows already in `c`. A new family has to be
    // named in this list too, or its rows are built and then dropped without any test noticing.
    // The list holds pointers, so the vectors themselves are not copied into it; their rows are
    // copied once, into `c`. This must come before the loop that fills in the blob sizes, because
    // that loop walks `c` alone and rows added later would keep a size of 0.
    for (const auto* family : {&entities, &props, &logic, &traversal, &hazards, &devices, &refusals}) c.insert(c.end(), family->begin(), family->end());
    // Blobs of this table are the record and 256 bytes more, unless a case says otherwise.
    for (Case& one : c)
        if (!one.bytes) one.bytes = one.size + 256;
    // By now a blob size of 0 has been replaced, so a 64-byte "Trip" row without one gets 320
    // bytes, while the row with two links keeps its 160. Zero means "not given", hence no row can
    // ask for an empty blob. Some refusal rows repeat the default in their words, as Valid(0, 544
    // + 256) and Valid(0, 224 + 256), and must follow if the 256 changes. A larger default also
    // has to stay too small for the refusal rows that rely on it: "Material" needs 24 + 255 * 8 =
    // 2064 bytes to fit, against the 280 it gets.
    return c;
}

using RecordRelocationTest = RecordCaseTest;

// Covers the rows that fit their blob. All of them run inside one test and so share one fixture
// object, which is set up before the first row and torn down after the last; whatever a row leaves
// behind in it is there for the next. The loop does not look at the result of a row, so a failed
// expectation in one does not keep the later ones from running.
TEST_F(RecordRelocationTest, ExactlyTheWordsOfEachTableChange) {
    // The table is a temporary, but the range-based for keeps it alive until the loop ends, so `c`
    // stays valid through each pass. Rows with a refusal message are skipped: their counts or
    // offsets lead outside the blob, so there is no complete set of relocated words to compare
    // with.
    for (const Case& c : Cases()) {
        if (!c.refusal) ExpectExactlyItsWordsChange(c);
    }
}

// Unlike the test above, this one has no filter. Rows that fit go through this check as well as
// the exact comparison, and a row with a refusal message runs only here. Adding a row to any
// family therefore puts it under this test without further work.
TEST_F(RecordRelocationTest, ARecordThatDoesNotFitIsRefusedAndNothingIsWrittenOutside) {
    // The messages can be worked out from the rows. "WallNet" with 4 triangles and nothing before
    // them has its triangles at 80, 8 bytes each, so the connections start at 112, which is 0x70;
    // 4 entries of 4 bytes end at 128, past the 120-byte blob. In "CinematicBlob" the chunk offset
    // 0x1000 counts from the chunk data at 560 (0x230), hence chunk 0 at 0x1230. "TriggerPhantom"
    // is a near miss: 2 ids of 8 bytes from 160 would end exactly at its 176 bytes, and the third
    // goes past.
    for (const Case& c : Cases()) ExpectRefusedWhenItDoesNotFit(c);
}

} // namespace
