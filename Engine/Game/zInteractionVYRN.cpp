/*
 * Base behaviour shared by the usable devices: it decides whether a player may start one, walks
 * the player to the start pose, takes the level's events and shows or hides the model. InitDevice
 * must run first, since it installs the callback through which events reach the virtual
 * HandleEvent. Starting sets `starting`, which blocks other players until Stop or Reset clears it.
 * In between, MoveToInteraction is called each frame until it returns true, and then Start is
 * called.
 */
#include "Engine/Game/zInteractionVYRN.h"

#include "Engine/Core/x/xAnimEffects.h"
#include "Engine/Core/x/xAnimPlay.h"
#include "Engine/Core/x/xEntUpdate.h"
#include "Engine/Core/x/xLogicEvents.h"
#include "Engine/Game/zPlayer.h"
#include "Engine/Game/zVYRNContextAction.h"
#include "Platform/Physics/PhysicsBody.h"
#include "Source/Engine/World/xOGModel.h"

#include <cmath>

namespace {

constexpr uint32_t kEventInteractionEnable = 0xE4AA5B49;
constexpr uint32_t kEventInteractionDisable = 0xA0B68ADA;
constexpr float kMoveToTurnRate = 12.56637f; // 4π per second
constexpr float kMoveToSpeed = 24.0f;

// While a ragdoll holds the player's body, the walk moves its first body, keyframed, along with him.
void CarryRagdoll(zPlayer* p, const xVec3& to) {
    if (p->GetRagdollState() == RAGDOLL_OFF || !p->physicsObject.HasSystem()) return;
    PhysicsKit::PhysicsBody* body = p->physicsObject.GetRigidBody(0);
    if (!body) return;
    // A keyframed body goes where it is put instead of being driven by forces, so the position set
    // below holds.
    if (body->motionType() != PhysicsKit::MotionType::Keyframed) body->setMotionType(PhysicsKit::MotionType::Keyframed);
    body->setPosition(PhysicsKit::Vec3{to.x, to.y, to.z});
}

} // namespace

bool zInteractionVYRN::CanStart(zPlayer* p) { return alive && !starting && p != thisPlayerSkipsMe && !p->cheatMode; }

void zInteractionVYRN::Reset() {
    alive = true;
    starting = false;
    thisPlayerSkipsMe = nullptr;
}

// Keeps a pointer to the links, not a copy, so the record must outlive the device.
void zInteractionVYRN::InitDevice(const Zozu::xBaseAsset& base, const Zozu::LinkAsset& links) {
    xBaseInit(this, &base);
    eventFunc = zInteractionEventCB;
    linkArray = &links;
}

void zInteractionVYRN::GetStartPosition(zPlayer* p, xVec3& out) { out = p->frame ? p->frame->mat.pos : p->Position(); }

void zInteractionVYRN::GetStartDirection(zPlayer* p, xVec3& out) {
    if (p->frame) out = p->frame->mat.at;
    else out = {0.0f, 0.0f, 1.0f};
}

// Reset is virtual, so a device's own override runs here. Disabling only refuses new starts; a
// player already using the device is not stopped.
void zInteractionVYRN::HandleEvent(xBase*, uint32_t event, Zozu::EventAny*) {
    if (event == kEventReset) Reset();
    else if (event == kEventInteractionEnable) alive = true;
    else if (event == kEventInteractionDisable) alive = false;
}

bool zInteractionVYRN::DefaultMoveToInteraction(zPlayer* p, float dt) {
    xVec3 startPos, startDir;
    GetStartPosition(p, startPos);
    GetStartDirection(p, startDir);
    // The distance is measured from a test point that depends on the device type, not from the
    // player's origin.
    const xVec3 testPos = p->GetInteractionTestPos(GetType());
    const bool faced = xEntTurnToFace(p, &startDir, kMoveToTurnRate, dt);
    const xVec3 d = xVec3Difference(startPos, testPos);
    const float squared = d.x * d.x + d.y * d.y + d.z * d.z;
    // A distance that is not a number becomes 0 here, so it counts as reached and the walk can
    // still end.
    const float length = squared > 0.0f ? std::sqrt(squared) : 0.0f;
    const float most = kMoveToSpeed * dt;
    // With dt 0.05 the most is 1.2 units: from 3 units away the step is the difference times 0.4,
    // from 1 unit away it is the whole difference, so the player never overshoots.
    const bool reached = !(length > most);
    // A start point that is not a number would carry the player with it: he stays where he is.
    const xVec3 step = std::isnan(squared) ? xVec3{} : reached ? d : xVec3Scaled(d, most / length);
    if (p->frame) {
        p->frame->dpos = step;
        p->frame->mode |= 0x2;
        // mat.pos does not include this frame's step yet, so the body's target is the sum of both.
        CarryRagdoll(p, xVec3Sum(p->frame->mat.pos, step));
    }
    return faced && reached;
}

bool zInteractionVYRN::OfferPresence(zPlayer* p, uint8_t id) {
    zVyrnContextAction* offer = p->actionManager.contextManager.GetFreePresence(p);
    if (!offer) return false;
    offer->uniqueActionId = id;
    offer->vyrnInteraction = this;
    return true;
}

// The cast is unchecked: only objects derived from zInteractionVYRN may carry this callback.
void zInteractionEventCB(xBase* from, xBase* to, unsigned int event, Zozu::EventAny* params) {
    static_cast<zInteractionVYRN*>(to)->HandleEvent(from, event, params);
}

void zInteractionVYRN::SetVisible(bool visible) {
    if (!ogModel) return;
    if (!visible) {
        ogModel->Hide();
        if (xAnimPlay* play = ogModel->Anim; play && play->NumSingle > 0 && play->Single->State) EffectSingleStop(play->Single);
        return;
    }
    if (ogModel->mModelArt.model.visibleCount > 0) ogModel->UpdateRender();
    ogModel->Show();
}
