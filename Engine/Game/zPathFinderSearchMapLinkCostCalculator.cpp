/*
 * Prices one link of a search map for the A* search, choosing the measure by the map's source.
 * Within a net the cost is the distance walked from the point where the path entered the triangle,
 * and the new entry point is passed on through the nodes' user data. Between nets it is the
 * Hausdorff distance, and no entry point is read or written.
 */
#include "Engine/Game/zPathFinderSearchMapLinkCostCalculator.h"

#include "Engine/Game/zNavLink.h"
#include "Engine/Game/zNavMarker.h"
#include "Engine/Game/zWallNet.h"
#include "Engine/Game/zWallNetGroup.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

float Distance(const xVec3& a, const xVec3& b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

} // namespace

float zPathFinderSearchMapLinkCostCalculator::CalculateWallNetCost(const zWallNet* wallNet, const zSearchMapLink* link, int fromTri, int toTri,
                                                                   const void* fromUserData, void* toUserData) const {
    // The user data is untyped storage, so it is copied instead of cast. A zero valid field means
    // no link has led to this node yet, and the distance is taken from startPos, which must be set
    // before the search.
    EntryPoint from;
    std::memcpy(&from, fromUserData, sizeof from);
    const xVec3 fromPoint = from.valid != 0.0f ? from.point : startPos;
    float cost = 0.0f;
    xVec3 entry = fromPoint;
    if (xBaseIsA(link->linkData, kNavLinkTypeIndex)) {
        const auto* navLink = static_cast<const zNavLink*>(link->linkData);
        const xVec3 a = navLink->start ? navLink->start->pos : xVec3{};
        const xVec3 b = navLink->end ? navLink->end->pos : xVec3{};
        const bool forward = fromTri >= 0 && fromTri < wallNet->NumTriangles() && wallNet->IsInTriangle(fromTri, a);
        // Walks to the near marker, then adds the link's own length. From 3 units before the near
        // end of a link 5 long, the cost is 8, and the path enters the next triangle at the far
        // marker.
        cost = Distance(fromPoint, forward ? a : b) + Distance(a, b);
        entry = forward ? b : a;
    } else {
        int k = 0;
        while (k < 3 && wallNet->Neighbour(fromTri, k) != toTri) ++k;
        // A link the triangle does not share an edge with is costed from its first edge.
        if (k == 3) k = 0;
        const zWallNetEdge& edge = wallNet->Edge(wallNet->Triangle(fromTri)->edges[k].Get());
        const xVec3 v0 = wallNet->Vertex(edge.srcVertex), v1 = wallNet->Vertex(edge.dstVertex);
        xVec3 d{v1.x - v0.x, v1.y - v0.y, v1.z - v0.z};
        const float lengthSq = d.x * d.x + d.y * d.y + d.z * d.z;
        float length = 0.0f;
        if (lengthSq >= 1e-10f) {
            length = std::sqrt(lengthSq);
            d = {d.x / length, d.y / length, d.z / length};
        }
        // An edge without length has one crossing point, its start.
        const float along = (fromPoint.x - v0.x) * d.x + (fromPoint.y - v0.y) * d.y + (fromPoint.z - v0.z) * d.z;
        // Uses the same 0.1 to 0.9 limits as the path finder's waypoints, so costs match the
        // crossings walked. With an edge from (0,0,0) to (10,0,0) and fromPoint at (5,0,4), along
        // is 5, t is 0.5, the entry is (5,0,0) and the cost 4.
        const float t = length > 0.0f ? std::clamp(along / length, 0.1f, 0.9f) : 0.0f;
        entry = {v0.x + d.x * length * t, v0.y + d.y * length * t, v0.z + d.z * length * t};
        cost = Distance(fromPoint, entry);
    }
    // Marked valid, so links leaving the target node are measured from this entry point.
    const EntryPoint to{1.0f, entry};
    std::memcpy(toUserData, &to, sizeof to);
    return cost;
}

float zPathFinderSearchMapLinkCostCalculator::CalculateWallNetGroupCost(const zWallNet* fromNet, const zWallNet* toNet) {
    // An index that yields no net makes the link impassable instead of free.
    return fromNet && toNet ? fromNet->CalcHausdorffDistance(toNet) : zSearchMapLinkCostCalculator::kImpassable;
}

float zPathFinderSearchMapLinkCostCalculator::CalculateMapCost(zSearchMap* map, zSearchMapNode* from, zSearchMapLink* link, void* fromUserData,
                                                                void* toUserData) const {
    // Without a source, or with one of neither known type, there is nothing to measure, so the
    // link is closed to the search.
    if (!map->source) return kImpassable;
    if (xBaseIsA(map->source, kWallNetTypeIndex))
        return CalculateWallNetCost(static_cast<const zWallNet*>(map->source), link, from->id, link->target->id, fromUserData, toUserData);
    if (xBaseIsA(map->source, kWallNetGroupTypeIndex)) {
        const auto* group = static_cast<const zWallNetGroup*>(map->source);
        return CalculateWallNetGroupCost(group->GetWallNet(from->id), group->GetWallNet(link->target->id));
    }
    return kImpassable;
}
