/*
 * Runs one viewport's cameras: it chooses which camera leads the group, smooths the points the
 * cameras look at, and hands the resulting view to the viewport's camera binding. SceneEnter
 * builds the group and the default follow camera, zCamSceneSetup places that default, and
 * SceneExit tears the group down. Each frame zCamUpdate reads the stick, asks the leading camera
 * for its targets, blends them, and then updates the group, so the cameras work from this frame's
 * look-at point and floor mount. Other cameras take the lead through events sent by ID.
 */
#include "Engine/Game/zCamera.h"

#include "Engine/Core/x/xCamBlend.h"
#include "Engine/Core/x/xMath.h"
#include "Engine/Game/zCamPool.h"
#include "Engine/Game/zCameraCurve.h"
#include "Engine/Game/zCameraFly.h"
#include "Engine/Game/zCameraTweak.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zEnv.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zPlayer.h"
#include "Engine/Game/zPlayerInput.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zSceneLife.h"
#include "Engine/Game/zViewport.h"
#include "Engine/Schema/EventAny.h"
#include "Engine/Schema/LogicRecords.h"
#include "Platform/Console/OS/OS.h"
#include "Platform/Host/Harness.h"
#include "Source/Engine/Util/RTTIDTypes.h"
#include "Source/Engine/World/EntityManager.h"

#include <cstdio>

namespace zCamNS {
// Indexed by viewport index, which therefore has to stay within 0 to 3.
zCamFollow defaultCam[4];
}

namespace {

// "Switch": a placed-camera object activates its camera.
constexpr unsigned int kEventSwitch = 0x8CEBAE88;

// Above this height over its floor a player's floor mount is its last good footing.
constexpr float kCamFloorMountMaxHeight = 3.5f;

// A player the cameras look at: focus bit set, left-out bit clear.
constexpr uint32_t kPlayerFlagCameraFocus = 0x10000;
constexpr uint32_t kPlayerFlagNotCameraFocus = 0x80000;

// The left-out bit wins when both are set.
bool IsCameraFocus(const zPlayer& p) { return (p.zPlayerFlags & kPlayerFlagCameraFocus) && !(p.zPlayerFlags & kPlayerFlagNotCameraFocus); }

xVec3 PositionOf(const zPlayer& p) { return {p.position[0], p.position[1], p.position[2]}; }

} // namespace

void zCam::PlaceDefaultCamera() {
    xCam* cam = zCamGetDefault();
    if (!cam) return;
    const int first = zViewportGetNextPlayer(camGroup.viewportIndex, -1);
    if ((cam->flags & kCamFollow) && first >= 0) {
        // The follow camera starts behind the way the player faces.
        const zPlayer& p = *globals.players.playerArray[first];
        const xVec3 at = p.frame ? p.frame->mat.at : xVec3{0.0f, 0.0f, 1.0f};
        // Theta is the side the camera stands on, hence the half turn: a player facing +z has a
        // heading of 0 and gets a theta of pi. The flag marks theta as given for the camera's
        // reset, so both are set before the transition.
        follow_cam->resetBasis.theta = xAngleClampFast(xatan2(at.x, at.z) + kPi);
        follow_cam->resetComponents |= kCamResetTheta;
    }
    camGroup.transition_to(*cam, nullptr, true, true);
}

// The flag is what makes the downcast valid: a camera that carries it has to be a zCamDriver. The
// index is range-checked before it reaches the player array, and a null result turns adding or
// removing a target into a no-op.
zCamDriver* zCam::PlayerTargetDriver(int playerIndex) {
    xCam* primary = camGroup.primary;
    if (!primary || !(primary->flags & kCamTakesPlayerTargets) || playerIndex < 0 || playerIndex >= kMaxPlayers) return nullptr;
    const zPlayer* player = globals.players.playerArray[playerIndex];
    if (!player || (player->zPlayerFlags & kPlayerFlagNotCameraTarget)) return nullptr;
    return static_cast<zCamDriver*>(primary);
}

void zCam::AddPlayerTarget(int playerIndex) {
    if (zCamDriver* driver = PlayerTargetDriver(playerIndex)) driver->AddTarget(playerIndex);
}

void zCam::RemovePlayerTarget(int playerIndex) {
    if (zCamDriver* driver = PlayerTargetDriver(playerIndex)) driver->RemoveTarget(playerIndex);
}

void zCam::zCamSetCamera(uint64_t cameraID, bool forceRestart) {
    // Seeded before the switch, so that a camera starting in response finds the blended targets
    // already at the players.
    if (forceRestart) SeedBlenders();
    // An ID of 0 stands for the default camera.
    if (!cameraID) {
        PlaceDefaultCamera();
        return;
    }
    Zozu::EventActionSwitch params{};
    params.viewport = 1;
    params.forceRestart = forceRestart ? 1 : 0;
    params.paramWidgetAssetID = 0;
    zEntEvent(cameraID, kEventSwitch, &params);
    // The event may have changed the leading camera, so its matrices are copied into the group
    // now; otherwise the group would show the old view until its next update.
    if (const xCam* shown = camGroup.primary) {
        camGroup.mat = shown->mat;
        camGroup.coll_mat = shown->coll_mat;
        camGroup.coll_atXZ = xCamHorizontalAt(camGroup.coll_mat);
    }
}

void zCam::zCamSetStartOrientation(uint64_t assetID) {
    const World::EntityManager* manager = World::GetEntityManager();
    const World::EntityHandleBase* handle = manager ? manager->FindHandle(assetID) : nullptr;
    // The type is checked before the asset is cast to a direction record; another kind of object
    // would be read with the wrong layout.
    if (!handle || handle->typeID != Util::RTTID_IndexOfName("Direction")) {
        OSReport("camera vp=%d: start orientation 0x%016llX is no direction marker; ignored\n", camGroup.viewportIndex,
                 static_cast<unsigned long long>(assetID));
        return;
    }
    const auto* marker = static_cast<const Zozu::zDirectionAsset*>(manager->FindAsset(assetID));
    if (!marker || !follow_cam) return;
    // The marker's yaw is used as radians, and the half turn puts the camera behind that heading.
    // PlaceDefaultCamera writes the same theta from the player's facing, so a later call to it
    // with a follow camera and a player present replaces this value.
    follow_cam->resetBasis.theta = marker->direction.yaw.Get() + kPi;
    follow_cam->resetComponents |= kCamResetTheta;
}

void zCam::ResetBlenders(bool full) {
    for (zTargetBlender* b : {&blendedLookat, &blendedMidPoint, &blendedFloorMount}) b->Reset(full);
}

// Clears the blenders and feeds them the players' positions with a zero time step, so the next
// camera does not glide in from an old look-at point. With no player in the viewport they are left
// cleared.
void zCam::SeedBlenders() {
    ResetBlenders(false);
    const int first = zViewportGetNextPlayer(camGroup.viewportIndex, -1);
    if (first < 0) return;
    const int next = zViewportGetNextPlayer(camGroup.viewportIndex, first);
    const zPlayer& p1 = *globals.players.playerArray[first];
    const zPlayer& p2 = next < 0 ? p1 : *globals.players.playerArray[next];
    UpdateBlendedTargets(PositionOf(p1), PositionOf(p2), 0.0f);
}

void zCam::UpdateBlendedTargets(const xVec3& Pos0, const xVec3&, float dt) {
    const int first = zViewportGetNextPlayer(camGroup.viewportIndex, -1);
    // Returning here holds the last look-at point and midpoint, so the view stays put while the
    // viewport's first player is out of focus.
    if (first < 0 || !IsCameraFocus(*globals.players.playerArray[first])) return;
    // On a floor-mounted rail the height comes from the floor, which keeps a player's jump from
    // bobbing the look-at point.
    const float y = FloorMounted() ? FloorMountHeight() : Pos0.y;
    // The mount is a height alone; x and z stay 0 so that sideways movement does not enter its
    // blend.
    blendedFloorMount.mPositionIn = {0.0f, y, 0.0f};
    blendedLookat.mPositionIn = blendedMidPoint.mPositionIn = {Pos0.x, y, Pos0.z};
    blendedFloorMount.mNumTargetsIn = blendedLookat.mNumTargetsIn = blendedMidPoint.mNumTargetsIn = 1;
    cameraLookAt = *blendedLookat.Update(dt);
    cameraPlayersMidpoint = *blendedMidPoint.Update(dt);
    blendedFloorMount.Update(dt);
}

bool zCam::FloorMounted() const {
    const xCam* primary = camGroup.primary;
    if (!primary || !primary->IsRail()) return false;
    // The mix arrives as an untyped pointer, so get_common_mix must already have adjusted it to
    // the zCamSplineCommonMix base; casting from the camera's own address would be wrong under
    // multiple inheritance.
    const auto* mix = static_cast<const zCamSplineCommonMix*>(primary->get_common_mix());
    if (!mix || !mix->mCurveInfo) return false;
    const Zozu::CurveCamera::CurveRailType& rail = mix->mCurveInfo->mAsset->lookAt.CurveRail;
    // A LookCurve of 0 means the look-at point is not drawn toward the curve.
    return rail.LookCurve.Get() == 0 && rail.FloorMountOff == 0;
}

float zCam::FloorMountHeight() const {
    zPlayer* p = globals.players.playerArray[0];
    if (!p) return 0.0f;
    // The floor, unless the player is well above it or, where that is allowed, below it.
    const float floorY = p->floor_pos.y;
    // With the floor at 1, a player at 3 gives a height of 2 and the floor is used; at 5 the
    // height is 4, past the limit of 3.5, and the last good footing is used instead.
    const float h = p->position[1] - floorY;
    if (h > kCamFloorMountMaxHeight) return p->GetLastGoodY();
    if (h < 0.0f && (sYTrackingBelowFloorEnabled || p->cheatMode)) return p->GetLastGoodY();
    return floorY;
}

void zCam::DoAnalogInput() {
    // In the menu the group's stick value is left as it was; the other ways of having no input
    // write zero.
    if (globals.sceneCur && globals.sceneCur->sceneID == kSceneIdMenu) return;
    xVec2 stick{0.0f, 0.0f};
    const int index = camGroup.viewportIndex;
    const int first = zViewportGetNextPlayer(index, -1);
    // The viewport may be using another camera object, and then this one must not react to the
    // stick.
    if (camGroup.primary && first >= 0 && zViewportGetCamera(index) == this) {
        zPlayer* player = globals.players.playerArray[first];
        zPlayerInput* input = player->playerInput;
        // A dead player turns no camera, and looks no longer out of his own eyes.
        if (player->IsDead()) {
            if (camGroup.primary->flags & kCamFirstPerson) camGroup.remove(player->camFirstPerson, true);
        } else if (input) {
            // The vertical axis is negated unless inversion is on, the reverse of the horizontal
            // one.
            const xVec2 offset = input->GetStickOffset(1, zPlayerInputNS::PADTYPE_GAME);
            stick = {zViewportGetInvertCameraControlHorizontal(index) ? -offset.x : offset.x,
                     zViewportGetInvertCameraControlVertical(index) ? offset.y : -offset.y};
        }
    }
    camGroup.analog = stick;
}

void zCam::SceneEnter(zScene*) {
    camGroup.create(nullptr);
    camGroup.CreatePhantom();
    follow_cam = &zCamNS::defaultCam[camGroup.viewportIndex];
    follow_cam->create();
    follow_cam->viewportIndex = camGroup.viewportIndex;
    follow_cam->owner = kCamDefaultOwner;
    cameraLookAt = {0.0f, 0.0f, 0.0f};
    camGroup.reset();
    ResetBlenders(true);
    sYTrackingBelowFloorEnabled = false;
    zCameraTweakGlobal_Update(0.0f);
}

void zCam::SceneExit() {
    // Comes before the pools are emptied, because the group may still hold cameras lent from them.
    camGroup.destroy();
    // The pooled cameras are scene memory: no camera of this scene is lent in the next.
    zCamPoolBase::EmptyAllPools();
}

void zCam::zCamSceneSetup() {
    // Placed before the checks below, so a scene without an environment record still gets its
    // camera.
    PlaceDefaultCamera();
    const zScene* scene = globals.sceneCur;
    xCam* cam = zCamGetDefault();
    if (!scene || !scene->env || !scene->env->envAsset || !cam) return;
    // The level's environment record gives the default camera its depth of field.
    const Zozu::xEnvAsset& env = *scene->env->envAsset;
    cam->dofEnabled = env.dofEnabled != 0;
    cam->dofBlur = env.dofBlur.Get();
    cam->dofNearFocusPoint = env.dofNearFocusPoint.Get();
    cam->dofNearFocusFalloff = env.dofNearFocusFalloff.Get();
    cam->dofFarFocusPoint = env.dofFarFocusPoint.Get();
    cam->dofFarFocusFalloff = env.dofFarFocusFalloff.Get();
}

void zCam::zCamReset(bool full) {
    camGroup.reset();
    ResetBlenders(true);
    sYTrackingBelowFloorEnabled = false;
    // A partial reset places no camera, which leaves that choice to the caller. In a full one the
    // blenders are seeded first, so the default camera starts with the players' positions.
    if (full) {
        SeedBlenders();
        PlaceDefaultCamera();
    }
    zCameraTweakGlobal_Update(0.0f);
}

// Returns true when it has written the trace line for this viewport, which tells zCamUpdate to
// skip its own. A flight in another viewport, or one that fails to evaluate, gives false, and the
// ordinary line is written.
bool zCam::TraceFlight() const {
    const zCameraFly* fly = globals.runningCameraFly;
    if (!fly || !fly->ngFly || fly->viewportIndex != camGroup.viewportIndex || !Host::TraceOn(Host::Trace::Camera)) return false;
    // The flight hands its view to the renderer itself: the view shown is its pose at its time.
    Math::Matrix43 m;
    World::CameraFlyBlobEntity::UpdateStruct pose;
    if (!fly->ngFly->Evaluate(fly->ngFly->time, m, pose)) return false;
    Host::TracePrint(Host::Trace::Camera, "camera vp=%d primary=flythrough owner=0x%llX pos=(%.4f,%.4f,%.4f) at=(%.4f,%.4f,%.4f) fov=%.4f",
                     camGroup.viewportIndex, static_cast<unsigned long long>(fly->id), pose.xform.x, pose.xform.y, pose.xform.z,
                     m.v[0].data.z, m.v[1].data.z, m.v[2].data.z, pose.yfov);
    return true;
}

void zCam::zCamUpdate(float dt) {
    if (!camGroup.primary || !camGroup.iCam) return;
    DoAnalogInput();
    xVec3 a, b;
    camGroup.primary->GetTargets(&a, &b);
    // Has to come before the group's update: the rail camera, for one, reads the look-at point and
    // the floor mount while it runs.
    UpdateBlendedTargets(a, b, dt);
    camGroup.update(globals.sceneCur, dt);
    iCamera& binding = *camGroup.iCam;
    if (camGroup.fov != binding.fov) binding.SetFOV(camGroup.fov);
    // Shake reaches the binding alone. The group's matrix stays steady, so the phantom and the
    // trace are not fed the shaken one here.
    binding.SetMatrix(camGroup.shake.isActive ? camGroup.shake.mat : camGroup.mat);
    camGroup.UpdatePhantom();
    zCameraTweakGlobal_Update(dt);
    if (TraceFlight()) return;
    // The leading camera is read again, since the group's update may have replaced it, for example
    // when a blend ends.
    if (const xCam* shown = camGroup.primary; shown && Host::TraceOn(Host::Trace::Camera)) {
        // A blend names itself with its eased weight.
        char kind[32];
        if (const xCamBlend* blend = camGroup.find_blend(shown)) std::snprintf(kind, sizeof kind, "blend s=%.4f", blend->bias->GetBias());
        else std::snprintf(kind, sizeof kind, "%s", xCamKindName(*shown));
        const xMat4x3& m = camGroup.mat;
        Host::TracePrint(Host::Trace::Camera, "camera vp=%d primary=%s owner=0x%llX pos=(%.4f,%.4f,%.4f) at=(%.4f,%.4f,%.4f) fov=%.4f",
                         camGroup.viewportIndex, kind, static_cast<unsigned long long>(shown->owner), m.pos.x, m.pos.y, m.pos.z, m.at.x,
                         m.at.y, m.at.z, camGroup.fov);
    }
}
