/*
 * Keeps a dense array of object and type pairs, in use up to numAutotargetObjects, and picks from
 * it the best target for a position and a direction. The search asks GetAutotargetObjectPosition
 * for each entry, so an emptied slot drops out there. Forgetting an object leaves all indices as
 * they are, while removing one gives the last entry a new index.
 */
#include "Engine/Game/AutotargetObject.h"

#include "Engine/Core/x/xEnt.h"
#include "Engine/Game/TriggerPhantom.h"
#include "Platform/Console/OS/OS.h"

namespace {

// Closer than this an entry has no direction from the player.
constexpr float kAutotargetTooClose = 0.00001f;

} // namespace

AutotargetObject autotargetObjects[kMaxAutotargetObjects] = {};
uint32_t numAutotargetObjects = 0;

void RegisterAutotargetObject(xBase* object, AutotargetObject::ObjectType type) {
    // An object is listed at most once; registering it again keeps the type it was first given.
    for (uint32_t i = 0; i < numAutotargetObjects; ++i)
        if (autotargetObjects[i].object == object) return;
    if (numAutotargetObjects == kMaxAutotargetObjects) {
        OSReport("auto-target list full (%u objects): object not registered\n", kMaxAutotargetObjects);
        return;
    }
    autotargetObjects[numAutotargetObjects++] = AutotargetObject{object, type};
}

void ForgetAutotargetObject(const xBase* object) {
    // The count stays as it is and registration only appends, so an emptied slot still takes up
    // one of the 150 places.
    for (uint32_t i = 0; i < numAutotargetObjects; ++i)
        if (autotargetObjects[i].object == object) autotargetObjects[i].object = nullptr;
}

void RemoveAutotargetObject(const xBase* object) {
    for (uint32_t i = 0; i < numAutotargetObjects; ++i) {
        if (autotargetObjects[i].object != object) continue;
        // If the object is itself the last entry, this copies it onto itself and the next line
        // clears it.
        autotargetObjects[i] = autotargetObjects[--numAutotargetObjects];
        autotargetObjects[numAutotargetObjects] = {};
        return;
    }
}

bool GetAutotargetObjectPosition(uint32_t index, xVec3* out) {
    if (index >= numAutotargetObjects || !autotargetObjects[index].object) return false;
    xBase* object = autotargetObjects[index].object;
    switch (autotargetObjects[index].type) {
    case AutotargetObject::ENTITY: {
        const xEnt* ent = static_cast<const xEnt*>(object);
        if (!ent->frame) return false;
        *out = ent->frame->mat.pos;
        return true;
    }
    case AutotargetObject::PHANTOM: {
        float at[3];
        static_cast<const TriggerPhantom*>(object)->getPos(at);
        *out = {at[0], at[1], at[2]};
        return true;
    }
    }
    return false;
}

int32_t GetClosestAutotargetObjectIndex(const xVec3& position, const xVec3& direction, float range, float minimumDot,
                                        float distanceWeight) {
    const xVec3 d = xVec3UnitOrSelf(direction);
    int32_t best = -1;
    float bestScore = -1.0f;
    for (uint32_t i = 0; i < numAutotargetObjects; ++i) {
        xVec3 q{};
        if (!GetAutotargetObjectPosition(i, &q)) continue;
        const xVec3 toward = xVec3Difference(q, position);
        const float dist = toward.length();
        const float nearness = 1.0f - dist / range;
        // Only what lies strictly within the range is targeted; an entry on the player's own spot has
        // no direction to weigh.
        if (nearness <= 0.0f || dist < kAutotargetTooClose) continue;
        const float dot = xVec3Dot(d, xVec3Scaled(toward, 1.0f / dist));
        if (dot < minimumDot) continue;
        // With range 10, distance 5, dot 0.8 and a weight of 0.25, the score is 0.5 * 0.25 + 0.8 *
        // 0.75 = 0.725.
        const float score = nearness * distanceWeight + dot * (1.0f - distanceWeight);
        if (score > bestScore) {
            bestScore = score;
            best = static_cast<int32_t>(i);
        }
    }
    return best;
}
