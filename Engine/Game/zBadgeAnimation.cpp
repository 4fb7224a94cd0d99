// One badge's flight from where it was collected to the badge count at the top right of the screen.
#include "Engine/Core/x/xModel.h"
#include "Engine/Core/x/xUIDMgr.h"
#include "Engine/Game/zAchievementsMgr.h"
#include "Engine/Game/zCamera.h"
#include "Engine/Game/zCommonPlayer.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zGradientCurve.h"
#include "Engine/Game/zPlayerInventory.h"
#include "Engine/Game/zViewport.h"
#include "Source/Engine/World/xOGModel.h"

#include <cmath>
#include <numbers>

namespace {
// About 2.4 full turns a second, since a turn is 2 pi radians.
constexpr float kTurnRate = 15.0f;   // radians a second
// At arrival 1 - 0.95 leaves the model at a twentieth of its size.
constexpr float kShrink = 0.95f;     // of the scale by arrival
constexpr float kAhead = 1.0f;       // of the camera's facing
} // namespace

// Only the first call takes effect; later ones return before reading their arguments. When the
// asset is not found the model stays null, and the flight still runs its time and pays out, with
// nothing drawn.
void zBadgeAnimation::Init(uint32_t modelAsset, int32_t points, float multiplier, const ::GradientCurve::zGradientCurve* curve) {
    if (initialized) return;
    const World::EntityHandleBase* owner = nullptr;
    if (const World::ModelInstanceAsset* asset = xUIDMgrFindModelInstanceAsset(modelAsset, &owner)) {
        model = World::xOGModel::Create(*asset, World::ModelInstanceArticle::eDontCastShadow, owner);
        // Update places the model and calls UpdateRender by itself, so no updater has to drive it.
        if (model) model->MoveToUpdater(&World::g_modelUpdateNone);
    }
    value = points;
    flyingCurve = curve;
    widescreenMultiplier = multiplier;
    initialized = true;
}

// The timer passes through three phases: up to delayTime it only counts, for the next kFlightTime
// the model flies, and the first update past both pays out, hides the model and calls Reset. The
// timer grows at the end, so a frame works with the time gathered before it.
void zBadgeAnimation::Update(float dt) {
    if (!isPlaying) return;
    if (timer > delayTime + kFlightTime) {
        // A positive value counts badges; zero or less marks a health pickup, which heals the
        // player in slot 0 if there is one.
        if (value > 0) {
            zPlayer::inventory.AddBadge(value);
            zPlayer::inventory.CheckQuestCardUnlock();
            zPlayer::inventory.CheckAchievement(eAchievementType_35);
        } else if (zPlayer* first = globals.players.playerArray[0]) {
            static_cast<zCommonPlayer*>(first)->GiveHealth(1.0f, true);
        }
        if (model) model->Hide();
        Reset();
    } else if (timer > delayTime) {
        const zCam* camera = zViewportGetCamera(0);
        // The branches around this keep t above 0 and at most 1, so the curve is not asked for a
        // time outside the flight.
        const float t = (timer - delayTime) / kFlightTime;
        const float c = flyingCurve ? flyingCurve->Evaluate(t) : t;
        if (camera && model) {
            const xMat4x3& view = *camera->zCamGetMatrix();
            const bool badge = value > 0;
            const float up = badge ? 0.3f : 0.35f;
            const float right = (badge ? 0.7f : 0.4f) * widescreenMultiplier;
            // The target is worked out again each frame from the camera's present axes, so the
            // flight still ends at the same place on screen when the camera moves or turns.
            const xVec3 target{view.pos.x + kAhead * view.at.x + up * view.up.x + right * view.right.x,
                               view.pos.y + kAhead * view.at.y + up * view.up.y + right * view.right.y,
                               view.pos.z + kAhead * view.at.z + up * view.up.z + right * view.right.z};
            xVec3 position{startPoint.x + c * (target.x - startPoint.x), startPoint.y + c * (target.y - startPoint.y),
                           startPoint.z + c * (target.z - startPoint.z)};
            // The sine adds a vertical bow to the straight path: nothing at c = 0 and c = 1, the
            // whole randomPathParameter at c = 0.5. Both ends of the path therefore stay where
            // they were.
            position.y += randomPathParameter * std::sin(std::numbers::pi_v<float> * c);
            *xModelMat(model) = getMatrix(position, 1.0f - kShrink * c);
            model->UpdateRender();
            model->Show();
        }
    }
    timer += dt;
}

// Builds a turn about the vertical axis with a uniform scale s in all three axes. The angle comes
// from the whole timer, delay included, so the model is already part way round when it first
// shows.
xMat4x3 zBadgeAnimation::getMatrix(const xVec3& position, float s) const {
    const float a = kTurnRate * timer;
    xMat4x3 m{};
    m.right = {s * std::cos(a), 0.0f, s * std::sin(a)};
    m.up = {0.0f, s, 0.0f};
    m.at = {-s * std::sin(a), 0.0f, s * std::cos(a)};
    m.pos = position;
    return m;
}
