#pragma once
// A wall net: a flat-ish triangle mesh of a level telling the AI where characters may walk. Its
// outline and holes are walls; every other edge joins two triangles. The net answers which of its
// triangles lies under a point, whether a point lies inside a bound, and where its walls are.

#include "Engine/Core/x/xOGEntity.h"
#include "Engine/Core/x/xVec3.h"
#include "Engine/Game/zSweptCircle.h"
#include "Engine/Schema/LogicRecords.h"
#include "Engine/Schema/WallNetRecords.h"

#include <cstdint>

class zNPCBase;

/// The type index of wall nets.
constexpr uint32_t kWallNetTypeIndex = 0x55;

/// Who asks for a wall net: players may not use NPC-only nets, an NPC only its own.
enum eWallNetUserType : int { eWallNetUserType_Player = 0, eWallNetUserType_NPC = 1 };

class zWallNet : public World::xOGEntity {
public:
    /// "On", "Off" and "Reset".
    static constexpr uint32_t kEventOn = 0x000028BB;
    static constexpr uint32_t kEventOff = 0x0014D3DF;
    static constexpr uint32_t kEventReset = 0xA8B93047;
    /// The base flags of every wall net, whatever its record holds.
    static constexpr uint16_t kBaseFlags = 0x8D;
    /// Record flags: on at start, NPC only.
    static constexpr uint32_t kFlagOn = 0x1;
    static constexpr uint32_t kFlagNPCOnly = 0x2;

    /// Base from the record, the record kept, its flags loaded, the event callback installed.
    void Init(zWallNetAsset* asset);
    /// The base flags and the on and NPC-only states back to the record's.
    void Reset();
    void HandleEvent(unsigned int event);

    bool IsOn() const { return isOn; }
    bool CanBeUsedBy(eWallNetUserType userType, xBase* user) const;

    bool IsInTriangleXZ(int triangle, const xVec3& p) const;
    bool IsInTriangle(int triangle, const xVec3& p) const;
    bool IsInsideBound(int bound, const xVec3& p) const;
    /// The first triangle under the point in the horizontal plane, else 255.
    int FindTriangleIDXZ(const xVec3& p) const;
    /// The first triangle under the point within its height band, else 255.
    int FindTriangleID(const xVec3& p) const;
    /// The triangle's centroid (each corner counted twice over its three edges).
    void FindTriangleCenter(const zWallNetTriangle* triangle, xVec3& out) const;
    /// The directed Hausdorff distance from this net's vertices to the other's.
    float CalcHausdorffDistance(const zWallNet* other) const;
    /// The point of the walls closest to p in XZ, 0.0001 inside, with y 0; false (nothing written)
    /// for a net without triangles or bound edges. Every output may be null.
    bool FindClosestBoundEdgeIDXZ(const xVec3& p, xVec3* outPoint, xVec3* outNormal, int* outEdge, int* outTriangle) const;
    /// The triangle across the edge through which from->to leaves `triangle`, or 255.
    int GetConnectedTriangleIDOnPathXZ(int triangle, const xVec3& from, const xVec3& to) const;
    /// Whether the sweep leaves through edge `slot` of the triangle before its current end; a
    /// contact shortens the sweep.
    bool TriEdgeIntersectsSweptCircle(const zWallNetTriangle* triangle, int slot, zSweptCircle& sweep) const;
    /// Walks from `startTriangle` through the triangles the sweep crosses and calls
    /// `onWall(triangle index, triangle, slot, the sweep cut at that edge)` for every wall edge it meets.
    template <typename OnWall>
    void ForEachWallTheSweepMeets(int startTriangle, const zSweptCircle& sweep, OnWall onWall) const {
        bool visited[256] = {};
        uint8_t queue[256];
        int head = 0, tail = 0;
        visited[startTriangle] = true;
        queue[tail++] = static_cast<uint8_t>(startTriangle);
        while (head < tail) {
            const int t = queue[head++];
            const zWallNetTriangle* triangle = Triangle(t);
            for (int k = 0; k < 3; ++k) {
                zSweptCircle atEdge = sweep;
                if (!TriEdgeIntersectsSweptCircle(triangle, k, atEdge)) continue;
                const int neighbour = Neighbour(t, k);
                if (neighbour == kWallNetNoTriangle) {
                    onWall(t, triangle, k, atEdge);
                } else if (!visited[neighbour]) {
                    visited[neighbour] = true;
                    queue[tail++] = static_cast<uint8_t>(neighbour);
                }
            }
        }
    }

    // The record's tables. Counts below zero are none.
    int NumBounds() const { return Count(wallNetAsset->numBounds.Get()); }
    int NumVertices() const { return Count(wallNetAsset->numVertices.Get()); }
    int NumEdges() const { return Count(wallNetAsset->numEdges.Get()); }
    int NumBoundEdges() const { return Count(wallNetAsset->numBoundEdges.Get()); }
    int NumTriangles() const { return Count(wallNetAsset->numTriangles.Get()); }
    const zWallNetBound& Bound(int i) const { return reinterpret_cast<const zWallNetBound*>(wallNetAsset->bounds.Get())[i]; }
    xVec3 Vertex(int i) const;
    const zWallNetEdge& Edge(int i) const { return reinterpret_cast<const zWallNetEdge*>(wallNetAsset->edges.Get())[i]; }
    const zWallNetTriangle* Triangle(int i) const { return reinterpret_cast<const zWallNetTriangle*>(wallNetAsset->triangles.Get()) + i; }
    /// The triangle across edge `slot` of triangle i, 255 across a wall.
    int Neighbour(int i, int slot) const { return reinterpret_cast<const zWallNetTriConx*>(wallNetAsset->connections.Get())[i].conx[slot]; }
    /// Whether p lies on the triangle's side of its edge `slot`, the line counting as inside.
    bool OnTriangleSide(const zWallNetTriangle* triangle, int slot, const xVec3& p) const;
    /// The unit normal of edge `slot` pointing into the triangle, y 0; zero for an edge without length.
    xVec3 InwardNormal(const zWallNetTriangle* triangle, int slot) const;
    /// The corners the 3-D test weighs: both ends of edge 0, then the end of edge 1 that is neither.
    void Corners(const zWallNetTriangle* triangle, xVec3& t0, xVec3& t1, xVec3& t2) const;

    /// The wall net of an NPC's steering component (`zNPCSteeringWallNetOf`); tests may stand in.
    static const zWallNet* (*npcWallNetOf)(const xBase* npc);

    zWallNetAsset* wallNetAsset = nullptr;
    bool isOn = false;
    bool isNPCOnly = false;

private:
    static int Count(int32_t n) { return n > 0 ? n : 0; }
    bool IsInTriangle3D(const zWallNetTriangle* triangle, const xVec3& p) const;
};

/// Whether a wall-net record's tables hold: counts and tables inside `assetSize` and the blob, at
/// most 256 vertices and 255 triangles, bound runs, edge ends, triangle edges and neighbours in
/// range. Otherwise `fault` says what is wrong.
bool zWallNetAssetHolds(const World::EntityHandleBase* handle, const zWallNetAsset* asset, const char*& fault);

/// The boss test's arena, the boss's own wall net: its bounds (0 without a net) and whether a point
/// lies inside one of them.
int zWallNetBossBoundCount(const zNPCBase* boss);
bool zWallNetInsideBossBound(const zNPCBase* boss, int bound, const xVec3& point);

/// The wall net's event callback.
void WallNetEventWrapper(xBase* from, xBase* to, unsigned int event, Zozu::EventAny* params);
