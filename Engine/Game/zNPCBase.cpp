#include "Engine/Game/zNPCBase.h"

#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zVyrnCombat.h"

zNPCBase::~zNPCBase() {
    // The registries hold plain pointers: none may outlive the NPC, or a stale live enemy would keep
    // blocking switches and a stale engaged one would be read after it is gone.
    zVyrnCombat::ForgetShared(this);
    globals.players.ForEach([this](zPlayer* p) {
        if (zVyrnCombat* registry = p->EnemyRegistry()) registry->Forget(this);
    });
}
