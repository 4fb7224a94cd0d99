/*
 * Answers where a point or a moving circle stands in a net of triangles that marks walkable
 * ground. Create accepts an asset only after zWallNetAssetHolds has checked its tables, and Init
 * then ties the net to that asset, whose vertices, edges and triangles the queries read in place.
 * The tests build on one signed side value in the XZ plane, which a bit per triangle edge turns
 * into inside or outside. Height enters only through IsInTriangle3D and its callers. The boss
 * functions reach a net through the npcWallNetOf hook.
 */
#include "Engine/Game/zWallNet.h"

#include "Engine/Game/zNPCBase.h"
#include "Engine/Game/zNPCEntity.h"
#include "Engine/Game/zNPCSteering.h"
#include "Engine/Game/zSweptCircle.h"
#include "Engine/Game/zVyrnCombat.h"
#include "Source/Engine/World/BlobSpan.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

// A replaceable hook; BossWallNet and CanBeUsedBy both accept null and then find no net.
const zWallNet* (*zWallNet::npcWallNetOf)(const xBase* npc) = zNPCSteeringWallNetOf;

namespace {

const zWallNet* BossWallNet(const zNPCBase* boss) { return zWallNet::npcWallNetOf ? zWallNet::npcWallNetOf(boss) : nullptr; }

// The boss test's arena is the boss's own wall net.
const bool gBossBoundsRegistered = [] {
    // The flag exists only so that its initializer runs these assignments during static
    // initialization. The hook is read on each call, so replacing it later still takes effect.
    zVyrnCombat::bossServices.wallNetBoundCount = &zWallNetBossBoundCount;
    zVyrnCombat::bossServices.insideWallNetBound = &zWallNetInsideBossBound;
    return true;
}();

constexpr int kMaxVertices = 256;
constexpr int kMaxTriangles = 255;
// Barycentric slack of the 3-D triangle test.
constexpr float kBarySlack = 0.00001f;

// The signed side value of p against the line A->B; the triangle's side is s >= 0 with its bit set.
float SideValue(const xVec3& a, const xVec3& b, const xVec3& p) { return (a.z - b.z) * (p.x - a.x) + (b.x - a.x) * (p.z - a.z); }

// An edge is stored once but may border two triangles lying on opposite sides of it, so each
// triangle keeps its own side bits. Flags of 5 set them for slots 0 and 2.
bool TriangleBit(const zWallNetTriangle* triangle, int slot) { return (triangle->flags.Get() >> slot) & 1u; }

} // namespace

World::Entity* zWallNetAsset::Create(World::EntityHandleBase* handle, zWallNetAsset* asset) {
    const char* fault = "";
    if (!zWallNetAssetHolds(handle, asset, fault)) return static_cast<World::Entity*>(World::RefuseCreate(handle, "%s", fault));
    zWallNet* net = World::xOGEntityNew<zWallNet>(handle);
    if (net) net->Init(asset);
    return net;
}

// The checks build on each other: the record must fit before its counts are read, the tables must
// fit before their entries are read, and the indices are tested last. `fault` is written only on
// failure.
bool zWallNetAssetHolds(const World::EntityHandleBase* handle, const zWallNetAsset* asset, const char*& fault) {
    if (!World::xOGEntityRecordFits(handle, asset)) {
        fault = "the wall net record is short";
        return false;
    }
    // A negative count is treated as an empty table, and 64-bit values keep the size sum below
    // from overflowing.
    const auto count = [](const BE<int32_t>& n) { return std::max<int64_t>(0, n.Get()); };
    const int64_t bounds = count(asset->numBounds), vertices = count(asset->numVertices), edges = count(asset->numEdges),
                  triangles = count(asset->numTriangles);
    if (vertices > kMaxVertices || triangles > kMaxTriangles) {
        fault = "the wall net has more than 256 vertices or 255 triangles";
        return false;
    }
    // One bound, 4 vertices, 5 edges and 2 triangles need 4 + 48 + 40 + 24 = 116 bytes after the
    // record.
    const int64_t tables = int64_t{sizeof(zWallNetAsset)} + 4 * bounds + 12 * vertices + 8 * edges + 12 * triangles;
    const World::BlobSpan blob = World::BlobSpan::Of(handle);
    // `tables` is positive, so an assetSize that passes the first test is too, and the unsigned
    // cast keeps its value.
    if (asset->assetSize.Get() < tables || !blob.Holds(asset, static_cast<uint64_t>(asset->assetSize.Get()))) {
        fault = "the wall net's tables do not fit its assetSize, or its assetSize its blob";
        return false;
    }
    // Only a table with entries needs an address; an empty one may be left unplaced.
    if ((bounds && !asset->bounds.Word()) || (vertices && !asset->vertices.Word()) || (edges && !asset->edges.Word()) ||
        (triangles && (!asset->triangles.Word() || !asset->connections.Word()))) {
        fault = "the wall net's tables are not placed";
        return false;
    }
    // Bound edges are the first ones in the edge table: FindClosestBoundEdgeIDXZ treats ids below
    // this count as walls.
    if (count(asset->numBoundEdges) > edges) {
        fault = "the wall net has more bound edges than edges";
        return false;
    }
    const auto* bound = reinterpret_cast<const zWallNetBound*>(asset->bounds.Get());
    for (int64_t i = 0; i < bounds; ++i) {
        if (bound[i].verticesNum == 0 || bound[i].firstVertex + bound[i].verticesNum > vertices) {
            fault = "a bound's vertex run is empty or runs past the vertices";
            return false;
        }
    }
    const auto* edge = reinterpret_cast<const zWallNetEdge*>(asset->edges.Get());
    for (int64_t i = 0; i < edges; ++i) {
        // Vertex does no range test of its own, so a bad index has to be caught here.
        if (edge[i].srcVertex >= vertices || edge[i].dstVertex >= vertices) {
            fault = "an edge names a vertex the wall net does not have";
            return false;
        }
    }
    const auto* triangle = reinterpret_cast<const zWallNetTriangle*>(asset->triangles.Get());
    const auto* conx = reinterpret_cast<const zWallNetTriConx*>(asset->connections.Get());
    for (int64_t i = 0; i < triangles; ++i) {
        for (int k = 0; k < 3; ++k) {
            if (triangle[i].edges[k].Get() >= edges) {
                fault = "a triangle names an edge the wall net does not have";
                return false;
            }
            // An edge with no triangle beyond it holds kWallNetNoTriangle, which is therefore
            // allowed alongside real indices.
            if (conx[i].conx[k] != kWallNetNoTriangle && conx[i].conx[k] >= triangles) {
                fault = "a triangle's neighbour is not a triangle of the wall net";
                return false;
            }
        }
    }
    return true;
}

void zWallNet::Init(zWallNetAsset* asset) {
    xBaseInit(this, &asset->base);
    // Has to be set before Reset, which reads the flags through it.
    wallNetAsset = asset;
    eventFunc = &WallNetEventWrapper;
    Reset();
}

// Returns to the asset's flags, dropping whatever On and Off events changed since.
void zWallNet::Reset() {
    baseFlags = kBaseFlags;
    const uint32_t flags = wallNetAsset->flags.Get();
    isOn = (flags & kFlagOn) != 0;
    isNPCOnly = (flags & kFlagNPCOnly) != 0;
}

void zWallNet::HandleEvent(unsigned int event) {
    if (event == kEventOn) isOn = true;
    else if (event == kEventOff) isOn = false;
    else if (event == kEventReset) Reset();
}

int zWallNetBossBoundCount(const zNPCBase* boss) {
    const zWallNet* net = BossWallNet(boss);
    return net ? net->NumBounds() : 0;
}

bool zWallNetInsideBossBound(const zNPCBase* boss, int bound, const xVec3& point) {
    const zWallNet* net = BossWallNet(boss);
    // The range test comes first because IsInsideBound uses the index as it is.
    return net && bound >= 0 && bound < net->NumBounds() && net->IsInsideBound(bound, point);
}

// The cast holds because Init installs this function on zWallNet objects; any other receiver would
// be misread.
void WallNetEventWrapper(xBase*, xBase* to, unsigned int event, Zozu::EventAny*) { static_cast<zWallNet*>(to)->HandleEvent(event); }

// A player may use each net that is not reserved for NPCs, and `user` is not looked at. Other
// users get only the one net the hook assigns to them.
bool zWallNet::CanBeUsedBy(eWallNetUserType userType, xBase* user) const {
    if (userType == eWallNetUserType_Player) return !isNPCOnly;
    return user && npcWallNetOf && npcWallNetOf(user) == this;
}

xVec3 zWallNet::Vertex(int i) const {
    // Three floats per vertex, so vertex 5 starts at float 15.
    const BE<float>* v = wallNetAsset->vertices.Get() + 3 * i;
    return {v[0].Get(), v[1].Get(), v[2].Get()};
}

// For an edge from (0, 0) to (1, 0) in x and z the side value is simply p.z, so a set bit means z
// ≥ 0 is inside. Zero passes either way, so a point on a shared edge belongs to both triangles.
bool zWallNet::OnTriangleSide(const zWallNetTriangle* triangle, int slot, const xVec3& p) const {
    const zWallNetEdge& e = Edge(triangle->edges[slot].Get());
    const float s = SideValue(Vertex(e.srcVertex), Vertex(e.dstVertex), p);
    return TriangleBit(triangle, slot) ? s >= 0.0f : s <= 0.0f;
}

// The direction in which the side value grows, divided by the stored XZ length and flipped when
// the bit is clear. An edge from (0, 0) to (1, 0) with its bit set gives (0, 0, 1). It has unit
// length only if lengthXZ matches the vertices.
xVec3 zWallNet::InwardNormal(const zWallNetTriangle* triangle, int slot) const {
    const zWallNetEdge& e = Edge(triangle->edges[slot].Get());
    const float length = e.lengthXZ.Get();
    // Written as a negation so that a NaN length also ends in the zero vector.
    if (!(length > 0.0f)) return {0.0f, 0.0f, 0.0f};
    const xVec3 a = Vertex(e.srcVertex), b = Vertex(e.dstVertex);
    const float dx = b.x - a.x, dz = b.z - a.z;
    return TriangleBit(triangle, slot) ? xVec3{-dz / length, 0.0f, dx / length} : xVec3{dz / length, 0.0f, -dx / length};
}

void zWallNet::Corners(const zWallNetTriangle* triangle, xVec3& t0, xVec3& t1, xVec3& t2) const {
    const zWallNetEdge& e0 = Edge(triangle->edges[0].Get());
    const zWallNetEdge& e1 = Edge(triangle->edges[1].Get());
    // The first edge supplies two corners; the third is the end of the second edge that the first
    // does not share. With edges 4 to 7 and 7 to 9 that is vertex 9.
    const int third = e1.srcVertex == e0.srcVertex || e1.srcVertex == e0.dstVertex ? e1.dstVertex : e1.srcVertex;
    t0 = Vertex(e0.srcVertex);
    t1 = Vertex(e0.dstVertex);
    t2 = Vertex(third);
}

bool zWallNet::IsInTriangleXZ(int triangle, const xVec3& p) const {
    const zWallNetTriangle* t = Triangle(triangle);
    return OnTriangleSide(t, 0, p) && OnTriangleSide(t, 1, p) && OnTriangleSide(t, 2, p);
}

// Finds p's barycentric weights in the XZ plane, then compares p.y with the triangle's height at
// that spot.
bool zWallNet::IsInTriangle3D(const zWallNetTriangle* triangle, const xVec3& p) const {
    xVec3 t0, t1, t2;
    Corners(triangle, t0, t1, t2);
    const float e1x = t1.x - t0.x, e1z = t1.z - t0.z, e2x = t2.x - t0.x, e2z = t2.z - t0.z, dx = p.x - t0.x, dz = p.z - t0.z;
    const float a = e1x * e1x + e1z * e1z, b = e2x * e2x + e2z * e2z, c = e1x * e2x + e1z * e2z;
    const float f = dx * e1x + dz * e1z, g = dx * e2x + dz * e2z;
    const float den = a * b - c * c;
    // A triangle without area covers no point.
    if (den == 0.0f || !std::isfinite(den)) return false;
    // u weighs t1 and w weighs t2. For XZ corners (0, 0), (2, 0), (0, 2) and p at (1, 0.5), u is
    // 0.5 and w is 0.25; corner heights 0, 1, 2 then give h = 1.
    const float u = (b * f - c * g) / den, w = (a * g - c * f) / den;
    if (u < -kBarySlack || u > 1.0f + kBarySlack || w < -kBarySlack || w > 1.0f + kBarySlack || u + w > 1.0f + kBarySlack) return false;
    const float h = t0.y + u * (t1.y - t0.y) + w * (t2.y - t0.y);
    // The band around the surface may be uneven, with separate tolerances below and above, both
    // ends included.
    return h - wallNetAsset->lowerYTol.Get() <= p.y && p.y <= h + wallNetAsset->upperYTol.Get();
}

bool zWallNet::IsInTriangle(int triangle, const xVec3& p) const { return IsInTriangleXZ(triangle, p) && IsInTriangle3D(Triangle(triangle), p); }

// Counts how often a ray from p toward +x crosses the outline; an odd count is inside. The outline
// ignores height, so p must also pass the height test on a triangle.
bool zWallNet::IsInsideBound(int bound, const xVec3& p) const {
    const zWallNetBound& b = Bound(bound);
    if (b.verticesNum == 0) return false;
    bool inside = false;
    // Starting from the run's last vertex includes the edge that closes the outline.
    xVec3 j = Vertex(b.firstVertex + b.verticesNum - 1);
    for (int i = 0; i < b.verticesNum; ++i) {
        const xVec3 k = Vertex(b.firstVertex + i);
        // A vertex level with p falls on one fixed side, so two edges meeting there do not both
        // count by mistake. Edges level in z are skipped, which keeps the divisor below from being
        // zero.
        if ((k.z > p.z) != (j.z > p.z)) {
            const float x = (j.x - k.x) * (p.z - k.z) / (j.z - k.z) + k.x;
            if (p.x <= x) inside = !inside;
        }
        j = k;
    }
    if (!inside) return false;
    const int t = FindTriangleIDXZ(p);
    return t != kWallNetNoTriangle && IsInTriangle3D(Triangle(t), p);
}

// The lowest index wins, which also decides points on a shared edge.
int zWallNet::FindTriangleIDXZ(const xVec3& p) const {
    const int n = NumTriangles();
    for (int t = 0; t < n; ++t)
        if (IsInTriangleXZ(t, p)) return t;
    return kWallNetNoTriangle;
}

// Unlike FindTriangleIDXZ this tests height as well, so it can tell apart triangles that overlap
// in XZ.
int zWallNet::FindTriangleID(const xVec3& p) const {
    const int n = NumTriangles();
    for (int t = 0; t < n; ++t)
        if (IsInTriangle(t, p)) return t;
    return kWallNetNoTriangle;
}

void zWallNet::FindTriangleCenter(const zWallNetTriangle* triangle, xVec3& out) const {
    xVec3 sum{0.0f, 0.0f, 0.0f};
    for (int k = 0; k < 3; ++k) {
        const zWallNetEdge& e = Edge(triangle->edges[k].Get());
        sum = xVec3Sum(sum, xVec3Sum(Vertex(e.srcVertex), Vertex(e.dstVertex)));
    }
    // Each corner ends two of the three edges, so the sum holds every corner twice; a sixth of it
    // is the centroid.
    out = xVec3Scaled(sum, 1.0f / 6.0f);
}

// One-directional and over vertices only: the greatest distance from a vertex of this net to the
// nearest one of `other`. A net with one vertex at 0 against one with vertices at 0 and 5 gives 0,
// the reverse 5.
float zWallNet::CalcHausdorffDistance(const zWallNet* other) const {
    float greatest = 0.0f;
    const int mine = NumVertices(), theirs = other->NumVertices();
    for (int i = 0; i < mine; ++i) {
        const xVec3 a = Vertex(i);
        float least = 1e38f;
        for (int j = 0; j < theirs; ++j) {
            const float d = xVec3Difference(a, other->Vertex(j)).length2();
            if (d < least) least = d;
        }
        greatest = std::max(greatest, least);
    }
    return std::sqrt(greatest);
}

// Projects p onto each wall edge reached through the triangles and keeps the nearest point. On
// false the outputs are untouched, and each output pointer may be null.
bool zWallNet::FindClosestBoundEdgeIDXZ(const xVec3& p, xVec3* outPoint, xVec3* outNormal, int* outEdge, int* outTriangle) const {
    const int triangles = NumTriangles(), boundEdges = NumBoundEdges();
    if (triangles == 0 || boundEdges == 0) return false;
    float best = FLT_MAX;
    // Slot 3 does not exist in a triangle, so it marks that no wall has been found.
    int bestEdge = 4097, bestTriangle = kWallNetNoTriangle, bestSlot = 3;
    xVec3 bestPoint{0.0f, 0.0f, 0.0f};
    for (int t = 0; t < triangles; ++t) {
        const zWallNetTriangle* tri = Triangle(t);
        for (int k = 0; k < 3; ++k) {
            const int id = tri->edges[k].Get();
            if (id >= boundEdges) continue;
            const zWallNetEdge& e = Edge(id);
            const xVec3 a = Vertex(e.srcVertex), b = Vertex(e.dstVertex);
            const float abx = b.x - a.x, abz = b.z - a.z;
            const float along = (p.x - a.x) * abx + (p.z - a.z) * abz, length2 = abx * abx + abz * abz;
            // Clamps the projection to the edge. From (0, 0) to (4, 0) with p at (1, 3), `along`
            // is 4 of 16, so q is (1, 0) and d is 9. An edge without length takes an end point and
            // never reaches the division.
            xVec3 q = a;
            if (along >= length2) q = b;
            if (along > 0.0f && along < length2) q = {a.x + abx * along / length2, 0.0f, a.z + abz * along / length2};
            const float d = (p.x - q.x) * (p.x - q.x) + (p.z - q.z) * (p.z - q.z);
            if (d < best) {
                best = d;
                bestEdge = id;
                bestTriangle = t;
                bestSlot = k;
                bestPoint = q;
            }
        }
    }
    // Every triangle's edges may be interior ones: no wall was met.
    if (bestSlot == 3) return false;
    const xVec3 n = InwardNormal(Triangle(bestTriangle), bestSlot);
    // Nudged slightly inward so the point lands on the triangle's side of the wall. Its y is 0, so
    // it carries no ground height.
    if (outPoint) *outPoint = {bestPoint.x + 0.0001f * n.x, 0.0f, bestPoint.z + 0.0001f * n.z};
    if (outNormal) *outNormal = n;
    if (outEdge) *outEdge = bestEdge;
    if (outTriangle) *outTriangle = bestTriangle;
    return true;
}

// Finds the edge by which the path from `from` to `to` leaves this triangle and returns the
// neighbour beyond it. Ending exactly on the edge counts as leaving.
int zWallNet::GetConnectedTriangleIDOnPathXZ(int triangle, const xVec3& from, const xVec3& to) const {
    const zWallNetTriangle* tri = Triangle(triangle);
    for (int k = 0; k < 3; ++k) {
        if (!OnTriangleSide(tri, k, from)) continue;
        const zWallNetEdge& e = Edge(tri->edges[k].Get());
        const xVec3 a = Vertex(e.srcVertex), b = Vertex(e.dstVertex);
        const float s = SideValue(a, b, to);
        if (TriangleBit(tri, k) ? s > 0.0f : s < 0.0f) continue;
        // Zero when the path runs parallel to the edge, or has no length; there is no single
        // crossing then.
        const float den = (to.x - from.x) * (b.z - a.z) - (to.z - from.z) * (b.x - a.x);
        if (den == 0.0f) continue;
        // `along` is the fraction of the edge and r the fraction of the path. For an edge from (0,
        // 0) to (4, 0) and a path from (1, 2) to (1, -2) they are 0.25 and 0.5. Both must lie
        // within 0 to 1.
        const float along = ((from.z - a.z) * (to.x - from.x) - (from.x - a.x) * (to.z - from.z)) / den;
        const float r = ((from.z - a.z) * (b.x - a.x) - (from.x - a.x) * (b.z - a.z)) / den;
        if (along < 0.0f || along > 1.0f || r < 0.0f || r > 1.0f) continue;
        return Neighbour(triangle, k);
    }
    return kWallNetNoTriangle;
}

// Tests the circle's sweep against one edge from the inside, recording a contact in `sweep`. A hit
// on the edge's inner part is solved here; one past an end goes to SweptCircleToPoint for that
// corner.
bool zWallNet::TriEdgeIntersectsSweptCircle(const zWallNetTriangle* triangle, int slot, zSweptCircle& sweep) const {
    const zWallNetEdge& e = Edge(triangle->edges[slot].Get());
    const float length = e.lengthXZ.Get();
    const xVec3 a3 = Vertex(e.srcVertex), b3 = Vertex(e.dstVertex);
    // From here on the y of each xVec2 holds world z.
    const xVec2 a{a3.x, a3.z}, b{b3.x, b3.z};
    const xVec3 n3 = InwardNormal(triangle, slot);
    const xVec2 n{n3.x, n3.z};
    // An edge without length has no normal: nothing moves out through it.
    if (!(length > 0.0f)) return false;
    const xVec2 u{(b.x - a.x) / length, (b.y - a.y) / length};
    const float dS = n.x * (sweep.start.x - a.x) + n.y * (sweep.start.y - a.y);
    const float dE = n.x * (sweep.curEnd.x - a.x) + n.y * (sweep.curEnd.y - a.y);
    // No contact if the circle moves along or away from the edge, starts beyond it, or ends with
    // its centre at least a radius inside.
    if (dS <= dE || dS < 0.0f || dE >= sweep.radius) return false;
    // Already touching at the start: the motion stops at distance zero, and curEnd is pulled back
    // to the start so that later tests see no movement left.
    if (dS <= sweep.radius) {
        const float t = u.x * (sweep.start.x - a.x) + u.y * (sweep.start.y - a.y);
        if (t < 0.0f) return sweep.SweptCircleToPoint(a);
        if (t > length) return sweep.SweptCircleToPoint(b);
        sweep.hitSomething = true;
        sweep.curDist = 0.0f;
        sweep.curEnd = sweep.start;
        sweep.contactPoint = {a.x + u.x * t, a.y + u.y * t};
        return true;
    }
    // The point of the circle nearest the edge line; following its path gives the fraction s of
    // the edge where it arrives.
    const xVec2 lead{sweep.start.x - n.x * sweep.radius, sweep.start.y - n.y * sweep.radius};
    const float den = sweep.dir.x * (b.y - a.y) - sweep.dir.y * (b.x - a.x);
    float s;
    // A nearly parallel path would make the division explode, so s is pushed past one end and the
    // corner test decides.
    if (std::fabs(den) < 0.00001f) s = den > 0.0f ? FLT_MAX : -FLT_MAX;
    else s = ((lead.y - a.y) * sweep.dir.x - (lead.x - a.x) * sweep.dir.y) / den;
    if (s > 1.0f) return sweep.SweptCircleToPoint(b);
    if (s < 0.0f) return sweep.SweptCircleToPoint(a);
    const xVec2 k{a.x + u.x * length * s, a.y + u.y * length * s};
    // `l` is how far the contact point lies sideways of the centre's path, and `along` how far
    // ahead.
    const float l = sweep.left.x * (sweep.start.x - k.x) + sweep.left.y * (sweep.start.y - k.y);
    const float along = sweep.dir.x * (k.x - sweep.start.x) + sweep.dir.y * (k.y - sweep.start.y);
    const float rest = sweep.radius * sweep.radius - l * l;
    // The centre touches k half a chord before passing it. With radius 1 and a start 5 straight
    // out from the edge, l is 0, h is 1 and the contact distance is 4. Small or negative
    // remainders count as a graze, with h at 0.
    const float h = rest < 0.00001f ? 0.0f : std::sqrt(rest);
    sweep.ContactAt(std::max(0.0f, along - h), k);
    return true;
}
