#pragma once
// The drive links between objects: a driver carries its passengers, each placed by the driver's
// matrix relative to where both stood when they were linked. The links of a scene form a forest:
// links sharing a driver are siblings, and a link whose driver rides another link is that link's
// child, so riders of riders are carried in the same frame. Drivers mark their links as moved during
// the frame; the scene step carries the marked links, their siblings and their subtrees in one pass.

#include "Engine/Core/x/xMat.h"
#include "Source/Engine/Util/BlockAllocatorArray.h"

#include <cstdint>

namespace World {
class xOGEntity;
}

/// Link flags. The two move options are handed to the passenger: for the game entity 0x2 turns it
/// with the driver's change of yaw and 0x1 alone routes its new position through its translate hook.
constexpr uint32_t kDriveLinkOption1 = 0x01;
constexpr uint32_t kDriveLinkOption2 = 0x02;
constexpr uint32_t kDriveLinkRotate = kDriveLinkOption1;
constexpr uint32_t kDriveLinkYaw = kDriveLinkOption2;
/// While the link is enabled, the passenger cannot be taken over by another driver.
constexpr uint32_t kDriveLinkKeep = 0x04;
/// To be carried at the next ProcessMoves.
constexpr uint32_t kDriveLinkMoved = 0x08;
constexpr uint32_t kDriveLinkEnabled = 0x10;
constexpr uint32_t kDriveLinkActive = kDriveLinkEnabled;
/// `lastMat` follows the driver's matrix as of the link's last carry.
constexpr uint32_t kDriveLinkTracksLast = 0x20;

/// Taken out of the forest by a detachment: such a link joins no chain until its slot is refilled
/// or it is switched on again.
constexpr uint32_t kDriveLinkDetached = 0x40;

/// Links per block of the scene's link list.
constexpr int kDriveLinkBlockSize = 128;

/// One passenger riding one driver, and its place in the scene's forest of links.
class zNeoDrivenLink {
public:
    zNeoDrivenLink();

    /// Builds the list once (first block of 128 links); later calls keep it.
    static void Init();
    /// Scene reset: every entity forgets its stored link, then the list is emptied.
    static void Reset();
    /// Scene exit: as Reset.
    static void Clear();

    /// Links `passenger` to `driver` with the attachment matrix `mat` (the inverse of the driver's
    /// world matrix) and yaw. An enabled link of the same pair stays as it is; a passenger whose
    /// enabled link keeps it (0x04) is not taken over; a driver or passenger without a matrix takes
    /// no part. True when the pair is linked and enabled afterwards.
    static bool AddChild(World::xOGEntity* driver, World::xOGEntity* passenger, const xMat4x3* mat, uint32_t flags, float yaw);
    /// Detaches every link of the passenger; its own riders stay linked to it.
    static void RemoveChild(World::xOGEntity* passenger);
    /// Enables (re-attaching through the driver) or disables the passenger's first link.
    static void DriveStatus(World::xOGEntity* passenger, bool on);
    /// Re-attaches the passenger's enabled link and has it placed again at the next ProcessMoves.
    static void DriveReset(World::xOGEntity* passenger);
    /// Marks links for carrying: with `pass` every enabled link the entity drives, otherwise its
    /// stored link (or the first link it rides).
    static void Moved(World::xOGEntity* entity, bool pass);
    /// Carries every marked link, with its younger siblings and subtrees.
    static void ProcessMoves(float dt);
    /// An entity that goes away: every link naming it, as driver or passenger, is detached and
    /// disabled, so no link is left pointing at it.
    static void Forget(World::xOGEntity* entity);

    /// Links in the list, enabled or not.
    static int Size();
    /// Enabled links.
    static int Count();
    /// Link i of the list (below Size()).
    static zNeoDrivenLink& At(int i);

    static Util::BlockAllocatorArray<zNeoDrivenLink> neoDriveList;

    xMat4x3 relativeMat;          ///< the attachment matrix, handed to the passenger unchanged
    xMat4x3 passengerOriginalMat; ///< the passenger's matrix at attachment
    xMat4x3 lastMat;              ///< with 0x20: inverse of the driver's matrix at the last carry
    World::xOGEntity* driver = nullptr;
    World::xOGEntity* passenger = nullptr;
    zNeoDrivenLink* quickLinks[4] = {};
    int32_t totalQuickLinks = 0;
    uint32_t flags = 0;
    float yaw = 0.0f;
    zNeoDrivenLink* parentLink = nullptr;       ///< the link whose passenger is this driver
    zNeoDrivenLink* olderSiblingLink = nullptr; ///< previous link of the same driver
    zNeoDrivenLink* siblingLink = nullptr;      ///< next link of the same driver
    zNeoDrivenLink* childLink = nullptr;        ///< oldest link this passenger drives
};
