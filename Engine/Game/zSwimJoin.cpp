// The old man and the swimming dog: he takes hold of the dog when they float close together, and
// they part once neither is in water.
#include "Engine/Core/x/xHavokPhysicsObject.h"
#include "Engine/Game/zCommonPlayerAction.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zOsricPlayer.h"
#include "Engine/Game/zPlayerSwitcher.h"
#include "Engine/Game/zSwim.h"
#include "Engine/Game/zVYRNPlayerAction.h"

#include <cmath>

namespace {

// How close the two must float: in height, and squared across the water.
constexpr float kJoinHeight = 1.5f;
constexpr float kJoinDistanceSquared = 3.4f;
// The old man's place beside the dog, in the dog's frame.
constexpr xVec3 kJoinDogSet{0.3f, 0.0f, 2.1f};
constexpr float kJoinFreedomTime = 0.9f;
// The dog's timeInWater while it swims because it took the old man in.
constexpr float kJoinDogTimeInWater = -1.0f;
// The layer the old man's proxy takes while the dog holds him: it no longer meets the players.
constexpr int kJoinHeldLayer = 17;

} // namespace

void zSwim::checkForJoin(zSwim* water, zVYRNPlayer* dog, zOsricPlayer* oldMan) {
    if (!dog || !oldMan || !dog->frame || !oldMan->frame) return;
    const zOsricPlayer::DogOperations& ops = zOsricPlayer::dogOperations;
    xVec3& dogPos = dog->frame->mat.pos;
    xVec3& manPos = oldMan->frame->mat.pos;
    const float dx = dogPos.x - manPos.x, dz = dogPos.z - manPos.z;
    const bool towsNobody = !ops.deadWeight || !ops.deadWeight(dog);
    // A dog that cannot tow (its operations not registered) never takes him.
    if (ops.towDeadWeight && std::fabs(dogPos.y - manPos.y) < kJoinHeight && dx * dx + dz * dz < kJoinDistanceSquared && towsNobody) {
        if (dog->actionManager.GetCurrentActionID() == zVYRNActionID::Fainted) return;
        oldMan->SetProxyLayer(kJoinHeldLayer);
        ops.towDeadWeight(dog, oldMan);
        oldMan->guideDog = dog;
        oldMan->uCommonPlayerFlags |= kCommonNoDamage;
        if (!dog->bodyOfWater) {
            zEntEvent(nullptr, 0, dog, kEventEnteredWater, nullptr, FE_NO);
            dog->inWater = true;
            dog->bodyOfWater = water;
            dog->timeInWater = kJoinDogTimeInWater;
        }
        manPos.y = dogPos.y;
        oldMan->dogSet = kJoinDogSet;
        oldMan->curSet = xVec3Difference(manPos, dogPos);
        const float length = oldMan->curSet.length();
        const xVec3 n = length > 0.0f ? xVec3Scaled(oldMan->curSet, 1.0f / length) : xVec3{0.0f, 0.0f, 0.0f};
        dogPos = xVec3Sum(dogPos, n);
        oldMan->curSet = xVec3Difference(oldMan->curSet, n);
        oldMan->curLength = oldMan->curSet.length();
        oldMan->dogLength = oldMan->dogSet.length();
        oldMan->zPlayerFlags |= kPlayerFlagNoSlopeGravity;
        oldMan->freedomInWaterTime = kJoinFreedomTime;
        if (dog->IsAI()) zPlayerSwitcher::Update(0.0f, zPlayerSwitcher::kOldManToDog);
        return;
    }
    if (oldMan->bodyOfWater || dog->bodyOfWater) return;
    oldMan->SetProxyLayer(ePlayerLayer);
    if (ops.dropDeadWeight) ops.dropDeadWeight(dog, true);
    oldMan->zPlayerFlags &= ~kPlayerFlagNoSlopeGravity;
    oldMan->guideDog = nullptr;
    zPlayerSwitcher::Update(0.0f, zPlayerSwitcher::kDogToOldMan);
    oldMan->timeInWater = 0.0f;
}
