// Point-of-interest camera records as a level hands them over: each made from its blob through its
// type's create callback beside the things it may look at (pointer markers, move points, counters),
// activated on viewport 0, and its borrowed camera started and stepped one frame.
#include "Engine/Core/x/xMemMgr.h"
#include "FuzzBlobs.h"
#include "Engine/Game/zCamBinaryPOI.h"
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

constexpr uint32_t kPOIType = RTTID_IndexOfName("binary_poi");
constexpr uint32_t kTargetTypes[] = {RTTID_IndexOfName("Pointer"), RTTID_IndexOfName("MovePoint"), RTTID_IndexOfName("Counter")};
constexpr size_t kTargetTypeCount = sizeof kTargetTypes / sizeof kTargetTypes[0];
constexpr uint32_t kFuzzScene = 0x46555A5A; // 'FUZZ'

using FuzzBlobs::kMaxBlobs;
using FuzzBlobs::Piece;

FuzzBlobs::Owner gOwner;
// The viewport's game camera, without a camera group: the hand-over is refused and the camera is
// run by hand.
zCam gViewportCamera;

bool Start() {
    if (!FuzzBlobs::StartWorld()) return false;
    zSceneOpen(kFuzzScene);
    zViewportNS::viewports[0].zcam = &gViewportCamera;
    return globals.sceneCur != nullptr;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool started = Start();
    if (!started || size < 2 || size > 1 << 16) return 0;
    // Blob 0 is the record; each later blob's first byte picks its type. Blob k has id k + 1.
    Piece pieces[kMaxBlobs];
    const int count = FuzzBlobs::Split(data, size, pieces);
    World::EntityHandleBase* handles[kMaxBlobs] = {};
    for (int k = 0; k < count; ++k) {
        const Piece& p = pieces[k];
        if (p.size == 0) continue;
        if (k == 0) {
            handles[k] = FuzzBlobs::Insert(gOwner, 1, kPOIType, p.data, p.size);
            continue;
        }
        if (p.size < 2) continue;
        handles[k] = FuzzBlobs::Insert(gOwner, static_cast<uint64_t>(k + 1), kTargetTypes[p.data[0] % kTargetTypeCount], p.data + 1, p.size - 1);
    }
    const int level = xMemPushBase();
    for (int k = count - 1; k >= 0; --k)
        if (handles[k]) handles[k]->Activate(Util::Referrer{});
    if (xBase* object = zSceneFindObject(1); object && object->baseType == kPOIType) {
        auto* poi = static_cast<zCamBinaryPOI*>(object);
        if (poi->Activate(0, nullptr, false)) {
            for (int i = 0; i < POICamPool.mNumCameras; ++i) {
                auto* cam = static_cast<zCamPlayerPOI*>(POICamPool.mCameras[i]);
                if (cam->owner != 1 || cam->mAsset != poi->mAsset) continue;
                cam->start();
                cam->update(nullptr, 1.0f / 60.0f);
                cam->stop();
            }
        }
    }
    // The pooled cameras are the input's memory.
    zCamPoolBase::EmptyAllPools();
    FuzzBlobs::ReleaseAll(handles, level);
    return 0;
}
