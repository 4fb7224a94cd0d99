/*
 * Compares squared distances, which spares a square root and keeps the order of the real ones.
 * Setup squares the record's limit once, and Evaluate then measures against the players' current
 * positions. A player without a frame has no position: the closest-player search skips it, and the
 * single-player test is false.
 */
#include "Engine/Game/zBTConditionDistance.h"

#include "Engine/Game/zBTClient.h"
#include "Engine/Game/zBTCompare.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zPlayer.h"
#include "Engine/Schema/BTLeafRecords.h"

namespace {

/// The player's position: the translation of its entity frame; null without a frame.
const xVec3* PositionOf(const zPlayer* player) { return player->frame ? &player->frame->mat.pos : nullptr; }

} // namespace

void zBTConditionDistanceFromClosestPlayer::Setup(const Zozu::ConditionBase* asset) {
    const auto* record = static_cast<const Zozu::Condition_DistanceFromClosestPlayer*>(asset);
    const float distance = record->distance;
    // With a limit of 10 this is 100; a player 8 units away measures 64, so "less" holds. Squaring
    // drops the sign, so -10 acts like 10.
    dist2 = distance * distance;
    op = record->compOperator;
}

bool zBTConditionDistanceFromClosestPlayer::Evaluate() const {
    bool found = false;
    float best = 0.0f;
    globals.players.ForEach([&](zPlayer* player) {
        const xVec3* pos = player->IsAI() ? nullptr : PositionOf(player);
        if (!pos) return;
        const float d2 = btClient->CalcDistanceSquareFromPos(*pos);
        // The first candidate is taken whatever its distance. Without the flag, the starting 0
        // would beat each real distance.
        if (!found || d2 < best) best = d2;
        found = true;
    });
    return found && zBTCompare(op, best, dist2);
}

void zBTConditionDistanceFromPlayer::Setup(const Zozu::ConditionBase* asset) {
    const auto* record = static_cast<const Zozu::Condition_DistanceFromPlayer*>(asset);
    const float distance = record->distance;
    dist2 = distance * distance;
    op = record->compOperator;
    variableName = record->variableName;
}

bool zBTConditionDistanceFromPlayer::Evaluate() const {
    zPlayer* player = nullptr;
    // The variable is read anew each time, so the test follows a change of player. It may also be
    // readable but hold null, hence the second check.
    if (!btClient->blackboard.Read(variableName, player) || !player) return false;
    const xVec3* pos = PositionOf(player);
    return pos && zBTCompare(op, btClient->CalcDistanceSquareFromPos(*pos), dist2);
}
