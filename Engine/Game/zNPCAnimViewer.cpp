/*
 * Builds an NPC from two components, a logic and a body, which are made on activation only where
 * their pointers are still null. Activation binds both to this NPC, the update runs the logic
 * between the base's pre-update and post-update passes, and rendering goes to the body alone.
 */
#include "Engine/Game/zNPCAnimViewer.h"

#include "Engine/Game/zCompLogicAnimViewer.h"
#include "Engine/Game/zFactory.h"
#include "Engine/Game/zNPCEntity.h"
#include "Engine/Game/zNPCManager.h"
#include "Source/Engine/Util/RTTIDTypes.h"

#include <new>

namespace {

constexpr auto kAnimViewerLogicMem = static_cast<eFactoryMemType>(1);  // "NPCLogic"
constexpr auto kAnimViewerEntityMem = static_cast<eFactoryMemType>(2); // "NPCEntity"

} // namespace

void zNPCAnimViewer::Type::CreateAnimTable(xAnimTable* table) { zCompLogicAnimViewer::CreateAnimTable(table); }

zNPCAnimViewer::zNPCAnimViewer() { typeID = Util::RTTID_IndexOfName("AnimViewer"); }

uint64_t zNPCAnimViewer::ModelAssetID(uint64_t fallback) {
    const uint64_t id = zCompLogicAnimViewer::FindCharacterAssetID();
    // An id of 0 counts as no character named.
    return id != 0 ? id : fallback;
}

bool zNPCAnimViewer::Activate(const zNPCStatus* status) {
    if (!npcLogic) {
        void* block = zNPCManager::factory.AllocMem(sizeof(zCompLogicAnimViewer), kAnimViewerLogicMem);
        if (block) npcLogic = new (block) zCompLogicAnimViewer();
    }
    if (!npcEntity) {
        void* block = zNPCManager::factory.AllocMem(sizeof(zNPCEntity), kAnimViewerEntityMem);
        if (block) {
            npcEntity = new (block) zNPCEntity();
            npcEntity->handle = handle;
        }
    }
    // One block may have been had and the other not, so this test stands before both Attached
    // calls: neither component is attached to a half-built NPC.
    if (!npcLogic || !npcEntity) {
        BaseDeactivate();
        return false;
    }
    npcLogic->owner = this;
    npcLogic->Attached(status);
    zNPCComponent* body = npcEntity;
    body->owner = this;
    body->Attached(status);
    return true;
}

void zNPCAnimViewer::DeactivateNPC(zNPCStatus* status) { DetachAllComponents(status); }

void zNPCAnimViewer::Update(float dt) {
    PreUpdateAllComponents(dt);
    // The logic is null until an activation has made it, hence the test here and the one in
    // Render.
    if (npcLogic) npcLogic->Update(dt);
    PostUpdateAllComponents(dt);
}

void zNPCAnimViewer::Render() {
    if (npcEntity) static_cast<zNPCComponent*>(npcEntity)->Render();
}
