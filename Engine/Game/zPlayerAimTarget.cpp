/*
 * Fills a player's image fields by name from a table of member pointers, then builds a zTarget
 * from those fields by placement new in main-heap memory. The lookup runs first because the
 * constructor receives the fields as they stand, and a failure at either step ends in null before
 * a target exists.
 */
#include "Engine/Game/zPlayerAimTarget.h"

#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Game/zCommonPlayer.h"
#include "Engine/Game/zTarget.h"
#include "Engine/Game/zUIImage.h"

#include <new>

bool zPlayerFindAimMarkers(zCommonPlayer& player) {
    struct Marker {
        const char* name;
        zUIImage* zCommonPlayer::*image;
    };
    static constexpr Marker kMarkers[] = {{"TargetMarkerGreen_UIDRef", &zCommonPlayer::markerGreen},
                                          {"TargetMarkerRed_UIDRef", &zCommonPlayer::markerRed},
                                          {"TargetMarkerIRWarning_UIDRef", &zCommonPlayer::markerIRWarning},
                                          {"TargetMarkerIRError_UIDRef", &zCommonPlayer::markerIRError},
                                          {"TargetMarkerHealth_UIDRef", &zCommonPlayer::markerHealth},
                                          {"View_UIDRef", &zCommonPlayer::view}};
    for (const Marker& m : kMarkers)
        if (!(player.*m.image = zUIImageFind(m.name))) return false;
    return true;
}

zTarget* zPlayerMakeAimTarget(zCommonPlayer& player, int viewport) {
    if (!zPlayerFindAimMarkers(player)) return nullptr;
    void* memory = xMemAlloc(Memory::GlobalHeapMain, sizeof(zTarget), 0, eMemMgrTag_Player);
    // Tested before the placement new, which must not be given a null address.
    if (!memory) return nullptr;
    zTarget* target = new (memory) zTarget(viewport, player.pad, player.markerGreen, player.markerRed, player.markerIRWarning,
                                           player.markerIRError, player.markerHealth, player.view);
    // The owner is set before the reset, so Reset runs on a target that already knows its player.
    target->owner = &player;
    target->Reset();
    return target;
}
