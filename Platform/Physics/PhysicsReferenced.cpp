/*
 * Counts references for physics objects and destroys an object when its count reaches zero, with
 * its storage drawn from the layer's memory hooks.
 */
#include "Platform/Physics/PhysicsReferenced.h"

#include "Platform/Host/Assert.h"
#include "Platform/Physics/PhysicsMemory.h"

namespace PhysicsKit {
namespace {
uint32_t sLiveObjects = 0;
}

PhysicsReferenced::PhysicsReferenced() { ++sLiveObjects; }

PhysicsReferenced::~PhysicsReferenced() { --sLiveObjects; }

void PhysicsReferenced::addReference() const {
    VYRN_ASSERT(references_ > 0);
    ++references_;
}

void PhysicsReferenced::removeReference() const {
    VYRN_ASSERT(references_ > 0);
    if (--references_ == 0) {
        // The hook runs before delete because a virtual call from the base destructor would no
        // longer reach a derived override.
        const_cast<PhysicsReferenced*>(this)->lastReferenceDropped();
        delete this;
    }
}

uint32_t PhysicsReferenced::LiveObjects() { return sLiveObjects; }

void* PhysicsReferenced::operator new(size_t size) { return PhysicsAllocate(size, 16); }

void PhysicsReferenced::operator delete(void* block) { PhysicsRelease(block); }

} // namespace PhysicsKit
