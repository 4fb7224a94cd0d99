#pragma once
// Whether something stands in a character's way: a thin box swept ahead of it through the physics
// world finds the first obstacle (not a player, not level geometry) and a side on which to pass it.

#include "Engine/Core/x/xVec3.h"

class xBase;
namespace PhysicsKit {
class PhysicsCharacterProxy;
}

/// Sweeps a box `width` x `height` from `position` along the horizontal unit `direction` for
/// `length` metres on the proxy's filter, ignoring the proxy's own phantom, players and floor-like
/// contacts. On true: the nearest contact's point, the horizontal unit direction from the
/// obstacle's centre towards the travel line (zero when the centre lies on it) and the object hit.
/// On false `hitObject` is null.
bool DetectAvoidance(const PhysicsKit::PhysicsCharacterProxy* proxy, const xVec3& position, const xVec3& direction, float width, float height,
                     float length, xVec3& hitPoint, xVec3& avoidDirection, xBase*& hitObject);
