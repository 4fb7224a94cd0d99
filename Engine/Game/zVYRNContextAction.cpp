#include "Engine/Game/zVYRNContextAction.h"

void zVyrnContextActionManager::Offer(eContextActionKind kind, int contextID, zInteractionVYRN* interaction) {
    Offered& best = offered[kind];
    if (contextID > best.contextID) best = {contextID, interaction};
}

void zVyrnContextActionManager::CollectionEnd(zPlayer*) {
    for (int kind = 0; kind < eContextKind_Count; ++kind) chosen[kind] = offered[kind];
}

void zVyrnContextActionManager::CollectionBegin() {
    for (Offered& o : offered) o = Offered{};
}

void zVyrnContextActionManager::Clear() {
    contextActionTriggered = false;
    for (int kind = 0; kind < eContextKind_Count; ++kind) offered[kind] = chosen[kind] = Offered{};
}
