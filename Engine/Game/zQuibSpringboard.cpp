#include "Engine/Game/zQuibSpringboard.h"

#include "Engine/Game/zQuibPlayer.h"

void zQuibSpringboard::Reset() {
    zInteractionVYRN::Reset();
    quibReady = kWaiting;
    if (quib && quib->sbLink == this) quib->sbLink = nullptr;
}

zAnimPackage* zQuibSpringboard::GetAnimPackage(ePlayerName name) { return name == PLAYER_QUIB ? quibSpringboardAnim : nullptr; }
