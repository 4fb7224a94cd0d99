/*
 * Plays recorded camera flights by turning a time into a pose and writing it to the main 3D
 * viewport and the global depth-of-field settings. An entity from Create joins the cinematic list,
 * whose module then calls CinematicUpdate; one from CreateInChunk has no handle and is not
 * entered. Play resets the clock, each update advances and evaluates it, and running past the last
 * key ends in Stop. Both create paths check the key and break tables against the blob, and the
 * later unchecked reads rely on that.
 */
#include "Source/Engine/World/CameraFlyBlobEntity.h"

#include "Platform/Host/Harness.h"
#include "Source/Engine/Graphics/View.h"
#include "Source/Engine/Graphics/Viewport.h"
#include "Source/Engine/World/EntityCreate.h"
#include "Source/Engine/World/EntityHandleBase.h"
#include "Source/Engine/World/EntityTypes.h"

#include <new>

namespace World {

namespace {

constexpr uint32_t kCameraFlyBlobTid = Util::RTTID_IndexOfName("CameraFlyBlob");

void TakeFlyKey(const CameraFlyBlobEntity::Key& k, CameraFlyBlobEntity::UpdateStruct& out) {
    out.quat.v = Math::Vector4(k.quat[0], k.quat[1], k.quat[2], k.quat[3]);
    out.xform = Math::Vector3(k.xform[0], k.xform[1], k.xform[2]);
    out.yfov = k.yfov;
    out.dofEnabled = k.dofEnabled != 0;
    out.dofBlurAmt = k.dofBlurAmt;
    out.dofNearPt = k.dofNearPt;
    out.dofNearFalloff = k.dofNearFalloff;
    out.dofFarPt = k.dofFarPt;
    out.dofFarFalloff = k.dofFarFalloff;
}

float FlyLerp(float a, float b, float f) { return (1.0f - f) * a + f * b; }

void BlendFlyKeys(const CameraFlyBlobEntity::Key& a, const CameraFlyBlobEntity::Key& b, float f, CameraFlyBlobEntity::UpdateStruct& out) {
    out.xform = Math::Vector3(FlyLerp(a.xform[0], b.xform[0], f), FlyLerp(a.xform[1], b.xform[1], f), FlyLerp(a.xform[2], b.xform[2], f));
    out.yfov = FlyLerp(a.yfov, b.yfov, f);
    // A switch cannot be blended, so the earlier key's setting holds until the next key is
    // reached.
    out.dofEnabled = a.dofEnabled != 0;
    out.dofBlurAmt = FlyLerp(a.dofBlurAmt, b.dofBlurAmt, f);
    out.dofNearPt = FlyLerp(a.dofNearPt, b.dofNearPt, f);
    out.dofNearFalloff = FlyLerp(a.dofNearFalloff, b.dofNearFalloff, f);
    out.dofFarPt = FlyLerp(a.dofFarPt, b.dofFarPt, f);
    out.dofFarFalloff = FlyLerp(a.dofFarFalloff, b.dofFarFalloff, f);
    Math::Quaternion qa, qb;
    qa.v = Math::Vector4(a.quat[0], a.quat[1], a.quat[2], a.quat[3]);
    qb.v = Math::Vector4(b.quat[0], b.quat[1], b.quat[2], b.quat[3]);
    // Blending the four components one by one would shorten the quaternion, and the matrix built
    // from it needs unit length.
    Math::Slerp(out.quat, qa, qb, f);
}

CameraFlyBlobEntity* ConstructFly(void* block, EntityHandleBase* h, const CameraFlyAsset* record) {
    auto* e = new (block) CameraFlyBlobEntity;
    e->handle = h;
    e->typeID = kCameraFlyBlobTid;
    e->asset = record;
    return e;
}

} // namespace

bool CameraFlyBlobEntity::RecordFits(const CameraFlyAsset* record, const BlobSpan& blob) {
    // The fixed part must lie inside the blob before the counts in it can be read to measure the
    // two tables.
    if (!blob.Holds(record, offsetof(CameraFlyAsset, keys))) return false;
    return blob.Holds(record->keys, record->numFrames, sizeof(Key)) && blob.Holds(record->breakKeys.Get(), record->numBreaks, 4);
}

Entity* CameraFlyBlobEntity::Create(EntityHandleBase* h, void* data) {
    const auto* record = static_cast<const CameraFlyAsset*>(data);
    if (!RecordFits(record, BlobSpan::Of(h))) return static_cast<Entity*>(RefuseCreate(h, "its keys run past the blob's end (%u bytes)", h->Record().bytes));
    void* block = AllocEntityBlock(h, sizeof(CameraFlyBlobEntity), eMemMgrTag_EntBlobs);
    if (!block) return nullptr;
    CameraFlyBlobEntity* e = ConstructFly(block, h, record);
    Video::AddCinematic(e);
    return e;
}

CameraFlyBlobEntity* CameraFlyBlobEntity::CreateInChunk(const CameraFlyAsset* record, const BlobSpan& blob) {
    if (!RecordFits(record, blob)) {
        OSReport("cinematic 0x%016llX: a chunk's camera keys run past the blob's end\n", static_cast<unsigned long long>(blob.uid));
        return nullptr;
    }
    void* block = Memory::AllocGlobalHeap(sizeof(CameraFlyBlobEntity), Memory::GlobalHeapMain, eMemMgrTag_EntBlobsAnim, false);
    if (!block) return nullptr;
    return ConstructFly(block, nullptr, record);
}

const CameraFlyBlobEntity::Key& CameraFlyBlobEntity::KeyAt(uint32_t k) const { return reinterpret_cast<const Key*>(asset->keys)[k]; }

void CameraFlyBlobEntity::Play() {
    // With fewer than two keys there is no motion to play. A call during playback does not restart
    // the clock.
    if (playing || asset->numFrames <= 1) return;
    time = 0.0f;
    playing = true;
}

void CameraFlyBlobEntity::Stop() {
    if (!playing) return;
    // Cleared before the sink is called, so a Stop made from within Stopped returns at once and
    // does not notify again.
    playing = false;
    if (cbSink) cbSink->Stopped();
}

void CameraFlyBlobEntity::GetCurrentXForm(float& x, float& y, float& z) const {
    x = xform.x;
    y = xform.y;
    z = xform.z;
}

// Works in key units, time multiplied by fps: 120 keys at 30 fps end at 4 seconds, where frame 120
// is refused. On false, neither out nor xform has been changed.
bool CameraFlyBlobEntity::Evaluate(float t, UpdateStruct& out) {
    const uint32_t frames = asset->numFrames;
    // No keys at all is no pose: the last key would be key -1.
    if (frames == 0) return false;
    if (frames == 1) {
        TakeFlyKey(KeyAt(0), out);
        xform = out.xform;
        return true;
    }
    const float frame = t * static_cast<float>(asset->fps);
    if (!(frame < static_cast<float>(frames))) return false; // past the last key (or not a number)
    // Times before the start use key 0; converting a float of -1 or less to unsigned would be
    // undefined.
    const uint32_t k = frame > 0.0f ? static_cast<uint32_t>(frame) : 0u;
    // The last key has no successor to blend with, so it is held as it is.
    bool cut = k == frames - 1;
    const auto* breaks = reinterpret_cast<const BE<uint32_t>*>(asset->breakKeys.Get());
    // The search relies on ascending break numbers and ends at the first one above k. With breaks
    // 10 and 25, key 25 is held until frame 26, so the camera jumps there, while k = 12 stops at
    // 25 and blends.
    for (uint32_t i = 0; !cut && i < asset->numBreaks && breaks[i] <= k; ++i) cut = breaks[i] == k;
    // At 30 fps a time of 0.55 gives frame 16.5, which blends keys 16 and 17 halfway.
    if (cut) TakeFlyKey(KeyAt(k), out);
    else BlendFlyKeys(KeyAt(k), KeyAt(k + 1), frame > 0.0f ? frame - static_cast<float>(k) : 0.0f, out);
    xform = out.xform;
    return true;
}

bool CameraFlyBlobEntity::Evaluate(float t, Math::Matrix43& m, UpdateStruct& out) {
    if (!Evaluate(t, out)) return false;
    // The rotation fills the first three columns and the position the fourth. A quaternion with z
    // = w = 0.7071 gives a first row of about 0, -1, 0, a quarter turn about z.
    const float x = out.quat.v.data.x, y = out.quat.v.data.y, z = out.quat.v.data.z, w = out.quat.v.data.w;
    m.v[0] = Math::Vector4(1 - 2 * y * y - 2 * z * z, 2 * x * y - 2 * z * w, 2 * x * z + 2 * y * w, out.xform.x);
    m.v[1] = Math::Vector4(2 * x * y + 2 * z * w, 1 - 2 * z * z - 2 * x * x, 2 * y * z - 2 * x * w, out.xform.y);
    m.v[2] = Math::Vector4(2 * x * z - 2 * y * w, 2 * y * z + 2 * x * w, 1 - 2 * x * x - 2 * y * y, out.xform.z);
    return true;
}

void CameraFlyBlobEntity::CinematicUpdate(float dt) {
    if (!playing) return;
    time += dt;
    Math::Matrix43 m;
    UpdateStruct pose;
    // The update that runs past the end writes no pose, so the camera and depth of field are left
    // as the previous one set them.
    if (!Evaluate(time, m, pose)) {
        Host::TracePrint(Host::Trace::Motion, "motion flythrough 0x%016llX ended", static_cast<unsigned long long>(handle ? handle->blobUID : 0));
        Stop();
        return;
    }
    if (Graphics::Viewport* vp = AttachedScreenViewport()) {
        vp->AmendFOVY(pose.yfov);
        vp->AmendCameraMatrix(m);
    }
    ApplyDepthOfField(pose);
}

void CameraFlyBlobEntity::Deactivate() {
    // Leaving the list first keeps the module from updating a destroyed entity; for one that was
    // never entered this does nothing.
    Video::RemoveCinematic(this);
    DestroyEntity(this);
}

// The falloffs widen the range outwards from the two points: near 2 with falloff 0.5 gives 1.5 to
// 2, and far 10 with falloff 5 gives 10 to 15.
void ApplyDepthOfField(const CameraFlyBlobEntity::UpdateStruct& pose) {
    Graphics::DepthOfFieldSettings& dof = Graphics::g_dofSettings;
    dof.enabled = pose.dofEnabled;
    dof.blurAmt = pose.dofBlurAmt;
    dof.nearPlaneStart = pose.dofNearPt - pose.dofNearFalloff;
    dof.nearPlaneEnd = pose.dofNearPt;
    dof.farPlaneStart = pose.dofFarPt;
    dof.farPlaneEnd = pose.dofFarPt + pose.dofFarFalloff;
}

// Gives null when the view or its 3D viewport is absent or not attached, so callers must test the
// result.
Graphics::Viewport* AttachedScreenViewport() {
    Graphics::ScreenView* view = Graphics::g_mainScreenView;
    if (!view || !view->attached) return nullptr;
    Graphics::Viewport* vp = view->GetViewport(Graphics::Viewport::VIEWPORT_3D);
    return vp && vp->attached ? vp : nullptr;
}

} // namespace World
