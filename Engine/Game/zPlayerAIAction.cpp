/*
 * Hands the companion's actions the AI pad, or null while no character is bound.
 */
#include "Engine/Game/zPlayerAIAction.h"

#include "Engine/Game/zCommonPlayer.h"
#include "Engine/Game/zPlayerInputAI.h"

zPlayerInputAI* zPlayerAIAction::GetAIPad() const {
    return thePlayer ? static_cast<zPlayerInputAI*>(thePlayer->playerInput) : nullptr;
}
