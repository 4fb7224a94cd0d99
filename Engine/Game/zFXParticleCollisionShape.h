#pragma once
// The shapes a collision system tests particles against: a sphere, an axis-aligned box or a plane
// placed at an offset, or the level geometry (touched, or crossed along a raindrop's path).

#include "Engine/Core/x/HavokPrimObj.h"
#include "Engine/Core/x/xVec3.h"
#include "Engine/Game/zFXParticleCollision.h"

namespace FX::Particles::MotionSystems {

class Collision::Shape {
public:
    virtual ~Shape() = default;
    /// Follows the instance at `instancePos` (nothing for shapes fixed in the world).
    virtual void UpdateLocation(const xVec3& instancePos);
    /// Whether the particle touches the shape. The level-geometry shapes remember the surface's
    /// normal; a raindrop also moves to its crossing and takes age 1.
    virtual bool DoesCollide(xVec3& loc, const xVec3& dir, float& age, float dt) = 0;
    /// The unit normal to bounce off at pos; false when the shape has none.
    virtual bool GetNormal(xVec3& normal, const xVec3& pos, const xVec3& vel, float dt) const = 0;
};

/// Shapes placed at an offset from the instance.
class PlacedShape : public Collision::Shape {
public:
    explicit PlacedShape(const xVec3& offset) : mLocation(offset), mOffset(offset) {}
    void UpdateLocation(const xVec3& instancePos) override;

    xVec3 mLocation;
    xVec3 mOffset;
};

class Collision::Sphere : public PlacedShape {
public:
    Sphere(float radius, const xVec3& offset) : PlacedShape(offset), mRadiusSq(radius * radius), mRadius(radius) {}
    bool DoesCollide(xVec3& loc, const xVec3& dir, float& age, float dt) override;
    bool GetNormal(xVec3& normal, const xVec3& pos, const xVec3& vel, float dt) const override;

    float mRadiusSq;
    float mRadius;
};

class Collision::Box : public PlacedShape {
public:
    Box(const xVec3& halfSize, const xVec3& offset) : PlacedShape(offset), mHalfSize(halfSize) {}
    bool DoesCollide(xVec3& loc, const xVec3& dir, float& age, float dt) override;
    /// A box has no normal: it changes age and emits, never bounces.
    bool GetNormal(xVec3& normal, const xVec3& pos, const xVec3& vel, float dt) const override;

    xVec3 mHalfSize;
};

class Collision::Plane : public PlacedShape {
public:
    /// A zero normal makes a plane nothing is behind.
    Plane(const xVec3& normal, const xVec3& offset);
    bool DoesCollide(xVec3& loc, const xVec3& dir, float& age, float dt) override;
    bool GetNormal(xVec3& normal, const xVec3& pos, const xVec3& vel, float dt) const override;

    xVec3 mNormal;
};

/// The level geometry: the static bodies of the scene's rooms, probed through one kept primitive.
class LevelGeometryShape : public Collision::Shape {
public:
    ~LevelGeometryShape() override;
    bool GetNormal(xVec3& normal, const xVec3& pos, const xVec3& vel, float dt) const override;

    xVec3 mLastCollideNormal{};

protected:
    HavokPrimObj mProbe;
};

class Collision::World : public LevelGeometryShape {
public:
    World();
    /// A small sphere at the particle touching a room while the particle moves into the surface.
    bool DoesCollide(xVec3& loc, const xVec3& dir, float& age, float dt) override;
};

class Collision::Rain : public LevelGeometryShape {
public:
    Rain();
    /// The nearest crossing of the raindrop's next 3 units with a room it touches; the drop dies
    /// at its next update either way.
    bool DoesCollide(xVec3& loc, const xVec3& dir, float& age, float dt) override;
};

/// Where the line through `from` along the unit `dir` meets the plane of triangle (v0, v1, v2),
/// by its barycentrics, not range-checked; a line nearly parallel to the plane gives
/// (v0 + v1 + v2) * 0.3333.
xVec3 RainCrossing(const xVec3& from, const xVec3& dir, const xVec3& v0, const xVec3& v1, const xVec3& v2);

} // namespace FX::Particles::MotionSystems
