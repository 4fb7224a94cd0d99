/*
 * Checks a block of big-endian physics data and describes it through pointers into that same
 * block. ReadPhysicsData runs Read on a local description: header first, then the bounds of the
 * four tables, then the contents of shapes, bodies and systems, with each system's constraints
 * checked as part of it. Each step relies on the ones before it, so a range is proved to lie
 * inside the data before its elements are read. The first fault stops the reading and leaves its
 * message in the fault record. Nothing is copied out of the block, so it must outlive the
 * description.
 */
#include "Source/Engine/Physics/PhysicsData.h"

#include <cmath>
#include <cstddef>
#include <cstdarg>
#include <cstdio>

namespace Physics {

namespace {

// The attribute lets the compiler check the arguments against the format: parameter 2 is the
// format and the values start at 3.
bool Refuse(PhysicsDataFault& fault, const char* format, ...) __attribute__((format(printf, 2, 3)));
bool Refuse(PhysicsDataFault& fault, const char* format, ...) {
    va_list args;
    va_start(args, format);
    // vsnprintf cuts a message that is too long for the buffer and still ends it with a null
    // character.
    std::vsnprintf(fault.text, sizeof fault.text, format, args);
    va_end(args);
    // The fixed result lets a check record its message and fail in one statement, `return
    // Refuse(...)`.
    return false;
}

// Whether the `count` big-endian floats from byte `from` of `record` are all finite.
template <typename Record>
bool Finite(const Record& record, size_t from, size_t count) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(&record) + from;
    for (size_t i = 0; i < count; ++i) {
        // Each float is decoded from its big-endian bytes before the test, as the raw bytes would
        // show a different number on a little-endian host.
        if (!std::isfinite(Shared::LoadBE<float>(bytes + 4 * i))) return false;
    }
    return true;
}

bool NonZero(const BE<float> (&v)[3]) { return v[0].Get() != 0.0f || v[1].Get() != 0.0f || v[2].Get() != 0.0f; }

bool UnitQuaternion(const BE<float> (&q)[4]) {
    double length2 = 0;
    for (const BE<float>& c : q) length2 += double(c.Get()) * c.Get();
    // The tolerance applies to the squared length, so the length itself may be off by about
    // 0.0005: a length of 1.001 squares to 1.002001 and fails. A NaN fails too, because the
    // comparison is then false.
    return std::fabs(length2 - 1.0) <= 1e-3;
}

// Treats the kind values from Sphere to ConvexTransform as one unbroken run of convex kinds. A new
// kind numbered inside that run would be accepted as a child of transforms and lists.
bool IsConvex(uint32_t kind) { return kind >= uint32_t(PhysicsShapeKind::Sphere) && kind <= uint32_t(PhysicsShapeKind::ConvexTransform); }

// The bytes of the data being read, against which every table is checked.
class DataSpan {
public:
    DataSpan(const unsigned char* base, uint32_t bytes) : base_(base), bytes_(bytes) {}

    /// Whether `count` elements of `size` bytes at `offset` lie after the header and inside the data.
    bool Holds(uint32_t offset, uint32_t count, uint32_t size) const {
        // The order matters: `offset <= bytes_` comes before the subtraction, which could
        // otherwise wrap below 0. The product is taken in 64 bits because 0x40000000 elements of 4
        // bytes make 2^32, which would be 0 in 32 bits. A count of 0 passes at a valid offset, so
        // callers that need elements test for it themselves.
        return offset >= sizeof(PhysicsDataHeaderRecord) && offset <= bytes_ && uint64_t{count} * size <= bytes_ - offset;
    }
    template <typename Record>
    const Record* At(uint32_t offset) const {
        // Makes no check of its own; the range must have passed Holds first.
        return reinterpret_cast<const Record*>(base_ + offset);
    }

private:
    const unsigned char* base_;
    uint32_t bytes_;
};

bool ReadTable(const DataSpan& span, const PhysicsDataTable& table, uint32_t size, const char* name, uint32_t& count, PhysicsDataFault& fault) {
    count = table.count.Get();
    // An empty table passes whatever its offset says, and Read then gives it a null pointer
    // instead of using that offset.
    if (count == 0) return true;
    if (!span.Holds(table.offset.Get(), count, size)) {
        return Refuse(fault, "its %u %s at offset %u run past the data", count, name, table.offset.Get());
    }
    return true;
}

// Checks what is particular to one kind of shape. CheckShapes calls it in index order, so the
// shapes before `index` have already passed when a transform or list refers to them.
bool CheckShapeKind(const PhysicsDataDesc& d, const PhysicsShapeRecord& s, uint32_t index, const DataSpan& span, PhysicsDataFault& fault) {
    const float radius = s.radius.Get();
    switch (PhysicsShapeKind(s.kind.Get())) {
    case PhysicsShapeKind::Sphere:
    case PhysicsShapeKind::Capsule:
        // Written as a negated comparison so that NaN would be refused along with 0 and negative
        // values.
        if (!(radius > 0)) return Refuse(fault, "shape %u has a radius of %g", index, radius);
        break;
    case PhysicsShapeKind::Cylinder:
        if (!(radius > 0)) return Refuse(fault, "shape %u has a radius of %g", index, radius);
        // Equal end points leave the cylinder without a direction. The comparison is exact, so a
        // very short axis still passes.
        if (s.a[0].Get() == s.b[0].Get() && s.a[1].Get() == s.b[1].Get() && s.a[2].Get() == s.b[2].Get()) {
            return Refuse(fault, "cylinder %u has an axis of length 0", index);
        }
        break;
    case PhysicsShapeKind::Box:
        if (!(s.a[0].Get() > 0 && s.a[1].Get() > 0 && s.a[2].Get() > 0)) return Refuse(fault, "box %u has a half extent that is not above 0", index);
        break;
    case PhysicsShapeKind::ConvexVertices:
        // The count is tested apart from Holds, which accepts an empty range.
        if (s.count.Get() == 0 || !span.Holds(s.offset.Get(), s.count.Get(), sizeof(PhysicsVertexRecord))) {
            return Refuse(fault, "shape %u: its %u vertices at offset %u are none or run past the data", index, s.count.Get(), s.offset.Get());
        }
        break;
    case PhysicsShapeKind::ConvexTransform:
        // A child must come before its parent, which rules out cycles: a chain of transforms has
        // falling indices and must end. The index test also runs first so that d.shapes is read
        // only inside the table.
        if (s.child.Get() >= index || !IsConvex(d.shapes[s.child.Get()].kind.Get())) {
            return Refuse(fault, "transform %u names shape %u, which is not a convex shape before it", index, s.child.Get());
        }
        if (!UnitQuaternion(s.rotation)) return Refuse(fault, "transform %u has a rotation that is not a unit quaternion", index);
        break;
    case PhysicsShapeKind::List: {
        if (s.count.Get() == 0 || !span.Holds(s.offset.Get(), s.count.Get(), 4)) {
            return Refuse(fault, "list %u: its %u children at offset %u are none or run past the data", index, s.count.Get(), s.offset.Get());
        }
        // Read only after Holds has shown that the child indices, 4 bytes each, lie inside the
        // data.
        const BE<uint32_t>* children = d.Children(s);
        for (uint32_t i = 0; i < s.count.Get(); ++i) {
            const uint32_t child = children[i].Get();
            // The same rule as for a transform's child: an earlier index and a convex kind. The
            // same child may appear more than once.
            if (child >= index || !IsConvex(d.shapes[child].kind.Get())) {
                return Refuse(fault, "list %u names shape %u, which is not a convex shape before it", index, child);
            }
        }
        break;
    }
    case PhysicsShapeKind::TriangleMesh: {
        const uint32_t vertices = s.count.Get();
        if (vertices == 0 || !span.Holds(s.offset.Get(), vertices, sizeof(PhysicsVertexRecord))) {
            return Refuse(fault, "mesh %u: its %u vertices at offset %u are none or run past the data", index, vertices, s.offset.Get());
        }
        if (s.triangleCount.Get() == 0 || !span.Holds(s.triangleOffset.Get(), s.triangleCount.Get(), sizeof(PhysicsTriangleRecord))) {
            return Refuse(fault, "mesh %u: its %u triangles at offset %u are none or run past the data", index, s.triangleCount.Get(),
                          s.triangleOffset.Get());
        }
        const PhysicsTriangleRecord* triangles = d.Triangles(s);
        for (uint32_t t = 0; t < s.triangleCount.Get(); ++t) {
            for (const BE<uint32_t>& v : triangles[t].vertex) {
                // Triangle corners count from 0 within this mesh's own vertices, so with 8
                // vertices the indices 0 to 7 pass and 8 is refused.
                if (v.Get() >= vertices) return Refuse(fault, "mesh %u: triangle %u names vertex %u of %u", index, t, v.Get(), vertices);
            }
        }
        break;
    }
    default:
        return Refuse(fault, "shape %u is of unknown kind %u", index, s.kind.Get());
    }
    return true;
}

bool CheckShapes(const PhysicsDataDesc& d, const DataSpan& span, PhysicsDataFault& fault) {
    for (uint32_t i = 0; i < d.shapeCount; ++i) {
        const PhysicsShapeRecord& s = d.shapes[i];
        // The 11 floats from `radius` on are read as one run of 44 bytes, so the count depends on
        // the field order of PhysicsShapeRecord. This comes before the comparisons below because a
        // NaN is not less than 0 and would slip through them.
        if (!Finite(s, offsetof(PhysicsShapeRecord, radius), 11)) {
            return Refuse(fault, "shape %u has a number that is not finite", i);
        }
        // Holds for each kind. Spheres, capsules and cylinders must also be above 0, which
        // CheckShapeKind tests; for the other kinds a radius of 0 is accepted.
        if (s.radius.Get() < 0) return Refuse(fault, "shape %u has a radius below 0", i);
        if (!CheckShapeKind(d, s, i, span, fault)) return false;
        const auto kind = PhysicsShapeKind(s.kind.Get());
        if (kind == PhysicsShapeKind::ConvexVertices || kind == PhysicsShapeKind::TriangleMesh) {
            // CheckShapeKind has already shown that these `count` vertices lie inside the data, so
            // this loop must stay after it.
            const PhysicsVertexRecord* v = d.Vertices(s);
            for (uint32_t k = 0; k < s.count.Get(); ++k) {
                if (!Finite(v[k], 0, 3)) return Refuse(fault, "shape %u: vertex %u is not finite", i, k);
            }
        }
    }
    return true;
}

bool CheckBodies(const PhysicsDataDesc& d, PhysicsDataFault& fault) {
    for (uint32_t i = 0; i < d.bodyCount; ++i) {
        const PhysicsBodyRecord& b = d.bodies[i];
        // With no shapes at all, shapeCount is 0 and any body is refused, so a body cannot exist
        // without a shape.
        if (b.shape.Get() >= d.shapeCount) return Refuse(fault, "body %u names shape %u of %u", i, b.shape.Get(), d.shapeCount);
        const auto motion = PhysicsMotion(b.motion.Get());
        if (motion != PhysicsMotion::Dynamic && motion != PhysicsMotion::Keyframed && motion != PhysicsMotion::Fixed) {
            return Refuse(fault, "body %u has unknown motion type %u", i, b.motion.Get());
        }
        // As with shapes, the run of 12 floats from `mass` follows the record's layout and is
        // tested before the mass is compared with 0. A mass of exactly 0 passes.
        if (!Finite(b, offsetof(PhysicsBodyRecord, mass), 12)) return Refuse(fault, "body %u has a number that is not finite", i);
        if (b.mass.Get() < 0) return Refuse(fault, "body %u has a mass below 0", i);
        if (!UnitQuaternion(b.rotation)) return Refuse(fault, "body %u has a rotation that is not a unit quaternion", i);
    }
    return true;
}

bool CheckConstraint(const PhysicsConstraintRecord& c, uint32_t index, uint32_t bodies, PhysicsDataFault& fault) {
    const int32_t bodyB = c.bodyB.Get();
    // Body numbers are checked against the count of the constraint's own system, not the whole
    // table: with 3 bodies only 0, 1 and 2 pass. bodyB may also be kPhysicsWorldBody, and is
    // compared with the count only when it is 0 or more. The last test refuses a constraint that
    // joins a body to itself.
    if (c.bodyA.Get() >= bodies || bodyB < kPhysicsWorldBody || (bodyB >= 0 && uint32_t(bodyB) >= bodies) || uint32_t(bodyB) == c.bodyA.Get()) {
        return Refuse(fault, "constraint %u joins bodies %u and %d of its system's %u", index, c.bodyA.Get(), bodyB, bodies);
    }
    // Covers 26 floats, 104 bytes from `pivotA` on, for each kind, even where a kind does not use
    // a given number.
    if (!Finite(c, offsetof(PhysicsConstraintRecord, pivotA), 26)) return Refuse(fault, "constraint %u has a number that is not finite", index);
    // Any bit other than kConeLimitStabilised is refused rather than ignored.
    if (c.flags.Get() & ~kConeLimitStabilised) return Refuse(fault, "constraint %u has unknown flags 0x%X", index, c.flags.Get());
    switch (PhysicsConstraintKind(c.kind.Get())) {
    case PhysicsConstraintKind::Hinge:
        if (!NonZero(c.axisA) || !NonZero(c.axisB)) return Refuse(fault, "hinge %u has an axis of length 0", index);
        break;
    case PhysicsConstraintKind::Ragdoll:
        if (!NonZero(c.axisA) || !NonZero(c.planeAxisA) || !NonZero(c.axisB) || !NonZero(c.planeAxisB)) {
            return Refuse(fault, "ragdoll %u has an axis of length 0", index);
        }
        // Equal limits pass, which leaves no range of movement between them.
        if (c.planeMinAngle.Get() > c.planeMaxAngle.Get() || c.twistMinAngle.Get() > c.twistMaxAngle.Get()) {
            return Refuse(fault, "ragdoll %u has a minimum angle above its maximum", index);
        }
        break;
    case PhysicsConstraintKind::StiffSpring:
        if (c.springLength.Get() < 0) return Refuse(fault, "stiff spring %u has a length below 0", index);
        break;
    default:
        return Refuse(fault, "constraint %u is of unknown kind %u", index, c.kind.Get());
    }
    return true;
}

// The systems divide the body and constraint tables into consecutive ranges, in order, so that every
// body and constraint belongs to exactly one system.
bool CheckSystems(const PhysicsDataDesc& d, PhysicsDataFault& fault) {
    // Running ends of the ranges used so far. They are 64 bits wide so that adding a 32-bit count
    // cannot wrap round and pass the comparison with the table size.
    uint64_t bodyEnd = 0, constraintEnd = 0;
    for (uint32_t i = 0; i < d.systemCount; ++i) {
        const PhysicsSystemRecord& s = d.systems[i];
        // Two systems of 3 and 2 bodies must start at bodies 0 and 3, and the table must then hold
        // exactly 5. A gap, an overlap or another order is refused here.
        if (s.firstBody.Get() != bodyEnd || s.firstConstraint.Get() != constraintEnd) {
            return Refuse(fault, "system %u does not start where system %d ends", i, int(i) - 1);
        }
        bodyEnd += s.bodyCount.Get();
        constraintEnd += s.constraintCount.Get();
        // Tested before the loop below, which indexes d.constraints with numbers taken from this
        // range.
        if (bodyEnd > d.bodyCount || constraintEnd > d.constraintCount) {
            return Refuse(fault, "system %u names bodies or constraints past their tables", i);
        }
        for (uint32_t k = 0; k < s.constraintCount.Get(); ++k) {
            const uint32_t c = s.firstConstraint.Get() + k;
            if (!CheckConstraint(d.constraints[c], c, s.bodyCount.Get(), fault)) return false;
        }
    }
    // Catches entries left over after the last system. Without systems both ends are still 0, so
    // the body and constraint tables must be empty too.
    if (bodyEnd != d.bodyCount || constraintEnd != d.constraintCount) return Refuse(fault, "it has bodies or constraints outside every system");
    return true;
}

bool Read(const unsigned char* base, uint64_t available, PhysicsDataDesc& d, PhysicsDataFault& fault) {
    // The length is tested before any header field is read.
    if (!base || available < sizeof(PhysicsDataHeaderRecord)) return Refuse(fault, "%llu bytes are too few for its header", (unsigned long long)available);
    const auto& h = *reinterpret_cast<const PhysicsDataHeaderRecord*>(base);
    if (h.tag.Get() != kPhysicsDataTag) return Refuse(fault, "it does not start with 'VPHY'");
    if (h.version.Get() != kPhysicsDataVersion) return Refuse(fault, "it is of unknown version %u", h.version.Get());
    const uint32_t bytes = h.bytes.Get();
    // The size must match exactly; extra bytes after the data are refused just like missing ones.
    if (bytes != available) return Refuse(fault, "it says it has %u bytes of the %llu there are", bytes, (unsigned long long)available);
    const DataSpan span(base, bytes);
    d.base = base;
    // The first table that does not fit ends the chain, so the message names that table.
    if (!ReadTable(span, h.shapes, sizeof(PhysicsShapeRecord), "shapes", d.shapeCount, fault) ||
        !ReadTable(span, h.bodies, sizeof(PhysicsBodyRecord), "bodies", d.bodyCount, fault) ||
        !ReadTable(span, h.constraints, sizeof(PhysicsConstraintRecord), "constraints", d.constraintCount, fault) ||
        !ReadTable(span, h.systems, sizeof(PhysicsSystemRecord), "systems", d.systemCount, fault)) {
        return false;
    }
    d.shapes = d.shapeCount ? span.At<PhysicsShapeRecord>(h.shapes.offset.Get()) : nullptr;
    d.bodies = d.bodyCount ? span.At<PhysicsBodyRecord>(h.bodies.offset.Get()) : nullptr;
    d.constraints = d.constraintCount ? span.At<PhysicsConstraintRecord>(h.constraints.offset.Get()) : nullptr;
    d.systems = d.systemCount ? span.At<PhysicsSystemRecord>(h.systems.offset.Get()) : nullptr;
    d.singleShape = h.singleShape.Get();
    // kNoPhysicsShape means that no single shape is named; any other value must be an index into
    // the shape table.
    if (d.singleShape != kNoPhysicsShape && d.singleShape >= d.shapeCount) {
        return Refuse(fault, "its single shape %u is not one of its %u shapes", d.singleShape, d.shapeCount);
    }
    // Shapes come first because a later body only has its shape index compared with the table, on
    // the footing that the shapes themselves have passed.
    return CheckShapes(d, span, fault) && CheckBodies(d, fault) && CheckSystems(d, fault);
}

} // namespace

bool ReadPhysicsData(const void* data, uint64_t bytes, PhysicsDataDesc& out, PhysicsDataFault& fault) {
    // Filled in locally so that the caller never sees a half-checked description: `out` receives
    // either the complete result or, after a fault, an empty one. On success `fault` is left as it
    // was.
    PhysicsDataDesc d;
    if (!Read(static_cast<const unsigned char*>(data), bytes, d, fault)) {
        out = PhysicsDataDesc{};
        return false;
    }
    out = d;
    return true;
}

} // namespace Physics
