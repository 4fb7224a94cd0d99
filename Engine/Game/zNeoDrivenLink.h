#pragma once
// The drive links between objects: a driver carries its passengers, each placed by the driver's
// matrix relative to where both stood when they were linked. Drivers report their moves during the
// frame; the scene step carries them to the passengers (and on to theirs) in one pass.

#include "Engine/Core/x/xMat.h"

#include <cstdint>

namespace World {
class xOGEntity;
}

/// Link flags: the caller's 0x1 (the passenger turns with its driver), 0x2 (only about the vertical
/// axis) and 0x4 (kept for the caller), and the service's own 0x10.
constexpr uint32_t kDriveLinkRotate = 0x1;
constexpr uint32_t kDriveLinkYaw = 0x2;
constexpr uint32_t kDriveLinkActive = 0x10;

class zNeoDrivenLink {
public:
    /// Links `child` to `parent` with `relMat` (the inverse of the parent's matrix at attach time)
    /// and the parent's yaw then. An existing active link of the same pair stays unchanged; a link
    /// that would close a circle, a passenger without a matrix to place, or a full table is refused
    /// with a report. A passenger riding another driver leaves it.
    static bool AddChild(World::xOGEntity* parent, World::xOGEntity* child, const xMat4x3* relMat, uint32_t flags, float givenYaw);
    /// Unlinks the entity from its driver and its own passengers from it.
    static void RemoveChild(World::xOGEntity* entity);
    /// Switches the links the entity drives or rides on or off.
    static void DriveStatus(World::xOGEntity* entity, bool on);
    /// The entity's passengers count their driver's motion from its current place again.
    static void DriveReset(World::xOGEntity* entity);
    /// The entity moved this frame; with `pass` its passengers pass the move on to theirs.
    static void Moved(World::xOGEntity* entity, bool pass);

    /// Scene start: no links.
    static void Init();
    /// Scene reset: pending moves are dropped and every link counts from its driver's place now.
    static void Reset();
    /// Scene exit: every link is removed.
    static void Clear();
    /// Carries the frame's reported moves to the passengers.
    static void ProcessMoves(float dt);
    /// Links in use.
    static int Count();

    World::xOGEntity* driver = nullptr;
    World::xOGEntity* child = nullptr;
    xMat4x3 relMat{};  ///< inverse of the driver's matrix when linked
    xMat4x3 lastMat{}; ///< inverse of the driver's matrix when the passenger was last placed
    xMat4x3 oldMat{};  ///< the passenger's matrix when linked
    uint32_t flags = 0;
    float givenYaw = 0.0f;
    bool moved = false;
    bool pass = false;
};
