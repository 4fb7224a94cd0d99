#pragma once
// The portal: an invisible object naming another scene. "Teleport Player" saves where it may, fades
// out and switches scenes through it; "TeleportResumeGame" switches at once to the saved scene.

#include "Engine/Core/x/xOGEntity.h"
#include "Engine/Schema/LogicRecords.h"

#include <cstdint>

/// Bytes of the destination path "TeleportResumeGame" reads from the save, terminator included.
constexpr int kPortalResumePathBytes = 34;
/// Player start markers a switch can use; a portal naming more keeps the first ones.
constexpr uint32_t kPortalMaxDirections = 4;

/// A placed portal.
class zPortal : public World::xOGEntity {
public:
    /// The destination path: the record's, or the one "TeleportResumeGame" read.
    const char* ScenePath() const { return resumePath[0] ? resumePath : passet->sceneID.Get(); }
    /// Direction ids used (the record's count, at most kPortalMaxDirections).
    uint32_t DirectionCount() const;
    /// The index-th direction id; 0 beyond the count.
    uint64_t DirectionID(uint32_t index) const;

    Zozu::xPortalAsset* passet = nullptr;
    /// The portal's own copy of a resumed destination; empty while it goes where its record says.
    char resumePath[kPortalResumePathBytes] = {};
};

/// The scene id of the portal's destination path.
uint32_t zPortalGetSceneID(const zPortal* portal);
/// The portal's event callback.
void zPortalEventCB(xBase* from, xBase* to, unsigned int event, Zozu::EventAny* params);
/// Makes the portal the current scene's pending switch and its loading screen the next one.
void zPortalSetPending(zPortal* portal);
