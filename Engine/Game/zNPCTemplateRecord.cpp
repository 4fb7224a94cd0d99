#include "Engine/Game/zNPCTemplateRecord.h"

#include "Source/Engine/Util/RTTIDTypes.h"
#include "Source/Engine/World/EntityManager.h"

const Zozu::NPCTemplate* zNPCTemplateRecordFind(uint64_t id) {
    const World::EntityManager* manager = World::GetEntityManager();
    if (!id || !manager) return nullptr;
    return static_cast<const Zozu::NPCTemplate*>(manager->FindRecord(id, Util::RTTID_IndexOfName("NPCTemplate"), sizeof(Zozu::NPCTemplate)));
}
