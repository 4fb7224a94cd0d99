#pragma once
// A placed particle system: the record's curves baked small, its flip-book frames, its registration
// in the particle block batch, and the block callbacks that age, move and draw its particles. It
// never emits by itself: instances (SystemInstance) run it at their transforms.

#include "Engine/Core/x/xOGEntity.h"
#include "Engine/Core/x/xVec3.h"
#include "Engine/Game/zFXMiniCurve.h"
#include "Engine/Game/zFXParticleData.h"
#include "Engine/Game/zFXParticleLocator.h"
#include "Source/Engine/Util/RecordCheck.h"

#include <cstdint>

class ParticleGeometry;
struct xMat4x3;
namespace World {
class BlobSpan;
}
namespace Math {
class Matrix43;
}
namespace Zozu {
struct FXParticleSystem;
struct EventAny;
} // namespace Zozu

namespace FX {
namespace Particles {

class SystemInstance;
namespace MotionSystems {
class Turbulence;
}

/// One flip-book frame: lower and upper texture corners.
struct UVFrame {
    float u0, v0, u1, v1;
};

class zFXParticleSystem : public World::xOGEntity {
public:
    static constexpr uint32_t kTypeIndex = 241;
    /// Byte offset marking a drawing-record field the layout leaves out.
    static constexpr uint8_t kAbsent = 0xFF;

    /// Binds the record: drawing-record layout and flip-book frames; curves and batch registration
    /// wait for BatchSetup.
    void Construct(const Zozu::FXParticleSystem* asset);
    /// (Re)builds what the batch and the instances need: registration, locator, curves, world
    /// accelerations, wind, turbulence and the re-emit instance.
    void BatchSetup(bool replace);
    /// Builds the flip-book frames (at least one).
    void UVSetup();
    /// Births `count` particles at `M` for the instance of table index `poolIdx`.
    void Emit(float count, const xMat4x3& M, uint32_t poolIdx) const;
    /// Gives up what the system holds outside its entity (turbulence, re-emit instance, locator).
    void Teardown();
    /// "Reset" restarts the attach trails of its instances; the asset-replaced event rebuilds it.
    void HandleEvent(unsigned int event);
    /// The initial rotation, in quarter turns, of a particle born at `loc` along the tangent of the
    /// circle about M's at axis, as seen by viewport 0's camera.
    static float TangentRotation(const xVec3& loc, const xMat4x3& M);

    /// The block update (see xParticleBatchUpdateFunc).
    static int UpdateParticles(int* written, unsigned char* records, int capacity, int first, unsigned char* block, int count, void* context,
                               xVec3* boundMin, xVec3* boundMax, float dt);
    /// The quads of `count` drawing records for one view.
    static void SetupGeometry(unsigned char* records, int count, ParticleGeometry& geometry, void* context, const Math::Matrix43* camera);

    /// Writes one camera-facing quad into slot `slot`: width and height, turned by `rot` quarter turns.
    static void AddParticle(ParticleGeometry& geometry, int slot, const xVec3& position, const UVFrame& uv, uint32_t colour, float width, float height,
                            float rot, const Math::Matrix43& camera);

    /// Why the record cannot be a particle system's (a list running past the blob, cells numbered
    /// backwards); no fault when it can.
    static Util::RecordFault RecordFault(const World::BlobSpan& blob, const Zozu::FXParticleSystem& record);

    /// The system an object is, or null.
    static zFXParticleSystem* Of(xBase* object);
    /// The particle system of that id in the scene, or null (also for an id naming something else).
    static zFXParticleSystem* Find(uint64_t id);

    ~zFXParticleSystem() override;

    const Zozu::FXParticleSystem* mAsset = nullptr;
    uint32_t mUVAnimCount = 0;
    UVFrame* mUVAnimList = nullptr;
    int mBatchSysID = -1;
    zFXParticleLocator mLocator;
    GradientCurve::MiniCurve mRateCurve;
    GradientCurve::MiniCurve mRotationCurve;
    GradientCurve::MiniCurve mSpeedCurve;
    GradientCurve::MiniCurve mColorCurve;
    GradientCurve::MiniCurve mAlphaCurve;
    GradientCurve::MiniCurve mWidthCurve;
    GradientCurve::MiniCurve mHeightCurve;
    xVec3 mWorldAccelDir{};
    float mWorldAccelMagnitude = 0.0f;
    xVec3 mWindDir{};
    float mWindCoeff = 0.0f;
    MotionSystems::Turbulence* mTurbulence = nullptr;
    SystemInstance* mReemitInstance = nullptr;
    // The drawing-record layout.
    uint8_t mOffset_Loc = 0;
    uint8_t mOffset_Width = 12;
    uint8_t mOffset_Height = 16;
    uint8_t mOffset_AlphaF = 20;
    uint8_t mOffset_RGBA = 24;
    uint8_t mOffset_UVidx = 28;
    uint8_t mOffset_Rot = 32;
    uint8_t mOffset_Dir = kAbsent;
    uint8_t mOffsetTotal = 36;
};

/// Forwards "Reset" and the asset-replaced event to the system.
void FXParticleSystemEventWrapper(xBase* from, xBase* to, unsigned int event, Zozu::EventAny* params);

} // namespace Particles
} // namespace FX
