// The biplane's flight curves as a level hands them over: each blob made through its type's create
// callback, then looked up by id as the crash spiral and the special moves look their curves up, and
// every stage a flier would reach sampled. Most blobs are curves; the others are records of other
// types that an id may name instead.
#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Game/zBiplaneCurve.h"
#include "FuzzBlobs.h"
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

// The type a blob's first byte picks: a curve three times in four.
constexpr uint32_t kBlobTypes[] = {
    RTTID_IndexOfName("BiplaneCurve"),
    RTTID_IndexOfName("BiplaneCurve"),
    RTTID_IndexOfName("BiplaneCurve"),
    RTTID_IndexOfName("RawBlob"),
};
// A flier reaches every stage; the first few and the last show each sum without a quadratic walk.
constexpr int32_t kSampledStages = 16;

using FuzzBlobs::kMaxBlobs;
using FuzzBlobs::Piece;

FuzzBlobs::Owner gOwner;

bool Start() {
    return FuzzBlobs::StartWorld();
}

// Reads a stage's goals as the flight model would; a non-finite sum is the data's, not a fault.
volatile float gSink;
void Sample(const Zozu::zBiplaneCurveAsset* curve, int32_t stage) {
    zBiplaneCurveGoals goals{};
    if (!zBiplaneCurveStageGoals(curve, stage, &goals)) __builtin_trap();
    gSink = goals.yawPos + goals.pitch + goals.roll + goals.speed + goals.camera.x + goals.camera.y + goals.camera.z;
}

void Fly(const Zozu::zBiplaneCurveAsset* curve) {
    const int32_t count = static_cast<int32_t>(curve->PointCount());
    if (count <= 0) __builtin_trap(); // an empty or overflowing curve is refused
    int32_t stage = 0;
    for (; stage >= 0 && stage < kSampledStages; stage = zBiplaneCurveNextStage(curve, stage)) Sample(curve, stage);
    Sample(curve, count - 1);
    zBiplaneCurveGoals past{};
    if (zBiplaneCurveNextStage(curve, count - 1) != -1 || zBiplaneCurveStageGoals(curve, count, &past)) __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool started = Start();
    if (!started || size < 2 || size > 1 << 16) return 0;
    // Each blob's first byte picks its type; the rest is the blob. Blob k has id k + 1.
    Piece pieces[kMaxBlobs];
    const int count = FuzzBlobs::Split(data, size, pieces);
    World::EntityHandleBase* handles[kMaxBlobs] = {};
    FuzzBlobs::InsertTyped(gOwner, pieces, count, kBlobTypes, handles);
    const int level = xMemPushBase();
    for (World::EntityHandleBase* h : handles)
        if (h) h->Activate(Util::Referrer{});
    // One id past the blobs names nothing.
    for (int k = 0; k <= count; ++k)
        if (const Zozu::zBiplaneCurveAsset* curve = zBiplaneCurveFind(static_cast<uint64_t>(k + 1))) Fly(curve);
    FuzzBlobs::ReleaseAll(handles, level);
    return 0;
}
