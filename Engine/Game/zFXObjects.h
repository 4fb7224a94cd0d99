#pragma once
// Model particles of the object systems: one scene-wide pool of 256 objects, each a model instance
// that flies, spins, scales and fades along its system's curves, and the registry of the 128
// instances that emit them. Instances only decide when and where to emit; one loop ages and places
// every object.

#include "Engine/Core/x/xVec3.h"

#include <cstdint>

class NumberPool;
namespace World {
class xOGModel;
}
namespace GradientCurve {
class zGradientCurve;
}

namespace FX {
namespace Objects {

class zFXObjectSystem;
struct SystemInstance;

constexpr int kMaxObjects = 256;
constexpr int kMaxInstances = 128;

/// Packed colour channels: red in the top byte, then green, then blue; the lowest byte is unused.
struct xColor {
    uint8_t r, g, b, a;
};

/// What an instance's objects share in a frame: the world acceleration direction, the parent's
/// movement, the forced pace of objects that do not age by themselves and the live count.
struct generator_data {
    xVec3 mAccelDir;
    xVec3 mDPos;
    float mDPosScale;
    float mForcedAgeRate;
    int16_t mObjectsAlive;
};

namespace Local {

/// One emitted object.
struct object_instance {
    xVec3 loc;
    xVec3 velDir; ///< unit direction
    xVec3 ypr;    ///< yaw, pitch, roll in radians
    float scaleDeltaW, scaleDeltaH, scaleDeltaD;
    xVec3 rotDeltaYPR;
    xColor colorDelta; ///< magnitudes 0 to 255 of r, g, b; in `a` the signs (bit 0 r, 1 g, 2 b; set = negative)
    float alphaDelta;
    float accelVel;
    float velModifier;
    float age;
    float ageRate;
    World::xOGModel* ogModel;
    uint32_t poolIdx; ///< owning instance number
    zFXObjectSystem* system;
};

/// The scene's tables; all null outside a scene.
extern object_instance* sObjects;             ///< kMaxObjects records in one block
extern object_instance* sObjectPool[kMaxObjects]; ///< the first sLiveCount entries are live
extern int sLiveCount;
extern SystemInstance** sRegistry; ///< kMaxInstances + 1; index = instance number, slot 0 unused
extern generator_data* sGenerators; ///< kMaxInstances + 1
extern NumberPool sNumberPool;

/// Value form: a + v·(b − a) with v the curve's baked value at t, or t itself without a curve.
float Evaluate(const GradientCurve::zGradientCurve* curve, float t, float a, float b);
/// Colour form: the same blend per channel, each clamped to [0, 1] and packed as trunc(255·value),
/// red in the top byte; the lowest byte is 1.
uint32_t EvaluateColor(const GradientCurve::zGradientCurve* curve, float t, const xVec3& a, const xVec3& b);

} // namespace Local

/// Scene entry: the tables from the scene's memory, empty; false (with a message) when memory ran out,
/// which leaves the kind without objects for the scene.
bool SceneEnter();
/// Scene exit: every live object's model destroyed, every system's emission volume forgotten, the
/// number pool emptied and the tables dropped with the scene's memory.
void SceneExit();
/// The frame: every registered instance emits, then every live object ages and moves.
void Update(float dt);

/// Enters the instance under a fresh number (its mPoolIdx, mIsRegistered); 0 when none is left.
uint32_t RegisterInstance(SystemInstance& instance);
/// Clears the instance's registry slot and gives its number back.
void UnregisterInstance(SystemInstance& instance);
/// The shared record of an instance number; null for 0, a number beyond 128 or outside a scene.
generator_data* GeneratorOf(uint32_t number);
/// Live objects in the whole pool.
int LiveObjects();
/// Takes the live object at pool position `pos` out (its model destroyed); the last live one moves in.
void RemoveObjectAt(int pos);

} // namespace Objects
} // namespace FX
