#pragma once
// A baked camera track: keys sampled at a fixed rate, blended between neighbours unless a break key
// cuts. Stand-alone it plays itself along the frames and drives the screen's first viewport; inside a
// cinematic chunk it is only evaluated at the times the cinematic gives.

#include "Source/Engine/Math/Matrix.h"
#include "Source/Engine/Math/Quaternion.h"
#include "Source/Engine/Video/CinematicModule.h"
#include "Source/Engine/World/BlobEntity.h"
#include "Source/Engine/World/BlobSpan.h"
#include "Source/Engine/World/CinematicAsset.h"

namespace Graphics {
class Viewport;
}

namespace World {

class EntityHandleBase;

/// Told when a playing track ends or is stopped.
class IHackCameraFlyCallbackSink {
public:
    virtual ~IHackCameraFlyCallbackSink() = default;
    virtual void Stopped() = 0;
};

class CameraFlyBlobEntity : public BlobEntity, public Video::ICinematicElement {
public:
    /// One key as stored (56 bytes).
    struct Key {
        BE<float> quat[4];
        BE<float> xform[3];
        BE<float> yfov;
        uint8_t dofEnabled;
        uint8_t pad[3];
        BE<float> dofBlurAmt, dofNearPt, dofNearFalloff, dofFarPt, dofFarFalloff;
    };
    /// The evaluated pose.
    struct UpdateStruct {
        Math::Vector3 xform{0.0f, 0.0f, 0.0f};
        Math::Quaternion quat{};
        float yfov = 0.0f;
        bool dofEnabled = false;
        float dofBlurAmt = 0.0f, dofNearPt = 0.0f, dofNearFalloff = 0.0f, dofFarPt = 0.0f, dofFarFalloff = 0.0f;
    };

    /// The create callback of a stand-alone track: refuses keys or break keys past the blob's end,
    /// registers the entity with the cinematic list.
    static Entity* Create(EntityHandleBase* h, void* data);
    /// A cinematic chunk's camera: the record must lie inside `blob` (false, with a report, when
    /// its keys do not). Not registered with the cinematic list; freed by Deactivate.
    static CameraFlyBlobEntity* CreateInChunk(const CameraFlyAsset* record, const BlobSpan& blob);
    /// Whether the record's keys and break keys lie inside `blob`.
    static bool RecordFits(const CameraFlyAsset* record, const BlobSpan& blob);

    void Play();
    void Stop();
    void GetCurrentXForm(float& x, float& y, float& z) const;
    void CinematicUpdate(float dt) override;
    /// The pose at `t` seconds; false (out untouched) past the last key or when there are no keys.
    bool Evaluate(float t, UpdateStruct& out);
    /// The same, also building the camera transform from the pose.
    bool Evaluate(float t, Math::Matrix43& m, UpdateStruct& out);
    void Deactivate() override;

    const CameraFlyAsset* asset = nullptr;
    IHackCameraFlyCallbackSink* cbSink = nullptr;
    float time = 0.0f;
    bool playing = false;
    Math::Vector3 xform{0.0f, 0.0f, 0.0f}; ///< the origin until the first pose

private:
    const Key& KeyAt(uint32_t k) const;
};
static_assert(sizeof(CameraFlyBlobEntity::Key) == 56 && offsetof(CameraFlyBlobEntity::Key, dofEnabled) == 32 &&
              offsetof(CameraFlyBlobEntity::Key, dofBlurAmt) == 36 && offsetof(CameraFlyBlobEntity::Key, dofFarFalloff) == 52);

/// Sets the screen's depth of field from a pose.
void ApplyDepthOfField(const CameraFlyBlobEntity::UpdateStruct& pose);
/// The first viewport of the main screen view when both are attached; null otherwise.
Graphics::Viewport* AttachedScreenViewport();

} // namespace World
