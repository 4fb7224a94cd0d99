#pragma once
// The rope by which the old man and the boy tow the flying house. End A is tied to a body (the
// house's or a platform's); end B is in the two humans' hands, where the rope forks into one string
// each, or at a fixed point of the level. Two light strings rooted at end A draw it; their last nodes
// are pinned to end B every frame, after the players have moved.

#include "Engine/Core/x/xOGEntity.h"
#include "Engine/Core/x/xVec3.h"
#include "Engine/Game/zVyrnSpring.h"

#include <cstdint>

class zAnimPackage;
class zDragRope;
class zVYRNHumanPlayer;
namespace PhysicsKit {
class PhysicsBody;
}
namespace Zozu {
struct zDragRopeAsset;
}

/// The strings' root object: end A on its body.
class zDragRope_SpringAdapter final : public zVyrnSpring::AttachedObject {
public:
    /// End A, or `out` unchanged while end A has no body.
    void GetPosition(xVec3& out) override;
    void GetVelocity(xVec3& out) override { out = {0.0f, 0.0f, 0.0f}; }
    float GetMass() override { return 0.0f; }
    void AdjustVelocityBy(xVec3&) override {}

    zDragRope* dragRope = nullptr;
};

class zDragRope : public World::xOGEntity {
public:
    static constexpr uint32_t kTypeIndex = 112;
    /// "SetRopeLength": both strings prepared again with the parameter's first float as length.
    static constexpr uint32_t kEventSetRopeLength = 0x8B296006;
    /// End B back into the old man's and the boy's hands.
    static constexpr uint32_t kEventHoldByPlayers = 0x04A73CAA;
    /// End B fixed at the marker whose id is the parameter's first eight bytes.
    static constexpr uint32_t kEventTieToMarker = 0x00FEED79;
    static constexpr uint32_t kEventDebugReset = 0x389E01C0;
    /// The bone of the old man's hand, and of the boy's, that holds end B.
    static constexpr int kOsricHandBone = 5;
    static constexpr int kJoryHandBone = 59;

    void Init(const Zozu::zDragRopeAsset* record);
    /// The full (re)build of set-up, reset and the debug reset: ends, strings, looks, holders.
    void Init();
    void Setup();
    void Reset();
    /// Pins the strings' last nodes to end B and steps them.
    void Update(float dt);
    void HandleEvent(xBase* sender, uint32_t event, Zozu::EventAny* parameters);
    /// The held end (the old man's hand, body B or the fixed point) in `out`, and the boy's hand in
    /// `out2` when he holds the rope; false, writing nothing, when end B is nowhere.
    bool EndB_GetPosition(xVec3& out, xVec3* out2) const;
    /// The held end the house follows: the midpoint of the two hands while both hold the rope.
    bool HeldEnd(xVec3& out) const;
    /// End A: its body's position plus the offset; false without a body.
    bool EndA_GetPosition(xVec3& out) const;
    void SetLength(float length);
    void ResetLength();
    /// End B into the old man's and the boy's hands; both shown.
    void GiveToPlayers();
    /// End B at the fixed point; the holders let go and are shown.
    void TieAt(const xVec3& at);

    static void EventCB(xBase* from, xBase* to, unsigned int event, Zozu::EventAny* params);

    const Zozu::zDragRopeAsset* asset = nullptr;
    PhysicsKit::PhysicsBody* rbA = nullptr;
    xVec3 localInA{0.0f, 0.0f, 0.0f};
    PhysicsKit::PhysicsBody* rbB = nullptr; ///< nothing in the game sets it
    xVec3 localInB{0.0f, 0.0f, 0.0f};
    xVec3 fixedPointB{0.0f, 0.0f, 0.0f};
    float fixedPointBW = 0.0f; ///< 1 while end B is fixed
    zVyrnSpring spring1;       ///< the old man's string, or the only one
    zVyrnSpring spring2;       ///< the boy's string
    zVYRNHumanPlayer* player1 = nullptr;
    zVYRNHumanPlayer* player2 = nullptr;
    zDragRope_SpringAdapter springRootAdapter;
    float m_lengthRest = 0.0f;
    zAnimPackage* osricHousePullAnim = nullptr;
    zAnimPackage* joryHousePullAnim = nullptr;
};
