#pragma once
// What the dog's (and the wasp's) attack actions share: directions in the ground plane with a fixed
// fall-back axis, the player an action works on, playing an action animation by name, and the
// stand-still base whose actions hold a stop control while an animation plays.

#include "Engine/Core/x/xVec3.h"
#include "Engine/Game/zNPCBTAction.h"
#include "Engine/Game/zNPCBTActionAnim.h"
#include "Engine/Game/zNPCSteeringControls.h"

class zNPCBase;
class zNPCEntity;
class zPlayer;

/// Below this length a direction has no heading of its own.
constexpr float kNPCDogTinyLength = 0.00001f;

/// (to − from) with Y 0, normalised; `fallback` when shorter than kNPCDogTinyLength.
xVec3 zNPCDogFlatDirection(const xVec3& from, const xVec3& to, const xVec3& fallback);
/// `v` normalised; `fallback` when shorter than kNPCDogTinyLength.
xVec3 zNPCDogNormalized(const xVec3& v, const xVec3& fallback);
/// The NPC's position (its frame's translation, else where it was last).
xVec3 zNPCDogPosition(const zNPCBase* npc);
/// The player held by NPC_VAR_CURRENT_PLAYER; null when the variable is missing or empty.
zPlayer* zNPCDogCurrentPlayer(const zNPCBTAction& action);
/// Points `anim` at the state `name` (blend 0.2 s, from its start) and starts it on `entity`.
void zNPCDogPlayAnim(zNPCBTActionAnim& anim, zNPCEntity* entity, const char* name);
/// The NPC's entity's animation table has `name` and does not bar it (user flag 0x40000000).
bool zNPCDogHasUsableAnim(const zNPCEntity* entity, const char* name);

/// An action that stands its NPC still by a stop control while its animation plays.
class zNPCDogBTStandAction : public zNPCBTAction {
public:
    zNPCDogBTStandAction();
    /// Takes the stop control off the steering.
    void End() override;

    zNPCSteeringStopControl stopControl;
    zNPCBTActionAnim actionAnim;

protected:
    ~zNPCDogBTStandAction() = default;
    /// Plays `name` and puts the stop control on the steering.
    void BeginStanding(const char* name);
    /// Applies the steering for dt.
    void Steer(float dt);
    /// Complete once the action's animation has stopped, else Running.
    eTaskState CompleteWhenStopped() const;
};
