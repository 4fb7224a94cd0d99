#include "Engine/Game/zNPCAnimViewer.h"

#include "Engine/Game/zCompLogicAnimViewer.h"

void zNPCAnimViewer_CreateAnimTable(xAnimTable* table) { zCompLogicAnimViewer::CreateAnimTable(table); }

uint64_t zNPCAnimViewer_ModelAssetID(uint64_t fallback) {
    const uint64_t id = zCompLogicAnimViewer::FindCharacterAssetID();
    return id != 0 ? id : fallback;
}
