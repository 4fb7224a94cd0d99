#include "Engine/Game/zNeoDrivenLink.h"

#include "Engine/Core/x/xOGEntity.h"
#include "Platform/Console/OS/OS.h"

namespace {

// The table is fixed: linking never allocates, and a level that wants more links than this is told.
constexpr int kMaxDriveLinks = 256;
zNeoDrivenLink gDriveLinks[kMaxDriveLinks];

unsigned long long IdOf(const World::xOGEntity* e) { return static_cast<unsigned long long>(e->id); }

bool InUse(const zNeoDrivenLink& link) { return link.driver != nullptr; }

zNeoDrivenLink* RidingLink(const World::xOGEntity* child) {
    for (zNeoDrivenLink& link : gDriveLinks)
        if (InUse(link) && link.child == child) return &link;
    return nullptr;
}

// Whether `ancestor` carries `entity`, directly or through drivers of drivers.
bool Carries(const World::xOGEntity* ancestor, const World::xOGEntity* entity) {
    for (int depth = 0; entity && depth < kMaxDriveLinks; ++depth) {
        if (entity == ancestor) return true;
        const zNeoDrivenLink* link = RidingLink(entity);
        entity = link ? link->driver : nullptr;
    }
    return false;
}

void Unlink(zNeoDrivenLink& link) {
    if (link.child->DriveGetDriver() == &link) link.child->DriveSetDriver(nullptr);
    link = zNeoDrivenLink{};
}

// The link counts the driver's motion from where driver and passenger stand now.
void Restart(zNeoDrivenLink& link) {
    const xMat4x3* driverMat = link.driver->DriveGetCurMat();
    const xMat4x3* childMat = link.child->DriveGetCurMat();
    if (driverMat) {
        xMat4x3Invert(&link.relMat, driverMat);
        link.lastMat = link.relMat;
    }
    if (childMat) link.oldMat = *childMat;
    link.moved = false;
}

// Places the passenger of one reported move; false when the move could not be carried out.
bool CarryMove(zNeoDrivenLink& link, float dt) {
    xMat4x3* parent = link.driver->DriveGetCurMat();
    if (!parent || !link.child->DriveGetCurMat()) {
        OSReport("drive link 0x%016llX -> 0x%016llX: the driver or the passenger has no matrix; move skipped\n", IdOf(link.driver),
                 IdOf(link.child));
        return false;
    }
    link.child->DriveCauseMove(parent, &link.relMat, &link.lastMat, &link.oldMat, (link.flags & kDriveLinkRotate) != 0,
                               (link.flags & kDriveLinkYaw) != 0, link.givenYaw, dt);
    xMat4x3Invert(&link.lastMat, parent);
    return true;
}

} // namespace

bool zNeoDrivenLink::AddChild(World::xOGEntity* parent, World::xOGEntity* child, const xMat4x3* relMat, uint32_t flags, float givenYaw) {
    if (!parent || !child) {
        OSReport("drive link: no %s to link; refused\n", parent ? "passenger" : "driver");
        return false;
    }
    zNeoDrivenLink* riding = RidingLink(child);
    if (riding && riding->driver == parent && (riding->flags & kDriveLinkActive)) return true;
    if (Carries(child, parent)) {
        OSReport("drive link 0x%016llX -> 0x%016llX: the passenger carries its driver; refused\n", IdOf(parent), IdOf(child));
        return false;
    }
    if (!child->DriveGetCurMat()) {
        OSReport("drive link 0x%016llX -> 0x%016llX: the passenger has no matrix to be placed by; refused\n", IdOf(parent), IdOf(child));
        return false;
    }
    if (riding) Unlink(*riding);
    zNeoDrivenLink* link = nullptr;
    for (zNeoDrivenLink& l : gDriveLinks)
        if (!InUse(l)) {
            link = &l;
            break;
        }
    if (!link) {
        OSReport("drive link 0x%016llX -> 0x%016llX: all %d links are in use; refused\n", IdOf(parent), IdOf(child), kMaxDriveLinks);
        return false;
    }
    child->DrivePrep(parent);
    link->driver = parent;
    link->child = child;
    link->relMat = *relMat;
    link->lastMat = *relMat;
    link->oldMat = *child->DriveGetCurMat();
    link->flags = flags | kDriveLinkActive;
    link->givenYaw = givenYaw;
    child->DriveSetDriver(link);
    return true;
}

void zNeoDrivenLink::RemoveChild(World::xOGEntity* entity) {
    for (zNeoDrivenLink& link : gDriveLinks)
        if (InUse(link) && (link.child == entity || link.driver == entity)) Unlink(link);
}

void zNeoDrivenLink::DriveStatus(World::xOGEntity* entity, bool on) {
    for (zNeoDrivenLink& link : gDriveLinks) {
        if (!InUse(link) || (link.child != entity && link.driver != entity)) continue;
        if (on) link.flags |= kDriveLinkActive;
        else link.flags &= ~kDriveLinkActive;
    }
}

void zNeoDrivenLink::DriveReset(World::xOGEntity* entity) {
    for (zNeoDrivenLink& link : gDriveLinks)
        if (InUse(link) && link.driver == entity) Restart(link);
}

void zNeoDrivenLink::Moved(World::xOGEntity* entity, bool pass) {
    for (zNeoDrivenLink& link : gDriveLinks) {
        if (!InUse(link) || link.driver != entity) continue;
        link.moved = true;
        link.pass = link.pass || pass;
    }
}

void zNeoDrivenLink::Init() { Clear(); }

void zNeoDrivenLink::Reset() {
    for (zNeoDrivenLink& link : gDriveLinks)
        if (InUse(link)) Restart(link);
}

void zNeoDrivenLink::Clear() {
    for (zNeoDrivenLink& link : gDriveLinks)
        if (InUse(link)) Unlink(link);
}

void zNeoDrivenLink::ProcessMoves(float dt) {
    // Each round carries the moves reported so far; a passenger that passes its move on reports it
    // for the next round. Links never form a circle, so the chains end within the table's size.
    for (int round = 0; round < kMaxDriveLinks; ++round) {
        bool any = false;
        for (zNeoDrivenLink& link : gDriveLinks) {
            if (!InUse(link) || !link.moved) continue;
            const bool pass = link.pass;
            link.moved = link.pass = false;
            if (!(link.flags & kDriveLinkActive)) continue;
            any = true;
            if (CarryMove(link, dt) && pass) Moved(link.child, true);
        }
        if (!any) return;
    }
}

int zNeoDrivenLink::Count() {
    int n = 0;
    for (const zNeoDrivenLink& link : gDriveLinks) n += InUse(link) ? 1 : 0;
    return n;
}
