#pragma once
// A set of bodies and constraints that belong together (a ragdoll, a machine), added to and removed
// from a world as one. The system holds a reference on each member.

#include "Platform/Physics/PhysicsArray.h"
#include "Platform/Physics/PhysicsReferenced.h"

namespace PhysicsKit {

class PhysicsBody;
class PhysicsConstraint;

class PhysicsSystem : public PhysicsReferenced {
public:
    static PhysicsSystem* create() { return new PhysicsSystem(); }

    void addBody(PhysicsBody* body);
    void addConstraint(PhysicsConstraint* constraint);
    int bodyCount() const { return bodies_.size(); }
    PhysicsBody* body(int i) const { return bodies_[i]; }
    int constraintCount() const { return constraints_.size(); }
    PhysicsConstraint* constraint(int i) const { return constraints_[i]; }

private:
    PhysicsSystem() = default;
    ~PhysicsSystem() override;

    PhysicsArray<PhysicsBody*> bodies_;
    PhysicsArray<PhysicsConstraint*> constraints_;
};

} // namespace PhysicsKit
