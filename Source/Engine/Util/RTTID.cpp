#include "Source/Engine/Util/RTTID.h"

#include "Engine/Schema/ActionSet.h"
#include "Engine/Schema/BehaviorTree.h"
#include "Engine/Schema/BiplaneCurve.h"
#include "Engine/Schema/CameraParameter.h"
#include "Engine/Schema/CinematicRecords.h"
#include "Engine/Schema/DeviceAssetsWithoutLayout.h"
#include "Engine/Schema/EntityRecords.h"
#include "Engine/Schema/Fog.h"
#include "Engine/Schema/HazardRecords.h"
#include "Engine/Schema/HintSphere.h"
#include "Engine/Schema/HudVyrn.h"
#include "Engine/Schema/InputMappingAsset.h"
#include "Engine/Schema/InteractionDeviceRecords.h"
#include "Engine/Schema/InteractiveMusic.h"
#include "Engine/Schema/LevelObjects.h"
#include "Engine/Schema/Light.h"
#include "Engine/Schema/LoadingScreen.h"
#include "Engine/Schema/LogicRecords.h"
#include "Engine/Schema/NPCAsset.h"
#include "Engine/Schema/Navigation.h"
#include "Engine/Schema/OnScreenText.h"
#include "Engine/Schema/PlayerAICommand.h"
#include "Engine/Schema/PlayerAnimSeq.h"
#include "Engine/Schema/QuestCard.h"
#include "Engine/Schema/Reference.h"
#include "Engine/Schema/RenderRecords.h"
#include "Engine/Schema/Rumble.h"
#include "Engine/Schema/Scene.h"
#include "Engine/Schema/SceneEffects.h"
#include "Engine/Schema/ScreenFade.h"
#include "Engine/Schema/ShrapnelAssetDef.h"
#include "Engine/Schema/SoundAnimationCollectibleRecords.h"
#include "Engine/Schema/SoundMask.h"
#include "Engine/Schema/SoundWiimoteSpeaker.h"
#include "Engine/Schema/Subtitles.h"
#include "Engine/Schema/TextBox.h"
#include "Engine/Schema/TraversalPointRecords.h"
#include "Engine/Schema/UIDModelReference.h"
#include "Engine/Schema/UIWidget.h"
#include "Engine/Schema/Widget.h"
#include "Engine/Schema/WmlTypeID.h"
#include "Source/Engine/Util/Sort.h"

#include <cstddef>

namespace Util {

namespace {

constexpr uint32_t Id(const char* name) { return Zozu::WmlTypeID(name); }

// One type as the program knows it: its name, its type hash (blobs of other titles' types and of
// renamed types carry the hash of their original names), its parent, its position in the create
// order (0: creates nothing) and, for a few, a display name.
struct TypeRow {
    const char* name;
    uint32_t wmlType;
    uint32_t parent;
    uint32_t createPos;
    const char* uiName = nullptr;
};

// The rows in type-index order. Indices 212, 228 and 229 are types that only another title on this
// engine places; their names are stand-ins.
constexpr TypeRow kTypes[kRTTIDTypeCount] = {
    {"ROOT", Id("ROOT"), 0, 0}, // 0
    {"Unknown", 0, 0, 0}, // 1
    {"Entity", Id("Entity"), 0, 0}, // 2
    {"xOGEntity", Id("xOGEntity"), 2, 0}, // 3
    {"RawBlob", Id("RawBlob"), 2, 1}, // 4
    {"VertexDecl", Id("VertexDecl"), 2, 2}, // 5
    {"ShaderCodeBlob", Id("ShaderCodeBlob"), 2, 3}, // 6
    {"SkeletonBlob", Id("SkeletonBlob"), 2, 4}, // 7
    {"GenericShader", Id("GenericShader"), 2, 5}, // 8
    {"Geometry", Id("Geometry"), 2, 0}, // 9
    {"StaticGeometry", Id("StaticGeometry"), 9, 16}, // 10
    {"SkinGeometry", Id("SkinGeometry"), 9, 17}, // 11
    {"ImmediateGeometry", Id("ImmediateGeometry"), 2, 18}, // 12
    {"RenderCustomizerBase", Id("RenderCustomizerBase"), 2, 0}, // 13
    {"Font", Id("Font"), 2, 8}, // 14
    {"FontAssetBlob", Id("FontAsset"), 2, 6}, // 15
    {"Texture", Id("Texture"), 2, 7, "Art: Texture"}, // 16
    {"RawAsset", Id("RawAsset"), 2, 9}, // 17
    {"Curve", Id("Curve"), 2, 10}, // 18
    {"LightKit", Id("LightKit"), 2, 11}, // 19
    {"LightKitScene", Id("LightKitScene"), 2, 12, "Art: Light Kit: Env"}, // 20
    {"RenderMode", Id("RenderMode"), 2, 13}, // 21
    {"Effect", Id("Effect"), 2, 14}, // 22
    {"Material", Id("Material"), 2, 15}, // 23
    {"UVMovementSettings", Id("UVMovementSettings"), 13, 19}, // 24
    {"TextureAnimationSettings", Id("TextureAnimationSettings"), 13, 20}, // 25
    {"DTRMovieSettings", Id("DTRMovieSettings"), 13, 21}, // 26
    {"DTRFrontBufferSettings", Id("DTRFrontBufferSettings"), 13, 167}, // 27
    {"Model", Id("Model"), 2, 26}, // 28
    {"ImmediateModel", Id("ImmediateModel"), 2, 22}, // 29
    {"ComboAnimBlob", Id("ComboAnimBlob"), 2, 23}, // 30
    {"CameraFlyBlob", Id("CameraFly"), 2, 24}, // 31
    {"Clip", Id("Clip"), 2, 27, "CinematicClip"}, // 32
    {"CinematicBlob", Id("Cinematic"), 2, 28}, // 33
    {"CollisionMeshBlob", Id("CollisionMesh"), 2, 25}, // 34
    {"GlobalFX", Id("GlobalFX"), 2, 29}, // 35
    {"SoundBankWrap", Id("SoundBankWrap"), 3, 30}, // 36
    {"ScaleformBlob", Id("ScaleformAsset"), 2, 31}, // 37
    {"StringsAsset", Id("StringsAsset"), 2, 32}, // 38
    {"ScaleformTexture", Id("ScaleformTexture"), 2, 33}, // 39
    {"Basic3D", Id("Basic3D"), 2, 34}, // 40
    {"Collidable", Id("Collidable"), 3, 0}, // 41
    {"CollisionEnt", Id("CollisionEnt"), 3, 0}, // 42
    {"RubbleChunk", Id("RubbleChunk"), 3, 0}, // 43
    {"SwitchObject", Id("SwitchObject"), 3, 0}, // 44
    {"VyrnFloatingObject", Id("VyrnFloatingObject"), 3, 0}, // 45
    {"xSceneObj", Id("xSceneObj"), 3, 0}, // 46
    {"xEnt", Id("xEnt"), 46, 0}, // 47
    {"NPC_Entity", Id("NPC_Entity"), 47, 0}, // 48
    {"NPC_Base", Id("NPC_Base"), 46, 0}, // 49
    {"NPC_Group_Base", Id("NPC_Group_Base"), 46, 0}, // 50
    {"SoundsNamed", Id("SoundsNamed"), 46, 35}, // 51
    {"SoundFX", Id("SoundFX"), 46, 168}, // 52
    {"Destructible", Id("Destructible"), 2, 142}, // 53
    {"Decal", Id("Decal"), 46, 36}, // 54
    {"Locator", Id("Locator"), 2, 37}, // 55
    {"AnimList", Id("AnimList"), 3, 38}, // 56
    {"AnimationSet", Id("AnimationSet"), 3, 132}, // 57
    {"BSP", Id("BSP"), 47, 163}, // 58
    {"Camera", Id("Camera"), 46, 39}, // 59
    {"MG2PCamera", Id("MG2PCamera"), 46, 40}, // 60
    {"CurveCamera", Id("CurveCamera"), 46, 41}, // 61
    {"CharacterAssets", Id("CharacterAssets"), 2, 138}, // 62
    {"Conditional", Id("Conditional"), 46, 42}, // 63
    {"Counter", Id("Counter"), 46, 43}, // 64
    {"SaveLoad", Id("SaveLoad"), 46, 230}, // 65
    {"Dispatcher", Id("Dispatcher"), 46, 44}, // 66
    {"Env", Id("Env"), 46, 45}, // 67
    {"Group", Id("Group"), 46, 46}, // 68
    {"MovePoint", Id("MovePoint"), 46, 47}, // 69
    {"TacticalCommander", Id("TacticalCommander"), 46, 152}, // 70
    {"NPC_Combat", Id("NPC_Combat"), 2, 48}, // 71
    {"PlayerOG", Id("Player"), 47, 164}, // 72
    {"Platform", Id("Platform"), 47, 165}, // 73
    {"ProjectileAsset", Id("ProjectileAsset"), 2, 206}, // 74
    {"RuntimeEntityAsset", Id("RuntimeEntityAsset"), 2, 207}, // 75
    {"Script", Id("Script"), 46, 49}, // 76
    {"SimpleObjectOG", Id("SimpleObject"), 47, 166}, // 77
    {"Timer", Id("Timer"), 46, 50}, // 78
    {"TriggerPhantom", Id("TriggerPhantom"), 46, 51}, // 79
    {"TriggerOG", Id("TriggerOG"), 47, 169}, // 80
    {"TriggerEnt", Id("TriggerEnt"), 47, 170}, // 81
    {"UIDReference", Id("UIDReference"), 2, 52}, // 82
    {"UIDModelReference", Id("UIDModelReference"), 2, 53}, // 83
    {"SurfaceGamePlay", Id("SurfaceGamePlay"), 2, 162}, // 84
    {"WallNet", Id("WallNet"), 46, 54}, // 85
    {"Direction", Id("Direction"), 46, 55}, // 86
    {"Portal", Id("Portal"), 46, 229}, // 87
    {"EventSpy", Id("EventSpy"), 46, 56}, // 88
    {"PolygonalVolume", Id("PolygonalVolume"), 46, 57}, // 89
    {"ElectricPoint", Id("ElectricPoint"), 46, 171}, // 90
    {"ElectricArc", Id("ElectricArc"), 46, 172}, // 91
    {"FloatingCollectibleSpawner", Id("FloatingCollectibleSpawner"), 46, 203}, // 92
    {"FloatingCollectibleGroup", Id("FloatingCollectibleGroup"), 46, 202}, // 93
    {"CollectibleSpawner", Id("CollectibleSpawner"), 46, 199}, // 94
    {"FloatingCollectible", Id("FloatingCollectible"), 46, 201}, // 95
    {"BreakawayPlatform", Id("BreakawayPlatform"), 46, 173}, // 96
    {"ParticleSink", Id("ParticleSink"), 2, 58}, // 97
    {"CinematicPlayer", Id("CinematicPlayer"), 46, 59}, // 98
    {"GradientCurve", Id("GradientCurve"), 3, 60}, // 99
    {"POWObject", Id("POWObject"), 3, 61}, // 100
    {"POWGroup", Id("POWGroup"), 46, 174}, // 101
    {"LensFlareSpawnPt", Id("LensFlareSpawnPt"), 46, 62}, // 102
    {"ProjectileSpawner", Id("ProjectileSpawner"), 46, 208}, // 103
    {"ExplosiveObject", Id("ExplosiveObject"), 47, 175}, // 104
    {"RandomModelList", Id("RandomModelList"), 3, 63}, // 105
    {"AnimPackage", Id("AnimPackage"), 3, 64}, // 106
    {"House", Id("House"), 46, 65}, // 107
    {"VyrnFloatingObjectGenerator", 0x25802403, 46, 66}, // 108
    {"VyrnFloatingBridge", 0x60B875AA, 46, 133}, // 109
    {"SwingVine", Id("SwingVine"), 46, 67}, // 110
    {"JoryRope", 0xBD809914, 46, 177}, // 111
    {"DragRope", Id("DragRope"), 46, 68}, // 112
    {"InteractRopeTie", Id("InteractRopeTie"), 46, 69}, // 113
    {"Lever", Id("Lever"), 46, 209}, // 114
    {"DogPack", Id("DogPack"), 46, 224}, // 115
    {"Ledge", Id("Ledge"), 46, 176}, // 116
    {"LedgeGrab", Id("LedgeGrab"), 46, 178}, // 117
    {"JoryDanglePoint", 0xC6265267, 46, 70}, // 118
    {"QuibDanglePoint", 0x56A0230C, 46, 71}, // 119
    {"OsricLedgeHoist", 0x53DEF75A, 46, 179}, // 120
    {"PushPull", Id("PushPull"), 46, 210}, // 121
    {"Trap", Id("Trap"), 46, 180}, // 122
    {"Subtitles", Id("Subtitles"), 3, 72}, // 123
    {"Trip", Id("Trip"), 46, 181}, // 124
    {"Plant", Id("Plant"), 46, 182}, // 125
    {"PlantTrap", Id("PlantTrap"), 46, 183}, // 126
    {"CaveWorm", Id("CaveWorm"), 46, 134}, // 127
    {"Crawlspace", Id("Crawlspace"), 46, 73}, // 128
    {"HouseFloat", Id("HouseFloat"), 46, 74}, // 129
    {"JumpZone", Id("JumpZone"), 46, 75}, // 130
    {"StepUp", Id("StepUp"), 46, 76}, // 131
    {"Snifflist", Id("Snifflist"), 46, 211}, // 132
    {"HouseBalloonBounce", Id("HouseBalloonBounce"), 46, 135}, // 133
    {"QuibSpringboard", 0x8464B338, 46, 77}, // 134
    {"Pry", Id("Pry"), 46, 78}, // 135
    {"BoskLever", 0xB76D6258, 46, 79}, // 136
    {"Crank", Id("Crank"), 46, 80}, // 137
    {"RopeCut", Id("RopeCut"), 46, 81}, // 138
    {"HitButton", Id("HitButton"), 46, 82}, // 139
    {"Trampoline", Id("Trampoline"), 47, 184}, // 140
    {"PuckReflector", Id("PuckReflector"), 46, 83}, // 141
    {"Spinner", Id("Spinner"), 46, 136}, // 142
    {"Hammer", Id("Hammer"), 46, 137}, // 143
    {"RubberBand", Id("RubberBand"), 46, 84}, // 144
    {"Fountain", Id("Fountain"), 46, 212}, // 145
    {"Tiki", Id("Tiki"), 47, 200}, // 146
    {"BungeeBall", Id("BungeeBall"), 46, 185}, // 147
    {"InflatablePlatform", Id("InflatablePlatform"), 46, 85}, // 148
    {"Water", Id("Water"), 46, 186}, // 149
    {"Current", Id("Current"), 46, 187}, // 150
    {"Whirlpool", Id("Whirlpool"), 46, 86}, // 151
    {"SinkingSurface", Id("SinkingSurface"), 46, 188}, // 152
    {"LedgeShimmy", Id("LedgeShimmy"), 46, 189}, // 153
    {"HintSphere", Id("HintSphere"), 46, 190}, // 154
    {"Slope", Id("Slope"), 46, 191}, // 155
    {"BugSpawner", Id("BugSpawner"), 46, 147}, // 156
    {"PlayerAnimSeq", Id("PlayerAnimSeq"), 2, 87}, // 157
    {"InputMapping", Id("InputMapping"), 2, 88}, // 158
    {"NavMarker", Id("NavMarker"), 46, 89}, // 159
    {"NavLink", Id("NavLink"), 46, 90}, // 160
    {"WallNetGroup", Id("WallNetGroup"), 46, 91}, // 161
    {"BranchSwitch", Id("BranchSwitch"), 46, 92}, // 162
    {"BehaviorTree", Id("BehaviorTree"), 2, 93}, // 163
    {"BehaviorSet", Id("BehaviorSet"), 2, 94}, // 164
    {"ActionSet", Id("ActionSet"), 2, 95}, // 165
    {"PlayerAICommand", Id("PlayerAICommand"), 46, 192}, // 166
    {"PlayerAICommandGroup", Id("PlayerAICommandGroup"), 46, 193}, // 167
    {"SoundMask", Id("SoundMask"), 46, 96}, // 168
    {"Fog", Id("Fog"), 46, 97}, // 169
    {"BiplaneCurve", Id("BiplaneCurve"), 3, 98}, // 170
    {"LaserTurret", Id("LaserTurret"), 47, 213}, // 171
    {"BadgePoint", Id("BadgePoint"), 2, 99}, // 172
    {"InteractiveMusic", Id("InteractiveMusic"), 46, 100}, // 173
    {"ZoneMarker", Id("ZoneMarker"), 2, 101}, // 174
    {"NPCGenericPool", Id("NPCGenericPool"), 46, 154}, // 175
    {"Geyser", Id("Geyser"), 46, 214}, // 176
    {"SoundWiimoteSpeaker", Id("SoundWiimoteSpeaker"), 46, 102}, // 177
    {"VyrnQuestCard", 0xF67BB513, 46, 103}, // 178
    {"CustomRobot", Id("CustomRobot"), 46, 104}, // 179
    {"LaserAsset", Id("LaserAsset"), 2, 215}, // 180
    {"Pointer", Id("Pointer"), 2, 105}, // 181
    {"Button_Masher_Widget", Id("Button_Masher_Widget"), 46, 194}, // 182
    {"camera_param_asset", Id("camera_param_asset"), 46, 106}, // 183
    {"Flythrough", Id("Flythrough"), 46, 107}, // 184
    {"Camera_Tweak", Id("Camera_Tweak"), 46, 108}, // 185
    {"CamTweakCurve", Id("CamTweakCurve"), 46, 109}, // 186
    {"text_box", Id("text_box"), 46, 110}, // 187
    {"Player_Location_Ent_Connector", Id("Player_Location_Ent_Connector"), 46, 195}, // 188
    {"Reference", Id("Reference"), 46, 111}, // 189
    {"StringReference", Id("StringReference"), 46, 112}, // 190
    {"Function_Generator", Id("Function_Generator"), 46, 113}, // 191
    {"UI_Text", Id("UI_Text"), 46, 219}, // 192
    {"UI_User_String", Id("UI_User_String"), 46, 220}, // 193
    {"UI_Image", Id("UI_Image"), 46, 223}, // 194
    {"UI_Model", Id("UI_Model"), 46, 225}, // 195
    {"UI_Box", Id("UI_Box"), 46, 221}, // 196
    {"UI_Controller", Id("UI_Controller"), 46, 222}, // 197
    {"ScaleformPlayer", Id("ScaleformPlayer"), 46, 217}, // 198
    {"UI_Motion", Id("UI_Motion"), 2, 114}, // 199
    {"UI_Group", Id("UI_Group"), 46, 226}, // 200
    {"HudVyrn", 0xFB510572, 46, 227}, // 201
    {"LoadingScreen", Id("LoadingScreen"), 2, 228}, // 202
    {"Rumble", Id("Rumble"), 46, 115}, // 203
    {"Rumble_Box_Emitter", Id("Rumble_Box_Emitter"), 46, 116}, // 204
    {"Rumble_Spherical_Emitter", Id("Rumble_Spherical_Emitter"), 46, 117}, // 205
    {"ScreenFade", Id("ScreenFade"), 46, 118}, // 206
    {"ShrapnelAssetDef", Id("ShrapnelAssetDef"), 2, 119}, // 207
    {"light", Id("light"), 46, 122}, // 208
    {"Light_Effect_Flicker", Id("Light_Effect_Flicker"), 46, 120}, // 209
    {"Light_Effect_Strobe", Id("Light_Effect_Strobe"), 46, 121}, // 210
    {"NPC_Perception", Id("NPC_Perception"), 2, 123}, // 211
    {"UnnamedNPCGroup212", Id("UnnamedNPCGroup212"), 50, 159}, // 212
    {"NPCGroupCircle", Id("NPCGroupCircle"), 50, 160}, // 213
    {"NPCGroupSpaceInvaders", Id("NPCGroupSpaceInvaders"), 50, 161}, // 214
    {"NPCCounterPattern", Id("NPCCounterPattern"), 2, 124}, // 215
    {"NPCTemplate", Id("NPCTemplate"), 2, 141}, // 216
    {"Ilva", 0x00123DB4, 49, 145}, // 217
    {"CorvelHuman", 0xD8AECCB1, 49, 144}, // 218
    {"AnimViewer", Id("AnimViewer"), 49, 143}, // 219
    {"Trundler", 0x1D3FC556, 49, 149}, // 220
    {"VYRNGeneric", 0xED3BC708, 49, 158}, // 221
    {"NPCGeneric", Id("NPCGeneric"), 49, 150}, // 222
    {"TKGeneric", 0x3388BB2C, 49, 153}, // 223
    {"GenericSpawner", Id("GenericSpawner"), 49, 151}, // 224
    {"GenericSwarm", Id("GenericSwarm"), 49, 146}, // 225
    {"VYRNBiplane", 0x77D7046E, 49, 157}, // 226
    {"KVJet", 0x5204B239, 49, 148}, // 227
    {"UnnamedNPC228", Id("UnnamedNPC228"), 49, 156}, // 228
    {"UnnamedNPC229", Id("UnnamedNPC229"), 49, 155}, // 229
    {"Scene", Id("Scene"), 2, 218}, // 230
    {"transition_time", Id("transition_time"), 46, 196}, // 231
    {"binary_poi", Id("binary_poi"), 46, 125}, // 232
    {"Checkpoint", Id("Checkpoint"), 46, 197}, // 233
    {"Springboard", Id("Springboard"), 47, 139}, // 234
    {"Ribbon", Id("Ribbon"), 46, 126}, // 235
    {"FMVReference", Id("FMVReference"), 46, 127}, // 236
    {"ExplosiveProperties", Id("ExplosiveProperties"), 2, 140}, // 237
    {"Catapult", Id("Catapult"), 46, 198}, // 238
    {"UI_Flash_On_Screen_Text", Id("UI_Flash_On_Screen_Text"), 46, 128}, // 239
    {"UI_Hint_Box", Id("UI_Hint_Box"), 46, 129}, // 240
    {"FXParticleSystem", Id("FXParticleSystem"), 46, 204}, // 241
    {"FXObjectSystem", Id("FXObjectSystem"), 46, 130}, // 242
    {"FXSpawn", Id("FXSpawn"), 46, 205}, // 243
    {"Cloud", Id("Cloud"), 46, 131}, // 244
    {"RainControl", Id("RainControl"), 46, 216}, // 245
};

// Whether two names are equal; stops at the first difference, which keeps the constant evaluation
// of the fix rows within every compiler's step limit.
constexpr bool SameName(const char* a, const char* b) {
    while (*a != '\0' && *a == *b) {
        ++a;
        ++b;
    }
    return *a == *b;
}

// The index of a type by its name (kRTTIDTypeCount, which no row may hold, when none has it).
constexpr uint32_t Tid(const char* name) {
    for (uint32_t i = 0; i < kRTTIDTypeCount; ++i) {
        if (SameName(name, kTypes[i].name)) return i;
    }
    return kRTTIDTypeCount;
}

// Fix callbacks by type index: a type gets its row when its record family is built; until then its
// records are used as loaded and its create callback, which would read them, stays empty too.
struct FixRow {
    uint32_t tid;
    RTTID_FixCB fix;
};
constexpr FixRow kFixes[] = {
    // Render, curve, customizer, camera-flight, clip, cinematic and basic 3D records.
    {Tid("VertexDecl"), &World::FixNoOffsets},
    {Tid("ShaderCodeBlob"), &RTTID_Fix<World::ShaderCodeBlobAsset>},
    {Tid("SkeletonBlob"), &RTTID_Fix<World::SkeletonBlobAsset>},
    {Tid("GenericShader"), &RTTID_Fix<World::GenericShaderAsset>},
    {Tid("StaticGeometry"), &RTTID_Fix<World::StaticGeometryAsset>},
    {Tid("SkinGeometry"), &RTTID_Fix<World::SkinGeometryAsset>},
    {Tid("ImmediateGeometry"), &RTTID_Fix<World::ImmediateGeometryAsset>},
    {Tid("Texture"), &World::FixNoOffsets},
    {Tid("Curve"), &RTTID_Fix<Zozu::Curve>},
    {Tid("RenderMode"), &World::FixNoOffsets},
    {Tid("Effect"), &RTTID_Fix<World::EffectAsset>},
    {Tid("Material"), &RTTID_Fix<World::MaterialAsset>},
    {Tid("TextureAnimationSettings"), &RTTID_Fix<Zozu::TextureAnimationSettings>},
    {Tid("DTRMovieSettings"), &RTTID_Fix<Zozu::DTRMovieSettings>},
    {Tid("Model"), &World::FixNoOffsets},
    {Tid("ImmediateModel"), &World::FixNoOffsets},
    {Tid("CameraFlyBlob"), &RTTID_Fix<World::CameraFlyAsset>},
    {Tid("Clip"), &RTTID_Fix<Zozu::Clip>},
    {Tid("CinematicBlob"), &RTTID_Fix<World::CinematicAsset>},
    {Tid("CollisionMeshBlob"), &RTTID_Fix<World::CollisionMeshBlobAsset>},
    {Tid("Basic3D"), &RTTID_Fix<Zozu::Basic3D>},
    // Entity, character and projectile records.
    {Tid("BSP"), &RTTID_Fix<Zozu::BSP>},
    {Tid("CharacterAssets"), &RTTID_Fix<Zozu::CharacterAssets>},
    {Tid("NPC_Combat"), &RTTID_Fix<Zozu::NPC_Combat>},
    {Tid("PlayerOG"), &RTTID_Fix<Zozu::xEntPlayerAsset>},
    {Tid("Platform"), &RTTID_Fix<Zozu::xPlatformAsset>},
    {Tid("ProjectileAsset"), &RTTID_Fix<Zozu::ProjectileAsset>},
    {Tid("RuntimeEntityAsset"), &RTTID_Fix<Zozu::RuntimeEntityAsset>},
    {Tid("SimpleObjectOG"), &RTTID_Fix<Zozu::xSimpleObjAsset>},
    {Tid("TriggerOG"), &RTTID_Fix<Zozu::xPlatformAsset>}, // a trigger's fix is the platform's
    {Tid("TriggerEnt"), &RTTID_Fix<Zozu::TriggerEntityAsset>},
    {Tid("UIDModelReference"), &RTTID_Fix<Zozu::UIDModelReference>},
    {Tid("ExplosiveObject"), &RTTID_Fix<Zozu::ExplosiveObject>},
    // Sound, destructible, animation-set, effect, collectible and pooled-object records.
    {Tid("SoundsNamed"), &RTTID_Fix<Zozu::zSoundsNamedAsset>},
    {Tid("SoundFX"), &RTTID_Fix<Zozu::zSoundFXAsset>},
    {Tid("Destructible"), &RTTID_Fix<Zozu::DestructibleAsset>},
    {Tid("Decal"), &RTTID_Fix<Zozu::Decal>},
    {Tid("AnimList"), &RTTID_Fix<Zozu::AnimList>},
    {Tid("AnimationSet"), &RTTID_Fix<Zozu::AnimationSet>},
    {Tid("ElectricPoint"), &RTTID_Fix<Zozu::ElectricPointAsset>},
    {Tid("ElectricArc"), &RTTID_Fix<Zozu::ElectricArcAsset>},
    {Tid("FloatingCollectibleSpawner"), &RTTID_Fix<Zozu::zFloatingCollectibleSpawnerAsset>},
    {Tid("FloatingCollectibleGroup"), &RTTID_Fix<Zozu::zFloatingCollectibleGroupAsset>},
    {Tid("CollectibleSpawner"), &RTTID_Fix<Zozu::CollectibleSpawnerAsset>},
    {Tid("FloatingCollectible"), &RTTID_Fix<Zozu::zFloatingCollectibleAsset>},
    {Tid("BreakawayPlatform"), &RTTID_Fix<Zozu::zBreakawayPlatformAsset>},
    {Tid("ParticleSink"), &RTTID_Fix<Zozu::ParticleSink>},
    {Tid("CinematicPlayer"), &RTTID_Fix<Zozu::zCinematicAsset>},
    {Tid("GradientCurve"), &RTTID_Fix<Zozu::GradientCurve>},
    {Tid("POWObject"), &RTTID_Fix<Zozu::zPOWObjectAsset>},
    {Tid("POWGroup"), &RTTID_Fix<Zozu::zPOWGroupAsset>},
    {Tid("LensFlareSpawnPt"), &RTTID_Fix<Zozu::LensFlareSpawnPt>},
    {Tid("ProjectileSpawner"), &RTTID_Fix<Zozu::xBaseAsset>}, // the type hash only
    {Tid("RandomModelList"), &RTTID_Fix<Zozu::zRandomModelListAsset>},
    {Tid("AnimPackage"), &RTTID_Fix<Zozu::AnimPackage>},
    // Logic-object, camera, trigger, volume and wall-net records.
    {Tid("Camera"), &RTTID_Fix<Zozu::xCamAsset>},
    {Tid("MG2PCamera"), &RTTID_Fix<Zozu::zMG2PCamAsset>},
    {Tid("CurveCamera"), &RTTID_Fix<Zozu::CurveCamera>},
    {Tid("Conditional"), &RTTID_Fix<Zozu::zCondAsset>},
    {Tid("Counter"), &RTTID_Fix<Zozu::xCounterAsset>},
    {Tid("SaveLoad"), &RTTID_Fix<Zozu::zSaveLoadAsset>},
    {Tid("Dispatcher"), &RTTID_Fix<Zozu::zDispatcherAsset>},
    {Tid("Env"), &RTTID_Fix<Zozu::xEnvAsset>},
    {Tid("Group"), &RTTID_Fix<Zozu::xCounterAsset>}, // a group's fix is the counter's
    {Tid("MovePoint"), &RTTID_Fix<Zozu::xMovePointAsset>},
    {Tid("TacticalCommander"), &RTTID_Fix<Zozu::zTacticalCommanderAsset>},
    {Tid("Script"), &RTTID_Fix<Zozu::Script>},
    {Tid("Timer"), &RTTID_Fix<Zozu::xTimerAsset>},
    {Tid("TriggerPhantom"), &RTTID_Fix<Zozu::TriggerPhantomAsset>},
    {Tid("SurfaceGamePlay"), &RTTID_Fix<Zozu::SurfaceGamePlay>},
    {Tid("WallNet"), &RTTID_Fix<zWallNetAsset>},
    {Tid("Direction"), &RTTID_Fix<Zozu::zCondAsset>}, // a direction's fix is the conditional's
    {Tid("Portal"), &RTTID_Fix<Zozu::xPortalAsset>},
    {Tid("EventSpy"), &RTTID_Fix<Zozu::zEventSpyAsset>},
    {Tid("PolygonalVolume"), &RTTID_Fix<Zozu::zPolygonalVolumeAsset>},
    // Interactive device and traversal point records.
    {Tid("House"), &RTTID_Fix<Zozu::zHouseAsset>},
    {Tid("VyrnFloatingObjectGenerator"), &RTTID_Fix<Zozu::zVyrnFloatingObjectGeneratorAsset>},
    {Tid("VyrnFloatingBridge"), &RTTID_Fix<Zozu::zVyrnFloatingBridgeAsset>},
    {Tid("SwingVine"), &RTTID_Fix<Zozu::zSwingVineAsset>},
    {Tid("JoryRope"), &RTTID_Fix<Zozu::zJoryRopeAsset>},
    {Tid("DragRope"), &RTTID_Fix<Zozu::zDragRopeAsset>},
    {Tid("InteractRopeTie"), &RTTID_Fix<Zozu::zInteractRopeTieAsset>},
    {Tid("Lever"), &RTTID_Fix<Zozu::zLeverAsset>},
    {Tid("DogPack"), &RTTID_Fix<Zozu::zDogPackAsset>},
    {Tid("Ledge"), &RTTID_Fix<Zozu::Ledge>},
    {Tid("LedgeGrab"), &RTTID_Fix<Zozu::LedgeGrab>},
    {Tid("JoryDanglePoint"), &RTTID_Fix<Zozu::JoryDanglePoint>},
    {Tid("QuibDanglePoint"), &RTTID_Fix<Zozu::zDragRopeAsset>}, // a bird dangle point's fix is the drag rope's
    {Tid("OsricLedgeHoist"), &RTTID_Fix<Zozu::OsricLedgeHoist>},
    {Tid("PushPull"), &RTTID_Fix<Zozu::zPushPullAsset>},
    // Hazard and trap records.
    {Tid("Trap"), &RTTID_Fix<Zozu::zTrapAsset>},
    {Tid("Trip"), &RTTID_Fix<Zozu::zTripAsset>},
    {Tid("Plant"), &RTTID_Fix<Zozu::zManEatingPlantAsset>},
    {Tid("PlantTrap"), &RTTID_Fix<Zozu::zPlantTrapAsset>},
    {Tid("CaveWorm"), &RTTID_Fix<Zozu::zCaveWormAsset>},
    {Tid("BugSpawner"), &RTTID_Fix<Zozu::zBugSpawnerAsset>},
    {Tid("LaserTurret"), &RTTID_Fix<Zozu::zLaserTurretAsset>},
    {Tid("Geyser"), &RTTID_Fix<Zozu::zGeyserAsset>},
    {Tid("LaserAsset"), &RTTID_Fix<Zozu::LaserAsset>},
    // Traversal and interaction device records.
    {Tid("Crawlspace"), &RTTID_Fix<Zozu::zCrawlAsset>},
    {Tid("HouseFloat"), &RTTID_Fix<Zozu::zHouseFloatAsset>},
    {Tid("JumpZone"), &RTTID_Fix<Zozu::zJumpZoneAsset>},
    {Tid("StepUp"), &RTTID_Fix<Zozu::zStepUpAsset>},
    {Tid("Snifflist"), &RTTID_Fix<Zozu::zSniffAsset>},
    {Tid("HouseBalloonBounce"), &RTTID_Fix<Zozu::zHouseBalloonBounceAsset>},
    {Tid("QuibSpringboard"), &RTTID_Fix<Zozu::zQuibSpringboardAsset>},
    {Tid("Pry"), &RTTID_Fix<Zozu::zPryAsset>},
    {Tid("BoskLever"), &RTTID_Fix<Zozu::zBoskLeverAsset>},
    {Tid("Crank"), &RTTID_Fix<Zozu::zCrankAsset>},
    {Tid("RopeCut"), &RTTID_Fix<Zozu::zRopeCutAsset>},
    {Tid("Water"), &RTTID_Fix<Zozu::zWaterAsset>},
    {Tid("Current"), &RTTID_Fix<Zozu::zCurrentAsset>},
    {Tid("Whirlpool"), &RTTID_Fix<Zozu::zWhirlpoolAsset>},
    {Tid("SinkingSurface"), &RTTID_Fix<Zozu::zSinkingSurfaceAsset>},
    {Tid("LedgeShimmy"), &RTTID_Fix<Zozu::zLedgeShimmyAsset>},
    {Tid("Slope"), &RTTID_Fix<Zozu::zSlopeAsset>},
    {Tid("BranchSwitch"), &RTTID_Fix<Zozu::zBranchSwitchAsset>},
    // Devices without a declared layout; hint, navigation, AI, audio, camera, widget, HUD, NPC,
    // scene, level and effect records.
    {Tid("HitButton"), &RTTID_Fix<Zozu::zHitButtonAsset>},
    {Tid("Trampoline"), &RTTID_Fix<Zozu::zTrampolineAsset>},
    {Tid("PuckReflector"), &RTTID_Fix<Zozu::zPuckReflectorAsset>},
    {Tid("Spinner"), &RTTID_Fix<Zozu::zSpinnerAsset>},
    {Tid("Hammer"), &RTTID_Fix<Zozu::zHammerAsset>},
    {Tid("RubberBand"), &RTTID_Fix<Zozu::zRubberBandAsset>},
    {Tid("Fountain"), &RTTID_Fix<Zozu::zFountainAsset>},
    {Tid("Tiki"), &RTTID_Fix<Zozu::zTikiAsset>},
    {Tid("BungeeBall"), &RTTID_Fix<Zozu::zBungeeBallAsset>},
    {Tid("InflatablePlatform"), &RTTID_Fix<Zozu::zInflatablePlatformAsset>},
    {Tid("CustomRobot"), &RTTID_Fix<Zozu::zCustomRobotAsset>},
    {Tid("HintSphere"), &RTTID_Fix<Zozu::zHintSphereAsset>},
    {Tid("PlayerAnimSeq"), &RTTID_Fix<Zozu::PlayerAnimSeq>},
    {Tid("InputMapping"), &RTTID_Fix<Zozu::InputMappingAsset>},
    {Tid("NavMarker"), &RTTID_Fix<Zozu::NavMarker>},
    {Tid("NavLink"), &RTTID_Fix<Zozu::NavLink>},
    {Tid("WallNetGroup"), &RTTID_Fix<Zozu::WallNetGroup>},
    {Tid("NPCGenericPool"), &RTTID_Fix<Zozu::zNPCGenericPoolAsset>},
    {Tid("BehaviorTree"), &RTTID_Fix<Zozu::BehaviorTree>},
    {Tid("BehaviorSet"), &RTTID_Fix<Zozu::BehaviorSet>},
    {Tid("ActionSet"), &RTTID_Fix<Zozu::ActionSet>},
    {Tid("PlayerAICommand"), &RTTID_Fix<Zozu::PlayerAICommand>},
    {Tid("PlayerAICommandGroup"), &RTTID_Fix<Zozu::PlayerAICommandGroup>},
    {Tid("Subtitles"), &RTTID_Fix<Zozu::xSubtitlesAsset>},
    {Tid("SoundMask"), &RTTID_Fix<Zozu::zSoundMaskAsset>},
    {Tid("Fog"), &RTTID_Fix<Zozu::zFogAsset>},
    {Tid("BiplaneCurve"), &RTTID_Fix<Zozu::zBiplaneCurveAsset>},
    {Tid("InteractiveMusic"), &RTTID_Fix<Zozu::zInteractiveMusicAsset>},
    {Tid("ZoneMarker"), &RTTID_Fix<Zozu::ZoneMarker>},
    {Tid("SoundWiimoteSpeaker"), &RTTID_Fix<Zozu::zSoundWiimoteSpeakerAsset>},
    {Tid("VyrnQuestCard"), &RTTID_Fix<Zozu::zVyrnQuestCardAsset>},
    {Tid("Pointer"), &RTTID_Fix<Zozu::Pointer>},
    {Tid("Button_Masher_Widget"), &RTTID_Fix<Zozu::Button_Masher_Widget>},
    {Tid("camera_param_asset"), &RTTID_Fix<Zozu::camera_param_asset>},
    {Tid("Flythrough"), &RTTID_Fix<Zozu::Flythrough>},
    {Tid("Camera_Tweak"), &RTTID_Fix<Zozu::Camera_Tweak>},
    {Tid("CamTweakCurve"), &RTTID_Fix<Zozu::zCamTweakCurveAsset>},
    {Tid("text_box"), &RTTID_Fix<Zozu::text_box>},
    {Tid("Player_Location_Ent_Connector"), &RTTID_Fix<Zozu::Player_Location_Ent_Connector>},
    {Tid("Reference"), &RTTID_Fix<Zozu::Reference>},
    {Tid("StringReference"), &RTTID_Fix<Zozu::StringReference>},
    {Tid("Function_Generator"), &RTTID_Fix<Zozu::Function_Generator>},
    {Tid("UI_Text"), &RTTID_Fix<Zozu::UI_Text>},
    {Tid("UI_User_String"), &RTTID_Fix<Zozu::UI_User_String>},
    {Tid("UI_Image"), &RTTID_Fix<Zozu::UI_Image>},
    {Tid("UI_Model"), &RTTID_Fix<Zozu::UI_Model>},
    {Tid("UI_Box"), &RTTID_Fix<Zozu::UI_Box>},
    {Tid("UI_Controller"), &RTTID_Fix<Zozu::UI_Controller>},
    {Tid("ScaleformPlayer"), &RTTID_Fix<Zozu::zScaleformAsset>},
    {Tid("UI_Motion"), &RTTID_Fix<Zozu::UI_Motion>},
    {Tid("UI_Group"), &RTTID_Fix<Zozu::UI_Group>},
    {Tid("HudVyrn"), &RTTID_Fix<Zozu::HudVyrn>},
    {Tid("LoadingScreen"), &RTTID_Fix<Zozu::LoadingScreen>},
    {Tid("Rumble"), &RTTID_Fix<Zozu::Rumble>},
    {Tid("Rumble_Box_Emitter"), &RTTID_Fix<Zozu::Rumble_Box_Emitter>},
    {Tid("Rumble_Spherical_Emitter"), &RTTID_Fix<Zozu::Rumble_Spherical_Emitter>},
    {Tid("ScreenFade"), &RTTID_Fix<Zozu::ScreenFade>},
    {Tid("light"), &RTTID_Fix<Zozu::LightAsset>},
    {Tid("Light_Effect_Flicker"), &RTTID_Fix<Zozu::Light_Effect_Flicker>},
    {Tid("Light_Effect_Strobe"), &RTTID_Fix<Zozu::Light_Effect_Strobe>},
    {Tid("UI_Flash_On_Screen_Text"), &RTTID_Fix<Zozu::zUIFlashOnScreenTextAsset>},
    {Tid("UI_Hint_Box"), &RTTID_Fix<Zozu::zUIHintBoxAsset>},
    {Tid("NPC_Perception"), &RTTID_Fix<Zozu::NPCPerceptionAsset>},
    {Tid("UnnamedNPCGroup212"), &RTTID_Fix<Zozu::NPCGroupAsset>},
    {Tid("NPCGroupCircle"), &RTTID_Fix<Zozu::NPCGroupCircle>},
    {Tid("NPCGroupSpaceInvaders"), &RTTID_Fix<Zozu::NPCGroupAsset>},
    {Tid("NPCCounterPattern"), &RTTID_Fix<Zozu::NPCCounterPattern>},
    {Tid("NPCTemplate"), &RTTID_Fix<Zozu::NPCTemplate>},
    {Tid("Ilva"), &RTTID_Fix<Zozu::NPCAsset>},
    {Tid("CorvelHuman"), &RTTID_Fix<Zozu::NPCAsset>},
    {Tid("AnimViewer"), &RTTID_Fix<Zozu::AnimViewer>},
    {Tid("Trundler"), &RTTID_Fix<Zozu::NPCAsset>},
    {Tid("VYRNGeneric"), &RTTID_Fix<Zozu::VYRNGeneric>},
    {Tid("NPCGeneric"), &RTTID_Fix<Zozu::NPCGeneric>},
    {Tid("TKGeneric"), &RTTID_Fix<Zozu::NPCAsset>},
    {Tid("GenericSpawner"), &RTTID_Fix<Zozu::GenericSpawner>},
    {Tid("GenericSwarm"), &RTTID_Fix<Zozu::GenericSwarm>},
    {Tid("VYRNBiplane"), &RTTID_Fix<Zozu::VYRNBiplane>},
    {Tid("KVJet"), &RTTID_Fix<Zozu::NPCAsset>},
    {Tid("UnnamedNPC228"), &RTTID_Fix<Zozu::NPCAsset>},
    {Tid("UnnamedNPC229"), &RTTID_Fix<Zozu::NPCAsset>},
    {Tid("Scene"), &RTTID_Fix<Zozu::Scene>},
    {Tid("transition_time"), &RTTID_Fix<Zozu::transition_time>},
    {Tid("binary_poi"), &RTTID_Fix<Zozu::binary_poi>},
    {Tid("Checkpoint"), &RTTID_Fix<Zozu::zCheckpointAsset>},
    {Tid("Springboard"), &RTTID_Fix<Zozu::Springboard>},
    {Tid("Ribbon"), &RTTID_Fix<Zozu::Ribbon>},
    {Tid("FMVReference"), &RTTID_Fix<Zozu::FMVReference>},
    {Tid("ExplosiveProperties"), &RTTID_Fix<Zozu::ExplosiveProperties>},
    {Tid("Catapult"), &RTTID_Fix<Zozu::Catapult>},
    {Tid("ShrapnelAssetDef"), &RTTID_Fix<Zozu::ShrapnelAssetDef>},
    {Tid("FXParticleSystem"), &RTTID_Fix<Zozu::FXParticleSystem>},
    {Tid("FXObjectSystem"), &RTTID_Fix<Zozu::FXObjectSystem>},
    {Tid("FXSpawn"), &RTTID_Fix<Zozu::FXSpawn>},
    {Tid("Cloud"), &RTTID_Fix<Zozu::Cloud>},
    {Tid("RainControl"), &RTTID_Fix<Zozu::RainControl>},
};

// Create callbacks by type index: a type gets its row when the subsystem of its objects is built;
// until then its handles are registered but never make an entity.
struct CreateRow {
    uint32_t tid;
    RTTID_CreateCB create;
};
constexpr CreateRow kCreates[] = {{0, nullptr}};

constexpr std::array<RTTID_Data, kRTTIDTypeCount> BuildDataTable() {
    std::array<RTTID_Data, kRTTIDTypeCount> t{};
    for (uint32_t i = 0; i < kRTTIDTypeCount; ++i) {
        t[i] = {i, kTypes[i].wmlType, nullptr, kTypes[i].uiName ? kTypes[i].uiName : kTypes[i].name, kTypes[i].name, nullptr, nullptr, 0, nullptr};
    }
    for (const FixRow& f : kFixes) {
        t[f.tid].fixCB = f.fix;
    }
    return t;
}

constexpr std::array<RTTID_Hash, kRTTIDTypeCount> BuildHashTable() {
    std::array<RTTID_Hash, kRTTIDTypeCount> t{};
    for (uint32_t i = 0; i < kRTTIDTypeCount; ++i) t[i] = {kTypes[i].wmlType, i};
    return t;
}

constexpr std::array<uint32_t, kRTTIDTypeCount> BuildParentTable() {
    std::array<uint32_t, kRTTIDTypeCount> t{};
    for (uint32_t i = 0; i < kRTTIDTypeCount; ++i) t[i] = kTypes[i].parent;
    return t;
}

constexpr RTTID_CreateCB CreateOf(uint32_t tid) {
    for (const CreateRow& c : kCreates) {
        if (c.tid == tid && c.create) return c.create;
    }
    return nullptr;
}

constexpr std::array<RTTID_Create, kRTTIDCreateCount> BuildCreateTable() {
    std::array<RTTID_Create, kRTTIDCreateCount> t{};
    for (uint32_t i = 0; i < kRTTIDTypeCount; ++i) {
        if (kTypes[i].createPos) t[kTypes[i].createPos - 1] = {i, CreateOf(i)};
    }
    return t;
}

// Each create position is held by exactly one type, parents come before their children, and no two
// types share a hash.
constexpr bool RowsAreConsistent() {
    uint32_t positions[kRTTIDCreateCount + 1] = {};
    for (uint32_t i = 0; i < kRTTIDTypeCount; ++i) {
        if (kTypes[i].createPos > kRTTIDCreateCount || (i != 0 && kTypes[i].parent >= i)) return false;
        ++positions[kTypes[i].createPos];
        for (uint32_t j = i + 1; j < kRTTIDTypeCount; ++j) {
            if (kTypes[i].wmlType == kTypes[j].wmlType) return false;
        }
    }
    for (uint32_t p = 1; p <= kRTTIDCreateCount; ++p) {
        if (positions[p] != 1) return false;
    }
    for (const FixRow& f : kFixes) {
        if (f.tid >= kRTTIDTypeCount) return false;
    }
    for (const CreateRow& c : kCreates) {
        if (c.tid >= kRTTIDTypeCount || (c.create && kTypes[c.tid].createPos == 0)) return false;
    }
    return positions[0] == kRTTIDTypeCount - kRTTIDCreateCount;
}
static_assert(RowsAreConsistent());

bool gInitialised = false;

} // namespace

uint32_t g_rttidMaxType = kRTTIDTypeCount;
uint32_t g_rttidCreateCount = kRTTIDCreateCount;
constinit std::array<RTTID_Data, kRTTIDTypeCount> g_rttidDataTable = BuildDataTable();
constinit std::array<RTTID_Hash, kRTTIDTypeCount> g_rttidHash = BuildHashTable();
const std::array<uint32_t, kRTTIDTypeCount> g_rttidParentTable = BuildParentTable();
const std::array<RTTID_Create, kRTTIDCreateCount> g_rttidCreateTable = BuildCreateTable();

void RTTID_TableInit() {
    if (gInitialised) return;
    gInitialised = true;
    QuickSort(g_rttidHash.data(), static_cast<int>(g_rttidMaxType), sizeof(RTTID_Hash), SortUintFunctor{offsetof(RTTID_Hash, wmlTypeID)});
    for (uint32_t i = g_rttidMaxType - 1; i >= 1; --i) {
        RTTID_Data& parent = g_rttidDataTable[g_rttidParentTable[i]];
        g_rttidDataTable[i].childNext = parent.children;
        parent.children = &g_rttidDataTable[i];
    }
    for (uint32_t k = 0; k < g_rttidCreateCount; ++k) {
        RTTID_Data& row = g_rttidDataTable[g_rttidCreateTable[k].tid];
        row.createSort = k + 1;
        row.createCB = g_rttidCreateTable[k].createCB;
    }
}

uint32_t RTTID_TypeIndex(uint32_t wmlTypeID) {
    uint32_t lo = 0, hi = g_rttidMaxType;
    while (lo < hi) {
        const uint32_t mid = lo + (hi - lo) / 2;
        const uint32_t key = g_rttidHash[mid].wmlTypeID;
        if (wmlTypeID < key) hi = mid;
        else if (wmlTypeID > key) lo = mid + 1;
        else return g_rttidHash[mid].tid;
    }
    return 0;
}

bool RTTID_DerivesFrom(uint32_t tid, uint32_t base) {
    if (tid >= g_rttidMaxType) return false;
    while (tid != base) {
        if (tid == 0) return false;
        tid = g_rttidParentTable[tid];
    }
    return true;
}

} // namespace Util
