#pragma once
// The base of every physics object that others hold: a new object holds one reference (its
// creator's); each holder (a world, a list shape, a body) takes its own; the object goes when the
// last reference is dropped. Objects live in the engine's heap through the layer's memory hooks.

#include <cstddef>
#include <cstdint>

namespace PhysicsKit {

class PhysicsReferenced {
public:
    PhysicsReferenced(const PhysicsReferenced&) = delete;
    PhysicsReferenced& operator=(const PhysicsReferenced&) = delete;

    void addReference() const;
    /// Drops a reference; the object is destroyed at 0.
    void removeReference() const;
    int referenceCount() const { return references_; }

    /// Objects alive in the whole layer (a leak check).
    static uint32_t LiveObjects();

    static void* operator new(size_t size);
    static void operator delete(void* block);

protected:
    PhysicsReferenced();
    virtual ~PhysicsReferenced();
    /// Called when the last reference goes, while the whole object still exists.
    virtual void lastReferenceDropped() {}

private:
    mutable int references_ = 1;
};

} // namespace PhysicsKit
