#include "Engine/Game/zCamTargetHistory.h"

#include "Engine/Game/zCamBasis.h"
#include "Engine/Game/zCamDriver.h"

namespace {

// A stretch after which a breadcrumb is kept whatever the path did.
constexpr float kHistoryLongStretch = 3.0f;
// Moves shorter than this do not count as moves.
constexpr float kHistoryMinMove = 0.01f;

float DistanceBetween(const xVec3& a, const xVec3& b) { return zCamLength(zCamSub(a, b)); }

} // namespace

void zCamTargetHistory::restart(const xVec3& loc) {
    indexCount = 1;
    lastKnownLoc = loc;
}

const xVec3& zCamTargetHistory::point(int k) const {
    if (k == 0) return lastKnownLoc;
    return locations[((lastIndex + k + 1) % kRing + kRing) % kRing];
}

void zCamTargetHistory::store() {
    lastIndex = (lastIndex + 1) % kRing;
    locations[lastIndex] = lastKnownLoc;
    if (indexCount <= kRing) ++indexCount;
}

void zCamTargetHistory::add(const xVec3& loc) {
    const bool keep = [&] {
        if (indexCount > 1 && DistanceBetween(loc, point(-1)) > kHistoryLongStretch) return true;
        const xVec3 b = zCamSub(loc, lastKnownLoc);
        const float lenB = zCamLength(b);
        // A target standing still leaves no breadcrumbs.
        if (lenB <= kHistoryMinMove) return false;
        if (indexCount <= 1) return true;
        int k = -1;
        while (k > -indexCount && DistanceBetween(point(k), lastKnownLoc) < kHistoryMinMove) --k;
        if (k <= -(indexCount - 1)) return true;
        const xVec3& p = point(k);
        const xVec3 a = zCamSub(lastKnownLoc, p);
        const float lenA = zCamLength(a);
        if (xVec3Dot(a, b) / (lenA * lenB) < cosangle) return true;
        // A straight path still needs a breadcrumb where the line back to the last one is blocked.
        float hitDist = 0.0f;
        return zCamDriver::CastCameraRay(&loc, &p, hitDist, 0.0f);
    }();
    if (keep) store();
    lastKnownLoc = loc;
}
