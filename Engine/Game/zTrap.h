#pragma once
// The snare trap: a snare model hung over a path, a knot model holding it and a rope drawn between
// the knot and a fixed point. A trip wire's warning makes the snare sway; its set-off snatches the
// nearest eligible character near the snare and holds it (trapLink -1) until the character's
// struggle wears the trap out, a partner unties the knot (trapLink 2 when offered, 1 while
// untying), a held character dies or level logic sends the escape event. Every release is Update(-1).

#include "Engine/Core/x/xMat.h"
#include "Engine/Core/x/xVec3.h"
#include "Engine/Game/zInteractionVYRN.h"
#include "Engine/Schema/ImmediateVertex.h"
#include "Source/Engine/Util/RecordCheck.h"

#include <cstdint>

struct xAnimTable;
struct xAnimTransition;
struct xAnimSingle;
class zVYRNPlayer;
namespace Zozu {
struct zTrapAsset;
}
namespace World {
class ImmediatePrototypeEntity;
class xOGModel;
} // namespace World
namespace PhysicsKit {
class PhysicsBody;
}

enum trapState : int32_t {
    TRAP_Ready = 1,
    TRAP_Holding = 2,
    TRAP_Empty = 3,
    TRAP_Released = 4,
    TRAP_Disabled = 5,
    TRAP_Attacking = 6,
};

/// The state's name as the hazard trace spells it.
const char* zTrapStateName(trapState state);

class zTrap : public zInteractionVYRN {
public:
    static constexpr int kInteractionType = 7;
    /// eContextActionID_ReleaseTrap; a held player's struggle is eContextActionID_FightTrap (12).
    static constexpr int kContextID = 13;
    static constexpr int kFightContextID = 12;

    // Events the trap hears.
    static constexpr uint32_t kEventReset = 0xA8B93047;
    static constexpr uint32_t kEventDebugReset = 0x389E01C0;
    static constexpr uint32_t kEventArm = 0x2E64FB88;
    static constexpr uint32_t kEventDisable = 0xF6894B89;
    static constexpr uint32_t kEventWarning = 0x73329FDB;
    static constexpr uint32_t kEventSetOff = 0x4EF27D8A;
    static constexpr uint32_t kEventEscape = 0xDC461C1C;
    // Events the trap sends.
    static constexpr uint32_t kEventReleased = 0x959A66FD;
    static constexpr uint32_t kEventUntieGranted = 0x8E02B3C9;
    static constexpr uint32_t kEventBeingUntied = 0x8E02B3CC;

    /// The catch point lies this far behind the snare's facing; a victim within the radius is caught.
    static constexpr float kCatchBehind = 2.53f;
    static constexpr float kCatchRadiusSq = 36.0f;
    /// A rescuer unties from within this squared distance of the knot.
    static constexpr float kUntieRadiusSq = 8.0f;
    static constexpr float kCatchDamage = 1.0f;
    static constexpr int kCatchRumble = 3;
    static constexpr float kRopeHalfWidth = 0.04f;

    /// Both models go.
    ~zTrap() override;
    /// The models, the devices' event callback, the record and its links; ready, strength 1.
    void Init(const Zozu::zTrapAsset* record);
    int GetType() override { return kInteractionType; }
    /// Never started through a manager: the trap acts on the players itself.
    bool CanStart(zPlayer*) override { return false; }
    /// Alive, animation, packages, models, knot body and rope prototype; a missing table or rope
    /// prototype keeps the trap off.
    void Setup() override;
    void Reset() override;
    /// A step below 0 releases; any other does nothing.
    void Update(float dt) override;
    void TimeStep(float dt) override;
    void HandleEvent(xBase* sender, uint32_t event, Zozu::EventAny* parameters) override;
    /// The untie offer to a free partner near the knot, and the struggle to a held player.
    void ContextCheckForActivity(zPlayer* p) override;
    int GetContextID() override { return kContextID; }
    zAnimPackage* GetAnimPackage(ePlayerName name) override;
    /// The trap holds someone and the player stands within √8 of the knot; then notes the level
    /// direction from the player to the knot.
    virtual bool CanUntie(zVYRNPlayer* player);
    /// The level direction from the rescuer to the knot, as CanUntie noted it.
    xVec3 getDirToKnot() const { return untierPos; }
    /// The snare's frame, whose at row is the trap's facing.
    const xMat4x3* GetModelMat() const { return &snareMat; }

    /// The snare model's table "Trap" of the animation set, made once per set.
    static xAnimTable* CreateAnimTable(unsigned long long setId);
    static void RemoveAnimTable(unsigned long long setId);
    static uint32_t anSetOffCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
    static uint32_t anStruggleToReleaseCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
    static uint32_t anButtonPressedCheck(xAnimTransition* transition, xAnimSingle* single, void* object);

    /// The rope from `a` to `b` as two crossed ribbons 0.08 wide facing the camera (its right and up
    /// axes), indexed as kRopeIndices.
    static void RopeVertices(const xVec3& a, const xVec3& b, const xVec3& cameraRight, const xVec3& cameraUp, Zozu::ImmediateVertex out[8]);
    static constexpr uint16_t kRopeIndices[12] = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7};

    /// The warning: the snare sways for four periods.
    void Warn();
    /// The set-off: the nearest eligible player near the catch point is caught, or the trap springs
    /// empty.
    void Catch();
    /// Lets every player it holds go.
    void Release();
    /// The trap's state changes (traced).
    void SetStatus(trapState status);

    xVec3 untierPos{0.0f, 0.0f, 0.0f};
    trapState currentStatus = TRAP_Ready;
    bool Alive = false;
    uint32_t Strength = 1;  ///< struggles still needed; 0 lets go
    uint32_t holdCount = 0; ///< catches since the last release
    const Zozu::zTrapAsset* asset = nullptr;
    World::ImmediatePrototypeEntity* ropeIM = nullptr;
    zAnimPackage* osricAnimTrap = nullptr;
    zAnimPackage* joryAnimTrap = nullptr;
    zAnimPackage* boskAnimTrap = nullptr;
    float WarningLength = 0.2f;
    float WarningTimeLeft = 0.0f;
    float OriginalYaw = 0.0f;
    xVec3 apexPosition{0.0f, 0.0f, 0.0f};
    World::xOGModel* knot = nullptr;
    PhysicsKit::PhysicsBody* body = nullptr;
    /// The snare's frame (its model follows it): placed by Setup, turned by the sway.
    xMat4x3 snareMat{};
    xMat4x3 knotMat{};
    /// Set-up found the table and the rope prototype: the trap may come alive.
    bool usable = false;
    trapState tracedStatus = static_cast<trapState>(0);

private:
    /// The models placed and shown, the knot's body made anew (an earlier one removed first).
    void PlaceModels();
    /// The snare turned half round from its record's yaw, at its place, shown.
    void PlaceSnare();
    void Sway(float dt);
    void DrawRope();
    /// What keeps the record from making a trap: a record too short or a number that is not finite.
    static Util::RecordFault RecordFault(const World::EntityHandleBase* handle, const Zozu::zTrapAsset* record);
    friend struct Zozu::zTrapAsset;
};
