/*
 * Builds the graph of move points and answers searches over it. Create makes one point from its
 * record; xSceneMovePointSetup then resolves child ids, derives parents and builds Bezier legs in
 * passes over the whole scene, because later passes read what earlier ones left in neighbouring
 * points. The searches keep their state in the points themselves, through visited, listNext and
 * traversalParent, so one search must finish before another starts. Events switch a point on or
 * off, reset it from its record or rebuild its connections.
 */
#include "Engine/Core/x/xMovePoint.h"

#include "Engine/Core/x/xLogicEvents.h"
#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Core/x/xSpline.h"
#include "Engine/Core/x/xrand.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zScene.h"
#include "Platform/Console/OS/OS.h"
#include "Platform/Host/Harness.h"
#include "Source/Engine/Util/RTTID.h"
#include "Source/Engine/Util/RTTIDTypes.h"
#include "Source/Engine/World/BlobSpan.h"
#include "Source/Engine/World/EntityCreate.h"
#include "Source/Engine/World/EntityHandleBase.h"
#include "Source/Engine/World/EntityManager.h"

#include <cfloat>
#include <cmath>
#include <cstring>

namespace {

constexpr unsigned int kEventOn = 0x000028BB;
constexpr unsigned int kEventOff = 0x0014D3DF;
// A walk back through first parents that never meets this point or an ordinary point would circle
// forever behind it; no authored run of control points is anywhere near this long.
constexpr int MpkMaxControlRun = 4096;

unsigned long long MpMovePointId(const xBase* b) { return static_cast<unsigned long long>(b->id); }

uint32_t MpMovePointType() { return Util::RTTID_IndexOfName("MovePoint"); }

// The marker at the end of a list; never dereferenced.
alignas(xMovePoint) unsigned char MpsListEnd[sizeof(xMovePoint)];

xVec3 MpRecordPos(const Zozu::xMovePointAsset* a) { return {a->Pos[0].Get(), a->Pos[1].Get(), a->Pos[2].Get()}; }

const Zozu::uid* MpChildIds(const Zozu::xMovePointAsset* a) { return reinterpret_cast<const Zozu::uid*>(a->Connections.data.Get()); }

xMovePoint** MpNewPointTable(uint32_t count) {
    auto* table = static_cast<xMovePoint**>(xMemAlloc(Memory::GlobalHeapMain, count * sizeof(xMovePoint*), 0, eMemMgrTag_MovePoint));
    if (!table) OSReport("move point: no room for a table of %u points\n", count);
    return table;
}

// The fixed part of the record is checked first, since the child count and pointer are read out of
// it; only then is the id array tested against the handle's blob.
bool MpConnectionsFit(const World::EntityHandleBase* handle, const Zozu::xMovePointAsset* asset) {
    return World::xOGEntityRecordFits(handle, asset) &&
           World::BlobSpan::Of(handle).Holds(asset->Connections.data.Get(), asset->Connections.count.Get(), sizeof(Zozu::uid));
}

void MpResetFromRecord(xMovePoint* p) {
    // Bits in kBaseKeptOnReset survive from the running object, the record adds its own bits
    // except 0x0014, which 0xFFEB masks out, and the initialised bit is set. A record value of
    // 0x0015 thus contributes 0x0001.
    p->baseFlags = static_cast<uint16_t>((p->baseFlags & kBaseKeptOnReset) | (p->asset->base.baseFlags.Get() & 0xFFEB) | kBaseInitialised);
    p->on = (p->asset->flags.Get() & Zozu::kMovePointOn) ? 1 : 0;
    p->pos = MpRecordPos(p->asset);
}

void MpConnectToChildren(xMovePoint* p) {
    // A child listed twice still gets this parent once, since AddParent returns when it finds the
    // parent in the table.
    for (uint32_t i = 0; i < p->numChildren; ++i) p->children[i]->AddParent(p);
}

// Runs for one point the steps the scene setup runs for all, in the same order. When the record is
// not found or does not fit, the point keeps its old asset and link array and is rebuilt from
// those.
void MpRebuild(xMovePoint* p) {
    const World::EntityManager* manager = World::GetEntityManager();
    const World::EntityHandleBase* handle = manager ? manager->FindHandle(p->id) : nullptr;
    const auto* asset = handle ? reinterpret_cast<const Zozu::xMovePointAsset*>(handle->Record().data) : nullptr;
    if (handle && MpConnectionsFit(handle, asset)) {
        p->asset = asset;
        p->linkArray = &asset->EventLinksNew;
    } else {
        OSReport("move point 0x%016llX: its record cannot be taken again; the old one stays\n", MpMovePointId(p));
    }
    MpResetFromRecord(p);
    p->SetupChildren();
    MpConnectToChildren(p);
    p->SplinePreSetup();
    p->SplineSetup();
}

xMovePoint* MpFirstParent(const xMovePoint* p) { return p->parents && p->oldParents > 0 ? p->parents[0] : nullptr; }

// Unmarks the points chained from `p` up to `end` and unlinks them, ready for the next walk.
void MpClearTraversal(xMovePoint* p, xMovePoint* end) {
    while (p != end) {
        xMovePoint* below = p->listNext;
        p->listNext = nullptr;
        p->traversalParent = nullptr;
        p->visited = 0;
        p = below;
    }
}

// Depth-first along children that are on and not visited, from `start`; `visit` sees each newly
// visited point and returns true to stop. Leaves no marks behind.
template <typename Visit>
void MpTraverse(xMovePoint* start, Visit visit) {
    // Two lists share listNext: the stack from top down to start, and the finished points. A point
    // has one link, so it sits in one of them at a time. start is marked but not passed to visit,
    // so callers must account for it themselves.
    xMovePoint* const end = xMovePointListEnd();
    xMovePoint* finished = end;
    xMovePoint* top = start;
    start->listNext = end;
    start->visited = 1;
    bool stop = false;
    while (top != end && !stop) {
        xMovePoint* next = nullptr;
        // The scan restarts at child 0 whenever a point is back on top; children already taken are
        // marked visited, so no index has to be stored.
        for (uint32_t i = 0; i < top->numChildren && !next; ++i) {
            xMovePoint* c = top->children[i];
            if (c->on && !c->visited) next = c;
        }
        if (next) {
            next->traversalParent = top;
            next->shortestPathDistance = top->shortestPathDistance + 1.0f;
            next->visited = 1;
            next->listNext = top;
            top = next;
            stop = visit(next);
        } else {
            xMovePoint* below = top->listNext;
            top->listNext = finished;
            finished = top;
            top = below;
        }
    }
    // After an early stop the stack still holds the path down to start; moving it onto the
    // finished list lets one call unmark everything.
    while (top != end) {
        xMovePoint* below = top->listNext;
        top->listNext = finished;
        finished = top;
        top = below;
    }
    MpClearTraversal(finished, end);
}

float MpDistanceXZ2(const xMovePoint* p, const xVec3* pos) {
    const float dx = p->pos.x - pos->x, dz = p->pos.z - pos->z;
    return dx * dx + dz * dz;
}

float MpDistance(const xMovePoint* a, const xMovePoint* b) {
    xVec3 d;
    d.Sub(a->pos, b->pos);
    return std::sqrt(d.length2());
}

void MpTraceSetup(const xMovePoint* p) {
    if (!Host::TraceOn(Host::Trace::Motion)) return;
    if (p->splineControl) {
        Host::TracePrint(Host::Trace::Motion, "motion movepoint 0x%016llX children %u ctl %u", MpMovePointId(p), p->numChildren, p->bezIndex);
    } else {
        Host::TracePrint(Host::Trace::Motion, "motion movepoint 0x%016llX children %u", MpMovePointId(p), p->numChildren);
    }
}

} // namespace

xMovePoint* xMovePointListEnd() { return reinterpret_cast<xMovePoint*>(MpsListEnd); }

World::Entity* Zozu::xMovePointAsset::Create(World::EntityHandleBase* handle, xMovePointAsset* asset) {
    if (!MpConnectionsFit(handle, asset)) {
        return static_cast<World::Entity*>(World::RefuseCreate(handle, "the record and its %u child ids do not fit its %d bytes",
                                                                asset ? asset->Connections.count.Get() : 0u, static_cast<int>(handle->Record().bytes)));
    }
    xMovePoint* p = World::xOGEntityNew<xMovePoint>(handle);
    if (!p) return nullptr;
    xBaseInit(p, &asset->base);
    p->eventFunc = xMovePointEventCB;
    // The object points into the record instead of copying it, so the record must stay in memory
    // while the point uses it. Children, parents and the curve wait for the scene setup.
    p->asset = asset;
    p->linkArray = &asset->EventLinksNew;
    p->pos = MpRecordPos(asset);
    p->on = (asset->flags.Get() & kMovePointOn) ? 1 : 0;
    p->splineControl = (asset->flags.Get() & kMovePointSplineControl) != 0;
    return p;
}

void xMovePoint::SetupChildren() {
    numChildren = 0;
    nodeWeightSum = 0;
    const uint32_t count = asset->Connections.count.Get();
    if (count == 0) return;
    children = MpNewPointTable(count);
    if (!children) return;
    const Zozu::uid* ids = MpChildIds(asset);
    const uint32_t movePointType = MpMovePointType();
    for (uint32_t i = 0; i < count; ++i) {
        xBase* found = zSceneFindObject(ids[i].Get());
        // Only move points join the network; any other object named here is skipped as unresolved.
        if (!found || !Util::RTTID_DerivesFrom(found->typeID, movePointType)) continue;
        auto* child = static_cast<xMovePoint*>(found);
        children[numChildren++] = child;
        // A child that already lists this point, matched by id, is not counted again, so a rebuild
        // does not inflate numParents.
        bool known = false;
        for (uint32_t j = 0; j < child->oldParents && child->parents; ++j) known = known || (child->parents[j] && child->parents[j]->id == id);
        if (!known) ++child->numParents;
        nodeWeightSum += child->asset->Weight.Get();
    }
}

void xMovePoint::AddParent(xMovePoint* parent) {
    // The table grows when more parents were counted than it has room for. With 2 slots and 3
    // counted, the first 2 entries keep their places, so parents[0], which the spline walks
    // follow, stays the same.
    if (parents && numParents != oldParents) {
        xMovePoint** table = MpNewPointTable(numParents);
        if (!table) return;
        std::memcpy(table, parents, (oldParents < numParents ? oldParents : numParents) * sizeof(xMovePoint*));
        parents = table;
        oldParents = numParents;
    } else if (!parents && numParents > 0) {
        parents = MpNewPointTable(numParents);
        if (!parents) return;
        oldParents = numParents;
    }
    for (uint32_t i = 0; i < oldParents && parents; ++i) {
        if (parents[i] == parent) return;
        if (!parents[i]) {
            parents[i] = parent;
            return;
        }
    }
}

void xMovePoint::SplinePreSetup() {
    bezIndex = 0;
    // A control point needs a parent, no more than one, and exactly one child, or the curve
    // through it would be ambiguous. A point that fails this counts as an ordinary point.
    if (numParents > 1 || !parents || numChildren != 1) splineControl = false;
    // This first walk only looks for a closed ring of control points. Coming back to this point
    // means no ordinary point starts the run, so the flag is dropped and the count below leaves
    // bezIndex at 0.
    const xMovePoint* walk = this;
    for (int steps = 0; walk && walk->splineControl && steps < MpkMaxControlRun; ++steps) {
        walk = MpFirstParent(walk);
        if (walk == this) {
            splineControl = false;
            break;
        }
    }
    walk = this;
    for (int steps = 0; walk && walk->splineControl && steps < MpkMaxControlRun; ++steps) {
        // Counts control points back to the start of the run, modulo 3. In a run of four the
        // indices are 1, 2, 0, 1: the third point ends the first leg and the fourth starts a new
        // one from there.
        bezIndex = static_cast<uint8_t>((bezIndex + 1) % 3);
        walk = MpFirstParent(walk);
        if (walk == this) break;
    }
}

void xMovePoint::SplineSetup() {
    // A leg is stored on its first control point, so only index 1 builds one, and a leg that
    // already exists is kept.
    if (bezIndex != 1 || spl) return;
    const xMovePoint* first = MpFirstParent(this);
    const xMovePoint* n = numChildren > 0 ? children[0] : nullptr;
    if (!first || !n) return;
    const xVec3 p0 = first->pos, c1 = pos;
    xVec3 inner[2];
    xVec3 p3;
    // A non-zero index means the child is a control point too, so the leg is a full cubic: parent,
    // this point, child, and the child's own child as the end.
    if (n->bezIndex != 0) {
        if (n->numChildren == 0) return;
        inner[0] = c1;
        inner[1] = n->pos;
        p3 = n->children[0]->pos;
    } else {
        // One control point: the quadratic leg raised to a cubic.
        const float two = 2.0f / 3.0f, one = 1.0f / 3.0f;
        // With p0.x = 0, c1.x = 3 and an end x of 6, the inner points get x = 2 and x = 4, which
        // trace the same curve as the quadratic.
        inner[0] = {two * c1.x + one * p0.x, two * c1.y + one * p0.y, two * c1.z + one * p0.z};
        inner[1] = {two * c1.x + one * n->pos.x, two * c1.y + one * n->pos.y, two * c1.z + one * n->pos.z};
        p3 = n->pos;
    }
    const xVec3 ends[2] = {p0, p3};
    xSpline3* leg = AllocSpline3(ends, nullptr, 2, 2, 0, kSplineBezier);
    if (!leg) return;
    leg->p12 = static_cast<xVec3*>(xMemAlloc(Memory::GlobalHeapMain, 2 * sizeof(xVec3), 0, eMemMgrTag_Spline));
    if (!leg->p12) return;
    leg->p12[0] = inner[0];
    leg->p12[1] = inner[1];
    xSpline3_ArcInit(leg, 20);
    // Set last, so a failed allocation above leaves spl null rather than pointing at a leg without
    // its inner points.
    spl = leg;
}

float xMovePoint::GetRandomChildren(xMovePoint** out, const xMovePoint* previousOption, xVec3* dir) {
    *out = nullptr;
    if (numChildren == 0) return 0.0f;
    const uint32_t draw = xrand_GenRandInt32();
    // With weights 1 and 3 the sum is 4; a draw of 2 becomes 1 after the first child and -2 after
    // the second, which is chosen. A zero sum skips the modulo, which would divide by zero.
    int64_t rnd = nodeWeightSum == 0 ? 0 : draw % nodeWeightSum;
    xMovePoint* chosen = nullptr;
    xMovePoint* fallback = nullptr;
    for (uint32_t i = 0; i < numChildren; ++i) {
        xMovePoint* c = children[i];
        // The weight is taken off before the child is judged, because nodeWeightSum includes
        // children that are off or excluded. A draw landing on such a child passes to the next
        // usable one.
        rnd -= c->asset->Weight.Get();
        if (!c->on || c == this || c == previousOption) continue;
        fallback = c;
        if (rnd < 0) {
            chosen = c;
            break;
        }
    }
    // Reached when the draw fell on unusable children at the end, or when the weights are all
    // zero: the last usable child is taken.
    if (!chosen) chosen = fallback;
    if (!chosen) return 0.0f;
    *out = chosen;
    // Without dir no distance is worked out, so 0 is returned even though a point was chosen;
    // callers must test *out, not the result.
    if (!dir) return 0.0f;
    xVec3 v;
    v.Sub(chosen->pos, pos);
    const float l2 = v.length2();
    if (std::fabs(l2 - 1.0f) < 0.00001f) {
        *dir = v;
        return 1.0f;
    }
    // Points this close give no usable direction, and dividing by the length could blow up, so
    // straight up stands in.
    if (l2 < 0.00001f) {
        *dir = {0.0f, 1.0f, 0.0f};
        return 0.0f;
    }
    const float length = std::sqrt(l2);
    *dir = {v.x / length, v.y / length, v.z / length};
    return length;
}

xMovePoint* xMovePoint::NetworkGetClosestXZ(const xVec3* pos) {
    if (!on) return nullptr;
    xMovePoint* best = nullptr;
    float bestD2 = FLT_MAX;
    // A distance that is NaN or infinite fails this test, so this point is then not a candidate
    // and the result can be null.
    if (MpDistanceXZ2(this, pos) < FLT_MAX) {
        best = this;
        bestD2 = MpDistanceXZ2(this, pos);
    }
    MpTraverse(this, [&](xMovePoint* p) {
        const float d2 = MpDistanceXZ2(p, pos);
        if (d2 < bestD2) {
            best = p;
            bestD2 = d2;
        }
        return false;
    });
    return best;
}

xMovePoint* xMovePoint::NetworkGetFarthestXZ(const xVec3* pos) {
    if (!on) return nullptr;
    xMovePoint* best = this;
    float bestD2 = MpDistanceXZ2(this, pos);
    // The negated test also catches NaN, which would otherwise lose every later comparison and
    // block all other points.
    if (!(bestD2 > 0.0f)) bestD2 = 0.0f;
    MpTraverse(this, [&](xMovePoint* p) {
        const float d2 = MpDistanceXZ2(p, pos);
        if (d2 > bestD2) {
            best = p;
            bestD2 = d2;
        }
        return false;
    });
    return best;
}

xMovePoint* xMovePoint::NetworkGetRandom(bool excludeSelf) {
    uint32_t count = 1;
    MpTraverse(this, [&](xMovePoint*) {
        ++count;
        return false;
    });
    // Drawn before the on test, so the random sequence advances by one whether or not the point is
    // on.
    const float r = xrand_GenRandFloatLessThanOne();
    if (!on) return nullptr;
    const uint32_t skip = excludeSelf ? 1 : 0;
    // Number 0 is this point and 1 upward are the others in visiting order. With count 5,
    // excludeSelf and r = 0.5 this gives 1 + floor(4 * 0.5) = 3. Alone and excluded, i is 1,
    // nothing matches and the result is null.
    const uint32_t i = skip + static_cast<uint32_t>(std::floor(static_cast<float>(count - skip) * r));
    if (i == 0) return this;
    xMovePoint* found = nullptr;
    uint32_t number = 0;
    // The second walk visits in the same order as the first, since the on flags have not changed
    // and the marks were cleared.
    MpTraverse(this, [&](xMovePoint* p) {
        if (++number != i) return false;
        found = p;
        return true;
    });
    return found;
}

void xMovePointPriorityList::Insert(xMovePoint* point, float priority) {
    point->priority = priority;
    // A non-null link means the point is already listed, even at the tail, which links to the end
    // marker. It is unlinked first so that a better priority moves it instead of listing it twice.
    if (point->listNext) {
        for (xMovePoint** link = &head; *link != xMovePointListEnd(); link = &(*link)->listNext) {
            if (*link == point) {
                *link = point->listNext;
                break;
            }
        }
    }
    xMovePoint** link = &head;
    while (*link != xMovePointListEnd() && (*link)->priority < priority) link = &(*link)->listNext;
    point->listNext = *link;
    *link = point;
}

// Dijkstra's search with straight-line distances as costs: the open list gives the nearest
// unsettled point, which is settled and moved to the closed list.
void xMovePoint::NetworkGetNextOnPath_Test(xMovePoint* goal, xMovePoint** next, xMovePoint** next2) {
    xMovePoint* const end = xMovePointListEnd();
    xMovePoint* first = nullptr;
    xMovePoint* second = nullptr;
    bool found = false;
    xMovePointPriorityList open;
    xMovePoint* closed = end;
    // A parent of its own marks the start as reached, so an edge back to it at cost 0 or more
    // cannot queue it again.
    traversalParent = this;
    shortestPathDistance = 0.0f;
    if (on) open.Insert(this, 0.0f);
    while (open.head != end) {
        xMovePoint* h = open.head;
        if (!found && h == goal) {
            found = true;
            // Walks back from the goal, shifting the last two points seen. For this, A, B, goal it
            // ends with first = A and second = B; for a goal one step away second stays null, and
            // for goal == this both do.
            for (xMovePoint* p = goal; p && p != this; p = p->traversalParent) {
                second = first;
                first = p;
            }
        } else {
            for (uint32_t i = 0; i < h->numChildren; ++i) {
                xMovePoint* c = h->children[i];
                // Closed points already have their shortest distance (costs are never negative).
                if (!c->on || c->visited) continue;
                const float cost = h->shortestPathDistance + MpDistance(h, c);
                // A null traversalParent means not reached yet, so a shortestPathDistance left
                // from an earlier search is not compared.
                if (!c->traversalParent || cost < c->shortestPathDistance) {
                    c->traversalParent = h;
                    c->shortestPathDistance = cost;
                    open.Insert(c, cost);
                }
            }
        }
        h->visited = 1;
        // The head must advance before listNext is reused for the closed list, or the rest of the
        // open list would be lost.
        open.head = h->listNext;
        h->listNext = closed;
        closed = h;
    }
    MpClearTraversal(closed, end);
    // When this point is off it was never queued, so the clearing above does not reach it.
    traversalParent = nullptr;
    *next = found ? first : nullptr;
    *next2 = found ? second : nullptr;
}

void xMovePointEventCB(xBase*, xBase* to, unsigned int toEvent, Zozu::EventAny*) {
    auto* p = static_cast<xMovePoint*>(to);
    switch (toEvent) {
    case kEventOn: p->on = 1; break;
    case kEventOff: p->on = 0; break;
    // Restores flags, on state and position; the connections and the curve stay as they are.
    case kEventReset: MpResetFromRecord(p); break;
    case kEventDebugReset: MpRebuild(p); break;
    default: break;
    }
}

void xSceneMovePointSetup(zScene* scene) {
    const uint32_t type = MpMovePointType();
    auto each = [&](auto step) { zSceneForEachOfType(scene, type, [&](xBase* b) { step(static_cast<xMovePoint*>(b)); }); };
    // The first pass counts all parents before the second sizes the parent tables. Control indices
    // then follow parents[0], and the legs read the neighbours' indices, so the passes cannot be
    // merged or swapped.
    each([](xMovePoint* p) { p->SetupChildren(); });
    each([](xMovePoint* p) { MpConnectToChildren(p); });
    each([](xMovePoint* p) { p->SplinePreSetup(); });
    each([](xMovePoint* p) { p->SplineSetup(); });
    each([](xMovePoint* p) { MpTraceSetup(p); });
}
