#pragma once
// The local box of an NPC's body, measured from its model once per reset, scaled and offset by its
// template, and turned on demand into the segment and radius of a capsule or a cylinder.

#include "Engine/Core/x/xVec3.h"
#include "Engine/Game/zNPCBodySettings.h"

namespace World {
class xOGModel;
}

/// An NPC body's local box.
class zNPCBound {
public:
    /// Measures the box of `model` (may be null) as the template's shape asks, scaled by `scale`
    /// times the template's bound scale and offset by its bound offset; it always reaches down to y 0.
    void Init(World::xOGModel* model, const zNPCBodySettings& settings, const xVec3& scale);
    /// The capsule's segment and radius, along the automatically chosen axis.
    void GetCapsuleLocal(xVec3& a, xVec3& b, float& radius) const;
    /// The cylinder's segment and radius, along the template's main axis (or the chosen one).
    void GetCylinderLocal(xVec3& a, xVec3& b, float& radius) const;

    /// The union of the model's drawables' local boxes; false without a model or drawables.
    static bool GetModelBoundFromArticle(const World::xOGModel* model, xVec3& min, xVec3& max);
    /// The box of the model's collision mesh; false without one.
    static bool GetModelBoundFromCollMesh(const World::xOGModel* model, xVec3& min, xVec3& max);

    xVec3 center{0.0f, 0.0f, 0.0f};
    xVec3 extent{0.0f, 0.0f, 0.0f};
    eNPCEntityCollMainAxis mainAxis = eNPCEntityCollMainAxis_Auto;
    World::xOGModel* modelInst = nullptr;
    xVec3 finalBoundScale{1.0f, 1.0f, 1.0f};
    bool isInit = false;

private:
    /// The segment and radius along `axis` (0 x, 1 y, 2 z); a capsule's ends lie a radius inside the box.
    void Segment(int axis, bool shrinkByRadius, xVec3& a, xVec3& b, float& radius) const;
};
