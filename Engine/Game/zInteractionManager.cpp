#include "Engine/Game/zInteractionManager.h"

#include "Engine/Game/zInteractionVYRN.h"

int zInteractionManager::GetCurrentInteractionType() const { return currentInteraction ? currentInteraction->GetType() : 0; }

void zInteractionManager::StopCurrentInteraction() {
    if (!currentInteraction) return;
    currentInteraction->Stop(player);
    currentInteraction = nullptr;
    state = eInteractionStateInactive;
}
