#pragma once
// The flying house as a player: a vehicle steered by the same controller as the characters, with
// the game's idle, walk, run, jump and fall under its own names and the framework's reactions, and
// nothing of its own to use or attack with. It is light, walks the physics world as one upright
// capsule that stands on any slope, and has its own interaction point and first-person view.
//
// It sits on the game-level player because the game-level actions it reuses belong to one; its
// frame steps, events and reset are the engine-level player's, as for no character.

#include "Engine/Game/zVYRNPlayer.h"

#include <cstdint>

/// Slots of the house's table, the ids 0x00 to 0x22; 21 of them hold an action.
constexpr uint32_t kHouseActionCount = 0x23;

namespace zHousePlayerNS {
constexpr float kWeight = 5.5f;
/// The capsule: 1.9 tall, from 0.8 below the house's origin to 1.1 above it.
constexpr float kCapsuleRadius = 0.8f;
constexpr float kCapsuleHeight = 1.9f;
/// The house stands on ground of any slope.
constexpr float kMaxSlope = 1.5707964f;
/// Planes the proxy's solver takes besides its contacts.
constexpr int kProxyUserPlanes = 4;
/// The interaction type of the ledge grab, whose point is above and ahead of the house.
constexpr int kLedgeGrabInteraction = 1;
constexpr float kLedgeGrabUp = 3.2f, kLedgeGrabAhead = 0.32f;
/// The first-person view: eye height and distance ahead of the origin, field of view (85 degrees).
constexpr float kEyeHeight = 0.85f, kEyeAhead = 0.5f, kEyeFov = 1.4835298f;
} // namespace zHousePlayerNS

class zHousePlayer : public zVYRNPlayer {
public:
    static constexpr const char* kClassName = "zHousePlayer";

    zHousePlayer();

    // Life.
    /// Its name and weight, the engine-level initialisation, a combat component of 4 hit points and
    /// no attacks, and its lean.
    void Init(Zozu::xEntPlayerAsset* record) override;
    void SceneSetup() override { zCommonPlayer::SceneSetup(); }
    /// The engine-level reset, then the proxy stands where the house does.
    void Reset() override;
    /// The proxy and phantom go with the house.
    void Exit() override;
    void InitActions() override;
    void SetupFirstPersonCam() override;
    void HandleEvent(xBase* from, unsigned int event, Zozu::EventAny* params) override { zCommonPlayer::HandleEvent(from, event, params); }

    // Frame steps: the engine-level player's.
    void DefaultBeginUpdate(float dt) override { zCommonPlayer::DefaultBeginUpdate(dt); }
    void DefaultUpdate(float dt) override { zCommonPlayer::DefaultUpdate(dt); }
    void DefaultEndUpdate(float dt) override { zCommonPlayer::DefaultEndUpdate(dt); }
    void DefaultMove(xScene* scene, float dt, xEntFrame* frame) override { zCommonPlayer::DefaultMove(scene, dt, frame); }
    void AbsControl(float x, float y, float dt) override { zCommonPlayer::AbsControl(x, y, dt); }
    void UpdateCharacterProxy(float dt) override { zPlayer::UpdateCharacterProxy(dt); }

    // Body.
    /// The capsule phantom on the players' layer and the proxy that walks it; nothing when the
    /// phantom exists or there is no physics world.
    void HavokSetup() override;
    float GetCapsuleHeight() override { return zHousePlayerNS::kCapsuleHeight; }
    /// The box's half height: 0 until the physics is set up.
    float GetRigidBodyHeight() override { return halfExtents[1]; }
    /// The house keeps no safe positions: it is put back where it stands.
    xVec3 GetGoodPos(zPlayer* player, int back) override;
    /// The ledge grab tests 3.2 up and 0.32 ahead of the house; every other kind at its position.
    xVec3 GetInteractionTestPos(int type) override;

    float halfExtents[4] = {}; ///< half sizes of the house as a box, set with the physics
};
