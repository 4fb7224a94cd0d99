// Update culling: the manager's one-block layout, the round-robin step and the distance tests.
#include "Engine/Core/x/xUpdateCull.h"

#include "Engine/Core/x/xBase.h"
#include "Engine/Core/x/xGroup.h"
#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zViewport.h"
#include "Platform/Console/OS/OS.h"

#include <cstring>
#include <limits>
#include <utility>

namespace {

// The pointer is kept, not a copy, so the table must outlive its use here. While it is null, both
// distance tests take their path for an entity without a position.
const xUpdateCullEntityAccess* gCullAccess = nullptr;

// Positions and record numbers are 16-bit.
constexpr uint32_t kMaxCullIndex = std::numeric_limits<uint16_t>::max();

bool NeverCulled(const xBase* ent) { return (ent->baseFlags & kBaseNeverCulled) != 0; }

// Calls `visit` with each record in the ring of the record `first`, `first` included.
template <typename Visit>
void ForEachInRing(xUpdateCullEnt* first, Visit visit) {
    // The next record is read before the visit. An entity's single record has a null link, which
    // ends the walk after one visit; longer rings end on coming back to the first.
    xUpdateCullEnt* r = first;
    do {
        xUpdateCullEnt* next = r->nextInGroup;
        visit(r);
        r = next;
    } while (r && r != first);
}

// Adds a record to the ring of the entity whose latest record is `latest` (null: its first record).
void JoinRing(xUpdateCullEnt* latest, xUpdateCullEnt* r) {
    if (!latest) return;
    if (!latest->nextInGroup) {
        latest->nextInGroup = r;
        r->nextInGroup = latest;
        return;
    }
    // Inserts behind the latest record and keeps the ring closed: with A to B to A and B the
    // latest, adding C gives A to B to C to A.
    r->nextInGroup = latest->nextInGroup;
    latest->nextInGroup = r;
}

// Entities that are on fill the positions below entActive, and those that are off follow.
// Switching on swaps the entity with the first one that is off and then moves the border: with 3
// on, position 4 trades places with 3 and entActive becomes 4. The position must belong to an
// entity that is off.
void SwitchOn(xUpdateCullMgr* m, uint32_t position) {
    xUpdateCull_Swap(m, position, m->entActive);
    if (m->activateCB) m->activateCB(m->ent[m->entActive]);
    ++m->entActive;
}

// The reverse of SwitchOn: the entity trades places with the last one that is on, and the border
// drops below it. With 3 on, switching off position 0 swaps it with 2 and leaves entActive at 2.
// The callback runs while the entity still counts as on.
void SwitchOff(xUpdateCullMgr* m, uint32_t position) {
    xUpdateCull_Swap(m, position, m->entActive - 1);
    if (m->deactivateCB) m->deactivateCB(m->ent[m->entActive - 1]);
    --m->entActive;
}

bool IsOn(const xUpdateCullMgr* m, uint32_t position) { return position < m->entActive; }

// Whether an entity has a record in an active group other than `group`.
bool InAnotherActiveGroup(const xUpdateCullMgr* m, xUpdateCullEnt* r, int group) {
    bool found = false;
    ForEachInRing(r, [&](xUpdateCullEnt* each) {
        if (each->groupIndex >= 0 && each->groupIndex != group && m->grpList[each->groupIndex].active) found = true;
    });
    return found;
}

// Counts the records of the groups: one per (member, managed entity equal to it).
template <typename Visit>
void ForEachGroupRecord(xGroup* group, xBase** managed, uint32_t count, Visit visit) {
    // xUpdateCull_Init walks the groups through here twice, first to count and then to fill. Both
    // walks must visit the same pairs, or the records would not match the space reserved for them.
    if (!group) return;
    const uint16_t members = xGroupGetCount(group);
    for (uint16_t k = 0; k < members; ++k) {
        xBase* member = xGroupGetItemPtr(group, k);
        if (!member) continue;
        for (uint32_t e = 0; e < count; ++e)
            if (managed[e] == member) visit(e);
    }
}

struct CullCounts {
    uint32_t entities = 0;
    uint32_t records = 0;
    uint32_t groups = 0;
};

} // namespace

void xUpdateCull_SetEntityAccess(const xUpdateCullEntityAccess* access) { gCullAccess = access; }

const xUpdateCullEntityAccess* xUpdateCull_EntityAccess() { return gCullAccess; }

// Counts entities, records and groups first, then takes one block for everything and fills it. On
// failure it returns null, which the update, reset and callback setters accept as a manager that
// does nothing.
xUpdateCullMgr* xUpdateCull_Init(xBase** ents, int entCount, xGroup** groups, int groupCount) {
    const uint32_t n = entCount > 0 ? static_cast<uint32_t>(entCount) : 0;
    const uint32_t ng = groupCount > 0 ? static_cast<uint32_t>(groupCount) : 0;
    auto* managed = static_cast<xBase**>(xMemPushTemp((n + 1) * sizeof(xBase*)));
    auto* grouped = static_cast<bool*>(xMemPushTemp(n + 1));
    if (!managed || !grouped) {
        xMemPopTemp(managed);
        xMemPopTemp(grouped);
        OSReport("update culling: no memory for %u entities\n", n);
        return nullptr;
    }
    CullCounts counts;
    // Null entries and entities marked as never culled get no record, so the manager never
    // switches them off.
    for (uint32_t e = 0; e < n; ++e)
        if (ents[e] && !NeverCulled(ents[e])) managed[counts.entities++] = ents[e];
    for (uint32_t g = 0; g < ng; ++g) {
        uint32_t records = 0;
        ForEachGroupRecord(groups[g], managed, counts.entities, [&](uint32_t e) {
            grouped[e] = true;
            ++records;
        });
        counts.records += records;
        // A group without managed members is not counted; the fill below likewise gives it no
        // number, which keeps grpList exactly full.
        if (records) ++counts.groups;
    }
    for (uint32_t e = 0; e < counts.entities; ++e)
        if (!grouped[e]) ++counts.records;

    xUpdateCullMgr* m = nullptr;
    // The limit is 65536, one more than the largest index, because numbering starts at 0.
    if (counts.entities > kMaxCullIndex + 1 || counts.records > kMaxCullIndex + 1) {
        OSReport("update culling: %u entities and %u records are more than %u, nothing is culled\n", counts.entities, counts.records,
                 kMaxCullIndex + 1);
    } else {
        // The block holds the manager, two pointer arrays of one element per entity, the records
        // and then the groups. The carving below must follow the same order and sizes: 10
        // entities, 14 records and 3 groups need 20 pointers, 14 records and 3 groups behind the
        // manager.
        const size_t bytes = sizeof(xUpdateCullMgr) + 2 * counts.entities * sizeof(void*) + counts.records * sizeof(xUpdateCullEnt) +
                             counts.groups * sizeof(xUpdateCullGroup);
        m = static_cast<xUpdateCullMgr*>(xMemAlloc(Memory::GlobalHeapMain, static_cast<unsigned int>(bytes), 0, eMemMgrTag_UpdateCullMgr));
        if (!m) OSReport("update culling: no memory for %zu bytes, nothing is culled\n", bytes);
    }
    if (m) {
        auto* at = reinterpret_cast<unsigned char*>(m + 1);
        m->ent = reinterpret_cast<xBase**>(at);
        at += counts.entities * sizeof(xBase*);
        m->mgr = reinterpret_cast<xUpdateCullEnt**>(at);
        at += counts.entities * sizeof(xUpdateCullEnt*);
        m->mgrList = reinterpret_cast<xUpdateCullEnt*>(at);
        at += counts.records * sizeof(xUpdateCullEnt);
        m->grpList = counts.groups ? reinterpret_cast<xUpdateCullGroup*>(at) : nullptr;
        // All entities start on, and no activate callback is called for them here.
        m->entCount = m->entActive = counts.entities;
        m->mgrCount = counts.records;
        m->grpCount = counts.groups;
        std::memcpy(m->ent, managed, counts.entities * sizeof(xBase*));

        uint32_t record = 0;
        int16_t groupNumber = 0;
        for (uint32_t g = 0; g < ng; ++g) {
            const uint32_t first = record;
            ForEachGroupRecord(groups[g], managed, counts.entities, [&](uint32_t e) {
                xUpdateCullEnt& r = m->mgrList[record++];
                // The default test keeps everything on, so nothing is culled until
                // xUpdateCull_SetCB installs another test.
                r = {static_cast<uint16_t>(e), groupNumber, xUpdateCull_AlwaysTrueCB, nullptr, nullptr};
                JoinRing(m->mgr[e], &r);
                m->mgr[e] = &r;
            });
            if (record == first) continue;
            // A group's records are consecutive and both bounds are inclusive: groups with 3 and 2
            // records get 0 to 2 and 3 to 4. The leading 1 marks the group active, to agree with
            // its members being on.
            m->grpList[groupNumber++] = {1, static_cast<uint16_t>(first), static_cast<uint16_t>(record - 1), groups[g]};
        }
        for (uint32_t e = 0; e < counts.entities; ++e) {
            if (grouped[e]) continue;
            xUpdateCullEnt& r = m->mgrList[record++];
            // Group number -1 marks a record that is judged alone; these records come after those
            // of the groups.
            r = {static_cast<uint16_t>(e), -1, xUpdateCull_AlwaysTrueCB, nullptr, nullptr};
            m->mgr[e] = &r;
        }
    }
    xMemPopTemp(grouped);
    xMemPopTemp(managed);
    return m;
}

// Tests a share of the records per call and resumes at mgrCurr next time, so the cost is spread
// over frames. With 90 records, 25 percent gives a budget of 22; at least one record is handled
// even when the share rounds to 0.
void xUpdateCull_Update(xUpdateCullMgr* m, int percent) {
    if (!m || m->mgrCount == 0) return;
    int64_t budget = static_cast<int64_t>(percent) * m->mgrCount / 100;
    if (budget < 1) budget = 1;
    while (budget > 0) {
        xUpdateCullEnt* r = &m->mgrList[m->mgrCurr];
        // Exactly 1 means keep; any other result counts as a wish to switch off.
        const bool keep = r->update_cull_cb(m->ent[r->index], r->cbdata) == 1;
        if (r->groupIndex < 0) {
            if (keep && !IsOn(m, r->index)) SwitchOn(m, r->index);
            else if (!keep && IsOn(m, r->index)) SwitchOff(m, r->index);
            ++m->mgrCurr;
            --budget;
        } else {
            xUpdateCullGroup& g = m->grpList[r->groupIndex];
            if (keep) {
                if (!g.active) {
                    g.active = 1;
                    // One member that passes its test brings the whole group on. Members may
                    // already be on through another group or a second record, hence the check
                    // before each switch.
                    for (uint32_t k = g.startIndex; k <= g.endIndex; ++k)
                        if (!IsOn(m, m->mgrList[k].index)) SwitchOn(m, m->mgrList[k].index);
                }
                // Once one member passes, the rest of the group needs no test, but the skipped
                // records are still charged to the budget. In a group from 10 to 14, a pass at 11
                // moves on to 15 and costs 4.
                const uint32_t jumped = g.endIndex + 1u - m->mgrCurr;
                m->mgrCurr = g.endIndex + 1u;
                budget -= jumped > 0 ? jumped : 1;
            } else {
                // A pass would have jumped beyond the group, so failing at its last record means
                // the members before it failed too. Until then the group stays as it was, even if
                // its tests are spread over several calls.
                if (m->mgrCurr == g.endIndex && g.active) {
                    g.active = 0;
                    for (uint32_t k = g.startIndex; k <= g.endIndex; ++k) {
                        // A reference, because each SwitchOff swaps entities and rewrites the
                        // positions in their records; the index has to be read afresh.
                        xUpdateCullEnt& member = m->mgrList[k];
                        // An entity shared with another active group stays on. If it has two
                        // records in this group, the first switches it off and the IsOn check
                        // passes over the second.
                        if (IsOn(m, member.index) && !InAnotherActiveGroup(m, &member, r->groupIndex)) SwitchOff(m, member.index);
                    }
                }
                ++m->mgrCurr;
                --budget;
            }
        }
        if (m->mgrCurr >= m->mgrCount) m->mgrCurr = 0;
    }
}

// Switches on the first entity that is off until none is left, calling the activate callback for
// each. Tests and the round-robin position stay as they are, so later updates can cull again.
void xUpdateCull_Reset(xUpdateCullMgr* m) {
    if (!m) return;
    while (m->entActive < m->entCount) SwitchOn(m, m->entActive);
    // Every member is on again, so every group is: a group switches its members off only when active.
    for (uint32_t g = 0; g < m->grpCount; ++g) m->grpList[g].active = 1;
}

// Goes through all records because an entity in several groups has one for each, and all must get
// the same test. An entity that is not managed matches nothing.
void xUpdateCull_SetCB(xUpdateCullMgr* m, xBase* ent, xUpdateCullTestCB cb, void* cbdata) {
    if (!m) return;
    for (uint32_t k = 0; k < m->mgrCount; ++k) {
        xUpdateCullEnt& r = m->mgrList[k];
        if (m->ent[r.index] != ent) continue;
        r.update_cull_cb = cb;
        r.cbdata = cbdata;
    }
}

// Records refer to entities by position, so the records of both entities are renumbered along with
// the swap. Both rings are walked before mgr is swapped, while its entries still match the old
// positions.
void xUpdateCull_Swap(xUpdateCullMgr* m, uint32_t a, uint32_t b) {
    if (a == b) return;
    ForEachInRing(m->mgr[b], [a](xUpdateCullEnt* r) { r->index = static_cast<uint16_t>(a); });
    ForEachInRing(m->mgr[a], [b](xUpdateCullEnt* r) { r->index = static_cast<uint16_t>(b); });
    std::swap(m->ent[a], m->ent[b]);
    std::swap(m->mgr[a], m->mgr[b]);
}

uint32_t xUpdateCull_AlwaysTrueCB(xBase*, void*) { return 1; }

// Packs the float's bits into the pointer itself, so the callback data needs no storage or
// release; xUpdateCull_DistanceOf reverses it. The value is the squared distance: pass 400 for a
// limit of 20.
void* xUpdateCull_DistanceData(float distanceSquared) {
    uint32_t bits = 0;
    std::memcpy(&bits, &distanceSquared, sizeof bits);
    return reinterpret_cast<void*>(static_cast<uintptr_t>(bits));
}

float xUpdateCull_DistanceOf(const void* cbdata) {
    const auto bits = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(cbdata));
    float distanceSquared = 0.0f;
    std::memcpy(&distanceSquared, &bits, sizeof distanceSquared);
    return distanceSquared;
}

namespace {

float SquaredDistance(const xVec3& a, const float (&b)[3]) {
    const float dx = a.x - b[0], dy = a.y - b[1], dz = a.z - b[2];
    return dx * dx + dy * dy + dz * dz;
}

} // namespace

uint32_t xUpdateCull_DistanceSquaredCB(xBase* ent, void* cbdata) {
    if (NeverCulled(ent)) return 1;
    const float limit = xUpdateCull_DistanceOf(cbdata);
    xVec3 at{};
    // An entity without a position is treated as if it were at distance 0: it is kept for any
    // positive limit.
    if (!gCullAccess || !gCullAccess->modelPosition || !gCullAccess->modelPosition(ent, &at)) return limit > 0.0f ? 1 : 0;
    for (int v = kViewportCount - 1; v >= 0; --v) {
        const zViewport& viewport = zViewportNS::viewports[v];
        // Viewports that are inactive or lack a camera do not count, so with none left the entity
        // is reported as out of range.
        if (!viewport.isActive || !viewport.zcam) continue;
        const xVec3& eye = viewport.zcam->camGroup.mat.pos;
        if (SquaredDistance(at, {eye.x, eye.y, eye.z}) < limit) return 1;
    }
    return 0;
}

uint32_t xUpdateCull_DistanceSquaredNoModelCB(xBase* ent, void* cbdata) {
    if (NeverCulled(ent)) return 1;
    const float limit = xUpdateCull_DistanceOf(cbdata);
    xVec3 at{};
    // An entity that cannot be placed is never switched off for being far away.
    if (!gCullAccess || !gCullAccess->framePosition || !gCullAccess->framePosition(ent, &at)) return 1;
    uint32_t keep = 0;
    globals.players.ForEach([&](zPlayer* p) {
        // Hidden and dead players keep nothing on. The comparison is strict: with a limit of 400,
        // a player 19 away (361) keeps the entity and one exactly 20 away does not.
        if (!keep && !p->hidden && !p->IsDead() && SquaredDistance(at, p->position) < limit) keep = 1;
    });
    return keep;
}
