/*
 * Finds a loaded template record through the shared record check, giving it the expected type
 * index and struct size.
 */
#include "Engine/Game/zNPCTemplateRecord.h"

#include "Engine/Game/zRecordCheck.h"
#include "Source/Engine/Util/RTTIDTypes.h"

const Zozu::NPCTemplate* zNPCTemplateRecordFind(uint64_t npcId, uint64_t id) {
    return static_cast<const Zozu::NPCTemplate*>(
        zRecordData("NPC", npcId, "NPCTemplate", id, Util::RTTID_IndexOfName("NPCTemplate"), sizeof(Zozu::NPCTemplate), "NPC template"));
}
