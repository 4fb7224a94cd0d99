// What the players and the swarm's behaviours ask of a swarm: a random live member, the members near
// a point or in a cone, and the bug context actions offered to the humans near live members.
#include "Engine/Game/zNPCGenericSwarm.h"

#include "Engine/Core/x/xrand.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zInteractionVYRN.h"
#include "Engine/Game/zNPCKind.h"
#include "Engine/Game/zNPCRegistry.h"
#include "Engine/Game/zPlayer.h"
#include "Engine/Game/zVYRNContextAction.h"
#include "Source/Engine/Util/RTTIDTypes.h"

#include <cmath>

namespace {

// Ranges are kept squared to compare without a root: 2.25 is 1.5 units and 9 is 3 units. A least
// dot of 0.35 allows about 70 degrees to either side.
constexpr float kSwarmAIOfferRangeSq = 2.25f;
constexpr float kSwarmAIOfferLeastDot = 0.35f;
constexpr float kSwarmHumanOfferRangeSq = 9.0f;
constexpr float kSwarmConeMostHeight = 3.0f;
constexpr float kSwarmOfferTinyLength = 0.00001f;

float SwarmDistanceSq(const xVec3& a, const xVec3& b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}

} // namespace

int zNPCGenericSwarm::GetRandomAliveChildNum() const {
    int live = 0;
    for (int i = 0; i < numberOfSwarmers; ++i) live += memberStatus[i] > 0;
    if (live == 0) return -1;
    // The draw is scaled to the live count and cut to a whole number, which the second pass counts
    // off. With slots 2, 5 and 7 alive, a draw of 0.5 gives 1.5, so 1, and slot 5 is returned.
    const int chosen = static_cast<int>(static_cast<float>(live) * xurand());
    int first = -1;
    for (int i = 0, k = 0; i < numberOfSwarmers; ++i) {
        if (memberStatus[i] <= 0) continue;
        if (first < 0) first = i;
        if (k++ == chosen) return i;
    }
    // A draw of exactly 1 counts past the last live member.
    return first;
}

bool zNPCGenericSwarm::KillWithinDistance(const xVec3& point, float distance, xBase* killer, bool squish) {
    bool any = false;
    for (int i = 0; i < numberOfSwarmers; ++i) {
        // Status is read afresh on each turn, so a member that died through the events of an
        // earlier kill in this loop is not killed twice. Members without a position are skipped.
        const xVec3* at = memberStatus[i] > 0 ? MemberPosition(i) : nullptr;
        if (!at || std::sqrt(SwarmDistanceSq(*at, point)) > distance) continue;
        KillMember(i, killer, squish);
        any = true;
    }
    return any;
}

bool zNPCGenericSwarm::IsWithinDistance(const xVec3& point, float distance) const {
    for (int i = 0; i < numberOfSwarmers; ++i) {
        const xVec3* at = memberStatus[i] > 0 ? MemberPosition(i) : nullptr;
        if (at && std::sqrt(SwarmDistanceSq(*at, point)) <= distance) return true;
    }
    return false;
}

zNPCEntity* zNPCGenericSwarm::GetClosestChildWithinCone(const xVec3& origin, const xVec3& direction, float halfAngle, float maxDistanceSq,
                                                        float preferred) const {
    // Scores are signed but compared by size, so a member can win from either side of the
    // preferred distance. With a preferred distance of 2 and a limit of 9, squared distances 1 and
    // 5 score -3 and 1, and the second wins. On a tie the lower slot stays.
    float best = maxDistanceSq;
    zNPCEntity* chosen = nullptr;
    const float leastDot = std::cos(halfAngle);
    for (int i = 0; i < numberOfSwarmers; ++i) {
        const xVec3* at = memberStatus[i] > 0 ? MemberPosition(i) : nullptr;
        if (!at) continue;
        const xVec3 d = xVec3Difference(*at, origin);
        // Height is limited separately because the distance and angle tests below ignore it.
        if (std::fabs(d.y) > kSwarmConeMostHeight) continue;
        const float s = d.x * d.x + d.z * d.z;
        if (s > maxDistanceSq) continue;
        const float length = std::sqrt(s);
        // A member straight above or below the origin has no horizontal direction to lie in.
        if (length <= 0.0f) continue;
        // Only the member's offset is normalised here, so `direction` must have unit length on the
        // horizontal plane for `halfAngle` to hold.
        if ((d.x * direction.x + d.z * direction.z) / length < leastDot) continue;
        const float score = s - preferred * preferred;
        if (std::fabs(score) < std::fabs(best)) {
            best = score;
            chosen = entities[i];
        }
    }
    return chosen;
}

// Works player by player: some are ruled out, AI players must be close to a member and facing it,
// and humans need only be near one. Each offer carries this swarm in `userData`.
void zNPCGenericSwarm::UpdateContextButtons() {
    globals.players.ForEach([&](zPlayer* p) {
        if (p->eName == PLAYER_BOSK || p->eName == PLAYER_QUIB || !p->frame) return;
        zInteractionVYRN* device = p->interactionManager.currentInteraction;
        // A player engaged in an interaction of any type but 0 gets no offer.
        if (device && device->GetType() != 0) return;
        const xMat4x3& mat = p->frame->mat;
        zVyrnContextActionManager& offers = p->actionManager.contextManager;
        if (p->IsAI()) {
            if (p->eName != PLAYER_OSRIC) return;
            bool facingMember = false;
            // The loop ends at the first live member that is both in range and in front, since one
            // is enough.
            for (int i = 0; i < numberOfSwarmers && !facingMember; ++i) {
                const xVec3* at = memberStatus[i] > 0 ? MemberPosition(i) : nullptr;
                if (!at || SwarmDistanceSq(*at, mat.pos) > kSwarmAIOfferRangeSq) continue;
                const xVec3 d = xVec3Difference(*at, mat.pos);
                const float length = d.length();
                // A member almost on top of the player has no usable direction, so the world z
                // axis stands in and the division by a near-zero length is avoided.
                const xVec3 u = length < kSwarmOfferTinyLength ? xVec3{0.0f, 0.0f, 1.0f} : xVec3Scaled(d, 1.0f / length);
                facingMember = u.x * mat.at.x + u.y * mat.at.y + u.z * mat.at.z >= kSwarmAIOfferLeastDot;
            }
            if (!facingMember) return;
            // The AI gets a presence where humans get an activity. GetFreePresence is not told the
            // action, so the id is filled in afterwards. A null result means no offer is made.
            if (zVyrnContextAction* offer = offers.GetFreePresence(p)) {
                offer->uniqueActionId = Zozu::eContextActionID_BugSquish;
                offer->userData = this;
            }
            return;
        }
        // Facing does not matter for a human: any live member within 3 units, height included, is
        // enough.
        if (!IsWithinDistance(mat.pos, std::sqrt(kSwarmHumanOfferRangeSq))) return;
        if (p->eName == PLAYER_OSRIC) {
            if (zVyrnContextAction* offer = offers.GetFreeActivity(p, Zozu::eContextActionID_BugSquish)) {
                offer->uniqueActionId = Zozu::eContextActionID_BugSquish;
                offer->userData = this;
            }
        } else if (p->eName == PLAYER_JORY) {
            if (zVyrnContextAction* offer = offers.GetFreeActivity(p, Zozu::eContextActionID_BugCatch)) offer->userData = this;
        }
    });
}

// The kind is checked before the downcast, and a null result stays null through it.
zNPCGenericSwarm* zNPCGenericSwarmOf(xBase* object) { return static_cast<zNPCGenericSwarm*>(zNPCOfKind(object, eNPCType_GenericSwarm)); }

// Constness is dropped only to share the lookup above, and the result is const again.
const zNPCGenericSwarm* zNPCGenericSwarmOf(const xBase* object) { return zNPCGenericSwarmOf(const_cast<xBase*>(object)); }
