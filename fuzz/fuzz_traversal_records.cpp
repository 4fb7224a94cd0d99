// The traversal devices' records as a level hands them over: ledges, ledge grabs, hoists, shimmies,
// water, currents, whirlpools, step-ups, jump zones, crawl spaces, slopes, push/pull objects, sinking
// surfaces, sniff areas, floating-object generators and floating bridges, and the flying house with
// its drag rope, rope ties, floats and bounce balloons, each made from its blob through its type's
// create callback, filed in a scene, set up, stepped one frame and reset, beside the objects its
// record may name (curves, triggers, directions, animation packages, ledges, simple objects).
#include "Engine/Core/x/xMemMgr.h"
#include "FuzzBlobs.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zSceneServices.h"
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

// The device types the first blob may be; the others may also be any of the named neighbours.
constexpr uint32_t kDeviceTypes[] = {
    RTTID_IndexOfName("Ledge"),  RTTID_IndexOfName("LedgeGrab"), RTTID_IndexOfName("OsricLedgeHoist"), RTTID_IndexOfName("LedgeShimmy"),
    RTTID_IndexOfName("Water"),  RTTID_IndexOfName("Current"),   RTTID_IndexOfName("Whirlpool"),       RTTID_IndexOfName("StepUp"),
    RTTID_IndexOfName("JumpZone"), RTTID_IndexOfName("Crawlspace"), RTTID_IndexOfName("Slope"),
    RTTID_IndexOfName("PushPull"),
    RTTID_IndexOfName("SinkingSurface"), RTTID_IndexOfName("Snifflist"),
    RTTID_IndexOfName("VyrnFloatingObjectGenerator"), RTTID_IndexOfName("VyrnFloatingBridge"),
    RTTID_IndexOfName("House"), RTTID_IndexOfName("DragRope"), RTTID_IndexOfName("InteractRopeTie"), RTTID_IndexOfName("HouseFloat"),
    RTTID_IndexOfName("HouseBalloonBounce"),
};
constexpr uint32_t kNeighbourTypes[] = {
    RTTID_IndexOfName("Curve"), RTTID_IndexOfName("TriggerOG"), RTTID_IndexOfName("TriggerEnt"), RTTID_IndexOfName("TriggerPhantom"),
    RTTID_IndexOfName("Direction"), RTTID_IndexOfName("MovePoint"), RTTID_IndexOfName("AnimPackage"),
    RTTID_IndexOfName("SimpleObjectOG"),
};
constexpr size_t kDeviceTypeCount = sizeof kDeviceTypes / sizeof kDeviceTypes[0];
constexpr size_t kNeighbourTypeCount = sizeof kNeighbourTypes / sizeof kNeighbourTypes[0];
static_assert(kDeviceTypeCount == 21, "every traversal record type is fuzzed");

constexpr uint32_t kLedgeType = RTTID_IndexOfName("Ledge");
constexpr uint32_t kFuzzScene = 0x46555A5A; // 'FUZZ'

using FuzzBlobs::kMaxBlobs;
using FuzzBlobs::Piece;

FuzzBlobs::Owner gOwner;

bool Start() {
    if (!FuzzBlobs::StartWorld()) return false;
    zSceneOpen(kFuzzScene);
    return globals.sceneCur != nullptr;
}

// The scene set-up's call for the type, one frame's step and the scene reset's.
void RunDevice(xBase* object) {
    if (object->baseType == kLedgeType) {
        zLedge_Setup(object);
        return;
    }
    zInteractionDevice_Setup(object);
    zInteractionDevice_TimeStep(object, 1.0f / 60.0f);
    zInteractionDevice_Reset(object);
    zInteractionDevice_TimeStep(object, 1.0f / 60.0f);
    // The balloon pool keeps models of the blobs it was set up from; it ends with them, as at a
    // scene's exit.
    zBalloonGenerator_Destroy();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool started = Start();
    if (!started || size < 4 || size > 1 << 16) return 0;
    // The first byte picks the device's type; each blob's first byte picks a neighbour's type (unused
    // for the first blob); the rest is the blob. Blob k has id k + 1.
    const uint32_t deviceType = kDeviceTypes[data[0] % kDeviceTypeCount];
    Piece pieces[kMaxBlobs];
    const int count = FuzzBlobs::Split(data + 1, size - 1, pieces);
    World::EntityHandleBase* handles[kMaxBlobs] = {};
    for (int k = 0; k < count; ++k) {
        const Piece& p = pieces[k];
        if (p.size < 2) continue;
        const uint32_t tid = k == 0 ? deviceType : kNeighbourTypes[p.data[0] % kNeighbourTypeCount];
        handles[k] = FuzzBlobs::Insert(gOwner, static_cast<uint64_t>(k + 1), tid, p.data + 1, p.size - 1);
    }
    const int level = xMemPushBase();
    // The neighbours first, so that the device finds them made.
    for (int k = count - 1; k >= 0; --k)
        if (handles[k]) handles[k]->Activate(Util::Referrer{});
    if (xBase* device = zSceneFindObject(1)) {
        zSceneAddObject(globals.sceneCur, device);
        RunDevice(device);
        zSceneRemoveObject(globals.sceneCur, device);
    }
    FuzzBlobs::ReleaseAll(handles, level);
    return 0;
}
