/*
 * Lifts the dog by a constant upward acceleration while a balloon model is kept at an offset from
 * it. Begin fixes the target height, makes the balloon, picks the first animation and gives the
 * steering the float control. Each Update counts down to the loss of collision, steers, chains the
 * next animation when one stops, and then moves the balloon to the dog's position. End undoes the
 * steering and the layer, while the balloon lasts until Cleanup.
 */
#include "Engine/Game/zNPCDogBTFloatOffScreenAction.h"

#include "Engine/Core/x/xHavokPhysicsObject.h"
#include "Engine/Core/x/xModel.h"
#include "Engine/Core/x/xST.h"
#include "Engine/Game/zNPCBase.h"
#include "Engine/Game/zNPCDogBTSupport.h"
#include "Engine/Game/zNPCEntity.h"
#include "Engine/Game/zNPCSteering.h"
#include "Engine/Schema/BehaviorTree.h"
#include "Engine/Schema/NPCActions.h"
#include "Platform/Console/OS/OS.h"
#include "Source/Engine/Util/RTTIDTypes.h"
#include "Source/Engine/World/EntityManager.h"
#include "Source/Engine/World/xOGModel.h"

static_assert(zNPCDogBTFloatOffScreenAction::kTypeID == 0xA09E2A5D);

namespace {

/// The handle of the behaviour-tree blob the record lies in (its tables are checked against it);
/// the NPC's own when no tree holds it.
const World::EntityHandleBase* FloatOffRecordOwner(const void* record, const zNPCBase* npc) {
    const uint32_t type = Util::RTTID_IndexOfName("BehaviorTree");
    const auto* at = static_cast<const unsigned char*>(record);
    const World::EntityManager* manager = World::GetEntityManager();
    for (int i = 0, n = xSTAssetCountByType(type); i < n && manager; ++i) {
        unsigned int bytes = 0;
        const auto* tree = static_cast<const unsigned char*>(xSTFindAssetByType(type, i, &bytes));
        // The record must lie from the blob's first byte up to, but not including, tree + bytes.
        // Blobs too small for the tree header are skipped, since its id is read next; a match
        // without a handle lets the search go on.
        if (!tree || bytes < sizeof(Zozu::BehaviorTree) || at < tree || at >= tree + bytes) continue;
        if (const World::EntityHandleBase* handle = manager->FindHandle(reinterpret_cast<const Zozu::BehaviorTree*>(tree)->id)) return handle;
    }
    return npc ? npc->handle : nullptr;
}

} // namespace

zNPCDogBTFloatOffScreenAction::zNPCDogBTFloatOffScreenAction() {
    floatControl.floatAcc = {0.0f, kLift, 0.0f};
    actionAnim.blendTime = 0.2f;
    actionAnim.enabled = true;
}

void zNPCDogBTFloatOffScreenAction::PlaceBalloon() {
    const auto* rec = reinterpret_cast<const Zozu::Action_NPC_Dog_FloatOffScreen*>(actionAsset);
    if (!balloonModel || !rec) return;
    const xVec3 at = zNPCDogPosition(npcBase);
    xMat4x3 m = g_I3;
    // The offset is added along the world axes, so a turning dog does not swing the balloon round.
    m.pos = {at.x + rec->BalloonOffset[0], at.y + rec->BalloonOffset[1], at.z + rec->BalloonOffset[2]};
    *xModelMat(balloonModel) = m;
}

void zNPCDogBTFloatOffScreenAction::Begin() {
    if (!npcBase) return;
    targetY = zNPCDogPosition(npcBase).y + kRiseHeight;
    // The cycle starts at 1 and is raised before it is tested: the first looping pick is 2, and 2
    // % 2 == 0 gives the fidget, then 3 gives the plain float, 4 the fidget again.
    animCycleNum = 1;
    fidgetWeight = 2;
    if (const auto* rec = reinterpret_cast<const Zozu::Action_NPC_Dog_FloatOffScreen*>(actionAsset)) {
        balloonModel = World::xOGModel::Create(rec->BalloonModel, World::ModelInstanceArticle::eDontCastShadow, FloatOffRecordOwner(rec, npcBase));
        if (!balloonModel)
            OSReport("NPC 0x%016llX: the balloon model cannot be made; the dog floats off without one\n",
                     static_cast<unsigned long long>(npcBase->id));
        // Placed before Show, so the balloon does not appear somewhere else first.
        PlaceBalloon();
        if (balloonModel) balloonModel->Show();
    }
    zNPCEntity* body = GetNPCEntity();
    if (zNPCDogHasUsableAnim(body, "FLOAT_START")) {
        zNPCDogPlayAnim(actionAnim, body, "FLOAT_START");
        state = 0;
    } else {
        ChooseAndPlayAnim();
        state = 1;
    }
    if (zNPCSteering* steering = GetNPCSteering()) steering->SetControl(&floatControl);
    collisionOffDelay = kCollisionOffDelay;
}

void zNPCDogBTFloatOffScreenAction::ChooseAndPlayAnim() {
    ++animCycleNum;
    // A weight of 0 means no fidget, and testing it first also avoids a modulo by zero.
    zNPCDogPlayAnim(actionAnim, GetNPCEntity(), fidgetWeight && animCycleNum % fidgetWeight == 0 ? "FLOAT_FIDGET" : "FLOAT");
}

eTaskState zNPCDogBTFloatOffScreenAction::Update(float dt) {
    if (!npcBase) return eTaskState_Fail;
    zNPCEntity* body = GetNPCEntity();
    if (collisionOffDelay > 0.0f) {
        collisionOffDelay -= dt;
        // A remainder under the tiny length counts as elapsed, so rounding does not cost another
        // frame. Setting the delay to 0 keeps the layer change to one time per run.
        if (collisionOffDelay < kNPCDogTinyLength) {
            if (body) body->SetPhantomLayer(eNoCollisionLayer);
            collisionOffDelay = 0.0f;
        }
    }
    if (zNPCSteering* steering = GetNPCSteering()) steering->ApplySteering(dt);
    if (actionAnim.IsAnimationStopped(body)) {
        ChooseAndPlayAnim();
        state = 1;
    }
    UpdateBalloon(dt);
    // The test is strict: a dog that began at height 2 has a target of 17 and is still Running at
    // exactly 17.
    return zNPCDogPosition(npcBase).y > targetY ? eTaskState_Complete : eTaskState_Running;
}

void zNPCDogBTFloatOffScreenAction::UpdateBalloon(float) {
    PlaceBalloon();
    if (balloonModel) balloonModel->UpdateRender();
}

void zNPCDogBTFloatOffScreenAction::End() {
    if (!npcBase) return;
    if (zNPCSteering* steering = GetNPCSteering()) steering->RemoveControl(&floatControl);
    if (zNPCEntity* body = GetNPCEntity()) body->SetPhantomLayer(eNPCLayer);
}

// The pointer is cleared after the deferred destroy, so a repeated call does nothing.
void zNPCDogBTFloatOffScreenAction::Cleanup() {
    if (!balloonModel) return;
    balloonModel->DeferDestroy();
    balloonModel = nullptr;
}
