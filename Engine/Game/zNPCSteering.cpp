#include "Engine/Game/zNPCSteering.h"

namespace {
constexpr float kNPCMass = 1000.0f;

void AddScaled(xVec3& to, const xVec3& v, float scale) {
    to.x += v.x * scale;
    to.y += v.y * scale;
    to.z += v.z * scale;
}
} // namespace

void zNPCSteering::ApplyExternalVelocity(const xVec3* v) { AddScaled(externalVelocityAccum, *v, 1.0f); }
void zNPCSteering::ApplyExternalImpulse(const xVec3* impulse) { AddScaled(externalVelocityAccum, *impulse, 1.0f / kNPCMass); }
void zNPCSteering::ApplyExternalForce(const xVec3* force) { AddScaled(externalAccAccum, *force, 1.0f / kNPCMass); }
