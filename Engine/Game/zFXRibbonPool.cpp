/*
 * Lends ribbons out of a fixed array, with gRibbonPoolInUse marking the lent ones and a ribbon's
 * joints telling whether a free one still shows a tail. zFXRibbonPoolInit has to come first, as
 * zFXRibbonPoolNew returns null until then. Giving a ribbon back just clears its mark; its joints
 * remain until it is lent again and cleared.
 */
#include "Engine/Game/zFXRibbonPool.h"

#include <cstddef>

namespace {

// The pool lives as long as the program: its ribbons outlast every scene and its memory level.
xFXRibbon gRibbonPool[kFXRibbonPoolSize];
xFXRibbon::config_type gRibbonPoolConfigs[kFXRibbonPoolSize];
bool gRibbonPoolInUse[kFXRibbonPoolSize];
bool gRibbonPoolMade = false;

bool RibbonPoolHoldsJoints(const xFXRibbon& r) { return r.joint_count() > 0; }

/// Life the ribbon's newest joint has left, in seconds.
float RibbonPoolLifeLeft(const xFXRibbon& r) {
    // Needs at least one joint. Times are in milliseconds: a life of 2 s, birth at 1000 and mtime
    // at 1500 leave 1.5 s.
    const float life = r.cfg ? r.cfg->life_time : 1.0f;
    return life - 0.001f * static_cast<float>(r.act->mtime - r.joint(0).birth);
}

} // namespace

void zFXRibbonPoolInit() {
    if (gRibbonPoolMade) return;
    gRibbonPoolMade = true;
    for (int i = 0; i < kFXRibbonPoolSize; ++i) {
        gRibbonPool[i].create(i);
        gRibbonPoolConfigs[i] = {};
        xFXRibbon::load_default_config(gRibbonPoolConfigs[i]);
        gRibbonPool[i].set_config(&gRibbonPoolConfigs[i]);
        gRibbonPoolInUse[i] = false;
    }
}

xFXRibbon* zFXRibbonPoolNew() {
    if (!gRibbonPoolMade) return nullptr;
    int chosen = -1;
    for (int i = 0; i < kFXRibbonPoolSize && chosen < 0; ++i)
        if (!gRibbonPoolInUse[i] && !RibbonPoolHoldsJoints(gRibbonPool[i])) chosen = i;
    if (chosen < 0) {
        // Every free ribbon is still fading its tail: the one nearest its end goes first.
        float least = 0.0f;
        for (int i = 0; i < kFXRibbonPoolSize; ++i) {
            // A free ribbon without joints would have been taken by the first pass, so joint 0
            // exists here.
            if (gRibbonPoolInUse[i]) continue;
            const float left = RibbonPoolLifeLeft(gRibbonPool[i]);
            if (chosen < 0 || left < least) {
                chosen = i;
                least = left;
            }
        }
    }
    if (chosen < 0) return nullptr;
    gRibbonPool[chosen].clear();
    gRibbonPoolInUse[chosen] = true;
    return &gRibbonPool[chosen];
}

void zFXRibbonPoolDelete(xFXRibbon*& ribbon) {
    if (!ribbon) return;
    const std::ptrdiff_t i = ribbon - gRibbonPool;
    // A pointer from outside the pool changes no mark but is still nulled.
    if (i >= 0 && i < kFXRibbonPoolSize) gRibbonPoolInUse[i] = false;
    ribbon = nullptr;
}

void zFXRibbonPool_SceneReset() {
    for (bool& used : gRibbonPoolInUse) used = false;
}

void zFXRibbonPool_SceneExit() {
    zFXRibbonPool_SceneReset();
    xFXRibbon::scene_exit();
    if (!gRibbonPoolMade) return;
    for (int i = 0; i < kFXRibbonPoolSize; ++i) {
        gRibbonPool[i].entity = nullptr;
        // A borrower may have pointed the ribbon at its own configuration, which must not be used
        // past the scene.
        gRibbonPool[i].set_config(&gRibbonPoolConfigs[i]);
    }
}

xFXRibbon& zFXRibbonPoolAt(int i) { return gRibbonPool[i]; }

bool zFXRibbonPoolInUse(int i) { return gRibbonPoolInUse[i]; }
