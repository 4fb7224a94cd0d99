/*
 * Moves a pooled camera that keeps a fixed offset from the players. The widget made for a record
 * answers the switch event by borrowing a camera, giving it the record and handing it to a
 * viewport. Each frame sets the target, then the position, then the aim, since each step reads
 * what came before. The first frame measures the offset and snaps springs and rotation; later
 * frames ease from there.
 */
#include "Engine/Game/zCamMG2P.h"

#include "Engine/Core/x/xMath.h"
#include "Engine/Game/zCamPlaced.h"
#include "Engine/Game/zGlobals.h"

#include <cmath>

namespace {

constexpr float kMG2PDegToRad = kPi / 180.0f;
constexpr int kMG2PPoolCameras = 3;
constexpr float kMG2PGoalResponse = 5.0f;
constexpr float kMG2PPoleResponse = 10.0f;

xVec3 PlayerPos(const zPlayer& p) { return {p.position[0], p.position[1], p.position[2]}; }

} // namespace

void zCamMG2P::create() {
    xCam::create();
    coord_type = XCAM_COORD_CART;
    orient_type = XCAM_ORIENT_QUAT;
    poleEnd.mResponse = kMG2PPoleResponse;
}

void zCamMG2P::start() {
    xCam::start();
    reset();
    refresh_mat();
}

void zCamMG2P::reset() {
    firstFrame = true;
    if (!mAsset) return;
    spatial.coord.cart = {mAsset->pos.x.Get(), mAsset->pos.y.Get(), mAsset->pos.z.Get()};
    fov = mAsset->FOV.Get() * kMG2PDegToRad;
}

void zCamMG2P::update(zScene*, float dt) {
    UpdateTarget();
    UpdatePosition(dt);
    UpdateAim(dt);
    firstFrame = false;
    refresh_mat();
}

// With no first player the last target stays.
void zCamMG2P::UpdateTarget() {
    const zPlayerContainer& players = globals.players;
    if (players.numPlayers == 2 && players.playerArray[0] && players.playerArray[1]) {
        const xVec3 a = PlayerPos(*players.playerArray[0]);
        const xVec3 b = PlayerPos(*players.playerArray[1]);
        target = {(a.x + b.x) / 2.0f, 0.0f, (a.z + b.z) / 2.0f};
    } else if (players.numPlayers > 0 && players.playerArray[0]) {
        target = PlayerPos(*players.playerArray[0]);
    }
}

void zCamMG2P::UpdatePosition(float dt) {
    xVec3& pos = spatial.coord.cart;
    if (firstFrame) {
        // Measured once, so the placed position is the rest point: camera x 10 and target x 2 give
        // a pole of 8, and a target later at 5 puts the goal at 13.
        thePole = {pos.x - target.x, pos.y - target.y, pos.z - target.z};
        poleEnd.mResponse = kMG2PPoleResponse;
        poleEnd.Snap(pos);
        goalPos.mResponse = kMG2PGoalResponse;
        goalPos.Snap({pos.x, 0.0f, pos.z});
        return;
    }
    poleEnd.mGoal = {target.x + thePole.x, target.y + thePole.y, target.z + thePole.z};
    poleEnd.Update(dt);
    // The second spring chases the first one's current value, not its goal, so the camera lags
    // twice. Only x and z are copied back, which keeps the record's height.
    goalPos.mGoal = poleEnd.mCurrent;
    goalPos.Update(dt);
    pos.x = goalPos.mCurrent.x;
    pos.z = goalPos.mCurrent.z;
}

void zCamMG2P::UpdateAim(float) {
    const xVec3& pos = spatial.coord.cart;
    xVec3 d{target.x - pos.x, target.y - pos.y, target.z - pos.z};
    const float len2 = d.x * d.x + d.y * d.y + d.z * d.z;
    if (len2 >= 1e-10f) {
        const float len = std::sqrt(len2);
        d = {d.x / len, d.y / len, d.z / len};
    }
    const xVec3 back{-d.x, -d.y, -d.z};
    xMat3x3 r;
    xMat3x3LookVec(&r, &back);
    xQuat q;
    xQuatFromMat(&q, &r);
    xQuat& current = spatial.orient.quat;
    if (firstFrame) {
        current = q;
        return;
    }
    // q and -q are the same rotation, hence the absolute value; the cap keeps a dot rounded above
    // 1 from giving NaN.
    const float k = std::fmin(std::fabs(xQuatDot(current, q)), 1.0f);
    const float a = std::acos(k);
    xQuat turned;
    // a is half the turn angle, so a quarter turn gives 0.785 / 6.283, a share of 0.125. The share
    // is per frame, not scaled by dt.
    xQuatSlerp(&turned, &current, &q, a / kTwoPi);
    current = turned;
}

World::Entity* Zozu::zMG2PCamAsset::Create(World::EntityHandleBase* handle, zMG2PCamAsset* asset) {
    if (!World::xOGEntityRecordFits(handle, asset)) return nullptr;
    zCamMG2PWidget* widget = World::xOGEntityNew<zCamMG2PWidget>(handle);
    if (!widget) return nullptr;
    xBaseInit(widget, &asset->base);
    widget->mAsset = asset;
    widget->eventFunc = zCamMG2PWidget::EventCB;
    widget->linkArray = &asset->EventLinksNew;
    // The first record fills the pool; later ones find it filled and share its cameras.
    if (mg2pCamPool.mNumCameras <= 0)
        for (int i = 0; i < kMG2PPoolCameras; ++i) mg2pCamPool.AddCamera("minigame camera");
    return widget;
}

bool zCamMG2PWidget::Activate(int viewportIndex, const xCamTransitionParams* transitionParams, bool forceRestart) {
    if (!zCamPlacedViewportValid(*this, viewportIndex)) return false;
    auto* cam = static_cast<zCamMG2P*>(mg2pCamPool.Borrow());
    if (!cam) return false;
    // Set before the hand-over, since start() reads the record through reset().
    cam->mAsset = mAsset;
    cam->owner = id;
    cam->cfg_common.priority = kPlacedCameraPriority;
    return zCamPlacedHandOver(*cam, viewportIndex, transitionParams, forceRestart);
}

void zCamMG2PWidget::EventCB(xBase*, xBase* to, unsigned int toEvent, Zozu::EventAny* params) {
    auto* widget = static_cast<zCamMG2PWidget*>(to);
    if (toEvent != kEventPlacedCameraSwitch) return;
    int viewportIndex = 0;
    bool forceRestart = false;
    if (zCamPlacedSwitchParams(*widget, params, viewportIndex, forceRestart)) widget->Activate(viewportIndex, nullptr, forceRestart);
}
