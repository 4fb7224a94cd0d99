/*
 * Builds phantoms as static Bullet objects without contact response and keeps their shape,
 * placement and world in step. Both factories check their input before anything is made, then
 * place the new object. Each later change goes to the shape or collidable first and to the world
 * last, if the phantom is in one. The world, as a friend, keeps the overlap list and reports
 * changes through callListeners.
 */
#include "Platform/Physics/PhysicsPhantom.h"

#include "Platform/Console/OS/OS.h"
#include "Platform/Physics/PhysicsBullet.h"
#include "Platform/Physics/PhysicsShape.h"
#include "Platform/Physics/PhysicsWorld.h"

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>

namespace PhysicsKit {
namespace {

bool IsGoodPhantomBox(const Vec3& lo, const Vec3& hi) {
    // Equal corners pass, so a box may be flat or even a single point; PhantomHalfSize then gives
    // it thickness.
    return IsFinite(lo) && IsFinite(hi) && lo.x <= hi.x && lo.y <= hi.y && lo.z <= hi.z;
}

// A box phantom is a box shape around the centre of its box; a flat box still gets a sliver of
// thickness so that it has a shape.
Vec3 PhantomHalfSize(const Vec3& lo, const Vec3& hi) {
    constexpr float kThinnest = 1e-4f;
    const Vec3 h{0.5f * (hi.x - lo.x), 0.5f * (hi.y - lo.y), 0.5f * (hi.z - lo.z)};
    return Vec3{h.x > kThinnest ? h.x : kThinnest, h.y > kThinnest ? h.y : kThinnest, h.z > kThinnest ? h.z : kThinnest};
}

Vec3 PhantomCentre(const Vec3& lo, const Vec3& hi) { return Vec3{0.5f * (lo.x + hi.x), 0.5f * (lo.y + hi.y), 0.5f * (lo.z + hi.z)}; }

btCollisionObject* NewPhantomObject() {
    auto* object = new btCollisionObject();
    // Without the no-response flag Bullet would push bodies out of the phantom instead of merely
    // finding the overlap.
    object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    return object;
}

} // namespace

PhysicsPhantom::PhysicsPhantom(PhantomType type, btCollisionObject* object, PhysicsShape* shape, uint32_t filterInfo)
    : PhysicsWorldObject(ObjectKind::Phantom, object, shape, filterInfo), type_(type) {}

PhysicsPhantom::~PhysicsPhantom() = default;

PhysicsPhantom* PhysicsPhantom::createAabb(const Vec3& aabbMin, const Vec3& aabbMax, uint32_t filterInfo) {
    if (!IsGoodPhantomBox(aabbMin, aabbMax)) {
        OSReport("physics: phantom box that is not a number or inside out refused\n");
        return nullptr;
    }
    PhysicsShape* box = PhysicsShape::createBox(PhantomHalfSize(aabbMin, aabbMax), 0.0f);
    auto* phantom = new PhysicsPhantom(PhantomType::Aabb, NewPhantomObject(), box, filterInfo);
    // Drops this function's own reference; from here on the box is reached through the phantom's
    // shape().
    box->removeReference();
    phantom->setAabb(aabbMin, aabbMax);
    return phantom;
}

PhysicsPhantom* PhysicsPhantom::createShape(PhysicsShape* shape, const Transform& placement, uint32_t filterInfo) {
    if (shape == nullptr || !IsFinite(placement.translation) || !IsFinite(placement.rotation)) {
        OSReport("physics: shape phantom without a shape or with a placement that is not a number refused\n");
        return nullptr;
    }
    auto* phantom = new PhysicsPhantom(PhantomType::Shape, NewPhantomObject(), shape, filterInfo);
    phantom->collidable().setTransform(placement);
    return phantom;
}

bool PhysicsPhantom::setAabb(const Vec3& aabbMin, const Vec3& aabbMax) {
    if (type_ != PhantomType::Aabb || !IsGoodPhantomBox(aabbMin, aabbMax)) {
        OSReport("physics: phantom box refused\n");
        return false;
    }
    aabbMin_ = aabbMin;
    aabbMax_ = aabbMax;
    // The box is resized in place, which is possible because createAabb makes a new one for each
    // phantom. Corners (0, 0, 0) and (2, 4, 0) give half sizes 1, 2 and 0.0001 around the centre
    // (1, 2, 0).
    shape()->setBoxHalfExtents(PhantomHalfSize(aabbMin, aabbMax));
    collidable().setTransform(Transform{Quat{}, PhantomCentre(aabbMin, aabbMax)});
    // Told only after both size and placement have changed, so the world never sees the new size
    // at the old centre.
    if (world() != nullptr) {
        world()->phantomMoved(this);
    }
    return true;
}

bool PhysicsPhantom::setShape(PhysicsShape* shape) {
    if (type_ != PhantomType::Shape || shape == nullptr) {
        OSReport("physics: new shape of a box phantom, or no shape, refused\n");
        return false;
    }
    replaceShape(shape);
    if (world() != nullptr) {
        world()->phantomReshaped(this);
    }
    return true;
}

void PhysicsPhantom::getAabb(Vec3& aabbMin, Vec3& aabbMax) const {
    // A box phantom answers with the corners it was given, without the thickness added to a flat
    // box; a shape phantom's box is worked out afresh from its present placement.
    if (type_ == PhantomType::Aabb) {
        aabbMin = aabbMin_;
        aabbMax = aabbMax_;
    } else {
        shape()->getAabb(transform(), 0.0f, aabbMin, aabbMax);
    }
}

bool PhysicsPhantom::setTransform(const Transform& t) {
    if (type_ != PhantomType::Shape) {
        OSReport("physics: placing a box phantom refused (set its box)\n");
        return false;
    }
    // A placement the collidable refuses ends here, and the world hears nothing of it.
    if (!collidable().setTransform(t)) {
        return false;
    }
    if (world() != nullptr) {
        world()->phantomMoved(this);
    }
    return true;
}

bool PhysicsPhantom::setPosition(const Vec3& p) {
    // Keeps the rotation and leaves all checks to setTransform, so a box phantom is refused here
    // as well.
    Transform t = transform();
    t.translation = p;
    return setTransform(t);
}

void PhysicsPhantom::addPhantomListener(PhysicsPhantomListener* listener) { listeners_.add(listener); }

void PhysicsPhantom::removePhantomListener(PhysicsPhantomListener* listener) { listeners_.remove(listener); }

void PhysicsPhantom::callListeners(PhysicsWorldObject* other, bool added) {
    // Going through forEach lets a listener take itself off from inside its own callback.
    listeners_.forEach([this, other, added](PhysicsPhantomListener& l) {
        if (added) {
            l.addOverlappingCollidable(this, other->collidable());
        } else {
            l.removeOverlappingCollidable(this, other->collidable());
        }
    });
}

} // namespace PhysicsKit
