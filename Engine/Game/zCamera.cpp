#include "Engine/Game/zCamera.h"

#include "Engine/Game/zCameraTweak.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Schema/EventAny.h"
#include "Platform/Host/Harness.h"

namespace zCamNS {
zCamStart defaultCam[4];
}

namespace {

// "Switch": a placed-camera object activates its camera.
constexpr unsigned int kEventSwitch = 0x8CEBAE88;

// The view over the level's start: 5.5 units back and 2.2 up, looking down toward (1, 1.2, -0.5).
constexpr xMat4x3 kStartView = {{{-1.0f, 0.0f, 0.0f}, 0, {0.0f, 0.98639392f, -0.16439899f}, 0, {0.0f, -0.16439899f, -0.98639392f}, 0},
                                {1.0f, 2.2f, 5.5f},
                                0};

} // namespace

void zCamStart::update(zScene*, float) {
    mat = kStartView;
    coll_mat = kStartView;
}

void zCam::PlaceDefaultCamera() {
    if (xCam* cam = zCamGetDefault()) camGroup.transition_to(*cam, nullptr, true, true);
}

void zCam::zCamSetCamera(uint64_t cameraID, bool forceRestart) {
    if (!cameraID) {
        PlaceDefaultCamera();
        return;
    }
    Zozu::EventActionSwitch params{};
    params.viewport = 1;
    params.forceRestart = forceRestart ? 1 : 0;
    params.paramWidgetAssetID = 0;
    zEntEvent(cameraID, kEventSwitch, &params);
    if (const xCam* shown = camGroup.primary) {
        camGroup.mat = shown->mat;
        camGroup.coll_mat = shown->coll_mat;
        camGroup.coll_atXZ = xCamHorizontalAt(camGroup.coll_mat);
    }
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
    zCameraTweakGlobal_Update(0.0f);
}

void zCam::SceneExit() { camGroup.destroy(); }

void zCam::zCamSceneSetup() { PlaceDefaultCamera(); }

void zCam::zCamReset(bool full) {
    camGroup.reset();
    if (full) PlaceDefaultCamera();
    zCameraTweakGlobal_Update(0.0f);
}

void zCam::zCamUpdate(float dt) {
    if (!camGroup.primary || !camGroup.iCam) return;
    camGroup.update(globals.sceneCur, dt);
    iCamera& binding = *camGroup.iCam;
    if (camGroup.fov != binding.fov) binding.SetFOV(camGroup.fov);
    binding.SetMatrix(camGroup.shake.isActive ? camGroup.shake.mat : camGroup.mat);
    camGroup.UpdatePhantom();
    zCameraTweakGlobal_Update(dt);
    if (const xCam* shown = camGroup.primary) {
        const xMat4x3& m = camGroup.mat;
        Host::TracePrint(Host::Trace::Camera, "camera vp=%d primary=%s owner=0x%llX pos=(%.4f,%.4f,%.4f) at=(%.4f,%.4f,%.4f) fov=%.4f",
                         camGroup.viewportIndex, xCamKindName(*shown), static_cast<unsigned long long>(shown->owner), m.pos.x, m.pos.y,
                         m.pos.z, m.at.x, m.at.y, m.at.z, camGroup.fov);
    }
}
