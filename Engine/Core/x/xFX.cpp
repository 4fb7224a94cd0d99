/*
 * Steps the trail ribbons, then the script spawn points.
 */
#include "Engine/Core/x/xFX.h"

#include "Engine/Core/x/xFXRibbon.h"
#include "Engine/Game/zFXScriptSpawnPtMgr.h"

void xFXUpdate(float dt) {
    xFXRibbon::update_all(dt);
    zFXScriptSpawnPtMgr::UpdateAll(dt);
}
