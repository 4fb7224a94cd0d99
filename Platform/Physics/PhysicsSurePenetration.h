#pragma once
// A cheap answer to "do these two collidables penetrate?" for the plain case: a ball of some size
// that lies inside one of them has its centre inside the other. Then the two penetrate at least as
// deep as the ball's radius, far beyond the rounding of the exact pair test, which would say the
// same at many times the cost. When this says no, nothing is known and the exact test decides.
// Only the layer's own sources include this header.

namespace PhysicsKit {

class PhysicsCollidable;

bool SurelyPenetrate(const PhysicsCollidable& a, const PhysicsCollidable& b);

} // namespace PhysicsKit
