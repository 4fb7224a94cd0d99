#include "Engine/Game/zNPCTemplateRecord.h"

#include "Source/Engine/Util/RTTIDTypes.h"
#include "Source/Engine/Util/RecordCheck.h"
#include "Source/Engine/World/EntityManager.h"

const Zozu::NPCTemplate* zNPCTemplateRecordFind(uint64_t npcId, uint64_t id) {
    const World::EntityManager* manager = World::GetEntityManager();
    if (!id || !manager) return nullptr;
    const auto* record = static_cast<const Zozu::NPCTemplate*>(manager->FindRecord(id, Util::RTTID_IndexOfName("NPCTemplate"), sizeof(Zozu::NPCTemplate)));
    if (!record)
        Util::ReportDamagedField("NPC", npcId, "NPCTemplate", "names 0x%016llX, no NPC template record", static_cast<unsigned long long>(id));
    return record;
}
