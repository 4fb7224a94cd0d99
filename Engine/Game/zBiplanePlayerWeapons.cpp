// The biplane's special weapon: held, shown on the HUD, expired (the heavy dart) and dropped. A
// tennis ball falls from the plane and a balloon rises from it, each following its own body.
#include "Engine/Core/x/xHavok.h"
#include "Engine/Core/x/xString.h"
#include "Engine/Core/x/xUIDMgr.h"
#include "Engine/Game/zBiplanePlayer.h"
#include "Engine/Game/zBiplanePlayerFlyAndShoot.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zPlayerHud.h"
#include "Engine/Schema/EventAny.h"
#include "Platform/Host/Harness.h"
#include "Platform/Physics/PhysicsBody.h"

namespace {

constexpr unsigned int kBiplaneEventWeaponReveal = 0x8972639E;
constexpr unsigned int kBiplaneEventWeaponHide = 0xB25C8443;
constexpr unsigned int kBiplaneEventSuggestOff = 0x78269B73;
// This event and the next are sent to a single icon through zEntEvent, while the three above go to
// the HUD objects through SendHudWeapon.
constexpr unsigned int kBiplaneEventHideIcon = 0xAE72E9E5;
constexpr unsigned int kBiplaneEventShowIcon = 0x27858BA2;
// A dropped balloon rises this fast.
constexpr float kBiplaneBalloonRise = 20.0f;

} // namespace

// The event goes to objects of the HUD's type as a group, not to one player's HUD, so the viewport
// index travels along to say whose weapon changed.
void zBiplanePlayer::SendHudWeapon(uint32_t event) const {
    Host::TracePrint(Host::Trace::Hud, "hud 0x%08X %d", event, viewportIndex);
    Zozu::EventActionOneInt params{};
    params.param0 = static_cast<int16_t>(viewportIndex);
    zEntEventAllOfType(nullptr, 0, event, &params, kHudBaseType, FE_NO);
}

void zBiplanePlayer::HideWeaponIcons() const {
    for (zUIImage* icon : {tennisImage, squirrelImage, heavyDartImage, mineImage, turretImage})
        if (icon) zEntEvent(nullptr, 0, reinterpret_cast<xBase*>(icon), kBiplaneEventHideIcon, nullptr, FE_NO);
}

// Stores the weapon, ends a running HUD flash, then shows or hides the weapon display; SW_NONE
// hides it. Setting the heavy dart again restarts its time from 0.
void zBiplanePlayer::SetSpecWeapType(SpecialWeaponType type) {
    swType = type;
    if (actionManager.GetCurrentActionID() == zBiplanePlayerNS::kFlyAndShootAction) {
        // The cast holds because the current id was just tested, and the biplane's table makes a
        // zBiplanePlayerFlyAndShoot for that id.
        auto* fly = static_cast<zBiplanePlayerFlyAndShoot*>(actionManager.currentAction);
        if (fly->hudFlashing) {
            SendHudWeapon(kBiplaneEventSuggestOff);
            // Clearing the flag means the off event is sent once for a flash, not again on the
            // next weapon change.
            fly->hudFlashing = false;
        }
    }
    SendHudWeapon(type == SW_NONE ? kBiplaneEventWeaponHide : kBiplaneEventWeaponReveal);
    if (type == SW_HEAVY_DART) {
        heavyDartTime = 0.0f;
        PlayDialog(eBDG_DartAbility);
    }
}

// Sets swType directly instead of calling SetSpecWeapType, so the dart's time is not restarted, no
// dialog plays and the reveal event is not sent. The icons are hidden before the given one is
// shown, which leaves one at most; a null icon leaves them all hidden.
void zBiplanePlayer::GiveCollectibleWeapon(SpecialWeaponType type, zUIImage* icon) {
    swType = type;
    SendHudWeapon(kBiplaneEventWeaponHide);
    HideWeaponIcons();
    if (icon) zEntEvent(nullptr, 0, reinterpret_cast<xBase*>(icon), kBiplaneEventShowIcon, nullptr, FE_NO);
}

// Only the tennis ball and the balloon get a body in the world. Any other type goes straight to
// the closing steps, which clear the weapon, the timers and the HUD.
void zBiplanePlayer::FireSpecialWeapon() {
    const xVec3 at = frame ? frame->mat.pos : Position();
    // There is one swModel, so firing again removes the body of the previous drop, even when the
    // new weapon makes none.
    swModel.Destroy();
    droppingSpecWeap = false;
    const bool ball = swType == SW_TENNIS_BALL, balloon = swType == SW_BALLOON;
    if (ball || balloon) {
        const World::EntityHandleBase* owner = nullptr;
        const World::ModelInstanceAsset* model =
            xUIDMgrFindModelInstanceAsset(xStrHash(ball ? "Biplane_TennisBall_reference" : "Biplane_Balloon_reference"), &owner);
        PhysicsKit::BodyInfo info;
        RenderedPhysicsModel::SetupDefaultHavokInfo(info, model, at, {0.0f, 0.0f, 0.0f});
        info.mass = 1.0f;
        // The ball is simulated and falls under gravity. The balloon is keyframed, so gravity does
        // not act on it and it keeps the velocity it is given below, straight up and without the
        // plane's own speed.
        info.motionType = ball ? PhysicsKit::MotionType::StabilizedSphereInertia : PhysicsKit::MotionType::Keyframed;
        info.quality = ball ? PhysicsKit::MotionQuality::Moving : PhysicsKit::MotionQuality::Keyframed;
        // A weapon the scene lacks is not dropped; it is spent all the same.
        if (model && swModel.Setup(model, info, zBiplanePlayerNS::kPartOwnerKind, reinterpret_cast<uintptr_t>(static_cast<xBase*>(this)),
                                   true, World::ModelInstanceArticle::eDontCastShadow, owner)) {
            xHavok_SetCollisionFilterInfo(swModel.physicsRigidBody, static_cast<int>(zBiplanePlayerNS::kPartLayer));
            if (balloon) swModel.physicsRigidBody->setLinearVelocity({0.0f, kBiplaneBalloonRise, 0.0f});
            droppingSpecWeap = true;
        }
        PlayDialog(ball ? eBDG_TennisBall : eBDG_BalloonRelease);
    }
    // The type must be copied before the next line clears it, or the record of what was fired
    // would be lost.
    swFiredType = swType;
    swType = SW_NONE;
    firedSpecWeap = lookAtSpecWeap = true;
    specWeapTime = lastHitTime = heavyDartTime = 0.0f;
    SendHudWeapon(kBiplaneEventWeaponHide);
    HideWeaponIcons();
}
