/*
 * Answers a portal's teleport and resume events by switching scenes. A teleport is first checked
 * by PortalAccepts, then either switches at once or starts a fade whose callback does the switch.
 * A resume reads its destination from the save and switches without a fade. Each path saves the
 * game, marks the portal as pending and then calls zSceneSwitch, in that order, and clears the
 * AutoSaving flag before it returns.
 */
#include "Engine/Game/zPortal.h"

#include "Engine/Core/x/xLogicEvents.h"
#include "Engine/Core/x/xSerial.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zNGLoadingScreen.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zUIMgr.h"
#include "Source/Engine/Util/WmlTypeID.h"
#include "Platform/Console/OS/OS.h"
#include "Source/Engine/Graphics/SceneGraph.h"
#include "Source/Engine/TRC/TRCModule.h"

#include <cstdio>

namespace {

constexpr unsigned int kPortalTeleportPlayer = 0x369498B4;
constexpr unsigned int kPortalTeleportResumeGame = Util::WmlTypeID("TeleportResumeGame");
// Where a resumed game goes when the save names no scene.
constexpr const char* kPortalDefaultResumePath = "/vyrn/levels/level_er01/er01";

// The portal whose fade-out runs, and the switch's two flags.
zPortal* fadeDownTo = nullptr;
// The fade callback takes no arguments, so the portal and both flags wait here from the event
// until the fade ends. Another accepted teleport in between overwrites them.
uint8_t fadeDownForceSameScene = 0;
uint8_t fadeDownSameScene = 0;

// The two flag bytes of the parameter record; a delivery without one switches with both clear.
void PortalFlags(const Zozu::EventAny* params, uint8_t& forceSameScene, uint8_t& sameScene) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(params);
    forceSameScene = bytes ? bytes[0] : 0;
    sameScene = bytes ? bytes[1] : 0;
}

void PortallingToNextSceneCB() {
    zSceneSaveGameIfPossible();
    zPortalSetPending(fadeDownTo);
    zSceneSwitch(fadeDownForceSameScene, fadeDownSameScene != 0, 0);
}

// Refuses during a shutdown. While the game returns to the title, only a portal whose destination
// is the scene MNUS gets through.
bool PortalAccepts(const zPortal* portal) {
    if (TRC::IsShutdownInProgress()) return false;
    return !UIMgr::returningToTitle || zPortalGetSceneID(portal) == zSceneIdOf("MNUS");
}

void PortalTeleport(zPortal* portal, const Zozu::EventAny* params) {
    if (!PortalAccepts(portal)) {
        // A refused teleport clears the flag too, so it does not stay set for a switch that will
        // not happen.
        globals.AutoSaving = false;
        return;
    }
    fadeDownTo = portal;
    globals.loadSavedCheckpoint = false;
    PortalFlags(params, fadeDownForceSameScene, fadeDownSameScene);
    const uint32_t here = globals.sceneCur ? globals.sceneCur->sceneID : 0;
    // These two scenes skip the fade: Scaleform rendering goes off and the steps of
    // PortallingToNextSceneCB run right here.
    if (here == zSceneIdOf("SKA0") || here == zSceneIdOf("SKA1")) {
        Graphics::SceneGraph::ToggleScaleformRendering(false);
        zSceneSaveGameIfPossible();
        zPortalSetPending(portal);
        zSceneSwitch(fadeDownForceSameScene, fadeDownSameScene != 0, 0);
    } else {
        zSceneFadeOut(PortallingToNextSceneCB, true);
    }
    globals.AutoSaving = false;
}

void PortalResumeGame(zPortal* portal, const Zozu::EventAny* params) {
    xSerial serial;
    serial.setClient(xSerialMakeId("NSID"));
    int recorded = 0;
    serial.Read_b1(&recorded);
    // Emptied before the read, so a save without a recorded path ends up at the default below.
    // Once filled, this copy is what ScenePath returns instead of the record's path.
    portal->resumePath[0] = '\0';
    if (recorded) serial.Read(portal->resumePath, kPortalResumePathBytes);
    // The read may fill all 34 bytes; ending the string at index 33 leaves room for at most 33
    // characters.
    portal->resumePath[kPortalResumePathBytes - 1] = '\0';
    if (!recorded || !portal->resumePath[0]) std::snprintf(portal->resumePath, kPortalResumePathBytes, "%s", kPortalDefaultResumePath);
    // The destination is already copied into the portal, so nothing this save writes can change
    // it.
    zSceneSaveGameIfPossible();
    zPortalSetPending(portal);
    uint8_t forceSameScene = 0, sameScene = 0;
    PortalFlags(params, forceSameScene, sameScene);
    zSceneSwitch(forceSameScene, sameScene != 0, 0);
    globals.AutoSaving = false;
}

} // namespace

World::Entity* Zozu::xPortalAsset::Create(World::EntityHandleBase* handle, xPortalAsset* asset) {
    if (!World::xOGEntityRecordFits(handle, asset)) return nullptr;
    zPortal* portal = World::xOGEntityNew<zPortal>(handle);
    if (!portal) return nullptr;
    xBaseInit(portal, &asset->base);
    // ScenePath, DirectionCount and the reset event use this pointer without a check, so it must
    // be set before the portal is handed out.
    portal->passet = asset;
    portal->eventFunc = zPortalEventCB;
    portal->linkArray = &asset->EventLinksNew;
    if (asset->directionID.count.Get() > kPortalMaxDirections)
        OSReport("portal 0x%016llX: %u direction ids; only the first %u are used\n", static_cast<unsigned long long>(portal->id),
                 asset->directionID.count.Get(), kPortalMaxDirections);
    return portal;
}

// A record with 6 ids yields 4, and DirectionID checks its index against this capped count, so the
// last two are never read.
uint32_t zPortal::DirectionCount() const {
    const uint32_t count = passet->directionID.count.Get();
    return count < kPortalMaxDirections ? count : kPortalMaxDirections;
}

uint64_t zPortal::DirectionID(uint32_t index) const {
    if (index >= DirectionCount()) return 0;
    return reinterpret_cast<const BE<uint64_t>*>(passet->directionID.data.Get())[index].Get();
}

uint32_t zPortalGetSceneID(const zPortal* portal) { return portal ? zScenePathToID(portal->ScenePath()) : 0; }

// Without a current scene nothing changes. A null portal clears the pending switch but leaves the
// next loading screen as it was.
void zPortalSetPending(zPortal* portal) {
    if (!globals.sceneCur) return;
    globals.sceneCur->pendingPortal.assetPortal = portal;
    // Cleared so that a manual portal set earlier does not stay pending beside this one.
    globals.sceneCur->pendingPortal.manualPortal = nullptr;
    if (portal) gNGLoadingScreen.nextLoadingScreenID = portal->passet->loadingScreenID.Get();
}

void zPortalEventCB(xBase*, xBase* to, unsigned int event, Zozu::EventAny* params) {
    auto* portal = static_cast<zPortal*>(to);
    switch (event) {
    case kEventReset:
    case kEventDebugReset: xBaseReset(portal, &portal->passet->base); return;
    case kPortalTeleportPlayer: PortalTeleport(portal, params); return;
    case kPortalTeleportResumeGame: PortalResumeGame(portal, params); return;
    default: return;
    }
}
