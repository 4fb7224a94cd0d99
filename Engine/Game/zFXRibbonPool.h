#pragma once
// The trail ribbons of the whole run: 128 made once at game start, each with a default configuration
// of its own, lent to borrowers and taken back; a ribbon let go keeps fading its tail until it is
// lent again.

#include "Engine/Core/x/xFXRibbon.h"

constexpr int kFXRibbonPoolSize = 128;

/// Makes the 128 ribbons with their default configurations; later calls do nothing.
void zFXRibbonPoolInit();
/// Lends the lowest free ribbon without joints, else the let-go ribbon whose newest joint has the
/// least life left; null when all are lent. The ribbon comes cleared.
xFXRibbon* zFXRibbonPoolNew();
/// Takes the ribbon back (not clearing it) and nulls the caller's pointer; null does nothing.
void zFXRibbonPoolDelete(xFXRibbon*& ribbon);
/// Every ribbon is free again (scene exit and scene reset).
void zFXRibbonPool_SceneReset();
/// Scene exit: every ribbon free again and without links into the ended scene (activity record,
/// drawing prototype, a configuration of one of its ribbon entities).
void zFXRibbonPool_SceneExit();
/// Ribbon i of the pool.
xFXRibbon& zFXRibbonPoolAt(int i);
bool zFXRibbonPoolInUse(int i);
