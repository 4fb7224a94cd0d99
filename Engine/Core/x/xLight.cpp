/*
 * Runs the scene's point and spot lights from set-up to exit. Set-up builds a table of record
 * pointers with a render node at the same index; temporary lights hold the first 16 slots and
 * placed lights fill the rest as they enter. Each frame xLightUpdateAll takes the lit records in
 * turn: follow the attached object, test the distance, advance the effect, then the colour
 * transition. Switching, fades and effects all work through the record's flags, lightColor and
 * transition fields. The tables must exist before a light can be entered or borrowed.
 */
#include "Engine/Core/x/xLight.h"

#include "Engine/Core/x/xLightEffect.h"
#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Core/x/xModel.h"
#include "Engine/Game/zCamera.h"
#include "Engine/Game/zFXSpawn.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zNPCBase.h"
#include "Engine/Game/zNPCEntity.h"
#include "Engine/Game/zPlayer.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zViewport.h"
#include "Engine/Schema/Light.h"
#include "Platform/Console/OS/OS.h"
#include "Platform/Host/Harness.h"
#include "Source/Engine/Graphics/LightPointSpot.h"
#include "Source/Engine/Graphics/Scene.h"
#include "Source/Engine/Memory/GlobalHeap.h"
#include "Source/Engine/Util/RTTIDTypes.h"
#include "Source/Engine/World/WorldPrivate.h"

#include <cmath>
#include <cstring>
#include <new>

namespace {

constexpr uint32_t kLightTypeIndex = 208;
constexpr uint32_t kLightSpawnPointType = 243;
constexpr uint16_t kLightAllViewports = 0xFFFF;
// The square of 1.2, because the distance test compares squared distances.
constexpr float kLightHysteresisSquared = 1.44f;

// These records are static, so a pointer to a borrowed light stays readable after its scene has
// ended.
xLightData sTempLights[kTempLightCount];
// A slot becomes null when its placed light is forgotten, so code that reads through a slot tests
// it first.
xLightData** sLight = nullptr;
int sLightTotal = 0;
int sLightCapacity = 0;
Graphics::LightPointSpot* sNGLights = nullptr;
uint8_t* sNGLight_Initted = nullptr;
int sNumLightAssets = 0;
int sTempLightTotal = 0;

constexpr Graphics::ColorF kLightBlack{0.0f, 0.0f, 0.0f, 1.0f};

// One bit per node tells whether Create has run on it. Index 19 is byte 2 (19 >> 3) and bit 3 (19
// & 7), so the mask is 8.
bool LightInitted(int index) { return (sNGLight_Initted[index >> 3] & (1u << (index & 7))) != 0; }
void LightMarkInitted(int index) { sNGLight_Initted[index >> 3] = static_cast<uint8_t>(sNGLight_Initted[index >> 3] | (1u << (index & 7))); }

bool LightIsTemp(const xLightData* light) { return light >= sTempLights && light < sTempLights + kTempLightCount; }

/// Puts a colour on the node alone, telling the `fx` trace when it differs from the last one.
void LightSetNodeColor(xLightData& light, const Graphics::ColorF& c) {
    const Graphics::ColorF& was = light.nodeColor;
    // This has to come before the assignment, because `was` is a reference to nodeColor and would
    // already show the new colour.
    const bool changed = was.r != c.r || was.g != c.g || was.b != c.b || was.a != c.a;
    light.nodeColor = c;
    if (light.ngLight) light.ngLight->SetColor(Math::Vector(c.r, c.g, c.b));
    if (!changed || !Host::TraceOn(Host::Trace::Fx)) return;
    const unsigned long long id = light.tasset ? light.tasset->base.id.Get() : 0;
    Host::TracePrint(Host::Trace::Fx, "fx light 0x%016llX %.3g %.3g %.3g %.3g", id, c.r, c.g, c.b, c.a);
}

uint16_t LightMaskOf(const xLightData& light) { return light.tasset ? light.tasset->PointSpotAsset.lightMask.Get() : kLightAllViewports; }

/// The colour the light comes back with: during a fade-out the colour it started from, during
/// another transition its end, else its kept colour.
Graphics::ColorF LightRestingColor(const xLightData& light) {
    // A time of exactly 0 means no transition. Otherwise an end alpha of 0 marks a fade-out, and
    // lightColor is no use then because each step of the fade dims it.
    if (light.transTimeLeft == 0.0f) return light.lightColor;
    return light.endColor.a == 0.0f ? light.startColor : light.endColor;
}

void LightAddToScene(xLightData& light) {
    Graphics::Scene* scene = World::WorldPrivate::primaryScene;
    if (scene && light.ngLight && !light.ngLight->scene) scene->AddLightPointSpot(light.ngLight);
}

void LightRemoveFromScene(xLightData& light) {
    // Removal goes through the scene the node is in, which need not be the current primary scene.
    if (light.ngLight && light.ngLight->scene) light.ngLight->scene->RemoveLightPointSpot(light.ngLight);
}

float LightDistanceSquared(const xVec3& a, const xVec3& b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}

/// What following an object gives this frame.
enum class LightFollow { Moved, Stays, Skipped };

/// The frame the followed object places the light by: Moved with `out` set; Stays for an object
/// without a model (the light keeps its place); Skipped for an NPC without its model component.
LightFollow LightFollowedMatrix(xBase* object, xMat4x3& out) {
    // An NPC without a model gives Skipped, not Stays, so LightUpdateOne also leaves the light's
    // distance test, effect and transition alone for that frame.
    if (Util::RTTID_DerivesFrom(object->typeID, Util::RTTID_IndexOfName("NPC_Base"))) {
        const zNPCEntity* entity = static_cast<zNPCBase*>(object)->npcEntity;
        if (!entity || !entity->ogModel) return LightFollow::Skipped;
        out = *xModelMat(entity->ogModel);
        return LightFollow::Moved;
    }
    if (object->typeID == kLightSpawnPointType) {
        // A spawn point has no model: the light follows the spawn point's own world frame.
        const FX::zFXSpawn* spawn = FX::zFXSpawn::Of(object);
        if (!spawn) return LightFollow::Stays;
        xMat4x3 local{};
        local.right = {1.0f, 0.0f, 0.0f};
        local.up = {0.0f, 1.0f, 0.0f};
        local.at = {0.0f, 0.0f, 1.0f};
        spawn->MatrixUpdate(&out, local, false);
        return LightFollow::Moved;
    }
    if (!Util::RTTID_DerivesFrom(object->typeID, Util::RTTID_IndexOfName("xOGEntity"))) return LightFollow::Stays;
    const World::xOGModel* model = static_cast<World::xOGEntity*>(object)->ogModel;
    if (!model) return LightFollow::Stays;
    out = *xModelMat(model);
    return LightFollow::Moved;
}

/// The distance rule: black beyond 1.2 times the distance, lit again inside it.
void xLightUpdateLODFlag(xLightData& light) {
    const float lod = light.tasset ? light.tasset->LODDistance.Get() : 0.0f;
    if (lod == 0.0f) {
        light.flags &= ~kLightFar;
        return;
    }
    // The nearer of camera 0 and the first player counts. With neither present the distance stays
    // infinite and the light goes black.
    float d2 = INFINITY;
    if (const zCam* camera = zViewportGetCamera(0)) d2 = LightDistanceSquared(light.lightPos, camera->zCamGetMatrix()->pos);
    const zPlayer* player = globals.players.playerArray[0];
    if (player && player->frame) {
        const float p2 = LightDistanceSquared(light.lightPos, player->frame->mat.pos);
        if (p2 < d2) d2 = p2;
    }
    const float l2 = lod * lod;
    // Two limits keep a light near the border from switching back and forth. With a distance of
    // 10, l2 is 100: a lit light goes black once d2 exceeds 144 (12 units) and returns only below
    // 100, so between 10 and 12 units it stays as it was.
    if (light.flags & kLightFar) {
        if (d2 < l2) {
            LightSetNodeColor(light, light.lightColor);
            light.flags &= ~kLightFar;
        }
    } else if (d2 > kLightHysteresisSquared * l2) {
        // Only the node is blackened; lightColor keeps the colour to show when the light comes
        // near again.
        LightSetNodeColor(light, kLightBlack);
        light.flags |= kLightFar;
    }
    if ((light.flags & kLightFar) && (light.flags & kLightJustOn)) {
        LightSetNodeColor(light, kLightBlack);
        light.flags &= ~kLightJustOn;
    }
}

void LightAdvanceTransition(xLightData& light, float dt) {
    if (light.transTimeLeft == 0.0f) return;
    light.transTimeLeft -= dt;
    if (light.transTimeLeft > 0.0f) {
        // t is the share of time still left, running from 1 at the start colour to 0 at the end
        // colour. A red of 1 fading to 0 over 2 seconds shows 0.25 with 0.5 seconds left.
        const float t = light.transTimeLeft / light.totalTransTime;
        const Graphics::ColorF& s = light.startColor;
        const Graphics::ColorF& e = light.endColor;
        xLightSetColor(light, {e.r + t * (s.r - e.r), e.g + t * (s.g - e.g), e.b + t * (s.b - e.b), e.a + t * (s.a - e.a)});
        return;
    }
    // Exactly 0 marks an idle transition, so the overshoot is dropped.
    light.transTimeLeft = 0.0f;
    if (light.endColor.a == 0.0f) {
        // A finished fade-out keeps the colour from before it, so a later "On" is not near black.
        const Graphics::ColorF before = light.startColor;
        xLightOn(&light, false, 0.0f);
        xLightSetColor(light, before);
    } else if (light.flags & kLightOnFlag) {
        xLightSetColor(light, light.endColor);
    } else {
        xLightOn(&light, true, 0.0f);
    }
}

void LightUpdateOne(xLightData& light, float dt) {
    xMat4x3 m{};
    const LightFollow follow = light.attachedTo ? LightFollowedMatrix(light.attachedTo, m) : LightFollow::Stays;
    // An NPC without its model component skips its light alone; the pass goes on.
    if (follow == LightFollow::Skipped) return;
    if (follow == LightFollow::Moved) {
        const xVec3& o = light.attachedOffset;
        // The offset is turned by the object's axes and added to its position. With unturned axes
        // at (10, 0, 0), an offset of (1, 2, 3) gives (11, 2, 3).
        xLightSetPos(&light, {o.x * m.right.x + o.y * m.up.x + o.z * m.at.x + m.pos.x, o.x * m.right.y + o.y * m.up.y + o.z * m.at.y + m.pos.y,
                              o.x * m.right.z + o.y * m.up.z + o.z * m.at.z + m.pos.z});
    }
    // Tested after the move, so a followed object can carry a far light back into range while its
    // effect and transition stand still.
    xLightUpdateLODFlag(light);
    if (light.flags & kLightFar) return;
    // The speed divides the step: at speed 2, a step of 0.02 seconds advances the effect by 0.01.
    // The effect runs before the transition, so a colour change it starts already moves in this
    // frame; the transition takes dt undivided.
    if (light.lightEffect && light.lightEffectRunning && light.lightEffectSpeed != 0.0f)
        light.lightEffect->UpdateEffect(light, dt / light.lightEffectSpeed);
    LightAdvanceTransition(light, dt);
}

void LightFreeTables() {
    // The nodes were made by placement new, so each needs its destructor run before the block is
    // freed. This relies on sLightCapacity matching the number of constructed nodes.
    if (sNGLights) {
        for (int i = 0; i < sLightCapacity; ++i) sNGLights[i].~LightPointSpot();
        Memory::FreeGlobalHeap(sNGLights, Memory::GlobalHeapMain);
    }
    sNGLights = nullptr;
    sLight = nullptr;
    sNGLight_Initted = nullptr;
    sLightTotal = sLightCapacity = sNumLightAssets = sTempLightTotal = 0;
}

} // namespace

void xLightSceneSetup() {
    // A scene set up twice without an exit between gives its nodes back first.
    if (sNGLights) xLightSceneExit();
    zScene* scene = globals.sceneCur;
    int count = 0;
    if (scene) zSceneForEachOfType(scene, kLightTypeIndex, [&](xBase*) { ++count; });
    const int n = count + kTempLightCount;
    sLight = static_cast<xLightData**>(xMemAlloc(Memory::GlobalHeapMain, static_cast<unsigned int>(n * sizeof(xLightData*)), 0, eMemMgrTag_Light));
    sNGLights = static_cast<Graphics::LightPointSpot*>(
        Memory::AllocGlobalHeap(n * sizeof(Graphics::LightPointSpot), Memory::GlobalHeapMain, alignof(Graphics::LightPointSpot), eMemMgrTag_Light, false));
    // One bit per node, rounded up to whole bytes: 20 nodes need (20 + 7) / 8 = 3 bytes.
    sNGLight_Initted = static_cast<uint8_t*>(xMemAlloc(Memory::GlobalHeapMain, static_cast<unsigned int>((n + 7) / 8), 0, eMemMgrTag_Light));
    if (!sLight || !sNGLights || !sNGLight_Initted) {
        OSReport("xLight: no memory for the tables of %d lights; the scene has no dynamic lights\n", n);
        // The block holds no constructed nodes yet, so it is freed without destructors. Its
        // pointer is then cleared so that LightFreeTables does not free it a second time.
        if (sNGLights) Memory::FreeGlobalHeap(sNGLights, Memory::GlobalHeapMain);
        sNGLights = nullptr;
        LightFreeTables();
        return;
    }
    for (int i = 0; i < n; ++i) new (&sNGLights[i]) Graphics::LightPointSpot();
    // Clear bits make xLightPrepareNode call Create on the first use of each node.
    std::memset(sNGLight_Initted, 0, static_cast<size_t>((n + 7) / 8));
    sLightCapacity = n;
    sNumLightAssets = count;
    for (int i = 0; i < kTempLightCount; ++i) {
        xLightData& temp = sTempLights[i];
        temp.tasset = nullptr;
        temp.ngLight = &sNGLights[i];
        temp.flags = 0;
        sLight[i] = &temp;
    }
    sLightTotal = kTempLightCount;
    sTempLightTotal = 0;
}

// Nodes leave their scene before LightFreeTables destroys them, or the scene would be left with
// pointers to freed memory.
void xLightSceneExit() {
    for (int i = 0; i < sLightTotal; ++i) {
        xLightData* light = sLight[i];
        if (!light) continue;
        if (light->flags & kLightInScene) LightRemoveFromScene(*light);
        light->flags = 0;
        // The node goes with the tables; nothing may reach it through the record afterwards.
        light->ngLight = nullptr;
    }
    LightFreeTables();
}

// A record already entered gets its old index back, so entering twice uses one slot. The index
// also selects the node, so records cannot be shifted to close gaps; a forgotten slot stays empty
// until the tables are rebuilt.
int xLightEnterPlaced(xLightData* light) {
    if (!sLight) return -1;
    for (int i = kTempLightCount; i < sLightTotal; ++i)
        if (sLight[i] == light) return i;
    if (sLightTotal >= sLightCapacity) {
        OSReport("xLight: no room for light 0x%016llX beyond the scene's %d lights; it is not set up\n",
                 static_cast<unsigned long long>(light->tasset ? light->tasset->base.id.Get() : 0), sNumLightAssets);
        return -1;
    }
    sLight[sLightTotal] = light;
    return sLightTotal++;
}

// After scene exit sLightTotal is 0, so a light destroyed later passes through here without
// touching the tables.
void xLightForgetPlaced(xLightData* light) {
    for (int i = kTempLightCount; i < sLightTotal; ++i) {
        if (sLight[i] != light) continue;
        if (light->flags & kLightInScene) LightRemoveFromScene(*light);
        light->flags = 0;
        light->ngLight = nullptr;
        sLight[i] = nullptr;
    }
}

// Needs a record in light.tasset and an index inside the tables. The first use of a node creates
// it and sets its bit; later uses amend the existing node and take the direction from the amended
// contents.
xVec3 xLightPrepareNode(xLightData& light, int index) {
    light.ngLight = &sNGLights[index];
    Graphics::LightPointSpot& node = *light.ngLight;
    const Zozu::LightPointSpotAsset& part = light.tasset->PointSpotAsset;
    Math::Vector4 direction;
    if (LightInitted(index)) {
        Graphics::LightPointSpot::Contents contents;
        node.AmendAsset(part, contents);
        direction = contents.data[2];
    } else {
        node.Create(part);
        direction = node.data.spotDirection;
        LightMarkInitted(index);
    }
    // What the node shows now is the record's colour times its intensity.
    light.nodeColor = {node.data.color.data.x, node.data.color.data.y, node.data.color.data.z, 1.0f};
    return {direction.data.x, direction.data.y, direction.data.z};
}

xLightData* xLightCreateTempInternal(const Zozu::LightAsset* asset, const xVec3*) {
    if (!sNGLights || !asset) return nullptr;
    // kLightInScene doubles as the in-use mark of a temporary record, so the first slot without it
    // is free.
    int index = 0;
    while (index < kTempLightCount && (sTempLights[index].flags & kLightInScene)) ++index;
    if (index == kTempLightCount) return nullptr;
    xLightData& light = sTempLights[index];
    ++sTempLightTotal;
    light.tasset = asset;
    light.lightDir = xLightPrepareNode(light, index);
    const Math::Vector4& p = light.ngLight->data.posInvRadius;
    light.lightPos = {p.data.x, p.data.y, p.data.z};
    light.lightColor = light.nodeColor;
    light.lightRadius = asset->PointSpotAsset.radius.Get();
    LightAddToScene(light);
    // The plain assignment drops whatever flags the slot's last borrower left, so it must stand
    // before xLightOn, which adds its own.
    light.flags = kLightInScene;
    light.ngLight->SetViewportVisibleMask(kLightAllViewports);
    xLightOn(&light, asset->InitiallyOn != 0, 0.0f);
    light.lightEffect = xLightEffectOf(asset->lightEffect.Get());
    if (light.lightEffect) {
        const float speed = asset->lightEffectSpeed.Get();
        // LightUpdateOne divides by the speed, so 0, a negative value or NaN becomes 1.
        light.lightEffectSpeed = speed > 0.0f ? speed : 1.0f;
        light.lightEffect->StartEffect(light, true);
    }
    return &light;
}

// The range test comes first, so null or a placed light's record is turned away before its flags
// are read.
void xLightDestroyTempInternal(xLightData* light) {
    // A record given back twice, or after its scene ended, has nothing left to give back.
    if (!LightIsTemp(light) || !(light->flags & kLightInScene)) return;
    LightRemoveFromScene(*light);
    light->flags = 0;
    // Cleared so that the next borrower of this record does not start out following the old
    // object.
    light->attachedTo = nullptr;
    light->lightEffectRunning = false;
    --sTempLightTotal;
}

void xLightOn(xLightData* light, bool on, float fadeTime) {
    if (!light) return;
    // A fade that is no number switches at once.
    if (!std::isfinite(fadeTime)) fadeTime = 0.0f;
    // Must be read before the next line overwrites transTimeLeft, by which LightRestingColor tells
    // whether a transition is under way.
    const Graphics::ColorF resting = LightRestingColor(*light);
    light->transTimeLeft = light->totalTransTime = fadeTime;
    if (on && (light->flags & kLightDeferred)) {
        light->flags |= kLightOnFlag;
        return;
    }
    if (on) {
        light->flags |= kLightLit | kLightJustOn | kLightOnFlag;
        // A fade-in runs from black to the resting colour. Switched on with a fade while fading
        // out from full red, the light heads back to full red, not to the dimmed red reached so
        // far.
        if (fadeTime != 0.0f) {
            light->endColor = resting;
            light->startColor = kLightBlack;
            xLightSetColor(*light, kLightBlack);
        }
        if (light->ngLight) light->ngLight->SetLightMask(LightMaskOf(*light));
        return;
    }
    if (fadeTime != 0.0f) {
        // The light keeps lighting while it fades; it goes dark when the fade ends.
        light->startColor = light->lightColor;
        // Alpha 0 is the fade-out mark that LightAdvanceTransition looks for; with alpha 1 the
        // light would end black but still lit.
        light->endColor = {0.0f, 0.0f, 0.0f, 0.0f};
        return;
    }
    // The node stays in the scene with mask 0, so switching on again only has to restore the mask.
    light->flags &= ~(kLightLit | kLightOnFlag);
    if (light->ngLight) light->ngLight->SetLightMask(0);
}

void xLightSetBSPVisible(xLightData* light, bool visible) {
    if (!light) return;
    if (visible) {
        if (light->flags & kLightOnFlag) xLightOn(light, true, 0.0f);
        return;
    }
    // xLightOn clears the logical on flag too, so it is saved around the call. Flags 0x13 become
    // 0x02 and then 0x12: not lit, but still on.
    const uint32_t keep = light->flags & kLightOnFlag;
    xLightOn(light, false, 0.0f);
    light->flags |= keep;
}

void xLightSetPos(xLightData* light, const xVec3& pos) {
    if (!light) return;
    light->lightPos = pos;
    if (light->ngLight) light->ngLight->SetPosition(Math::Vector(pos.x, pos.y, pos.z));
}

void xLightSetColor(xLightData& light, const Graphics::ColorF& color) {
    LightSetNodeColor(light, color);
    light.lightColor = color;
}

void xLightMoveColor(xLightData& light, const Graphics::ColorF& color, float seconds) {
    if (seconds > 0.0f) {
        // The change starts from the colour held now, even in the middle of another transition. A
        // plain colour change needs a target alpha other than 0, or its end would switch the light
        // off.
        light.startColor = light.lightColor;
        light.endColor = color;
        light.totalTransTime = light.transTimeLeft = seconds;
        return;
    }
    light.transTimeLeft = 0.0f;
    xLightSetColor(light, color);
}

float xLightIntensity(const xLightData& light) { return light.tasset ? light.tasset->PointSpotAsset.intensity.Get() : 1.0f; }

void xLightUpdateAll(float dt) {
    for (int i = 0; i < sLightTotal; ++i) {
        xLightData* light = sLight[i];
        // Unlit lights are skipped whole, so a light that is switched off also stops following its
        // object.
        if (light && (light->flags & kLightLit)) LightUpdateOne(*light, dt);
    }
}

void xLightResolveLinks() {
    for (int i = kTempLightCount; i < sLightTotal; ++i) {
        xLightData* light = sLight[i];
        if (!light || !light->tasset) continue;
        const Zozu::LightAsset& asset = *light->tasset;
        const uint64_t attach = asset.attachTo.Get();
        light->attachedTo = attach ? zSceneFindObject(attach) : nullptr;
        // This takes lightPos as the offset, which holds only while it is still the record's
        // position. Once a frame pass has moved the light it is a world position, so the links
        // belong before the first pass.
        if (light->attachedTo) light->attachedOffset = light->lightPos;
        if (xLightEffectBase* effect = xLightEffectOf(asset.lightEffect.Get())) {
            light->lightEffect = effect;
            const float speed = asset.lightEffectSpeed.Get();
            light->lightEffectSpeed = speed > 0.0f ? speed : 1.0f;
            effect->StartEffect(*light, true);
        }
    }
}
