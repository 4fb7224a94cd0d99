/*
 * Keeps the listed NPC bodies in a doubly linked list threaded through the bodies themselves, and
 * has those whose models are still linked to this updater push their render transforms.
 */
#include "Engine/Game/zNPCEntity_ModelUpdater.h"

#include "Engine/Game/zNPCEntity.h"

zNPCEntity_ModelUpdater g_npcEntityModelUpdater;

void zNPCEntity_ModelUpdater::DoUpdate() {
    for (zNPCEntity* e = bodies_; e;) {
        // Read before UpdateRender, so the walk goes on even if that call takes the body off the
        // list.
        zNPCEntity* next = e->nextWithModel_;
        if (e->ogModel && e->ogModel->updater == this && e->ogModel->IsLinked()) e->UpdateRender();
        e = next;
    }
}

void zNPCEntity_ModelUpdater::Attach(zNPCEntity* body) {
    zNPCEntity_ModelUpdater& u = g_npcEntityModelUpdater;
    // The head has no previous body, so it needs its own test to avoid being listed twice.
    if (!body->ogModel || body->prevWithModel_ || u.bodies_ == body) return;
    body->ogModel->MoveToUpdater(&u);
    body->nextWithModel_ = u.bodies_;
    if (u.bodies_) u.bodies_->prevWithModel_ = body;
    u.bodies_ = body;
}

void zNPCEntity_ModelUpdater::Forget(zNPCEntity* body) {
    zNPCEntity_ModelUpdater& u = g_npcEntityModelUpdater;
    if (!body->prevWithModel_ && u.bodies_ != body) return;
    if (body->prevWithModel_) body->prevWithModel_->nextWithModel_ = body->nextWithModel_;
    else u.bodies_ = body->nextWithModel_;
    if (body->nextWithModel_) body->nextWithModel_->prevWithModel_ = body->prevWithModel_;
    body->nextWithModel_ = nullptr;
    body->prevWithModel_ = nullptr;
}

// Forget moves the head on each time, which ends the loop.
void zNPCEntity_ModelUpdater::ForgetAll() {
    while (zNPCEntity* body = g_npcEntityModelUpdater.bodies_) Forget(body);
}
