#include "Engine/Game/zRain.h"

#include "Engine/Core/x/xString.h"
#include "Engine/Core/x/xUIDMgr.h"
#include "Engine/Core/x/xrand.h"
#include "Engine/Game/zFXParticleSystem.h"
#include "Engine/Game/zFXParticleSystemInstance.h"
#include "Engine/Game/zFXSpawn.h"
#include "Engine/Game/zRainControl.h"
#include "Engine/Game/zViewport.h"
#include "Platform/Host/Harness.h"
#include "Source/Engine/World/EntityManager.h"
#include "Source/Engine/World/EntityTypes.h"
#include "Source/Engine/World/ImmediatePrototypeEntity.h"

#include <algorithm>
#include <cmath>

namespace Rain {

namespace Local {

bool sEnabled = false;
float sCurrentAmount = 0.0f;
float sIntensity = 0.0f;
float sFadeInRate = 1.0f;
float sFadeOutRate = 1.0f;
float sTransitionAmount = 1.0f;
Info sInfo{};
Info sTargetInfo{};
uint32_t sNumScreenLines[kViewports] = {};
ScreenLine sScreenLines[kScreenLines] = {};
float sScreenDirection[kViewports][2] = {};
Graphics::Texture* sRainTexture = nullptr;
FX::zFXSpawn* sSpawnPt[kViewports] = {};
FX::zFXSpawn* sSpawnResource = nullptr;
World::ImmediatePrototypeEntity* sScreenImmProto = nullptr;

} // namespace Local

namespace {

using namespace Local;

// The counts the `fx rain` trace last told, so that it tells only changes.
uint32_t sTracedLines[kViewports] = {};
// The lending of each held splash: a reset of the pool frees the slots, which may then be lent to
// another borrower, whose effect the rain must not move or give back.
uint32_t sSpawnGeneration[kViewports] = {};

// Forgets a splash the pool has taken back since it was borrowed.
void ForgetLostSplashes() {
    for (int k = 0; k < kViewports; ++k)
        if (sSpawnPt[k] && !zFXScriptSpawnPtMgr::IsCurrent(sSpawnPt[k], sSpawnGeneration[k])) sSpawnPt[k] = nullptr;
}

void TraceCount(int v) {
    if (sTracedLines[v] == sNumScreenLines[v]) return;
    sTracedLines[v] = sNumScreenLines[v];
    Host::TracePrint(Host::Trace::Fx, "fx rain viewport=%d streaks=%u", v, sNumScreenLines[v]);
}

void ClearCounts() {
    for (int v = 0; v < kViewports; ++v) {
        sNumScreenLines[v] = 0;
        TraceCount(v);
    }
}

World::ImmediatePrototypeEntity* FindScreenPrototype() {
    const uint64_t id = xUIDMgrFindUID(xStrHash("ScreenEffect_Rain_UIDRef"));
    const World::EntityManager* manager = id ? World::GetEntityManager() : nullptr;
    const World::EntityHandleBase* handle = manager ? manager->FindHandle(id) : nullptr;
    if (!handle || !handle->entity || handle->typeID != World::kImmediateModelTid) return nullptr;
    return static_cast<World::ImmediatePrototypeEntity*>(handle->entity);
}

int ActiveViewports() { return std::clamp(zViewportGetActiveCount(), 0, kViewports); }

// Moves `value` toward `target` by at most `step`.
float Approach(float value, float target, float step) { return value < target ? std::min(value + step, target) : std::max(value - step, target); }

void BorrowSplashes(int n) {
    for (int k = 0; k < n; ++k) {
        if (sSpawnPt[k]) continue;
        sSpawnPt[k] = zFXScriptSpawnPtMgr::GetNewPoolSpawnPoint("Rain_FX");
        if (!sSpawnPt[k]) continue;
        sSpawnGeneration[k] = sSpawnPt[k]->mGeneration;
        sSpawnPt[k]->Init(sSpawnResource, nullptr, nullptr, -1, nullptr, nullptr, nullptr, nullptr, false);
    }
}

// Moves the current look `f` of its way to the target; colour steps are whole, alpha waits for the end.
void BlendLook(float f) {
    Info& now = sInfo;
    const Info& to = sTargetInfo;
    const auto step = [f](float a, float b) { return a + f * (b - a); };
    now.mDir = {step(now.mDir.x, to.mDir.x), step(now.mDir.y, to.mDir.y), step(now.mDir.z, to.mDir.z)};
    now.mSpeed = step(now.mSpeed, to.mSpeed);
    now.mLifetime = step(now.mLifetime, to.mLifetime);
    now.mLength = step(now.mLength, to.mLength);
    now.mWidth = step(now.mWidth, to.mWidth);
    const auto channel = [f](uint8_t a, uint8_t b) { return static_cast<uint8_t>(a + static_cast<int>(f * static_cast<float>(b - a))); };
    now.mColor.r = channel(now.mColor.r, to.mColor.r);
    now.mColor.g = channel(now.mColor.g, to.mColor.g);
    now.mColor.b = channel(now.mColor.b, to.mColor.b);
}

void AdvanceLook(float dt) {
    if (sTransitionAmount >= 1.0f) return;
    const float next = sTransitionAmount + dt * sFadeInRate;
    if (next >= 1.0f) {
        sInfo = sTargetInfo;
        sTransitionAmount = 1.0f;
        return;
    }
    BlendLook((next - sTransitionAmount) / (1.0f - sTransitionAmount));
    sTransitionAmount = next;
}

// The splash of viewport k: its particle widgets emit the viewport's share of the amount, and it
// stands 5 along the camera's at axis, never below the camera, turned as the camera is.
void PlaceSplash(FX::zFXSpawn& splash, int k, int n) {
    for (uint32_t i = 0; i < splash.mNumEvents; ++i) {
        if (splash.mResourceList[i].mType != static_cast<int32_t>(FX::Particles::zFXParticleSystem::kTypeIndex)) continue;
        auto* instance = static_cast<FX::Particles::SystemInstance*>(splash.WidgetElement(i));
        if (instance && instance->mSystem) instance->mEmitRateScale = sCurrentAmount / static_cast<float>(n);
    }
    const zCam* camera = zViewportGetCamera(k);
    const xMat4x3* cam = camera ? camera->zCamGetMatrix() : nullptr;
    if (!cam) return;
    xVec3 offset = xVec3Scaled(cam->at, kSplashDistance);
    offset.y = std::max(offset.y, 0.0f);
    static_cast<xMat3x3&>(splash.mBaseTransform) = *cam;
    splash.mBaseTransform.pos = xVec3Sum(cam->pos, offset);
    splash.mFlags |= FX::kSpawnOverridden;
    for (uint32_t i = 0; i < splash.mNumEvents; ++i) splash.UpdateAttachedFX(i, true);
}

void UpdateSplashes(int n) {
    for (int k = 0; k < kViewports; ++k) {
        if (!sSpawnPt[k]) continue;
        if (sCurrentAmount > 0.0f && k < n) {
            PlaceSplash(*sSpawnPt[k], k, n);
        } else {
            zFXScriptSpawnPtMgr::ReturnPoolSpawnPoint(sSpawnPt[k], sSpawnGeneration[k]);
            sSpawnPt[k] = nullptr;
        }
    }
}

// Streaks a viewport wants for the amount, held to its block (an amount above 1 asks for more).
uint32_t WantedLines(int n) {
    const uint32_t block = kScreenLines / static_cast<uint32_t>(n);
    const float wanted = std::floor(static_cast<float>(kScreenLines) * sCurrentAmount) / static_cast<float>(n);
    if (!(wanted > 0.0f)) return 0;
    return wanted >= static_cast<float>(block) ? block : static_cast<uint32_t>(wanted);
}

// Most new streaks are far (s near 0) and slow.
void SpawnLine(ScreenLine& line) {
    line.age = xrand_GenRandFloatLessThanOne();
    const float r = xrand_GenRandFloatLessThanOne();
    line.s = r * r * r * r;
    line.y = xrand_GenRandFloatLessThanOne();
    line.x = xrand_GenRandFloatLessThanOne();
}

void MoveLines(ScreenLine* lines, uint32_t& count, float aspect, float speed, const float* direction, float dt) {
    for (uint32_t i = 0; i < count;) {
        ScreenLine& line = lines[i];
        line.x += aspect * (0.9f * line.s + 0.1f) * speed * direction[0] * dt;
        line.y += (0.8f * line.s + 0.2f) * speed * direction[1] * dt;
        line.age += dt;
        if (line.age > sInfo.mLifetime || line.x < 0.0f || line.x > 1.0f || line.y > 1.0f) {
            // The last streak takes the slot and is looked at next.
            line = lines[--count];
            continue;
        }
        ++i;
    }
}

void SimulateViewport(int v, int n, float dt) {
    const Graphics::Viewport* vp = zViewportGet3DViewport(v);
    const float w = static_cast<float>(vp->rect.w), h = static_cast<float>(vp->rect.h);
    // A viewport with no area has no screen to rain on.
    if (!(w > 0.0f) || !(h > 0.0f)) {
        sNumScreenLines[v] = 0;
        TraceCount(v);
        return;
    }
    const Math::Matrix43& r = vp->cameraMat;
    const xVec3& d = sInfo.mDir;
    float* direction = sScreenDirection[v];
    direction[0] = -(r.v[0].data.x * d.x + r.v[1].data.x * d.y + r.v[2].data.x * d.z);
    direction[1] = -(r.v[0].data.y * d.x + r.v[1].data.y * d.y + r.v[2].data.y * d.z);
    const float aspect = 4.0f * h / (3.0f * w);
    const float speed = aspect > 1.0f ? sInfo.mSpeed / aspect : sInfo.mSpeed;
    const uint32_t first = static_cast<uint32_t>(v) * (kScreenLines / static_cast<uint32_t>(n));
    ScreenLine* lines = sScreenLines + first;
    const uint32_t wanted = WantedLines(n);
    for (uint32_t i = sNumScreenLines[v]; i < wanted; ++i) SpawnLine(lines[i]);
    sNumScreenLines[v] = wanted;
    TraceCount(v);
    MoveLines(lines, sNumScreenLines[v], aspect, speed, direction, dt);
    if (sNumScreenLines[v] > 0 && sScreenImmProto && sRainTexture) DrawStreaks(v, first, aspect);
}

} // namespace

namespace Local {

void EventWrapper(xBase*, xBase* to, unsigned int event, Zozu::EventAny* param) { static_cast<zRainControl*>(to)->HandleEvent(event, param); }

void ReturnSplashes() {
    for (int k = 0; k < kViewports; ++k) {
        if (sSpawnPt[k]) zFXScriptSpawnPtMgr::ReturnPoolSpawnPoint(sSpawnPt[k], sSpawnGeneration[k]);
        sSpawnPt[k] = nullptr;
    }
}

void Kill() {
    sEnabled = false;
    sCurrentAmount = 0.0f;
    ClearCounts();
}

} // namespace Local

void OnSceneEnter() {
    sEnabled = false;
    sCurrentAmount = 0.0f;
    ClearCounts();
    // The pool that lent them is gone with the last scene: the slots are forgotten, not returned.
    std::fill(std::begin(sSpawnPt), std::end(sSpawnPt), nullptr);
    sSpawnResource = nullptr;
    sRainTexture = nullptr;
    sScreenImmProto = FindScreenPrototype();
}

void OnSceneExit() {
    ReturnSplashes();
    sSpawnResource = nullptr;
    sScreenImmProto = nullptr;
}

void OnSceneUpdate(float dt) {
    const int n = ActiveViewports();
    ForgetLostSplashes();
    if (sEnabled) {
        if (sSpawnResource) BorrowSplashes(n);
        sCurrentAmount = Approach(sCurrentAmount, sIntensity, dt * (sCurrentAmount < sIntensity ? sFadeInRate : sFadeOutRate));
        AdvanceLook(dt);
    } else {
        sCurrentAmount = std::max(sCurrentAmount - dt * sFadeOutRate, 0.0f);
    }
    UpdateSplashes(n);
    // Rain that has faded away leaves no streak standing on the screen.
    if (!(sCurrentAmount > 0.0f)) {
        ClearCounts();
        return;
    }
    for (int v = 0; v < kViewports; ++v) {
        if (v < n) {
            SimulateViewport(v, n, dt);
        } else {
            sNumScreenLines[v] = 0; // a viewport that went away keeps no streaks for its return
            TraceCount(v);
        }
    }
}

} // namespace Rain
