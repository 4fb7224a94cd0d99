/*
 * Caches scaled copies of physics shapes, grouped by master shape. getShape rounds the scale,
 * looks for a match in the master's group, and otherwise has scaleShape build a copy, which it
 * shrinks and stores. Lifetime rests on reference counts: collectGarbage compares them with the
 * number the cache itself holds, so each reference taken in getShape needs its counterpart in
 * collectGarbage or freeGroup. The single instance is made by hkCreateCHavokShapeBuilder and ended
 * by DestroyInstance.
 */
#include "Engine/Core/x/CHavokShapeBuilder.h"

#include "Engine/Core/x/xHavokVec.h"

#include "Platform/Console/OS/OS.h"
#include "Platform/Physics/PhysicsMemory.h"
#include "Platform/Physics/PhysicsShape.h"

#include <cmath>

using PhysicsKit::PhysicsShape;
using PhysicsKit::ShapeType;
using PhysicsKit::Vec3;

namespace {

constexpr float kScaleStep = 0.01f;
// A tenth of the step: wide enough for rounding errors in the floats, too narrow to confuse
// neighbouring steps.
constexpr float kScaleMatch = 0.001f;
bool gBuilderAsked = false;

// Ignores w. A component that is not a number makes the comparison false, so such a scale never
// matches an entry.
bool SameScale(const xVec4& a, const xVec4& b) {
    return std::fabs(a.x - b.x) <= kScaleMatch && std::fabs(a.y - b.y) <= kScaleMatch && std::fabs(a.z - b.z) <= kScaleMatch;
}

bool IsCollisionTree(ShapeType type) { return type == ShapeType::TriangleMesh || type == ShapeType::ScaledTriangleMesh; }

// A radius is a single number and cannot follow three axes, so round shapes grow by the largest
// one: radius 0.5 at scale (1, 2, 3) becomes 1.5.
float LargestAxis(const xVec4& s) { return std::fmax(s.x, std::fmax(s.y, s.z)); }

Vec3 ScalePerAxis(const Vec3& v, const xVec4& s) { return Vec3{v.x * s.x, v.y * s.y, v.z * s.z}; }

// Rounds down, then applies the floor of one step: 1.257 gives 1.25, while 0.004 and negative
// values give 0.01. Not-a-number would also come out as 0.01 because the comparison fails, which
// is why the caller filters it first.
float QuantiseAxis(float s) {
    const float q = kScaleStep * std::floor(s / kScaleStep);
    return q > kScaleStep ? q : kScaleStep;
}

} // namespace

xVec4 CHavokShapeBuilder_QuantiseScale(const xVec4& scale) {
    // A component that is not a number stays one, and the layer refuses the copy with a message.
    const auto axis = [](float s) { return std::isnan(s) ? s : QuantiseAxis(s); };
    return xVec4{axis(scale.x), axis(scale.y), axis(scale.z), 0.0f};
}

CHavokShapeBuilder* hkCreateCHavokShapeBuilder() {
    if (CHavokShapeBuilder::s_instance != nullptr) {
        return CHavokShapeBuilder::s_instance;
    }
    // The layer's other singletons come first: this one waits for the second pass.
    if (!gBuilderAsked) {
        gBuilderAsked = true;
        return nullptr;
    }
    // Resetting the flag makes creation after a DestroyInstance take two calls again.
    gBuilderAsked = false;
    CHavokShapeBuilder::s_instance = new CHavokShapeBuilder();
    return CHavokShapeBuilder::s_instance;
}

void CHavokShapeBuilder::DestroyInstance() {
    if (s_instance != nullptr) {
        CHavokShapeBuilder* builder = s_instance;
        // Cleared before the reference is dropped, so GetInstance already gives null while the
        // destructor releases the shapes.
        s_instance = nullptr;
        builder->removeReference();
    }
}

CHavokShapeBuilder::~CHavokShapeBuilder() { Release(); }

CHavokShapeBuilder::Group* CHavokShapeBuilder::findGroup(const PhysicsShape* master) const {
    for (Group* group : m_shapeToGroupMap) {
        if (group->master == master) {
            return group;
        }
    }
    return nullptr;
}

// Gives back one reference per entry and then the group's own on the master. For a tree stored as
// its own copy these are two references on the same object, and both must go.
void CHavokShapeBuilder::freeGroup(int index) {
    Group* group = m_shapeToGroupMap[index];
    for (const ScaledShape& entry : group->shapes) {
        entry.shape->removeReference();
    }
    group->master->removeReference();
    PhysicsKit::DestroyInHeap(group);
    m_shapeToGroupMap.removeAt(index);
}

int CHavokShapeBuilder::scaledShapeCount() const {
    int count = 0;
    for (const Group* group : m_shapeToGroupMap) {
        count += group->shapes.size();
    }
    return count;
}

// A caller that keeps the result must add its own reference before the next collectGarbage, which
// drops copies held by the cache alone.
PhysicsShape* CHavokShapeBuilder::getShape(const PhysicsShape* masterShape, const xVec4& scale) {
    if (masterShape == nullptr) {
        return nullptr;
    }
    // Rounding comes before the lookup, so requests for 1.251 and 1.257 both become 1.25 and share
    // one entry.
    const xVec4 quantised = CHavokShapeBuilder_QuantiseScale(scale);
    Group* group = findGroup(masterShape);
    if (group != nullptr) {
        for (const ScaledShape& entry : group->shapes) {
            if (SameScale(entry.scale, quantised)) {
                return entry.shape;
            }
        }
    }
    PhysicsShape* master = const_cast<PhysicsShape*>(masterShape);
    PhysicsShape* shape = nullptr;
    if (IsCollisionTree(master->type()) && SameScale(quantised, xVec4{1.0f, 1.0f, 1.0f, 0.0f})) {
        // An unscaled collision tree is never rebuilt: the master serves as its own copy.
        master->addReference();
        shape = master;
    } else {
        shape = scaleShape(master, quantised);
    }
    if (shape == nullptr) {
        OSReport("CHavokShapeBuilder: no copy of a shape at scale (%g, %g, %g)\n", static_cast<double>(quantised.x),
                 static_cast<double>(quantised.y), static_cast<double>(quantised.z));
        return nullptr;
    }
    PhysicsShape* shrunk = shape->shrinkByConvexRadius();
    // Only the shrunk shape is kept. The reference that comes with it passes to the cache entry,
    // while the one on the unshrunk shape ends here.
    shape->removeReference();
    // The group is made only after a copy exists, so a refused scale leaves no empty group behind.
    if (group == nullptr) {
        group = PhysicsKit::MakeInHeap<Group>();
        group->master = master;
        master->addReference();
        m_shapeToGroupMap.push(group);
    }
    group->shapes.push(ScaledShape{shrunk, quantised});
    return shrunk;
}

// Needs a non-null shape. Compound shapes recurse into their children with the same scale, and the
// result is neither shrunk nor cached; getShape does both. A type without a case gives null.
PhysicsShape* CHavokShapeBuilder::scaleShape(const PhysicsShape* masterShape, const xVec4& s) {
    const PhysicsShape& m = *masterShape;
    switch (m.type()) {
    case ShapeType::Sphere:
        return PhysicsShape::createSphere(m.radius() * LargestAxis(s));
    case ShapeType::Box:
        return PhysicsShape::createBox(ScalePerAxis(m.halfExtents(), s), PhysicsKit::kDefaultConvexRadius);
    case ShapeType::Capsule:
        return PhysicsShape::createCapsule(ScalePerAxis(m.vertexA(), s), ScalePerAxis(m.vertexB(), s), m.radius() * LargestAxis(s));
    case ShapeType::Cylinder:
        return PhysicsShape::createCylinder(ScalePerAxis(m.vertexA(), s), ScalePerAxis(m.vertexB(), s), m.radius() * LargestAxis(s),
                                            PhysicsKit::kDefaultConvexRadius);
    case ShapeType::ConvexVertices:
        return scaleConvexVerticesShape(masterShape, s);
    case ShapeType::TriangleMesh:
    case ShapeType::ScaledTriangleMesh:
        return scaleMoppShape(masterShape, s);
    case ShapeType::ConvexTransform: {
        PhysicsShape* child = scaleShape(m.child(0), s);
        if (child == nullptr) {
            return nullptr;
        }
        PhysicsKit::Transform placement = m.childPlacement();
        // The offset scales along with the child, and the rotation stays: (2, 0, 1) at scale (2,
        // 1, 3) becomes (4, 0, 3).
        placement.translation = ScalePerAxis(placement.translation, s);
        PhysicsShape* placed = PhysicsShape::createConvexTransform(child, placement);
        child->removeReference();
        return placed;
    }
    case ShapeType::List: {
        PhysicsKit::PhysicsArray<PhysicsShape*> children;
        children.reserve(m.childCount());
        // One child that cannot be scaled fails the whole list: the loop stops and no list is
        // made, but the children built so far are still released below.
        bool complete = true;
        for (int i = 0; i < m.childCount() && complete; ++i) {
            PhysicsShape* child = scaleShape(m.child(i), s);
            complete = child != nullptr;
            if (complete) {
                children.push(child);
            }
        }
        PhysicsShape* list = complete ? PhysicsShape::createList(children.begin(), children.size()) : nullptr;
        for (PhysicsShape* child : children) {
            child->removeReference();
        }
        return list;
    }
    }
    return nullptr;
}

PhysicsShape* CHavokShapeBuilder::scaleMoppShape(const PhysicsShape* tree, const xVec4& s) {
    // The copy shares the mesh and its tree and sees them scaled; a scaled tree's scale compounds.
    if (tree->type() == ShapeType::ScaledTriangleMesh) {
        // Multiplies the scales and wraps the inner mesh rather than the wrapper, so wrappers
        // never nest: (2, 2, 2) scaled by (1.5, 1, 1) becomes (3, 2, 2).
        const Vec3 inner = tree->meshScale();
        return PhysicsShape::createScaledMesh(tree->child(0), ScalePerAxis(inner, s));
    }
    return PhysicsShape::createScaledMesh(const_cast<PhysicsShape*>(tree), xHavok_ToKit(s));
}

PhysicsShape* CHavokShapeBuilder::scaleConvexVerticesShape(const PhysicsShape* shape, const xVec4& s) {
    // The layer builds the hull of the scaled points (and its planes) itself.
    PhysicsKit::PhysicsArray<Vec3> vertices;
    vertices.reserve(shape->vertexCount());
    for (int i = 0; i < shape->vertexCount(); ++i) {
        vertices.push(ScalePerAxis(shape->vertex(i), s));
    }
    return PhysicsShape::createConvexVertices(vertices.begin(), vertices.size(), PhysicsKit::kDefaultConvexRadius);
}

void CHavokShapeBuilder::collectGarbage(unsigned int) {
    for (int g = m_shapeToGroupMap.size() - 1; g >= 0; --g) {
        Group* group = m_shapeToGroupMap[g];
        PhysicsKit::PhysicsArray<ScaledShape>& shapes = group->shapes;
        for (int i = shapes.size() - 1; i >= 0; --i) {
            // The master as its own copy carries the group's reference besides the entry's.
            const int cacheReferences = shapes[i].shape == group->master ? 2 : 1;
            // A higher count means somebody outside the cache still uses the copy, so it stays.
            if (shapes[i].shape->referenceCount() == cacheReferences) {
                shapes[i].shape->removeReference();
                // The last entry fills the gap. Because i counts down, that entry has already been
                // examined and none is skipped.
                shapes[i] = shapes[shapes.size() - 1];
                shapes.removeAt(shapes.size() - 1);
            }
        }
        // A count of 1 is the group's own reference. A tree stored as its own copy can drop from 2
        // to 1 in the loop above, so its group may go in the same pass.
        if (shapes.empty() && group->master->referenceCount() == 1) {
            freeGroup(g);
        }
    }
}

void CHavokShapeBuilder::Release() {
    collectGarbage(0);
    // Frees the remaining groups even if their shapes are in use. Such shapes live on through
    // their holders' references, but the cache no longer finds them.
    while (!m_shapeToGroupMap.empty()) {
        freeGroup(m_shapeToGroupMap.size() - 1);
    }
}
