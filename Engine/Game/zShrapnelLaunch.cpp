// Where a fragment starts and how it flies off: the launch frame, the velocity (the record's, or a
// hop up and aside from the start), the spin (the record's, or about the level axis across the
// flight) and the speed cap, all handed to the fragment's body.
#include "Engine/Core/x/xHavok.h"
#include "Engine/Core/x/xHavokTransform.h"
#include "Engine/Core/x/xrand.h"
#include "Engine/Game/zShrapnel.h"
#include "Engine/Schema/ShrapnelAssetDef.h"
#include "Platform/Physics/PhysicsBody.h"
#include "Source/Engine/World/xOGModel.h"

#include <cmath>

namespace FX::Shrapnel {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kDegrees = kPi / 180.0f;
// Serves three checks on different scales: a row's length, the squared flight speed, where it
// means about 0.003 units per second, and a spin in degrees per second.
constexpr float kShortRow = 0.00001f;
constexpr float kFragMaxAngularVelocity = 10.0f;

xVec3 Vec(const BE<float> (&v)[3]) { return {v[0].Get(), v[1].Get(), v[2].Get()}; }

float Length(const xVec3& v) { return std::sqrt(xVec3Dot(v, v)); }

// A row too short to divide by its length gives way to the matching world axis, so a start frame
// with a zero row still yields a usable direction.
xVec3 RowOrAxis(const xVec3& row, const xVec3& axis) {
    const float len = Length(row);
    return len < kShortRow ? axis : xVec3Scaled(row, 1.0f / len);
}

// Uniform in [0, 1) from one 32-bit draw.
float Unit() { return static_cast<float>(xrand_GenRandInt32()) * (1.0f / 4294967296.0f); }

// Each component scaled by its own draw of (2u - 1).
xVec3 Spread(const xVec3& range) {
    // A component with range 0 still uses up a draw. A range of 2 with a draw of 0.75 gives 2 *
    // 0.5 = 1.
    const float x = range.x * (2.0f * xurand() - 1.0f);
    const float y = range.y * (2.0f * xurand() - 1.0f);
    const float z = range.z * (2.0f * xurand() - 1.0f);
    return {x, y, z};
}

bool Enabled(uint32_t type) { return type == Zozu::kFieldEnabled; }

PhysicsKit::Vec3 Kit(const xVec3& v) { return {v.x, v.y, v.z}; }

} // namespace

void zFragLoc_InitMat(const Zozu::ProjectileLaunchPos& launchPos, xMat4x3* mat, const xMat4x3& inStartLoc) {
    *mat = inStartLoc;
    mat->right = RowOrAxis(inStartLoc.right, g_X3);
    mat->up = RowOrAxis(inStartLoc.up, g_Y3);
    mat->at = RowOrAxis(inStartLoc.at, g_Z3);
    // The launch offset is added along the world axes; the start frame's rotation does not turn
    // it.
    mat->pos = xVec3Sum(inStartLoc.pos, Vec(launchPos.Vector));
    const float radius = launchPos.rand_radius.Get();
    if (radius > 0.0f) {
        const float theta = 2.0f * kPi * Unit();
        const float c = 2.0f * Unit() - 1.0f;
        const float s = std::sqrt(std::fmax(0.0f, 1.0f - c * c));
        const float u3 = Unit();
        // The distance leans towards the rim: a draw of 0.5 with radius 2 gives 2 * 0.875 = 1.75,
        // so half of all draws land in the outer eighth of the radius.
        const float d = radius * (1.0f - u3 * u3 * u3);
        mat->pos = xVec3Sum(mat->pos, {d * s * std::cos(theta), d * s * std::sin(theta), d * c});
    }
}

void zFragLoc_InitDir(const xVec3& bone, xVec3* out, const xMat4x3& mat) {
    *out = xVec3Sum(xVec3Sum(xVec3Scaled(mat.right, bone.x), xVec3Scaled(mat.up, bone.y)), xVec3Scaled(mat.at, bone.z));
}

void zFrag_ProjectileSetupPath(zFrag* frag, const Zozu::Projectile* passet, const xMat4x3& inStartLoc) {
    xMat4x3 launch;
    zFragLoc_InitMat(passet->LaunchPos, &launch, inStartLoc);
    // Two frames are kept apart from here on. Velocity and spin are turned by launch, while place
    // carries the look of the fragment, so the initial rotation never changes where it flies.
    xMat4x3 place = launch;
    if (Enabled(passet->InitialRotation.type.Get())) {
        const xVec3 angles = xVec3Scaled(Vec(passet->InitialRotation.vector), kDegrees);
        xMat3x3 turn;
        xMat3x3Euler(&turn, &angles);
        xMat3x3Mul(&place, &turn, &launch);
    }

    xVec3 v{};
    if (Enabled(passet->Velocity.type.Get())) {
        zFragLoc_InitDir(Vec(passet->Velocity.vector), &v, launch);
        if (Enabled(passet->VelocityRange.type.Get())) {
            xVec3 extra;
            zFragLoc_InitDir(Spread(Vec(passet->VelocityRange.vector)), &extra, launch);
            v = xVec3Sum(v, extra);
        }
    } else {
        // Without a velocity in the record the fragment moves on from the start at a quarter of
        // its offset per second, never downwards at first. An offset of (2, -4, 0) gives (0.5, 0,
        // 0) before the random 4 to 7 up and up to 3 either way aside.
        v = xVec3Scaled(xVec3Difference(place.pos, inStartLoc.pos), 0.25f);
        if (v.y < 0.0f) v.y = 0.0f;
        v.y += 3.0f * xurand() + 4.0f;
        v.x += 6.0f * xurand() - 3.0f;
        v.z += 6.0f * xurand() - 3.0f;
    }

    xVec3 axis{};
    float w = 0.0f;
    // This case replaces the rotation set above and leaves w at 0, so such a fragment starts
    // without spin even when the record states an angular speed.
    if (passet->ProjectileFlags.Get() & Zozu::kProjectileFacesAway) {
        const float speed2 = xVec3Dot(v, v);
        const xVec3 facing = speed2 <= kShortRow ? g_Y3 : xVec3Scaled(v, 1.0f / std::sqrt(speed2));
        xVec3 away;
        xVec3Inv(&away, &facing);
        xMat3x3LookVec(&place, &away);
    } else if (Enabled(passet->AngularSpeed.type.Get())) {
        zFragLoc_InitDir(Vec(passet->AngularSpeed.vector), &axis, launch);
        if (Enabled(passet->AngularSpeedRange.type.Get())) {
            xVec3 extra;
            zFragLoc_InitDir(Spread(Vec(passet->AngularSpeedRange.vector)), &extra, launch);
            axis = xVec3Sum(axis, extra);
        }
        // The vector's direction is the axis and its length the rate in degrees per second: (0,
        // 180, 0) is half a turn per second about the launch frame's up row.
        const float len = Length(axis);
        w = len * kDegrees;
        axis = len <= kShortRow ? g_Y3 : xVec3Scaled(axis, 1.0f / len);
    } else {
        // A nearly vertical flight has no level axis across it, and dividing by the length of that
        // axis would blow up, so a fixed axis and rate stand in.
        if (std::fabs(v.x) < 0.01f && std::fabs(v.z) < 0.01f) {
            axis = g_X3;
            w = 5.0f;
        } else {
            // This is world up crossed with the velocity, so the fragment tumbles forward along
            // its flight. A level speed of 5 gives 3 * 5 + 4 = 19 radians per second before the
            // random factor.
            const xVec3 across{v.z, 0.0f, -v.x};
            const float len = Length(across);
            axis = xVec3Scaled(across, 1.0f / len);
            w = 3.0f * len + 4.0f;
        }
        w *= 0.5f + xurand();
    }

    const float maxVelocity = passet->maxVelocity.Get();
    const float speed = Length(v);
    // The cap comes after the spin is chosen, so the spin follows the uncapped speed. It keeps the
    // direction: a speed of 20 under a limit of 10 halves each component.
    if (speed > 0.0f && speed > maxVelocity) v = xVec3Scaled(v, maxVelocity / speed);

    if (World::xOGModel* model = frag->info.projectile.model) {
        model->Mat[0] = Math::Vector4(place.right.x, place.right.y, place.right.z, 0.0f);
        model->Mat[1] = Math::Vector4(place.up.x, place.up.y, place.up.z, 0.0f);
        model->Mat[2] = Math::Vector4(place.at.x, place.at.y, place.at.z, 0.0f);
        model->Mat[3] = Math::Vector4(place.pos.x, place.pos.y, place.pos.z, 0.0f);
    }
    PhysicsKit::PhysicsBody* body = frag->havokSimObj;
    if (!body) return;
    body->setMaxLinearVelocity(maxVelocity);
    body->setMaxAngularVelocity(kFragMaxAngularVelocity);
    // The rows have unit length, but nothing here makes them perpendicular, so the quaternion is
    // normalised before the body gets it.
    const PhysicsKit::Quat rotation = xHavokTransform::Normalized(xHavokTransform::FromAxes(Kit(place.right), Kit(place.up), Kit(place.at)));
    body->setTransform({rotation, Kit(place.pos)});
    body->setLinearVelocity(Kit(v));
    body->setAngularVelocity(Kit(xVec3Scaled(axis, w)));
}

} // namespace FX::Shrapnel
