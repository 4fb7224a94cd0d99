// Fly-through, static camera and minigame camera records as a level hands them over: each blob's
// first byte picks its type (a fly-through, a static camera point, a minigame camera, a camera
// flight, a counter); the objects are made through their types' create callbacks and driven: the
// fly-through set up, played, its flight stepped, stopped and reset; the static camera started on a
// target and its widget stepped; the minigame camera activated and its borrowed camera stepped.
#include "Engine/Core/x/xMemMgr.h"
#include "FuzzBlobs.h"
#include "Engine/Game/zCamMG2P.h"
#include "Engine/Game/zCamMarker.h"
#include "Engine/Game/zCameraFly.h"
#include "Engine/Game/zCamera.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zViewport.h"
#include "Source/Engine/AssetManager/Memory/DynaMemModule.h"
#include "Source/Engine/Memory/FrameAllocator.h"
#include "Source/Engine/Memory/GlobalHeap.h"
#include "Source/Engine/System/ModuleManager.h"
#include "Source/Engine/Util/RTTID.h"
#include "Source/Engine/Util/RTTIDTypes.h"
#include "Source/Engine/World/EntityManager.h"
#include "Source/Engine/World/EntityMgrModule.h"
#include "Source/Engine/World/WorldModule.h"

#include <cstddef>
#include <cstdint>

namespace {

using Util::RTTID_IndexOfName;

constexpr uint32_t kFlyType = RTTID_IndexOfName("Flythrough");
constexpr uint32_t kStaticType = RTTID_IndexOfName("camera_param_asset");
constexpr uint32_t kMinigameType = RTTID_IndexOfName("MG2PCamera");
constexpr uint32_t kBlobTypes[] = {kFlyType, kStaticType, kMinigameType, RTTID_IndexOfName("CameraFlyBlob"), RTTID_IndexOfName("Counter")};
constexpr uint32_t kFuzzScene = 0x46555A5A; // 'FUZZ'
constexpr unsigned int kStaticStart = 0xDF6D7E37;
constexpr unsigned int kStaticEnd = 0x66A1A138;

using FuzzBlobs::kMaxBlobs;
using FuzzBlobs::Piece;

FuzzBlobs::Owner gOwner;
// The viewport's game camera, without a camera group: hand-overs are refused and the cameras are
// run by hand.
zCam gViewportCamera;

bool Start() {
    if (!FuzzBlobs::StartWorld()) return false;
    zSceneOpen(kFuzzScene);
    zViewportNS::viewports[0].zcam = &gViewportCamera;
    return globals.sceneCur != nullptr;
}

void DriveFly(zCameraFly& fly) {
    fly.Setup();
    fly.HandleEvent(nullptr, kEventCameraFlyPlay, nullptr);
    zCameraFly::SyncPointCallBack(nullptr, FMOD_EVENT_CALLBACKTYPE_SOUNDDEF_START, nullptr, nullptr, &fly);
    for (int i = 0; i < 4 && fly.ngFly && fly.ngFly->playing; ++i) {
        fly.ngFly->CinematicUpdate(0.25f);
        fly.Timestep(0.25f);
    }
    fly.HandleEvent(nullptr, kEventCameraFlyStop, nullptr);
    fly.Reset();
}

void DriveStatic(xBase& object, uint64_t target) {
    unsigned char param[8];
    for (int i = 0; i < 8; ++i) param[i] = static_cast<unsigned char>(target >> (56 - 8 * i));
    zStaticCameraAsset_EventCB(nullptr, &object, kStaticStart, reinterpret_cast<Zozu::EventAny*>(param));
    zCamWidget& widget = *zCamMarkerNS::widget_cam;
    // The refused hand-over leaves the widget stopped: it is run by hand.
    widget.start();
    for (int i = 0; i < 3; ++i) widget.update(nullptr, 0.4f);
    zStaticCameraAsset_EventCB(nullptr, &object, kStaticEnd, nullptr);
    widget.stop();
}

void DriveMinigame(zCamMG2PWidget& widget) {
    widget.Activate(0, nullptr, false);
    for (int i = 0; i < mg2pCamPool.mNumCameras; ++i) {
        auto* cam = static_cast<zCamMG2P*>(mg2pCamPool.mCameras[i]);
        if (cam->mAsset != widget.mAsset) continue;
        cam->start();
        for (int k = 0; k < 3; ++k) cam->update(nullptr, 1.0f / 60.0f);
        cam->stop();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool started = Start();
    if (!started || size < 2 || size > 1 << 16) return 0;
    Piece pieces[kMaxBlobs];
    const int count = FuzzBlobs::Split(data, size, pieces);
    World::EntityHandleBase* handles[kMaxBlobs] = {};
    FuzzBlobs::InsertTyped(gOwner, pieces, count, kBlobTypes, handles);
    const int level = xMemPushBase();
    zCamMarkerSceneEnter();
    for (int k = count - 1; k >= 0; --k)
        if (handles[k]) handles[k]->Activate(Util::Referrer{});
    for (int k = 0; k < count; ++k) {
        World::EntityHandleBase* h = handles[k];
        if (!h || !h->entity) continue;
        // Every blob id may be the static camera's target.
        if (h->typeID == kFlyType) DriveFly(*static_cast<zCameraFly*>(h->entity));
        else if (h->typeID == kStaticType && zCamMarkerNS::widget_cam) DriveStatic(*static_cast<xBase*>(h->entity), static_cast<uint64_t>(count - k));
        else if (h->typeID == kMinigameType) DriveMinigame(*static_cast<zCamMG2PWidget*>(h->entity));
    }
    // The pooled cameras and the widget are the input's memory.
    zCamPoolBase::EmptyAllPools();
    zCamMarkerNS::widget_cam = nullptr;
    FuzzBlobs::ReleaseAll(handles, level);
    return 0;
}
