#include "Engine/Game/zNeoDrivenLink.h"

#include "Engine/Core/x/xOGEntity.h"
#include "Platform/Console/OS/OS.h"
#include "Platform/Host/Harness.h"

Util::BlockAllocatorArray<zNeoDrivenLink> zNeoDrivenLink::neoDriveList{Memory::GlobalHeapMain, eMemMgrTag_2D};

namespace {

// Links of the explicit stack MOVE walks with; a forest deeper than this is taken for a cycle.
constexpr int kDriveMoveStackDepth = 256;
zNeoDrivenLink* gDriveMoveStack[kDriveMoveStackDepth];
// A cycle in the forest is reported once per list, not once per frame.
bool gDriveCycleReported = false;

using DriveLinkList = Util::BlockAllocatorArray<zNeoDrivenLink>;

unsigned long long DriveIdOf(const World::xOGEntity* e) { return e ? static_cast<unsigned long long>(e->id) : 0ull; }

xMat4x3 DriveIdentity() {
    xMat4x3 m{};
    m.right = {1, 0, 0};
    m.up = {0, 1, 0};
    m.at = {0, 0, 1};
    return m;
}

// Visits every link in index order, block by block, without walking the chain for each index.
template <typename F>
void ForEachDriveLink(F&& f) {
    DriveLinkList& list = zNeoDrivenLink::neoDriveList;
    int left = list.size;
    for (DriveLinkList::Block* block = list.blockPool; block && left > 0; block = block->next) {
        zNeoDrivenLink* pool = block->pool;
        const int n = left < list.blockSize ? left : list.blockSize;
        for (int k = 0; k < n; ++k)
            if (!f(pool[k])) return;
        left -= n;
    }
}

void ReportDriveCycle(const char* where) {
    if (gDriveCycleReported) return;
    gDriveCycleReported = true;
    OSReport("drive links: %s met a cycle in the link forest; the walk stopped after %d links\n", where, zNeoDrivenLink::neoDriveList.size);
}

// The oldest link of `link`'s sibling chain; a chain longer than the list is a cycle.
zNeoDrivenLink* OldestDriveSibling(zNeoDrivenLink* link) {
    const int bound = zNeoDrivenLink::neoDriveList.size;
    for (int steps = 0; link && link->olderSiblingLink; ++steps) {
        if (steps >= bound) {
            ReportDriveCycle("a sibling walk");
            return link;
        }
        link = link->olderSiblingLink;
    }
    return link;
}

zNeoDrivenLink* YoungestDriveSibling(zNeoDrivenLink* link) {
    const int bound = zNeoDrivenLink::neoDriveList.size;
    for (int steps = 0; link && link->siblingLink; ++steps) {
        if (steps >= bound) {
            ReportDriveCycle("a sibling walk");
            return link;
        }
        link = link->siblingLink;
    }
    return link;
}

// Every link of the chain that starts at `oldest`, younger siblings in order.
template <typename F>
void ForEachInDriveChain(zNeoDrivenLink* oldest, F&& f) {
    const int bound = zNeoDrivenLink::neoDriveList.size;
    int steps = 0;
    for (zNeoDrivenLink* c = oldest; c; c = c->siblingLink) {
        if (steps++ >= bound) {
            ReportDriveCycle("a sibling walk");
            return;
        }
        f(*c);
    }
}

// Walks every link's sibling chains both ways to their ends; changes nothing.
void CheckForCircularLink() {
    ForEachDriveLink([](zNeoDrivenLink& link) {
        OldestDriveSibling(&link);
        YoungestDriveSibling(&link);
        return true;
    });
}

// Takes one link out of its chain and its tree: the passenger and driver stop storing it, its
// younger sibling takes its place, its own riders' links lose their parent.
void DetachDriveLink(zNeoDrivenLink& l) {
    l.flags = (l.flags & ~kDriveLinkEnabled) | kDriveLinkDetached;
    if (l.passenger && l.passenger->DriveGetDriver() == &l) l.passenger->DriveSetDriver(nullptr);
    if (!l.olderSiblingLink && l.driver && l.driver->DriveGetDriver() == &l) l.driver->DriveSetDriver(l.siblingLink);
    if (l.siblingLink) l.siblingLink->olderSiblingLink = l.olderSiblingLink;
    if (l.olderSiblingLink) l.olderSiblingLink->siblingLink = l.siblingLink;
    else if (l.parentLink && l.parentLink->childLink == &l) l.parentLink->childLink = l.siblingLink;
    ForEachInDriveChain(l.childLink, [](zNeoDrivenLink& c) { c.parentLink = nullptr; });
    l.olderSiblingLink = l.siblingLink = l.childLink = l.parentLink = nullptr;
}

// Entities keep plain pointers into the list: before it is emptied, every one of them lets go.
void ForgetStoredLinks() {
    ForEachDriveLink([](zNeoDrivenLink& link) {
        for (World::xOGEntity* e : {link.driver, link.passenger})
            if (e && e->DriveHasDirectDriverLink()) e->DriveSetDriver(nullptr);
        return true;
    });
}

int OpenDriveSpot(World::xOGEntity* passenger) {
    int index = 0, firstDisabled = -1, found = -1;
    ForEachDriveLink([&](zNeoDrivenLink& link) {
        if (link.passenger == passenger) {
            found = index;
            return false;
        }
        if (firstDisabled < 0 && !(link.flags & kDriveLinkEnabled)) firstDisabled = index;
        ++index;
        return true;
    });
    return found >= 0 ? found : firstDisabled;
}

void SetParentDriverLink(World::xOGEntity* entity, zNeoDrivenLink* link) {
    zNeoDrivenLink* stored = entity->DriveGetDriver();
    if (!stored) {
        entity->DriveSetDriver(link);
        return;
    }
    if (stored->passenger == entity) return;
    entity->DriveSetDriver(OldestDriveSibling(stored));
}

// Places the new link `n` in the forest: into its driver's sibling chain, under the link that
// carries its driver, and over the chain its passenger drives.
void JoinDriveForest(zNeoDrivenLink& n) {
    ForEachDriveLink([&n](zNeoDrivenLink& i) {
        if (n.childLink && n.olderSiblingLink && n.parentLink) return false;
        // A detached link stands outside the forest: joining it would split its driver's chain.
        if (&i == &n || (i.flags & kDriveLinkDetached)) return true;
        if (i.driver == n.driver && !n.olderSiblingLink) {
            n.parentLink = i.parentLink;
            zNeoDrivenLink* youngest = YoungestDriveSibling(&i);
            if (youngest != &n) {
                youngest->siblingLink = &n;
                n.olderSiblingLink = youngest;
            }
            CheckForCircularLink();
        }
        if (i.passenger == n.driver && !n.parentLink && !i.childLink) {
            n.parentLink = &i;
            i.childLink = &n;
        }
        if (n.passenger == i.driver && !n.childLink) {
            zNeoDrivenLink* oldest = OldestDriveSibling(&i);
            ForEachInDriveChain(oldest, [&n](zNeoDrivenLink& c) { c.parentLink = &n; });
            n.childLink = oldest;
        }
        return true;
    });
}

// Places `n` in the forest and on the entities that store links.
void JoinDriveLink(zNeoDrivenLink& n) {
    n.flags &= ~kDriveLinkDetached;
    JoinDriveForest(n);
    if (n.passenger->DriveHasDirectDriverLink()) n.passenger->DriveSetDriver(&n);
    if (n.driver->DriveHasDirectDriverLink()) SetParentDriverLink(n.driver, &n);
}

void TraceDrive(const char* what, const zNeoDrivenLink& l) {
    if (Host::TraceOn(Host::Trace::Drive))
        Host::TracePrint(Host::Trace::Drive, "drive %s 0x%016llX 0x%016llX", what, DriveIdOf(l.driver), DriveIdOf(l.passenger));
}

// Carries one enabled link: the passenger places itself by the driver's matrix now.
void CarryDriveLink(zNeoDrivenLink& l, float dt) {
    l.flags &= ~kDriveLinkMoved;
    xMat4x3* driverMat = l.driver ? l.driver->DriveGetCurMat() : nullptr;
    if (!driverMat || !l.passenger) return;
    const bool tracks = (l.flags & kDriveLinkTracksLast) != 0;
    l.passenger->DriveCauseMove(driverMat, &l.relativeMat, tracks ? &l.lastMat : nullptr, &l.passengerOriginalMat,
                                (l.flags & kDriveLinkOption1) != 0, (l.flags & kDriveLinkOption2) != 0, l.yaw, dt);
    // Passengers never move their own driver, so the driver's matrix is final for this link now.
    if (tracks) xMat4x3Invert(&l.lastMat, driverMat);
    if (Host::TraceOn(Host::Trace::Drive)) {
        const xMat4x3* m = l.passenger->DriveGetCurMat();
        if (m)
            Host::TracePrint(Host::Trace::Drive, "drive move 0x%016llX %.6g %.6g %.6g", DriveIdOf(l.passenger), m->pos.x, m->pos.y,
                             m->pos.z);
    }
}

// Carries `link`, its subtree and its younger siblings, depth first: children before siblings.
void MoveDriveTree(zNeoDrivenLink* link, float dt) {
    int top = 0;
    gDriveMoveStack[top++] = link;
    const int bound = zNeoDrivenLink::neoDriveList.size;
    int visits = 0;
    while (top > 0) {
        zNeoDrivenLink* l = gDriveMoveStack[--top];
        if (!l) continue;
        if (visits++ >= bound) {
            ReportDriveCycle("a move");
            return;
        }
        const bool enabled = (l->flags & kDriveLinkEnabled) != 0;
        if (enabled) CarryDriveLink(*l, dt);
        const int needed = enabled && l->childLink ? 2 : 1;
        if (top + needed > kDriveMoveStackDepth) {
            ReportDriveCycle("a move");
            return;
        }
        gDriveMoveStack[top++] = l->siblingLink;
        if (needed == 2) gDriveMoveStack[top++] = OldestDriveSibling(l->childLink);
    }
}

} // namespace

zNeoDrivenLink::zNeoDrivenLink() : relativeMat(DriveIdentity()), passengerOriginalMat(DriveIdentity()), lastMat(DriveIdentity()) {}

void zNeoDrivenLink::Init() {
    if (neoDriveList.blockSize != 0) return;
    if (!neoDriveList.Reset(kDriveLinkBlockSize)) OSReport("drive links: no memory for the first block of %d links\n", kDriveLinkBlockSize);
    gDriveCycleReported = false;
}

void zNeoDrivenLink::Reset() {
    if (neoDriveList.blockSize == 0) {
        Init();
        return;
    }
    Clear();
}

void zNeoDrivenLink::Clear() {
    ForgetStoredLinks();
    neoDriveList.Resize(0);
    gDriveCycleReported = false;
}

bool zNeoDrivenLink::AddChild(World::xOGEntity* driver, World::xOGEntity* passenger, const xMat4x3* mat, uint32_t flags, float yaw) {
    if (!driver || !passenger || !mat) return false;
    if (driver == passenger) {
        OSReport("drive link 0x%016llX: an object cannot ride itself; attach refused\n", DriveIdOf(driver));
        return false;
    }
    xMat4x3* passengerMat = passenger->DriveGetCurMat();
    if (!passengerMat || !driver->DriveGetCurMat()) return false;
    bool linked = false;
    ForEachDriveLink([&](zNeoDrivenLink& l) {
        linked = l.passenger == passenger && l.driver == driver && (l.flags & kDriveLinkEnabled);
        return !linked;
    });
    if (linked) return true;

    const bool tracks = passenger->DrivePrep(driver);
    zNeoDrivenLink fresh;
    fresh.driver = driver;
    fresh.passenger = passenger;
    fresh.flags = flags | kDriveLinkEnabled | (tracks ? kDriveLinkTracksLast : 0u);
    fresh.relativeMat = *mat;
    fresh.lastMat = tracks ? *mat : DriveIdentity();
    fresh.passengerOriginalMat = *passengerMat;
    fresh.yaw = yaw;

    zNeoDrivenLink* n = nullptr;
    const int spot = OpenDriveSpot(passenger);
    if (spot < 0) {
        if (neoDriveList.blockSize == 0) Init();
        if (!neoDriveList.PushBack(fresh)) {
            OSReport("drive link 0x%016llX -> 0x%016llX: no memory for another block of links; attach refused\n", DriveIdOf(driver),
                     DriveIdOf(passenger));
            TraceDrive("refuse", fresh);
            return false;
        }
        n = &neoDriveList[neoDriveList.size - 1];
    } else {
        n = &neoDriveList[spot];
        if ((n->flags & kDriveLinkKeep) && (n->flags & kDriveLinkEnabled)) {
            TraceDrive("refuse", fresh);
            return false;
        }
        RemoveChild(passenger);
        // A slot of another passenger's switched-off link may still stand in its old chain.
        DetachDriveLink(*n);
        fresh.lastMat = *mat;
        *n = fresh;
    }
    JoinDriveLink(*n);
    if (Host::TraceOn(Host::Trace::Drive))
        Host::TracePrint(Host::Trace::Drive, "drive attach 0x%016llX 0x%016llX flags=0x%02X", DriveIdOf(driver), DriveIdOf(passenger),
                         static_cast<unsigned>(n->flags));
    return true;
}

void zNeoDrivenLink::RemoveChild(World::xOGEntity* passenger) {
    if (!passenger) return;
    ForEachDriveLink([passenger](zNeoDrivenLink& l) {
        if (l.passenger != passenger) return true;
        const bool wasEnabled = (l.flags & kDriveLinkEnabled) != 0;
        passenger->DriveSetDriver(nullptr);
        DetachDriveLink(l);
        if (wasEnabled) TraceDrive("detach", l);
        return true;
    });
}

void zNeoDrivenLink::DriveStatus(World::xOGEntity* passenger, bool on) {
    if (!passenger) return;
    ForEachDriveLink([passenger, on](zNeoDrivenLink& l) {
        if (l.passenger != passenger) return true;
        if (!on) {
            l.flags &= ~kDriveLinkEnabled;
            return false;
        }
        l.flags |= kDriveLinkEnabled;
        // A link switched on after its detachment joins the forest again, as a new link would.
        if ((l.flags & kDriveLinkDetached) && l.driver) JoinDriveLink(l);
        if (l.driver) l.driver->DriveAttach(passenger, l.flags);
        return false;
    });
}

void zNeoDrivenLink::DriveReset(World::xOGEntity* passenger) {
    if (!passenger) return;
    ForEachDriveLink([passenger](zNeoDrivenLink& l) {
        if (l.passenger != passenger || !(l.flags & kDriveLinkEnabled)) return true;
        if (l.driver) l.driver->DriveAttach(passenger, l.flags);
        passenger->DriveMovedNoPass();
        return false;
    });
}

void zNeoDrivenLink::Moved(World::xOGEntity* entity, bool pass) {
    if (!entity) return;
    if (entity->DriveHasDirectDriverLink() && !pass) {
        if (zNeoDrivenLink* stored = entity->DriveGetDriver()) stored->flags |= kDriveLinkMoved;
        return;
    }
    // Every link an entity drives stands in one sibling chain, and an entity that stores links stores
    // one of that chain unless it rides: the chain is walked instead of the whole list.
    zNeoDrivenLink* stored = entity->DriveHasDirectDriverLink() ? entity->DriveGetDriver() : nullptr;
    if (pass && stored && stored->driver == entity) {
        ForEachInDriveChain(OldestDriveSibling(stored), [entity](zNeoDrivenLink& l) {
            if (l.driver == entity && (l.flags & kDriveLinkEnabled)) l.flags |= kDriveLinkMoved;
        });
        return;
    }
    ForEachDriveLink([entity, pass](zNeoDrivenLink& l) {
        if (pass) {
            if (l.driver == entity && (l.flags & kDriveLinkEnabled)) l.flags |= kDriveLinkMoved;
            return true;
        }
        if (l.passenger != entity) return true;
        if (l.flags & kDriveLinkEnabled) l.flags |= kDriveLinkMoved;
        return false;
    });
}

void zNeoDrivenLink::ProcessMoves(float dt) {
    ForEachDriveLink([dt](zNeoDrivenLink& l) {
        if (l.flags & kDriveLinkMoved) MoveDriveTree(OldestDriveSibling(&l), dt);
        return true;
    });
}

void zNeoDrivenLink::Forget(World::xOGEntity* entity) {
    if (!entity || neoDriveList.size == 0) return;
    ForEachDriveLink([entity](zNeoDrivenLink& l) {
        if (l.driver != entity && l.passenger != entity) return true;
        const bool wasEnabled = (l.flags & kDriveLinkEnabled) != 0;
        DetachDriveLink(l);
        if (wasEnabled) TraceDrive("detach", l);
        if (l.driver == entity) l.driver = nullptr;
        if (l.passenger == entity) l.passenger = nullptr;
        l.flags &= ~kDriveLinkMoved;
        return true;
    });
}

int zNeoDrivenLink::Size() { return neoDriveList.size; }

int zNeoDrivenLink::Count() {
    int n = 0;
    ForEachDriveLink([&n](zNeoDrivenLink& l) {
        n += (l.flags & kDriveLinkEnabled) ? 1 : 0;
        return true;
    });
    return n;
}

zNeoDrivenLink& zNeoDrivenLink::At(int i) { return neoDriveList[i]; }
