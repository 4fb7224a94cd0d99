/*
 * Gives the plane's blackboard its current-target variable, null at first.
 */
#include "Engine/Game/zNPCBiplaneBTClient.h"

#include "Engine/Game/zNPCVars.h"

void zNPCBiplaneBTClient::RegisterVariables() {
    if (!blackboard.FindEmpty(NPC_VAR_BIPLANE_CURR_TARGET)) return;
    blackboard.AddVariable<xBase*>(NPC_VAR_BIPLANE_CURR_TARGET, nullptr);
}
