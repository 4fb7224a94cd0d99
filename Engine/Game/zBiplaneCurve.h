#pragma once
// The biplane's flight curves: the death spirals and special moves that the flight model flies stage
// by stage. The curve's entity only holds its record; fliers look the record up and read it directly.

#include "Engine/Core/x/xOGEntity.h"
#include "Engine/Core/x/xVec3.h"
#include "Engine/Schema/BiplaneCurve.h"

#include <cstdint>

class zBiplaneCurve : public World::xOGEntity {
public:
    /// Takes the record's base and installs the event callback.
    virtual void Init(const Zozu::zBiplaneCurveAsset* record);
    /// A curve answers no event.
    virtual void HandleEvent(xBase* from, unsigned int event, Zozu::EventAny* param);
    /// Forwards an event to the curve's HandleEvent.
    static void EventWrapper(xBase* from, xBase* to, unsigned int event, Zozu::EventAny* param);

    const Zozu::zBiplaneCurveAsset* asset = nullptr;
};

/// Why the handle's record cannot be flown: it is missing, of another type, short, without points,
/// or its points run past its blob. Null when it can be flown.
const char* zBiplaneCurveFault(const World::EntityHandleBase* handle);
/// The curve of that id; null, with a report, when there is none or it cannot be flown.
const Zozu::zBiplaneCurveAsset* zBiplaneCurveFind(uint64_t id);
/// The curve that the scene's reference of that name (such as "Biplane_DeathSpiral_01_reference")
/// names; null, with a report, as above.
const Zozu::zBiplaneCurveAsset* zBiplaneCurveFind(const char* name);

/// What the flight model steers toward on one stage of a curve.
struct zBiplaneCurveGoals {
    float yawPos; ///< radians of heading travelled since the curve began
    float pitch;  ///< in units of 90 degrees
    float roll;   ///< in units of 90 degrees (the flight model's own roll unit is 75)
    float speed;
    xVec3 camera; ///< where the camera watches the plane from on this stage: x, height, z
};

/// The goals of a stage: the angle changes of the points up to and including it, summed, and the
/// stage's own speed and camera. False for a stage outside the curve, which ends the flight along it.
bool zBiplaneCurveStageGoals(const Zozu::zBiplaneCurveAsset* curve, int32_t stage, zBiplaneCurveGoals* out);
/// The stage after `stage`, or -1 when the curve has no more points.
int32_t zBiplaneCurveNextStage(const Zozu::zBiplaneCurveAsset* curve, int32_t stage);
