#pragma once
// The object system: the template behind every object-system widget, its record, its resolved
// curves and its emission volume. It turns an instance's accumulated rate into emissions and ages,
// moves, turns, scales and fades the objects it made.

#include "Engine/Core/x/xOGEntity.h"
#include "Engine/Game/zFXObjectLocator.h"
#include "Engine/Game/zFXObjects.h"

namespace World {
struct ModelInstanceAsset;
}
namespace Zozu {
struct FXObjectSystem;
struct EventAny;
} // namespace Zozu

namespace FX {
namespace Objects {

class zFXObjectSystem : public World::xOGEntity {
public:
    static constexpr uint32_t kTypeIndex = 242;
    /// Age at which an object dies.
    static constexpr float kDeathAge = 1.0f;
    /// Shortest lifetime an object gets when its variance reaches its base.
    static constexpr float kMinLifetime = 0.001f;

    /// Gives its emission-volume record back and destroys the system's own model.
    ~zFXObjectSystem() override;

    /// Binds the system to its record; the curves wait for the first set-up of an instance.
    void Init(const Zozu::FXObjectSystem* record);
    /// Turns the record's ten curve ids into curve links and marks the system initialised.
    void ResolveCurves();
    /// The asset reload: reads its record again, gives its emission volume back and resolves its curves.
    void DebugReset();
    /// Accumulates the instance's emission and emits when a whole object is due.
    void Update(SystemInstance* instance, float dt);
    /// Makes one object at `frame` for instance `number`; nothing when the pool is full.
    void Emit(const xMat4x3& frame, uint32_t number);
    /// Ages, moves and shows `count` records (all of this system, grouped by instance); returns how
    /// many are still alive. Dead records are replaced by the batch's last one.
    static int UpdateObject(Local::object_instance** records, int count, float dt);

    /// The object as an object system, or null.
    static zFXObjectSystem* Of(xBase* object);
    /// The object system of that id in the scene, or null.
    static zFXObjectSystem* Find(uint64_t id);

    const Zozu::FXObjectSystem* mAsset = nullptr;
    const World::ModelInstanceAsset* mModelAsset = nullptr;
    zFXObjectLocator mLocator;
    const GradientCurve::zGradientCurve* mYawCurve = nullptr;
    const GradientCurve::zGradientCurve* mPitchCurve = nullptr;
    const GradientCurve::zGradientCurve* mRollCurve = nullptr;
    const GradientCurve::zGradientCurve* speedCurve = nullptr;
    const GradientCurve::zGradientCurve* accelCurve = nullptr;
    const GradientCurve::zGradientCurve* colorCurve = nullptr;
    const GradientCurve::zGradientCurve* alphaCurve = nullptr;
    const GradientCurve::zGradientCurve* heightCurve = nullptr;
    const GradientCurve::zGradientCurve* widthCurve = nullptr;
    const GradientCurve::zGradientCurve* depthCurve = nullptr;
    bool isInitialized = false;
};

/// The system's event callback: only the asset reload does something.
void FXObjectSystemEventWrapper(xBase* from, xBase* to, unsigned int event, Zozu::EventAny* params);

} // namespace Objects
} // namespace FX
