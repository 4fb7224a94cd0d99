#pragma once
// Rigid bodies.
//
// Motion types: dynamic bodies (and the inertia-shaped variants) are moved by the simulation;
// keyframed bodies move only by the velocities their owner gives them (they push dynamic bodies and
// nothing pushes them); fixed bodies never move. A body's centre of mass is its origin.

#include "Platform/Physics/PhysicsListener.h"
#include "Platform/Physics/PhysicsMath.h"
#include "Platform/Physics/PhysicsWorldObject.h"

#include <cstdint>

class btRigidBody;

namespace PhysicsKit {

enum class MotionType : uint8_t {
    Invalid = 0,
    Dynamic = 1,
    SphereInertia = 2,
    StabilizedSphereInertia = 3,
    BoxInertia = 4,
    StabilizedBoxInertia = 5,
    Keyframed = 6,
    Fixed = 7,
    ThinBoxInertia = 8,
    Character = 9,
};

/// How carefully a body is simulated: the moving, critical and bullet qualities sweep fast dynamic
/// bodies so that they do not pass through thin geometry.
enum class MotionQuality : uint8_t {
    Invalid = 0, ///< chosen from the motion type
    Fixed = 1,
    Keyframed = 2,
    Debris = 3,
    Moving = 4,
    Critical = 5,
    Bullet = 6,
    Character = 8,
};

struct BodyInfo {
    PhysicsShape* shape = nullptr;
    Vec3 position;
    Quat rotation;
    Vec3 linearVelocity;
    Vec3 angularVelocity;
    float mass = 1.0f;
    /// Diagonal of the inertia tensor in the body's frame.
    Vec3 inertia{1.0f, 1.0f, 1.0f};
    float friction = 0.5f;
    float restitution = 0.4f;
    /// Damping d slows a free body as exp(-d t).
    float linearDamping = 0.0f;
    float angularDamping = 0.05f;
    float maxLinearVelocity = 200.0f;
    float maxAngularVelocity = 200.0f;
    MotionType motionType = MotionType::Dynamic;
    MotionQuality quality = MotionQuality::Invalid;
    uint32_t filterInfo = 0;
};

/// Fills mass and inertia for a body of the shape's volume with this mass (the inner engine's
/// inertia of the shape).
void SetShapeVolumeMassProperties(BodyInfo& info, const PhysicsShape* shape, float mass);

class PhysicsBody : public PhysicsWorldObject {
public:
    /// Null (with a message) for a missing shape, a placement or velocity that is not a number, or a
    /// dynamic body without positive finite mass.
    static PhysicsBody* create(const BodyInfo& info);

    Transform transform() const { return collidable().transform(); }
    Vec3 position() const { return transform().translation; }
    Quat rotation() const { return transform().rotation; }
    /// Moves the body at once (no sweep) and wakes it. Refused (false, with a message) for values
    /// that are not numbers.
    bool setTransform(const Transform& t);
    bool setPosition(const Vec3& p);
    bool setRotation(const Quat& q);

    void activate();
    /// Puts the body to sleep now.
    void deactivate();
    bool isActive() const;

    Vec3 linearVelocity() const;
    Vec3 angularVelocity() const;
    void setLinearVelocity(const Vec3& v);
    void setAngularVelocity(const Vec3& v);
    void applyLinearImpulse(const Vec3& impulse);
    void applyAngularImpulse(const Vec3& impulse);
    /// An impulse at a world point: changes both velocities.
    void applyPointImpulse(const Vec3& impulse, const Vec3& point);

    MotionType motionType() const { return motionType_; }
    MotionQuality quality() const { return quality_; }
    /// Changes the motion type; inside a world's step the change is queued until the step ends.
    void setMotionType(MotionType type);
    /// A new quality for the body as it is (a moving, critical or bullet dynamic body is swept).
    void setQuality(MotionQuality quality);

    float mass() const { return mass_; }
    /// A new mass for a body of the same shape: the inertia scales with it. Refused (with a
    /// message) when it is not a positive number; a keyframed or fixed body keeps it for later.
    void setMass(float mass);
    /// 0 for keyframed and fixed bodies.
    float inverseMass() const;
    Vec3 centerOfMassWorld() const { return position(); }
    Mat3 inverseInertiaWorld() const;

    float friction() const;
    void setFriction(float f);
    float restitution() const;
    void setRestitution(float r);
    float linearDamping() const { return linearDamping_; }
    float angularDamping() const { return angularDamping_; }
    void setLinearDamping(float d);
    void setAngularDamping(float d);
    float maxLinearVelocity() const { return maxLinearVelocity_; }
    float maxAngularVelocity() const { return maxAngularVelocity_; }
    void setMaxLinearVelocity(float v) { maxLinearVelocity_ = v; }
    void setMaxAngularVelocity(float v) { maxAngularVelocity_ = v; }

    /// Gives a keyframed body the velocities that carry it to the pose in one step of 1/invDeltaTime.
    void applyHardKeyframe(const Vec3& position, const Quat& rotation, float invDeltaTime);

    void addContactListener(PhysicsContactListener* listener);
    void removeContactListener(PhysicsContactListener* listener);
    /// Contact-process callbacks of this body are made every `delay`+1 steps of a lasting contact
    /// (0: every step); contact-point callbacks come for every new point regardless.
    void setContactCallbackDelay(uint16_t delay) { contactCallbackDelay_ = delay; }
    uint16_t contactCallbackDelay() const { return contactCallbackDelay_; }

    btRigidBody* bulletBody() const;

private:
    friend class PhysicsWorld;
    PhysicsBody(const BodyInfo& info, btRigidBody* body);
    ~PhysicsBody() override;
    void applyMotionType();
    void clampVelocities();
    void callAddedListeners(ContactPointEvent& event);
    void callContactListeners(ContactPointEvent& event);
    void callRemovedListeners(ContactRemovedEvent& event);
    void callProcessListeners(ContactProcessEvent& event);

    MotionType motionType_;
    MotionQuality quality_;
    float mass_;
    Vec3 inertia_;
    float linearDamping_;
    float angularDamping_;
    float maxLinearVelocity_;
    float maxAngularVelocity_;
    uint16_t contactCallbackDelay_ = 0;
    PhysicsListenerList<PhysicsContactListener> contactListeners_;
};

} // namespace PhysicsKit
