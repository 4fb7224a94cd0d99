/*
 * Runs timed full-screen colour fades and draws them as one large quad. A start event picks the
 * first phase that has a length, the per-frame update moves the fade on through its phases, and
 * the render pass draws whatever colour the update left behind. The fades share a running count,
 * which has to change together with a fade's state, and one draw entity, which SceneInit must find
 * before a box can appear. The phase lengths and the colour are read from the asset record on each
 * use, not copied into the fade.
 */
#include "Engine/Core/x/xScreenFade.h"

#include "Engine/Core/x/xLogicEvents.h"
#include "Engine/Core/x/xString.h"
#include "Engine/Core/x/xUIDMgr.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zGame.h"
#include "Engine/Game/zGameLoop.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zUI.h"
#include "Engine/Game/zUIMgr.h"
#include "Engine/Schema/ImmediateVertex.h"
#include "Platform/Host/Harness.h"
#include "Source/Engine/Util/RTTIDTypes.h"
#include "Source/Engine/World/EntityManager.h"
#include "Source/Engine/World/ImmediateContext.h"
#include "Source/Engine/World/ImmediatePrototypeEntity.h"
#include "Source/Engine/World/WorldPrivate.h"

#include <algorithm>

int ScreenFade::GlobalData::cnt_fadesInProgress = 0;
World::ImmediatePrototypeEntity* xScreenFade::sFadeEntity = nullptr;

namespace {

// Events the fades take without a stored name.
constexpr unsigned int kEventFadeSceneReset = 0x2DE3146B;
constexpr float kDefaultFadeSeconds = 2.0f;
// The box spans -1000 to 1000 on both axes.
constexpr float kFadeBoxHalfExtent = 1000.0f;

int& FadesRunning() { return ScreenFade::GlobalData::cnt_fadesInProgress; }

const char* FadeStateName(xScreenFade::eScreenFadeState state) {
    switch (state) {
    case xScreenFade::eScreenFadeStateFadeDown: return "down";
    case xScreenFade::eScreenFadeStateWait: return "wait";
    case xScreenFade::eScreenFadeStateFadeUp: return "up";
    default: return "off";
    }
}

// Entering the state the fade is already in does nothing, so the trace shows real changes only.
// Callers adjust the running count first, because the trace line prints it.
void FadeEnter(xScreenFade& fade, xScreenFade::eScreenFadeState state) {
    if (fade.state == state) return;
    fade.state = state;
    Host::TracePrint(Host::Trace::Fade, "fade 0x%016llX %s count=%d", static_cast<unsigned long long>(fade.id), FadeStateName(state), FadesRunning());
}

// Enters a state of a fade that was off: the fade counts as running before its change is told.
void FadeStartRunning(xScreenFade& fade, xScreenFade::eScreenFadeState state) {
    // Only a fade that was off adds to the count; a jump from one running phase to another must
    // not count it twice.
    if (fade.state == xScreenFade::eScreenFadeStateOff) ++FadesRunning();
    FadeEnter(fade, state);
}

void FadeStopRunning(xScreenFade& fade) {
    // ResetFade sets the shared count to 0 even if another fade is still running. With two
    // running, a reset of one gives 0, and the end of the other would give -1 without the clamp.
    FadesRunning() = std::max(FadesRunning() - 1, 0);
    FadeEnter(fade, xScreenFade::eScreenFadeStateOff);
}

xColor FadeColor(const xScreenFade& fade) {
    const uint8_t* c = fade.asset->color;
    return {c[0], c[1], c[2], c[3]};
}

// from + (to - from) t in each channel, truncated toward zero.
xColor FadeLerp(xColor from, xColor to, float t) {
    // The difference is taken in float, so a channel can fall as well as rise. From 0 to 255 at t
    // = 0.5 gives 127.5, stored as 127. Callers keep t below 1.
    auto channel = [t](uint8_t a, uint8_t b) { return static_cast<uint8_t>(static_cast<int>(a + (static_cast<float>(b) - a) * t)); };
    return {channel(from.r, to.r), channel(from.g, to.g), channel(from.b, to.b), channel(from.a, to.a)};
}

void FadeTellItself(xScreenFade& fade, unsigned int event) { zEntEvent(&fade, event, nullptr); }

// Writes the default into the record itself, so later reads see it. A time of zero is kept, since
// it means that the phase has no length.
void FadeReadTimes(Zozu::ScreenFade& record) {
    for (BE<float>* time : {&record.Fade_down_time, &record.Wait_time, &record.Fade_up_time})
        if (time->Get() < 0.0f) *time = kDefaultFadeSeconds;
}

// Interface input that a missing pad turned off comes back.
void FadeGiveInputBack() {
    // Without this flag a reset leaves bAllowInput as it is, so input turned off for another
    // reason stays off.
    if (!UIMgr::uiDisabledWhenPadMissing) return;
    zUI::bAllowInput = true;
    UIMgr::uiDisabledWhenPadMissing = 0;
}

void ResetFade(xScreenFade& fade) {
    FadesRunning() = 0;
    fade.owner = nullptr;
    FadeEnter(fade, xScreenFade::eScreenFadeStateOff);
    FadeGiveInputBack();
}

void FadeStart(xScreenFade& fade, xBase* from) {
    // A start during a running fade is ignored, and the first owner is kept.
    if (fade.state != xScreenFade::eScreenFadeStateOff) return;
    fade.owner = from;
    if (UIMgr::returningToTitle) return;
    fade.time_passed = 0.0f;
    const Zozu::ScreenFade& r = *fade.asset;
    // The first phase with a positive time is where the fade begins. Times of 0, 1.5 and 1 start
    // it in the wait at full colour, and no "Fade Down Done" is sent. With all three at zero it
    // stays off and sends nothing.
    if (r.Fade_down_time.Get() > 0.0f) {
        FadeStartRunning(fade, xScreenFade::eScreenFadeStateFadeDown);
    } else if (r.Wait_time.Get() > 0.0f) {
        fade.current_color = FadeColor(fade);
        FadeStartRunning(fade, xScreenFade::eScreenFadeStateWait);
    } else if (r.Fade_up_time.Get() > 0.0f) {
        fade.current_color = FadeColor(fade);
        FadeStartRunning(fade, xScreenFade::eScreenFadeStateFadeUp);
    }
}

bool FadeDrawsNow(const xScreenFade& fade) {
    if (zGameModeGet() == eGameMode_Title) return false;
    // While paused, a fade can still be drawn if a cinematic runs or its own
    // enableRenderingOnPause is set.
    return !zGameIsPaused() || globals.runningCinematic || fade.enableRenderingOnPause;
}

void FadeRender(const xScreenFade& fade) {
    if (fade.asset && FadeDrawsNow(fade)) xScreenFade::DrawBox(-kFadeBoxHalfExtent, -kFadeBoxHalfExtent, kFadeBoxHalfExtent, kFadeBoxHalfExtent, fade.current_color, true);
}

// Works from any state, off included. The phase entered runs its full length, and the box is drawn
// at once instead of waiting for the next render pass.
void FadeJumpTo(xScreenFade& fade, xScreenFade::eScreenFadeState state) {
    fade.time_passed = 0.0f;
    fade.current_color = FadeColor(fade);
    FadeStartRunning(fade, state);
    FadeRender(fade);
}

// Red goes in the top byte and alpha in the lowest: {255, 128, 0, 64} becomes 0xFF800040.
uint32_t FadePackedColor(xColor c) { return uint32_t{c.r} << 24 | uint32_t{c.g} << 16 | uint32_t{c.b} << 8 | c.a; }

} // namespace

World::Entity* Zozu::ScreenFade::Create(World::EntityHandleBase* handle, ScreenFade* asset) {
    if (!World::xOGEntityRecordFits(handle, asset)) return nullptr;
    xScreenFade* fade = World::xOGEntityNew<xScreenFade>(handle);
    if (fade) fade->load(*asset);
    return fade;
}

// The fade keeps pointers into the record, for its data and its links, so the record must outlive
// it.
void xScreenFade::load(asset_type& record) {
    xBaseInit(this, &record.base);
    baseType = kScreenFadeTypeIndex;
    linkArray = &record.EventLinksNew;
    eventFunc = cb_dispatch;
    asset = &record;
    state = eScreenFadeStateOff;
    owner = nullptr;
    enableRenderingOnPause = false;
    FadeReadTimes(record);
}

void xScreenFade::cb_dispatch(xBase* from, xBase* to, unsigned int event, Zozu::EventAny*) {
    auto& fade = *static_cast<xScreenFade*>(to);
    switch (event) {
    case kEventStartFade: FadeStart(fade, from); break;
    case kEventReset:
    case kEventFadeSceneReset: ResetFade(fade); break;
    case kEventDebugReset: {
        const World::EntityManager* manager = World::GetEntityManager();
        // The record is looked up again by id; if there is no manager or no record, the fade keeps
        // the one it has.
        if (auto* record = manager ? static_cast<asset_type*>(manager->FindAsset(fade.id)) : nullptr) fade.asset = record;
        ResetFade(fade);
        // The link array lies inside the record, so it must be set again whenever asset changes.
        fade.linkArray = &fade.asset->EventLinksNew;
        break;
    }
    default: break;
    }
}

// A call makes at most one phase change, and time beyond a phase's end is dropped. With a
// fade-down of 1 second and steps of 0.4, the wait begins at 1.2 with its clock at 0.
void xScreenFade::update(float dt) {
    if (state == eScreenFadeStateOff) return;
    time_passed += dt;
    const Zozu::ScreenFade& r = *asset;
    switch (state) {
    case eScreenFadeStateFadeDown: {
        const float total = r.Fade_down_time.Get();
        if (time_passed >= total) {
            time_passed = 0.0f;
            current_color = FadeColor(*this);
            FadeEnter(*this, eScreenFadeStateWait);
            FadeTellItself(*this, kEventFadeDownDone);
        } else {
            // This branch needs time_passed below total, so a total of zero never reaches the
            // division. At 0.5 of 2 seconds, t is 0.25.
            current_color = FadeLerp(g_CLEAR, FadeColor(*this), time_passed / total);
        }
        break;
    }
    case eScreenFadeStateWait:
        if (time_passed >= r.Wait_time.Get()) {
            time_passed = 0.0f;
            FadeEnter(*this, eScreenFadeStateFadeUp);
        }
        break;
    case eScreenFadeStateFadeUp: {
        const float total = r.Fade_up_time.Get();
        if (time_passed >= total) {
            // FadeRender does not test the state, so a finished fade must be left with the clear
            // colour.
            current_color = g_CLEAR;
            // The fade is off before its event goes out, so a "Start Fade" sent in answer is
            // accepted; FadeStart turns away a fade that is not off.
            FadeStopRunning(*this);
            FadeTellItself(*this, kEventFadeUpDone);
        } else {
            current_color = FadeLerp(FadeColor(*this), g_CLEAR, time_passed / total);
        }
        break;
    }
    default: break;
    }
}

// The wait that follows still lasts its full time, and "Fade Up Done" still comes at the end.
void xScreenFade::CompleteFadeDownNow() { FadeJumpTo(*this, eScreenFadeStateWait); }

void xScreenFade::CompleteFadeWaitNow() { FadeJumpTo(*this, eScreenFadeStateFadeUp); }

void xScreenFade::update_all(float dt) {
    if (zScene* scene = globals.sceneCur)
        zSceneForEachOfType(scene, kScreenFadeTypeIndex, [dt](xBase* fade) { static_cast<xScreenFade*>(fade)->update(dt); });
}

void xScreenFade::render_all() {
    if (zScene* scene = globals.sceneCur) zSceneForEachOfType(scene, kScreenFadeTypeIndex, [](xBase* fade) { FadeRender(*static_cast<xScreenFade*>(fade)); });
}

void xScreenFade::SceneInit() {
    // Cleared first, so that a failed lookup leaves DrawBox with nothing to draw instead of an
    // entity from an earlier scene.
    sFadeEntity = nullptr;
    const uint64_t id = xUIDMgrFindUID(xStrHash("ScreenFade_Imm2sModelRef"));
    const World::EntityManager* manager = World::GetEntityManager();
    const World::EntityHandleBase* handle = id && manager ? manager->FindHandle(id) : nullptr;
    // The type index is checked because the cast below is unchecked.
    if (handle && handle->entity && handle->typeID == Util::RTTID_IndexOfName("ImmediateModel"))
        sFadeEntity = static_cast<World::ImmediatePrototypeEntity*>(handle->entity);
}

void xScreenFade::DrawBox(float x0, float y0, float x1, float y1, xColor color, bool) {
    Graphics::Scene* scene = World::WorldPrivate::primaryScene;
    if (!sFadeEntity || !scene) return;
    World::ImmediateContext<Zozu::ImmediateVertex> quad(sFadeEntity, 0, 4, 1, 0, false, nullptr, nullptr, nullptr, Graphics::PRIM_Quads);
    // Leaves before the vertices are written.
    if (quad.state == World::ImmediateContextBase::STATE_ERROR) return;
    const uint32_t c = FadePackedColor(color);
    // Nearest the eye of the screen-space depths, in front of everything the frame drew.
    constexpr float z = -1.0f;
    // The corners go round the edge of the box; swapping two neighbours would make the quad cross
    // itself.
    quad.verts[0].Assign(x0, y0, z, c, 0.0f, 0.0f);
    quad.verts[1].Assign(x1, y0, z, c, 1.0f, 0.0f);
    quad.verts[2].Assign(x1, y1, z, c, 1.0f, 1.0f);
    quad.verts[3].Assign(x0, y1, z, c, 0.0f, 1.0f);
    Graphics::Renderable3D* box = quad.Commit();
    quad.AddToScene(scene, box);
    // A box on the screen has no place in the world to be culled by.
    box->SetCameraRelative(Graphics::Renderable3D::kCameraRelPosCamSpace);
}

bool xScreenFade_FadeInProgress() { return ScreenFade::GlobalData::cnt_fadesInProgress > 0; }
