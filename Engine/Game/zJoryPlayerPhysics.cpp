// The boy's physics: the humans' capsule proxy and his ragdoll's bodies, made once and let go at
// exit; the actions in which a partner or a device moves him and his proxy rests.
#include "Engine/Core/x/xAnim.h"
#include "Engine/Core/x/xHavok.h"
#include "Engine/Game/zJoryPlayer.h"
#include "Engine/Game/zJoryPlayerActionIDs.h"

namespace {

// A dangle state with this flag moves him by his proxy.
constexpr uint32_t kJoryDangleProxyMoves = 0x10000;

} // namespace

void zJoryPlayer::HavokSetup() {
    // Without a world the physics kit is down: there is nothing to walk in.
    PhysicsKit::PhysicsWorld* world = xHavok_GetWorld();
    if (pPhantomObject || !world) return;
    MakeProxy(*world, GetCapsuleRadius());
    MakeRagdollBodies();
}

bool zJoryPlayer::SkipCharacterProxyHavokUpdate() {
    switch (actionManager.GetCurrentActionID()) {
    case zJoryActionID::Dangle: {
        const xAnimState* state = CurrentAnimState();
        if (!state || !(state->UserFlags & kJoryDangleProxyMoves)) return true;
        break;
    }
    case zJoryActionID::CaneUp:
    case zJoryActionID::LedgeShimmy: return true;
    default: break;
    }
    return zVYRNHumanPlayer::SkipCharacterProxyHavokUpdate();
}

void zJoryPlayer::Exit() {
    HavokRelease();
    zVYRNHumanPlayer::Exit();
}
