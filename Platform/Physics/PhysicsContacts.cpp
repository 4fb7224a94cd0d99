#include "Platform/Physics/PhysicsWorld.h"

namespace PhysicsKit {

void PhysicsWorld::reportContacts() {}

} // namespace PhysicsKit
