// What a trigger does to what is inside it: its physics action (velocity, impulse or force, in the
// trigger's axes or toward a point) and damage over time to players.
#include "Engine/Core/x/xEnt.h"
#include "Engine/Core/x/xHavokTransform.h"
#include "Engine/Game/TriggerPhantom.h"
#include "Engine/Game/zCombatSystem.h"
#include "Engine/Game/zNPCBase.h"
#include "Engine/Game/zNPCSteering.h"
#include "Engine/Game/zPlayer.h"
#include "Platform/Console/OS/OS.h"
#include "Platform/Physics/PhysicsBody.h"
#include "Source/Engine/System/Globals.h"

#include <cmath>

namespace {

using PhysicsKit::Vec3;

constexpr float kTriggerPi = 3.14159265358979323846f;

Vec3 Scaled(const Vec3& v, float s) { return {v.x * s, v.y * s, v.z * s}; }
Vec3 Minus(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 Plus(const Vec3& a, const Vec3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
float Length(const Vec3& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }
// A zero vector stays zero: nothing divides by its length.
Vec3 Normalised(const Vec3& v) {
    const float l = Length(v);
    return l > 0.0f ? Scaled(v, 1.0f / l) : Vec3{};
}

// Turns by pitch about x, then by yaw about y (both in degrees).
Vec3 TurnByAngles(const Vec3& v, float yawDegrees, float pitchDegrees) {
    // An input of (0, 0, 1) becomes (1, 0, 0) with a yaw of 90 and (0, -1, 0) with a pitch of 90.
    // Doing the yaw first would generally give another direction when both are set.
    const float pitch = kTriggerPi * pitchDegrees / 180.0f, yaw = kTriggerPi * yawDegrees / 180.0f;
    const float cp = std::cos(pitch), sp = std::sin(pitch), cy = std::cos(yaw), sy = std::sin(yaw);
    const Vec3 p{v.x, cp * v.y - sp * v.z, sp * v.y + cp * v.z};
    return {cy * p.x + sy * p.z, p.y, -sy * p.x + cy * p.z};
}

// The action parameters, read by their offset in the record.
struct ActionParams {
    // Offsets are bytes from the start of the trigger's asset, and their meaning depends on the
    // action: 128 is an on/off byte for the point velocity and a magnitude for the other actions.
    // Read an offset only under the action it belongs to.
    const uint8_t* record;
    float F(int at) const { return reinterpret_cast<const BE<float>*>(record + at)->Get(); }
    Vec3 V(int at) const { return {F(at), F(at + 4), F(at + 8)}; }
    bool B(int at) const { return record[at] != 0; }
};

} // namespace

PhysicsKit::Transform TriggerPhantom::getTransform() const {
    // An axis-aligned box has no rotation to report, so it answers with its position and a default
    // rotation. A shaped trigger without a collector gives the same answer.
    if (Asset->Type == TRIGGER_AABBOX || !collector) {
        float p[3];
        getPos(p);
        return {PhysicsKit::Quat{}, Vec3{p[0], p[1], p[2]}};
    }
    return collector->transform();
}

namespace {

// The action's vector for an object at `pos`; false when the action does nothing this time (a
// one-time action on a later update, no action).
bool TriggerActionVector(const TriggerPhantom& t, bool entering, const Vec3& pos, Vec3& out) {
    const ActionParams a{reinterpret_cast<const uint8_t*>(t.Asset)};
    const PhysicsKit::Transform frame = t.getTransform();
    const auto R = [&frame](const Vec3& v) { return xHavokTransform::Rotate(frame.rotation, v); };
    // Only the heading of the direction counts, not its length: (0, 0, 5) with magnitude 10 gives
    // (0, 0, 10) in an unrotated trigger.
    const auto inTriggerSpace = [&](int magnitude, int direction) { return Scaled(Normalised(R(a.V(direction))), a.F(magnitude)); };
    const auto toPoint = [&](int magnitude, int offset, int yaw, int pitch) {
        // The offset is added to the trigger's position along the world axes. The trigger's
        // rotation is applied to the line from object to point instead, after the yaw and pitch.
        // An object exactly at the point gets a zero vector.
        const Vec3 d = Minus(Plus(frame.translation, a.V(offset)), pos);
        return Scaled(Normalised(R(TurnByAngles(d, a.F(yaw), a.F(pitch)))), a.F(magnitude));
    };
    switch (t.Asset->Action.Get()) {
    case TRIGGER_ACTION_VELOCITY_TRIGGER:
    case TRIGGER_ACTION_IMPULSE_TRIGGER:
        if (!entering) return false;
        out = inTriggerSpace(128, 132);
        return true;
    case TRIGGER_ACTION_VELOCITY_POINT:
        // When the byte at 128 is set, the velocity is given again on later updates, recomputed
        // from where the object is by then.
        if (!entering && !a.B(128)) return false;
        out = toPoint(132, 136, 148, 152);
        return true;
    case TRIGGER_ACTION_IMPULSE_POINT:
        if (!entering) return false;
        out = toPoint(128, 132, 144, 148);
        return true;
    case TRIGGER_ACTION_FORCE_TRIGGER: {
        Vec3 v = Normalised(R(a.V(132)));
        const float dist = a.F(148);
        // A fall-off distance of 0 has no fall-off: nothing divides by it.
        if (a.B(144) && dist != 0.0f) {
            // The fall-off is measured along the force direction, not as straight distance. With
            // dist 10, an object 4 units along it gets 1 - 4/10 = 0.6 of the force and one 10
            // units along gets none. One 5 units behind gets 1.5, as only the lower end is
            // clamped.
            const Vec3 rel = Minus(pos, frame.translation);
            v = Scaled(v, std::fmax(0.0f, 1.0f - (v.x * rel.x + v.y * rel.y + v.z * rel.z) / dist));
        }
        out = Scaled(v, a.F(128));
        return true;
    }
    case TRIGGER_ACTION_FORCE_POINT: {
        // This fall-off uses the straight distance to the point, so d is kept beside its
        // normalised copy: with dist 8, an object 2 units away gets 1 - 2/8 = 0.75 of the force.
        // The turn comes afterwards and does not change that length.
        const Vec3 d = Minus(Plus(frame.translation, a.V(132)), pos);
        Vec3 v = Normalised(d);
        const float dist = a.F(156);
        if (a.B(152) && dist != 0.0f) v = Scaled(v, std::fmax(0.0f, 1.0f - Length(d) / dist));
        out = Scaled(R(TurnByAngles(v, a.F(144), a.F(148))), a.F(128));
        return true;
    }
    default: return false;
    }
}

Vec3 TriggerPhantomPosition(const PhysicsKit::PhysicsPhantom* phantom) { return phantom->transform().translation; }

} // namespace

void TriggerPhantom::ApplyTriggerPhysics(const PhysicsKit::PhysicsCollidable& collidable, bool entering) {
    PhysicsKit::PhysicsWorldObject* object = collidable.owner();
    if (!object || !CheckForActiveBodyPartProperty(object)) return;
    const uint32_t action = Asset->Action.Get();
    // Values past the last force action are dropped here. The <= tests further down rely on this
    // and on the enumerators running velocity, impulse, force.
    if (action == TRIGGER_ACTION_NONE || action > TRIGGER_ACTION_FORCE_POINT) return;
    PhysicsKit::PhysicsBody* body = nullptr;
    PhysicsKit::PhysicsPhantom* phantom = nullptr;
    if (object->kind() == PhysicsKit::ObjectKind::RigidBody) body = static_cast<PhysicsKit::PhysicsBody*>(object);
    else phantom = static_cast<PhysicsKit::PhysicsPhantom*>(object);
    xBase* owner = TriggerCollidableOwner(collidable);
    // A player whose context state is non-zero is moved through its rigid body, although the
    // trigger touched its phantom. If GetRigidBody gives null, both pointers are null and the call
    // ends after the body branch.
    if (phantom && owner && xBaseIsA(owner, kPlayerTypeIndex) && static_cast<zPlayer*>(owner)->GetContextState()) {
        body = static_cast<zPlayer*>(owner)->GetRigidBody();
        phantom = nullptr;
    }
    Vec3 v;
    if (body) {
        if (!TriggerActionVector(*this, entering, body->position(), v)) return;
        switch (action) {
        case TRIGGER_ACTION_VELOCITY_TRIGGER:
        case TRIGGER_ACTION_VELOCITY_POINT: body->setLinearVelocity(v); return;
        case TRIGGER_ACTION_IMPULSE_TRIGGER:
        case TRIGGER_ACTION_IMPULSE_POINT: body->applyLinearImpulse(v); return;
        default:
            // A force acts over the frame: an impulse of force times the frame time.
            body->activate();
            body->applyLinearImpulse(Scaled(v, Globals::ReadDT()));
            return;
        }
    }
    if (!phantom || !owner) return;
    if (xBaseIsA(owner, kPlayerTypeIndex)) {
        auto* player = static_cast<zPlayer*>(owner);
        const Vec3 pos = TriggerPhantomPosition(player->pPhantomObject ? player->pPhantomObject : phantom);
        if (!TriggerActionVector(*this, entering, pos, v)) return;
        const xVec3 x{v.x, v.y, v.z};
        if (action <= TRIGGER_ACTION_VELOCITY_POINT) player->ImpartVelocity(x);
        else if (action <= TRIGGER_ACTION_IMPULSE_POINT) player->ImpartImpulse(x);
        else player->ImpartForce(x);
    } else if (xBaseIsA(owner, kNPCEntityTypeIndex)) {
        auto* entity = static_cast<zNPCEntity*>(owner);
        // An NPC is pushed through its steering, so an entity without an owner or without steering
        // is left alone.
        zNPCSteering* steering = entity->owner ? entity->owner->npcSteering : nullptr;
        if (!steering) return;
        const Vec3 pos = TriggerPhantomPosition(entity->pPhantomObject ? entity->pPhantomObject : phantom);
        if (!TriggerActionVector(*this, entering, pos, v)) return;
        const xVec3 x{v.x, v.y, v.z};
        if (action <= TRIGGER_ACTION_VELOCITY_POINT) steering->ApplyExternalVelocity(&x);
        else if (action <= TRIGGER_ACTION_IMPULSE_POINT) steering->ApplyExternalImpulse(&x);
        else steering->ApplyExternalForce(&x);
    }
}

bool TriggerPhantom::IsDotTarget(const xBase* object) const {
    // A zero frequency has to be refused: it would re-arm the timer with 0 and hurt the player on
    // every update.
    return Notify(object) && Asset->DotDamageAmount.Get() != 0.0f && Asset->DotDamageFreq.Get() != 0.0f && xBaseIsA(object, kPlayerTypeIndex);
}

void TriggerPhantom::AddToDotTargetList(xBase* object) {
    if (dotTargetCount == kTriggerMaxDotTargets) {
        OSReport("trigger phantom 0x%016llX: more than %d damage-over-time targets; 0x%016llX is not hurt\n", static_cast<unsigned long long>(id),
                 kTriggerMaxDotTargets, static_cast<unsigned long long>(object->id));
        return;
    }
    // The timer starts at zero, so the first DealDotDamage after entry hurts at once. Nothing here
    // looks for an earlier entry of the same object; each call takes one more slot.
    dotTargetList[dotTargetCount] = object;
    dotTimerList[dotTargetCount] = 0.0f;
    ++dotTargetCount;
}

void TriggerPhantom::RemoveFromDotTargetList(const xBase* object) {
    for (int i = 0; i < dotTargetCount; ++i) {
        if (dotTargetList[i] != object) continue;
        for (int j = i + 1; j < dotTargetCount; ++j) {
            dotTargetList[j - 1] = dotTargetList[j];
            dotTimerList[j - 1] = dotTimerList[j];
        }
        --dotTargetCount;
        return;
    }
}

void TriggerPhantom::DealDotDamage(float dt) {
    for (int i = 0; i < dotTargetCount; ++i) {
        dotTimerList[i] -= dt;
        if (dotTimerList[i] > 0.0f) continue;
        // The value serves as the time between hits, so a larger one hurts less often: with 0.5
        // and steps of 0.1, a hit comes about every fifth update. The timer is set, not added to,
        // so a long step deals one hit and its overshoot is dropped.
        dotTimerList[i] = Asset->DotDamageFreq.Get();
        if (!xBaseIsA(dotTargetList[i], kPlayerTypeIndex)) continue;
        zCombatDamageInfo info;
        info.flags = 8;
        info.from = this;
        info.damage = Asset->DotDamageAmount.Get();
        info.source = Asset->DotDrownThePlayer ? eHitSourceDOT_DROWN : eHitSourceDOT;
        info.target = zHT_GENERAL;
        zCombatDamage(dotTargetList[i], info);
    }
}
