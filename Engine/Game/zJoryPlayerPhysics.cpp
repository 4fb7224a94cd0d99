// The boy's physics: the humans' capsule proxy, made once and let go at exit.
#include "Engine/Core/x/xHavok.h"
#include "Engine/Game/zJoryPlayer.h"

void zJoryPlayer::HavokSetup() {
    // Without a world the physics kit is down: there is nothing to walk in.
    PhysicsKit::PhysicsWorld* world = xHavok_GetWorld();
    if (pPhantomObject || !world) return;
    MakeProxy(*world, GetCapsuleRadius());
    // Waits for the boy's backpack (the next step of Playable characters): his ragdoll's bodies from
    // his model's collision mesh.
}

void zJoryPlayer::Exit() {
    HavokRelease();
    zVYRNHumanPlayer::Exit();
}
