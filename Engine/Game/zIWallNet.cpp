/*
 * Answers questions about the current scene's wall nets: which net holds a point, which walls a
 * moving circle would meet, and where a random point lies. The sweep hands each wall it meets to a
 * callback that files it in a zWallNetCollis, with ContactSlot choosing the place and FindClosest
 * the nearest. Set the calculate flags and zero numberOfCollisions before a sweep, because
 * contacts are added to what the record already holds.
 */
#include "Engine/Game/zIWallNet.h"

#include "Engine/Core/x/xrand.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zSweptCircle.h"
#include "Engine/Game/zWallNetPositionXZ.h"
#include "Source/Engine/Util/RTTIDTypes.h"

#include <cmath>

namespace {

constexpr uint32_t kWallNetType = Util::RTTID_IndexOfName("WallNet");
constexpr int kRandomTries = 10;
constexpr float kTwoToMinus32 = 1.0f / 4294967296.0f;

// The slot a new contact at `distance` takes: the next free one, else the farthest recorded when
// the new one is nearer; -1 drops it.
int ContactSlot(const zWallNetCollis& collis, float distance) {
    if (collis.numberOfCollisions < zWallNetCollis::kMaxContacts) return static_cast<int>(collis.numberOfCollisions);
    // With four contacts at 3, 7, 5 and 2, a new one at 4 takes slot 1 from the 7, and one at 8
    // gets -1.
    int farthest = 0;
    for (int i = 1; i < static_cast<int>(zWallNetCollis::kMaxContacts); ++i)
        if (collis.collisionDist[i] > collis.collisionDist[farthest]) farthest = i;
    return distance < collis.collisionDist[farthest] ? farthest : -1;
}

// The closest contact among those recorded.
void FindClosest(zWallNetCollis& collis) {
    uint32_t closest = 0;
    for (uint32_t i = 1; i < collis.numberOfCollisions; ++i)
        if (collis.collisionDist[i] < collis.collisionDist[closest]) closest = i;
    collis.closestCollision = closest;
}

} // namespace

zWallNet* zIWallNet::FindWallNet(const xVec3& pos, eWallNetUserType userType, xBase* user, int* outTriangle, bool skipOffWallNets) {
    int triangle = 0;
    zWallNet* found = nullptr;
    if (zScene* scene = globals.sceneCur) {
        Util::NodeListBase& list = scene->baseInfo[kWallNetType].entz;
        for (Util::NodeHeader* n = list.First(); n != list.End() && !found; n = n->next) {
            auto* net = static_cast<zWallNet*>(zSceneObjectOfNode(n));
            // The filters run before the triangle search, so a net that is skipped leaves
            // `triangle` as the last tested net set it.
            if ((skipOffWallNets && !net->IsOn()) || !net->CanBeUsedBy(userType, user)) continue;
            triangle = net->FindTriangleID(pos);
            if (triangle != kWallNetNoTriangle) found = net;
        }
    }
    // 0 is also a real triangle's index, so the returned net, not this number, tells whether the
    // search succeeded.
    if (outTriangle) *outTriangle = triangle;
    return found;
}

bool zIWallNet::IntersectsSweptCircle(const zWallNet* net, const zWallNetPositionXZ* pos, const xVec3* dir, float radius, float dist, zWallNetCollis& collis) {
    // Off the net there is no triangle to start the walk from. The contacts and distances in the
    // record are left as they were.
    if (!net || !pos->IsOnWallNet()) {
        collis.hitIt = false;
        collis.consumed = true;
        return false;
    }
    zSweptCircle sweep;
    sweep.PrepareXZ(pos->curPos, radius, *dir, dist);
    // Starts at the full sweep and drops with each nearer contact: with dist 5 and contacts at 4,
    // 2 and 3 it becomes 4, then 2, and stays 2.
    collis.movableDist = dist;
    bool hit = false;
    net->ForEachWallTheSweepMeets(pos->curTriangleId, sweep, [&](int t, const zWallNetTriangle* triangle, int k, const zSweptCircle& copy) {
        hit = true;
        collis.consumed = true;
        collis.hitIt = true;
        collis.wallNet = const_cast<zWallNet*>(net);
        collis.sweepDist = dist;
        const int i = ContactSlot(collis, copy.curDist);
        if (i < 0) return;
        // Only a free slot equals the count. A replaced slot is counted already, so the count
        // stops at four.
        if (static_cast<uint32_t>(i) == collis.numberOfCollisions) ++collis.numberOfCollisions;
        collis.triIDs[i] = t;
        collis.edgeIDs[i] = triangle->edges[k].Get();
        if (collis.calculateNormal) collis.collisionNormals[i] = net->InwardNormal(triangle, k);
        if (collis.calculateExactPoint) collis.collisionPoints[i] = {copy.contactPoint.x, 0.0f, copy.contactPoint.y};
        collis.collisionDist[i] = copy.curDist;
        if (copy.curDist < collis.movableDist) {
            collis.movableDist = copy.curDist;
            if (collis.calculateExactPoint) collis.endPoint = {copy.curEnd.x, 0.0f, copy.curEnd.y};
        }
        FindClosest(collis);
    });
    if (hit) return true;
    collis.endPoint = {sweep.end.x, 0.0f, sweep.end.y};
    collis.sweepDist = collis.movableDist = dist;
    collis.hitIt = false;
    collis.consumed = true;
    return false;
}

bool zIWallNet::FindRandomPositionOnWallNetXZ(const zWallNetPositionXZ* pos, float radius, xVec3& out) {
    if (!pos->IsOnWallNet()) return false;
    for (int attempt = 0; attempt < kRandomTries; ++attempt) {
        const float angle = 2.0f * 3.14159265f * (static_cast<float>(xrand_GenRandInt32()) * kTwoToMinus32);
        // The distance is drawn evenly, not the area, so points gather towards the centre: about
        // half fall within half the radius, a quarter of the disc.
        const float r = radius * (static_cast<float>(xrand_GenRandInt32()) * kTwoToMinus32);
        const xVec3 candidate{pos->curPos.x + r * std::cos(angle), pos->curPos.y, pos->curPos.z + r * std::sin(angle)};
        if (pos->IsInLineOfSight(candidate)) {
            out = candidate;
            return true;
        }
    }
    out = pos->curPos;
    return true;
}

bool zIWallNet::FindRandomPositionOnWallNetXZ(const zWallNet* net, xVec3& out) {
    const int triangles = net->NumTriangles();
    if (triangles == 0) return false;
    int index = static_cast<int>(static_cast<float>(triangles) * xrand_GenRandFloatLessThanOne());
    // The float product can round up to the triangle count itself, which would index past the last
    // triangle.
    if (index >= triangles) index = triangles - 1;
    xVec3 t0, t1, t2;
    net->Corners(net->Triangle(index), t0, t1, t2);
    const float r1 = xrand_GenRandFloat(), r2 = xrand_GenRandFloat();
    // The square root spreads points evenly over the triangle; without it they would crowd towards
    // t0. The weights sum to 1: r1 = 0.25 and r2 = 0.5 give s = 0.5, so a = 0.5, b = 0.25 and c =
    // 0.25.
    const float s = std::sqrt(r1);
    const float a = 1.0f - s, b = r2 * s, c = s - r2 * s;
    out = {t0.x * a + t1.x * b + t2.x * c, t0.y * a + t1.y * b + t2.y * c, t0.z * a + t1.z * b + t2.z * c};
    return true;
}
