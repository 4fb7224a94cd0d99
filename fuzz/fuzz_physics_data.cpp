// The physics data of a collision mesh blob: whatever the reader accepts, every table and every
// array its shapes name is walked to its end, and every index it holds names a record that is there.
#include "Source/Engine/Physics/PhysicsData.h"

#include <cstddef>
#include <cstdint>

namespace {

// Touches a record's bytes, so that one lying outside the input is caught.
template <typename Record>
uint32_t Touch(const Record& r) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(&r);
    return bytes[0] ^ bytes[sizeof(Record) - 1];
}

void Require(bool condition) {
    if (!condition) __builtin_trap();
}

uint32_t WalkShape(const Physics::PhysicsDataDesc& d, uint32_t index) {
    const Physics::PhysicsShapeRecord& s = d.shapes[index];
    uint32_t sum = Touch(s);
    switch (Physics::PhysicsShapeKind(s.kind.Get())) {
    case Physics::PhysicsShapeKind::ConvexVertices:
        for (uint32_t i = 0; i < s.count.Get(); ++i) sum += Touch(d.Vertices(s)[i]);
        break;
    case Physics::PhysicsShapeKind::ConvexTransform: Require(s.child.Get() < index); break;
    case Physics::PhysicsShapeKind::List:
        for (uint32_t i = 0; i < s.count.Get(); ++i) Require(d.Children(s)[i].Get() < index);
        break;
    case Physics::PhysicsShapeKind::TriangleMesh:
        for (uint32_t i = 0; i < s.count.Get(); ++i) sum += Touch(d.Vertices(s)[i]);
        for (uint32_t t = 0; t < s.triangleCount.Get(); ++t) {
            for (const BE<uint32_t>& v : d.Triangles(s)[t].vertex) Require(v.Get() < s.count.Get());
        }
        break;
    default: break;
    }
    return sum;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Physics::PhysicsDataDesc d;
    Physics::PhysicsDataFault fault;
    if (!Physics::ReadPhysicsData(data, size, d, fault)) {
        Require(d.shapes == nullptr && d.bodyCount == 0 && fault.text[0] != '\0');
        return 0;
    }
    volatile uint32_t sink = 0;
    for (uint32_t i = 0; i < d.shapeCount; ++i) sink = sink + WalkShape(d, i);
    for (uint32_t i = 0; i < d.bodyCount; ++i) {
        sink = sink + Touch(d.bodies[i]);
        Require(d.bodies[i].shape.Get() < d.shapeCount);
    }
    for (uint32_t i = 0; i < d.systemCount; ++i) {
        const Physics::PhysicsSystemRecord& s = d.systems[i];
        for (uint32_t k = 0; k < s.constraintCount.Get(); ++k) {
            const Physics::PhysicsConstraintRecord& c = d.constraints[s.firstConstraint.Get() + k];
            sink = sink + Touch(c);
            Require(c.bodyA.Get() < s.bodyCount.Get() && c.bodyB.Get() < int64_t{s.bodyCount.Get()});
        }
        for (uint32_t k = 0; k < s.bodyCount.Get(); ++k) sink = sink + Touch(d.bodies[s.firstBody.Get() + k]);
    }
    Require(d.singleShape == Physics::kNoPhysicsShape || d.singleShape < d.shapeCount);
    return 0;
}
