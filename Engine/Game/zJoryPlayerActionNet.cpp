#include "Engine/Game/zJoryPlayerActionNet.h"

#include "Engine/Game/zJoryPlayer.h"
#include "Engine/Game/zVYRNPlayerAction.h"

uint32_t zJoryPlayerNetIn::anNetCheck(xAnimTransition* transition, xAnimSingle*, void*) {
    // A transition into a net state the table does not hold has no action and never passes.
    zVYRNPlayerAction* action = zVYRNPlayerAction::DestinationVYRNAction(transition);
    if (!action || !action->IsEnabled() || action->player->eName != PLAYER_JORY) return false;
    const auto* jory = static_cast<const zJoryPlayer*>(action->Player());
    return jory->nearBugs && jory->vyrnCombat.numEnemies == 0;
}
