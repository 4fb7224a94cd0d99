/*
 * Holds the registry's source data as one constexpr array, with a name lookup that can run on it
 * during compilation. A row's place in the array is its type index, and RTTID_IndexOfName turns a
 * name into that index, so kFixes and kCreates need no index literals. RTTID.cpp derives its data,
 * hash, parent and create tables from these rows and asserts their consistency, so an edit here
 * reaches all four. Parents are plain numbers, however, so inserting or moving a row means
 * rewriting each parent number that the shift affects, and a new row also needs a higher
 * kRTTIDTypeCount.
 */
#pragma once
// The rows of the run-time type registry in type-index order, visible to the compiler, so that tables
// keyed by type (the engine's and the game's record fix callbacks) are checked when they are built.

#include "Source/Engine/Util/RTTID.h"
#include "Source/Engine/Util/WmlTypeID.h"

#include <cstdint>

namespace Util {

// One type as the program knows it: its name, its type hash (blobs of other titles' types and of
// renamed types carry the hash of their original names), its parent, its position in the create
// order (0: creates nothing) and, for a few, a display name.
struct RTTID_TypeRow {
    // The key that RTTID_IndexOfName matches, letter case included, and later the tidName of the
    // data table. It need not be the string that is hashed: row 31 is found as CameraFlyBlob but
    // hashes CameraFly, so changing this field alone affects name lookups and shown names while
    // blob hashes keep resolving. Keep the names distinct, because the lookup returns the first
    // match and would never reach a second row of the same name; RowsAreConsistent compares the
    // hashes, not the names.
    const char* name;
    // The number that RTTID_TypeIndex searches for, so it has to equal the hash that a blob
    // carries. It must differ from the hash of every other row, since the search returns one index
    // per hash; RowsAreConsistent stops the build on a duplicate. Row 1 takes 0, so once the table
    // is sorted a hash of 0 resolves to type 1 and not to the 0 that means not found. A row
    // missing from the end of the list would be zero-filled and so clash with row 1, which means a
    // short list does not build either.
    uint32_t wmlType;
    // Has to be smaller than the row's own index, except for the root, which names itself with 0.
    // This is what makes each climb in RTTID_DerivesFrom reach 0 and stop: StaticGeometry (10) has
    // parent 9, Geometry (9) has 2 and Entity (2) has 0. Row 1 hangs directly from the root, so it
    // does not derive from Entity. The compile-time check sees only the order, so a wrong parent
    // that is still smaller passes it; after moving rows, compare the numbers with the indices
    // noted at the row ends.
    uint32_t parent;
    // Counts from 1 so that 0 is free to mean none; BuildCreateTable stores the type in slot
    // createPos - 1. The order is independent of the type index: SaveLoad is row 65 but holds the
    // last position, 230, and Font (14) holds 8 while FontAssetBlob (15) holds 6, which puts the
    // glyph asset before the font. Each position from 1 to kRTTIDCreateCount has to be used once,
    // so a new creatable type in the middle means renumbering those after it and raising that
    // count. A position alone brings no callback; that comes from kCreates or
    // RTTID_RegisterCreates.
    uint32_t createPos;
    // The default lets a row end after four values, which works because this is the last field;
    // one added after it would need a default too. When it is null, BuildDataTable uses the type
    // name: row 28 shows as Model, while row 16 shows as Art: Texture. It plays no part in
    // lookups: Clip finds row 32, but its display name CinematicClip matches no row and would give
    // 246.
    const char* uiName = nullptr;
};

// The rows in type-index order. Indices 212, 228 and 229 are types that only another title on this
// engine places; their names are stand-ins.
inline constexpr RTTID_TypeRow kRTTIDTypeRows[kRTTIDTypeCount] = {
    {"ROOT", WmlTypeID("ROOT"), 0, 0}, // 0
    {"Unknown", 0, 0, 0}, // 1
    {"Entity", WmlTypeID("Entity"), 0, 0}, // 2
    {"xOGEntity", WmlTypeID("xOGEntity"), 2, 0}, // 3
    {"RawBlob", WmlTypeID("RawBlob"), 2, 1}, // 4
    {"VertexDecl", WmlTypeID("VertexDecl"), 2, 2}, // 5
    {"ShaderCodeBlob", WmlTypeID("ShaderCodeBlob"), 2, 3}, // 6
    {"SkeletonBlob", WmlTypeID("SkeletonBlob"), 2, 4}, // 7
    {"GenericShader", WmlTypeID("GenericShader"), 2, 5}, // 8
    {"Geometry", WmlTypeID("Geometry"), 2, 0}, // 9
    {"StaticGeometry", WmlTypeID("StaticGeometry"), 9, 16}, // 10
    {"SkinGeometry", WmlTypeID("SkinGeometry"), 9, 17}, // 11
    {"ImmediateGeometry", WmlTypeID("ImmediateGeometry"), 2, 18}, // 12
    {"RenderCustomizerBase", WmlTypeID("RenderCustomizerBase"), 2, 0}, // 13
    {"Font", WmlTypeID("Font"), 2, 8}, // 14
    {"FontAssetBlob", WmlTypeID("FontAsset"), 2, 6}, // 15
    {"Texture", WmlTypeID("Texture"), 2, 7, "Art: Texture"}, // 16
    {"RawAsset", WmlTypeID("RawAsset"), 2, 9}, // 17
    {"Curve", WmlTypeID("Curve"), 2, 10}, // 18
    {"LightKit", WmlTypeID("LightKit"), 2, 11}, // 19
    {"LightKitScene", WmlTypeID("LightKitScene"), 2, 12, "Art: Light Kit: Env"}, // 20
    {"RenderMode", WmlTypeID("RenderMode"), 2, 13}, // 21
    {"Effect", WmlTypeID("Effect"), 2, 14}, // 22
    {"Material", WmlTypeID("Material"), 2, 15}, // 23
    {"UVMovementSettings", WmlTypeID("UVMovementSettings"), 13, 19}, // 24
    {"TextureAnimationSettings", WmlTypeID("TextureAnimationSettings"), 13, 20}, // 25
    {"DTRMovieSettings", WmlTypeID("DTRMovieSettings"), 13, 21}, // 26
    {"DTRFrontBufferSettings", WmlTypeID("DTRFrontBufferSettings"), 13, 167}, // 27
    {"Model", WmlTypeID("Model"), 2, 26}, // 28
    {"ImmediateModel", WmlTypeID("ImmediateModel"), 2, 22}, // 29
    {"ComboAnimBlob", WmlTypeID("ComboAnimBlob"), 2, 23}, // 30
    {"CameraFlyBlob", WmlTypeID("CameraFly"), 2, 24}, // 31
    {"Clip", WmlTypeID("Clip"), 2, 27, "CinematicClip"}, // 32
    {"CinematicBlob", WmlTypeID("Cinematic"), 2, 28}, // 33
    {"CollisionMeshBlob", WmlTypeID("CollisionMesh"), 2, 25}, // 34
    {"GlobalFX", WmlTypeID("GlobalFX"), 2, 29}, // 35
    {"SoundBankWrap", WmlTypeID("SoundBankWrap"), 3, 30}, // 36
    {"ScaleformBlob", WmlTypeID("ScaleformAsset"), 2, 31}, // 37
    {"StringsAsset", WmlTypeID("StringsAsset"), 2, 32}, // 38
    {"ScaleformTexture", WmlTypeID("ScaleformTexture"), 2, 33}, // 39
    {"Basic3D", WmlTypeID("Basic3D"), 2, 34}, // 40
    {"Collidable", WmlTypeID("Collidable"), 3, 0}, // 41
    {"CollisionEnt", WmlTypeID("CollisionEnt"), 3, 0}, // 42
    {"RubbleChunk", WmlTypeID("RubbleChunk"), 3, 0}, // 43
    {"SwitchObject", WmlTypeID("SwitchObject"), 3, 0}, // 44
    {"VyrnFloatingObject", WmlTypeID("VyrnFloatingObject"), 3, 0}, // 45
    {"xSceneObj", WmlTypeID("xSceneObj"), 3, 0}, // 46
    {"xEnt", WmlTypeID("xEnt"), 46, 0}, // 47
    {"NPC_Entity", WmlTypeID("NPC_Entity"), 47, 0}, // 48
    {"NPC_Base", WmlTypeID("NPC_Base"), 46, 0}, // 49
    {"NPC_Group_Base", WmlTypeID("NPC_Group_Base"), 46, 0}, // 50
    {"SoundsNamed", WmlTypeID("SoundsNamed"), 46, 35}, // 51
    {"SoundFX", WmlTypeID("SoundFX"), 46, 168}, // 52
    {"Destructible", WmlTypeID("Destructible"), 2, 142}, // 53
    {"Decal", WmlTypeID("Decal"), 46, 36}, // 54
    {"Locator", WmlTypeID("Locator"), 2, 37}, // 55
    {"AnimList", WmlTypeID("AnimList"), 3, 38}, // 56
    {"AnimationSet", WmlTypeID("AnimationSet"), 3, 132}, // 57
    {"BSP", WmlTypeID("BSP"), 47, 163}, // 58
    {"Camera", WmlTypeID("Camera"), 46, 39}, // 59
    {"MG2PCamera", WmlTypeID("MG2PCamera"), 46, 40}, // 60
    {"CurveCamera", WmlTypeID("CurveCamera"), 46, 41}, // 61
    {"CharacterAssets", WmlTypeID("CharacterAssets"), 2, 138}, // 62
    {"Conditional", WmlTypeID("Conditional"), 46, 42}, // 63
    {"Counter", WmlTypeID("Counter"), 46, 43}, // 64
    {"SaveLoad", WmlTypeID("SaveLoad"), 46, 230}, // 65
    {"Dispatcher", WmlTypeID("Dispatcher"), 46, 44}, // 66
    {"Env", WmlTypeID("Env"), 46, 45}, // 67
    {"Group", WmlTypeID("Group"), 46, 46}, // 68
    {"MovePoint", WmlTypeID("MovePoint"), 46, 47}, // 69
    {"TacticalCommander", WmlTypeID("TacticalCommander"), 46, 152}, // 70
    {"NPC_Combat", WmlTypeID("NPC_Combat"), 2, 48}, // 71
    {"PlayerOG", WmlTypeID("Player"), 47, 164}, // 72
    {"Platform", WmlTypeID("Platform"), 47, 165}, // 73
    {"ProjectileAsset", WmlTypeID("ProjectileAsset"), 2, 206}, // 74
    {"RuntimeEntityAsset", WmlTypeID("RuntimeEntityAsset"), 2, 207}, // 75
    {"Script", WmlTypeID("Script"), 46, 49}, // 76
    {"SimpleObjectOG", WmlTypeID("SimpleObject"), 47, 166}, // 77
    {"Timer", WmlTypeID("Timer"), 46, 50}, // 78
    {"TriggerPhantom", WmlTypeID("TriggerPhantom"), 46, 51}, // 79
    {"TriggerOG", WmlTypeID("TriggerOG"), 47, 169}, // 80
    {"TriggerEnt", WmlTypeID("TriggerEnt"), 47, 170}, // 81
    {"UIDReference", WmlTypeID("UIDReference"), 2, 52}, // 82
    {"UIDModelReference", WmlTypeID("UIDModelReference"), 2, 53}, // 83
    {"SurfaceGamePlay", WmlTypeID("SurfaceGamePlay"), 2, 162}, // 84
    {"WallNet", WmlTypeID("WallNet"), 46, 54}, // 85
    {"Direction", WmlTypeID("Direction"), 46, 55}, // 86
    {"Portal", WmlTypeID("Portal"), 46, 229}, // 87
    {"EventSpy", WmlTypeID("EventSpy"), 46, 56}, // 88
    {"PolygonalVolume", WmlTypeID("PolygonalVolume"), 46, 57}, // 89
    {"ElectricPoint", WmlTypeID("ElectricPoint"), 46, 171}, // 90
    {"ElectricArc", WmlTypeID("ElectricArc"), 46, 172}, // 91
    {"FloatingCollectibleSpawner", WmlTypeID("FloatingCollectibleSpawner"), 46, 203}, // 92
    {"FloatingCollectibleGroup", WmlTypeID("FloatingCollectibleGroup"), 46, 202}, // 93
    {"CollectibleSpawner", WmlTypeID("CollectibleSpawner"), 46, 199}, // 94
    {"FloatingCollectible", WmlTypeID("FloatingCollectible"), 46, 201}, // 95
    {"BreakawayPlatform", WmlTypeID("BreakawayPlatform"), 46, 173}, // 96
    {"ParticleSink", WmlTypeID("ParticleSink"), 2, 58}, // 97
    {"CinematicPlayer", WmlTypeID("CinematicPlayer"), 46, 59}, // 98
    {"GradientCurve", WmlTypeID("GradientCurve"), 3, 60}, // 99
    {"POWObject", WmlTypeID("POWObject"), 3, 61}, // 100
    {"POWGroup", WmlTypeID("POWGroup"), 46, 174}, // 101
    {"LensFlareSpawnPt", WmlTypeID("LensFlareSpawnPt"), 46, 62}, // 102
    {"ProjectileSpawner", WmlTypeID("ProjectileSpawner"), 46, 208}, // 103
    {"ExplosiveObject", WmlTypeID("ExplosiveObject"), 47, 175}, // 104
    {"RandomModelList", WmlTypeID("RandomModelList"), 3, 63}, // 105
    {"AnimPackage", WmlTypeID("AnimPackage"), 3, 64}, // 106
    {"House", WmlTypeID("House"), 46, 65}, // 107
    {"VyrnFloatingObjectGenerator", 0x25802403, 46, 66}, // 108
    {"VyrnFloatingBridge", 0x60B875AA, 46, 133}, // 109
    {"SwingVine", WmlTypeID("SwingVine"), 46, 67}, // 110
    {"JoryRope", 0xBD809914, 46, 177}, // 111
    {"DragRope", WmlTypeID("DragRope"), 46, 68}, // 112
    {"InteractRopeTie", WmlTypeID("InteractRopeTie"), 46, 69}, // 113
    {"Lever", WmlTypeID("Lever"), 46, 209}, // 114
    {"DogPack", WmlTypeID("DogPack"), 46, 224}, // 115
    {"Ledge", WmlTypeID("Ledge"), 46, 176}, // 116
    {"LedgeGrab", WmlTypeID("LedgeGrab"), 46, 178}, // 117
    {"JoryDanglePoint", 0xC6265267, 46, 70}, // 118
    {"QuibDanglePoint", 0x56A0230C, 46, 71}, // 119
    {"OsricLedgeHoist", 0x53DEF75A, 46, 179}, // 120
    {"PushPull", WmlTypeID("PushPull"), 46, 210}, // 121
    {"Trap", WmlTypeID("Trap"), 46, 180}, // 122
    {"Subtitles", WmlTypeID("Subtitles"), 3, 72}, // 123
    {"Trip", WmlTypeID("Trip"), 46, 181}, // 124
    {"Plant", WmlTypeID("Plant"), 46, 182}, // 125
    {"PlantTrap", WmlTypeID("PlantTrap"), 46, 183}, // 126
    {"CaveWorm", WmlTypeID("CaveWorm"), 46, 134}, // 127
    {"Crawlspace", WmlTypeID("Crawlspace"), 46, 73}, // 128
    {"HouseFloat", WmlTypeID("HouseFloat"), 46, 74}, // 129
    {"JumpZone", WmlTypeID("JumpZone"), 46, 75}, // 130
    {"StepUp", WmlTypeID("StepUp"), 46, 76}, // 131
    {"Snifflist", WmlTypeID("Snifflist"), 46, 211}, // 132
    {"HouseBalloonBounce", WmlTypeID("HouseBalloonBounce"), 46, 135}, // 133
    {"QuibSpringboard", 0x8464B338, 46, 77}, // 134
    {"Pry", WmlTypeID("Pry"), 46, 78}, // 135
    {"BoskLever", 0xB76D6258, 46, 79}, // 136
    {"Crank", WmlTypeID("Crank"), 46, 80}, // 137
    {"RopeCut", WmlTypeID("RopeCut"), 46, 81}, // 138
    {"HitButton", WmlTypeID("HitButton"), 46, 82}, // 139
    {"Trampoline", WmlTypeID("Trampoline"), 47, 184}, // 140
    {"PuckReflector", WmlTypeID("PuckReflector"), 46, 83}, // 141
    {"Spinner", WmlTypeID("Spinner"), 46, 136}, // 142
    {"Hammer", WmlTypeID("Hammer"), 46, 137}, // 143
    {"RubberBand", WmlTypeID("RubberBand"), 46, 84}, // 144
    {"Fountain", WmlTypeID("Fountain"), 46, 212}, // 145
    {"Tiki", WmlTypeID("Tiki"), 47, 200}, // 146
    {"BungeeBall", WmlTypeID("BungeeBall"), 46, 185}, // 147
    {"InflatablePlatform", WmlTypeID("InflatablePlatform"), 46, 85}, // 148
    {"Water", WmlTypeID("Water"), 46, 186}, // 149
    {"Current", WmlTypeID("Current"), 46, 187}, // 150
    {"Whirlpool", WmlTypeID("Whirlpool"), 46, 86}, // 151
    {"SinkingSurface", WmlTypeID("SinkingSurface"), 46, 188}, // 152
    {"LedgeShimmy", WmlTypeID("LedgeShimmy"), 46, 189}, // 153
    {"HintSphere", WmlTypeID("HintSphere"), 46, 190}, // 154
    {"Slope", WmlTypeID("Slope"), 46, 191}, // 155
    {"BugSpawner", WmlTypeID("BugSpawner"), 46, 147}, // 156
    {"PlayerAnimSeq", WmlTypeID("PlayerAnimSeq"), 2, 87}, // 157
    {"InputMapping", WmlTypeID("InputMapping"), 2, 88}, // 158
    {"NavMarker", WmlTypeID("NavMarker"), 46, 89}, // 159
    {"NavLink", WmlTypeID("NavLink"), 46, 90}, // 160
    {"WallNetGroup", WmlTypeID("WallNetGroup"), 46, 91}, // 161
    {"BranchSwitch", WmlTypeID("BranchSwitch"), 46, 92}, // 162
    {"BehaviorTree", WmlTypeID("BehaviorTree"), 2, 93}, // 163
    {"BehaviorSet", WmlTypeID("BehaviorSet"), 2, 94}, // 164
    {"ActionSet", WmlTypeID("ActionSet"), 2, 95}, // 165
    {"PlayerAICommand", WmlTypeID("PlayerAICommand"), 46, 192}, // 166
    {"PlayerAICommandGroup", WmlTypeID("PlayerAICommandGroup"), 46, 193}, // 167
    {"SoundMask", WmlTypeID("SoundMask"), 46, 96}, // 168
    {"Fog", WmlTypeID("Fog"), 46, 97}, // 169
    {"BiplaneCurve", WmlTypeID("BiplaneCurve"), 3, 98}, // 170
    {"LaserTurret", WmlTypeID("LaserTurret"), 47, 213}, // 171
    {"BadgePoint", WmlTypeID("BadgePoint"), 2, 99}, // 172
    {"InteractiveMusic", WmlTypeID("InteractiveMusic"), 46, 100}, // 173
    {"ZoneMarker", WmlTypeID("ZoneMarker"), 2, 101}, // 174
    {"NPCGenericPool", WmlTypeID("NPCGenericPool"), 46, 154}, // 175
    {"Geyser", WmlTypeID("Geyser"), 46, 214}, // 176
    {"SoundWiimoteSpeaker", WmlTypeID("SoundWiimoteSpeaker"), 46, 102}, // 177
    {"VyrnQuestCard", 0xF67BB513, 46, 103}, // 178
    {"CustomRobot", WmlTypeID("CustomRobot"), 46, 104}, // 179
    {"LaserAsset", WmlTypeID("LaserAsset"), 2, 215}, // 180
    {"Pointer", WmlTypeID("Pointer"), 2, 105}, // 181
    {"Button_Masher_Widget", WmlTypeID("Button_Masher_Widget"), 46, 194}, // 182
    {"camera_param_asset", WmlTypeID("camera_param_asset"), 46, 106}, // 183
    {"Flythrough", WmlTypeID("Flythrough"), 46, 107}, // 184
    {"Camera_Tweak", WmlTypeID("Camera_Tweak"), 46, 108}, // 185
    {"CamTweakCurve", WmlTypeID("CamTweakCurve"), 46, 109}, // 186
    {"text_box", WmlTypeID("text_box"), 46, 110}, // 187
    {"Player_Location_Ent_Connector", WmlTypeID("Player_Location_Ent_Connector"), 46, 195}, // 188
    {"Reference", WmlTypeID("Reference"), 46, 111}, // 189
    {"StringReference", WmlTypeID("StringReference"), 46, 112}, // 190
    {"Function_Generator", WmlTypeID("Function_Generator"), 46, 113}, // 191
    {"UI_Text", WmlTypeID("UI_Text"), 46, 219}, // 192
    {"UI_User_String", WmlTypeID("UI_User_String"), 46, 220}, // 193
    {"UI_Image", WmlTypeID("UI_Image"), 46, 223}, // 194
    {"UI_Model", WmlTypeID("UI_Model"), 46, 225}, // 195
    {"UI_Box", WmlTypeID("UI_Box"), 46, 221}, // 196
    {"UI_Controller", WmlTypeID("UI_Controller"), 46, 222}, // 197
    {"ScaleformPlayer", WmlTypeID("ScaleformPlayer"), 46, 217}, // 198
    {"UI_Motion", WmlTypeID("UI_Motion"), 2, 114}, // 199
    {"UI_Group", WmlTypeID("UI_Group"), 46, 226}, // 200
    {"HudVyrn", 0xFB510572, 46, 227}, // 201
    {"LoadingScreen", WmlTypeID("LoadingScreen"), 2, 228}, // 202
    {"Rumble", WmlTypeID("Rumble"), 46, 115}, // 203
    {"Rumble_Box_Emitter", WmlTypeID("Rumble_Box_Emitter"), 46, 116}, // 204
    {"Rumble_Spherical_Emitter", WmlTypeID("Rumble_Spherical_Emitter"), 46, 117}, // 205
    {"ScreenFade", WmlTypeID("ScreenFade"), 46, 118}, // 206
    {"ShrapnelAssetDef", WmlTypeID("ShrapnelAssetDef"), 2, 119}, // 207
    {"light", WmlTypeID("light"), 46, 122}, // 208
    {"Light_Effect_Flicker", WmlTypeID("Light_Effect_Flicker"), 46, 120}, // 209
    {"Light_Effect_Strobe", WmlTypeID("Light_Effect_Strobe"), 46, 121}, // 210
    {"NPC_Perception", WmlTypeID("NPC_Perception"), 2, 123}, // 211
    {"UnnamedNPCGroup212", WmlTypeID("UnnamedNPCGroup212"), 50, 159}, // 212
    {"NPCGroupCircle", WmlTypeID("NPCGroupCircle"), 50, 160}, // 213
    {"NPCGroupSpaceInvaders", WmlTypeID("NPCGroupSpaceInvaders"), 50, 161}, // 214
    {"NPCCounterPattern", WmlTypeID("NPCCounterPattern"), 2, 124}, // 215
    {"NPCTemplate", WmlTypeID("NPCTemplate"), 2, 141}, // 216
    {"Ilva", 0x00123DB4, 49, 145}, // 217
    {"CorvelHuman", 0xD8AECCB1, 49, 144}, // 218
    {"AnimViewer", WmlTypeID("AnimViewer"), 49, 143}, // 219
    {"Trundler", 0x1D3FC556, 49, 149}, // 220
    {"VYRNGeneric", 0xED3BC708, 49, 158}, // 221
    {"NPCGeneric", WmlTypeID("NPCGeneric"), 49, 150}, // 222
    {"TKGeneric", 0x3388BB2C, 49, 153}, // 223
    {"GenericSpawner", WmlTypeID("GenericSpawner"), 49, 151}, // 224
    {"GenericSwarm", WmlTypeID("GenericSwarm"), 49, 146}, // 225
    {"VYRNBiplane", 0x77D7046E, 49, 157}, // 226
    {"KVJet", 0x5204B239, 49, 148}, // 227
    {"UnnamedNPC228", WmlTypeID("UnnamedNPC228"), 49, 156}, // 228
    {"UnnamedNPC229", WmlTypeID("UnnamedNPC229"), 49, 155}, // 229
    {"Scene", WmlTypeID("Scene"), 2, 218}, // 230
    {"transition_time", WmlTypeID("transition_time"), 46, 196}, // 231
    {"binary_poi", WmlTypeID("binary_poi"), 46, 125}, // 232
    {"Checkpoint", WmlTypeID("Checkpoint"), 46, 197}, // 233
    {"Springboard", WmlTypeID("Springboard"), 47, 139}, // 234
    {"Ribbon", WmlTypeID("Ribbon"), 46, 126}, // 235
    {"FMVReference", WmlTypeID("FMVReference"), 46, 127}, // 236
    {"ExplosiveProperties", WmlTypeID("ExplosiveProperties"), 2, 140}, // 237
    {"Catapult", WmlTypeID("Catapult"), 46, 198}, // 238
    {"UI_Flash_On_Screen_Text", WmlTypeID("UI_Flash_On_Screen_Text"), 46, 128}, // 239
    {"UI_Hint_Box", WmlTypeID("UI_Hint_Box"), 46, 129}, // 240
    {"FXParticleSystem", WmlTypeID("FXParticleSystem"), 46, 204}, // 241
    {"FXObjectSystem", WmlTypeID("FXObjectSystem"), 46, 130}, // 242
    {"FXSpawn", WmlTypeID("FXSpawn"), 46, 205}, // 243
    {"Cloud", WmlTypeID("Cloud"), 46, 131}, // 244
    {"RainControl", WmlTypeID("RainControl"), 46, 216}, // 245
};

// Whether two names are equal; stops at the first difference, which keeps the table's compile-time
// lookups within every compiler's evaluation limits.
constexpr bool RTTID_SameName(const char* a, const char* b) {
    while (*a && *a == *b) ++a, ++b;
    // The loop ends at the first difference or at the end of a, so comparing the two characters
    // reached there settles the answer: they are equal only when both names have ended. Font
    // against FontAssetBlob stops after four characters, with a terminator against an A, and is
    // unequal. The end of b needs no test of its own in the loop, because its terminator already
    // differs from a character of a that is not zero. Neither pointer may be null.
    return *a == *b;
}

// The index of a type by its name (kRTTIDTypeCount, which no row may hold, when none has it).
constexpr uint32_t RTTID_IndexOfName(const char* name) {
    // The scan is linear, so its cost grows with the index: ROOT is found at the first row,
    // RainControl only at the 246th. Each name in kFixes and kCreates repeats it while compiling,
    // which is why the comparison has to give up early. The bound is the constant and not
    // g_rttidMaxType, since a constant expression cannot read a mutable variable. To go from a
    // blob's hash to an index at run time, use the binary search of RTTID_TypeIndex instead.
    for (uint32_t i = 0; i < kRTTIDTypeCount; ++i) {
        // The whole name has to match, so a shared beginning is not enough. Looking up Font passes
        // rows 0 to 13, matches at 14 and returns 14; looking up FontAssetBlob fails at 14 and
        // returns 15. Since the position is the answer, tables that look their types up by name
        // follow a row when it moves, while indices written as numbers do not.
        if (RTTID_SameName(name, kRTTIDTypeRows[i].name)) return i;
    }
    // With 246 rows this gives 246, one past the last index, so a failed lookup can be told from
    // type 0, unlike the 0 that RTTID_TypeIndex returns. It must not be used as a subscript, so a
    // caller has to test for it first. For kFixes and kCreates the range checks in
    // RowsAreConsistent do that during compilation, and the asserts in RTTID_RegisterFixes and
    // RTTID_RegisterCreates test the same bound on the rows they are given.
    return kRTTIDTypeCount;
}

} // namespace Util
