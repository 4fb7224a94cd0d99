#pragma once
// A level-placed shortcut between two nav markers, walked, jumped or swung across, switched on and
// off by events and claimed by one user at a time.

#include "Engine/Core/x/xOGEntity.h"
#include "Engine/Schema/Navigation.h"

#include <cstdint>

class zNavMarker;

/// The type index of nav links.
constexpr uint32_t kNavLinkTypeIndex = 0xa0;

class zNavLink : public World::xOGEntity {
public:
    /// "On", "Off" and "Reset".
    static constexpr uint32_t kEventOn = 0x000028BB;
    static constexpr uint32_t kEventOff = 0x0014D3DF;
    static constexpr uint32_t kEventReset = 0xA8B93047;

    void Init(Zozu::NavLink* asset);
    /// Finds the markers by id and loads the enabled flag; nobody holds the link.
    void Setup();
    void HandleEvent(unsigned int event);

    uint32_t Flags() const { return asset->Flags.Get(); }
    bool HasFlag(uint32_t flag) const { return (Flags() & flag) != 0; }
    /// Switched on, and both markers stand on a net that is on.
    bool IsEnabled() const;
    /// Claims the link for `user`; a loose claim passes between players to the strictly nearer one.
    bool TryLock(xBase* user, bool looseLock);
    /// Lets go of the link when `owner` holds it.
    void Unlock(const xBase* owner);

    Zozu::NavLink* asset = nullptr;
    zNavMarker* start = nullptr;
    zNavMarker* end = nullptr;
    bool enabled = false;
    xBase* lockedBy = nullptr;
    bool isLooseLock = true;
};

/// The scene set-up of a nav link.
void zNavLink_Setup(xBase* link);
/// The nav link's event callback.
void NavLinkEventWrapper(xBase* from, xBase* to, unsigned int event, Zozu::EventAny* params);
