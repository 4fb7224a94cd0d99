/*
 * Turns light kit records into lighting vectors plus a lookup texture, and keeps the kits in use
 * in a doubly linked list. Startup has to run before Create if a kit without a texture is to get
 * the default one, and before RenderStartup, which otherwise does nothing. An attached LightKit
 * hands its data to the manager, provided Setup has made one. The links live inside the kits, so
 * the manager neither allocates nor owns them.
 */
#include "Source/Engine/Graphics/LightKit.h"

#include "Platform/Console/GX/GX.h"
#include "Platform/Console/OS/OS.h"
#include "Source/Engine/Graphics/LightDirection.h"
#include "Source/Engine/Graphics/LightKitDefaultTexture.h"
#include "Source/Engine/Memory/GlobalHeap.h"
#include "Source/Engine/World/ResourceRecords.h"

#include <new>

namespace Graphics {

LightKitDefaultTextureData* LightKitData::g_defaultData = nullptr;
Texture* LightKitData::g_defaultTex = nullptr;
LightKitManager* LightKitManager::g_instance = nullptr;

namespace {

// The startup colours of the default lookup texture: a grey ambient, a grey light along s, none
// along t.
const float s_ambientColor[3] = {0.45f, 0.45f, 0.45f};
const float s_dirColor0[3] = {0.45f, 0.45f, 0.45f};
const float s_dirColor1[3] = {0.0f, 0.0f, 0.0f};

Math::Vector4 KitLightColor(const World::LightKitAsset::Directional& d) { return {d.color[0], d.color[1], d.color[2], 0.0f}; }

Math::Vector4 KitLightDirection(const World::LightKitAsset::Directional& d) {
    const Math::Vector v = LightDirection(d.orientation[0], d.orientation[1], d.orientation[2]);
    return {v.GetScalarX(), v.GetScalarY(), v.GetScalarZ(), 0.0f};
}

} // namespace

// Light 1 of the record gives only a direction, the t axis; its colour is not read. Lights 2 and 3
// are stored one index apart: light 2 goes to lookupVec[1] and lookupColor[0], light 3 to
// lookupVec[2] and lookupColor[1].
void LightKitData::Create(const World::LightKitAsset& asset, Texture* lookupTex) {
    specColor = KitLightColor(asset.dir[0]);
    specDir = KitLightDirection(asset.dir[0]);
    for (int i = 0; i < 3; ++i) lookupVec[i] = KitLightDirection(asset.dir[i + 1]);
    lookupColor[0] = KitLightColor(asset.dir[2]);
    lookupColor[1] = KitLightColor(asset.dir[3]);
    lookup = lookupTex ? lookupTex : g_defaultTex;
}

void LightKitData::CopyLighting(const LightKitData& from) {
    specColor = from.specColor;
    specDir = from.specDir;
    for (int i = 0; i < 3; ++i) lookupVec[i] = from.lookupVec[i];
    for (int i = 0; i < 2; ++i) lookupColor[i] = from.lookupColor[i];
    lookup = from.lookup;
}

void LightKitData::EnableLookupTexture(int texMap) const {
    if (!lookup || !lookup->tex) return;
    GXLoadTexObj(lookup->tex, static_cast<GXTexMapID>(texMap));
}

// A normal at 60 degrees to d0 has the dot product 0.5 and lands at s = 0.4375 * 0.5 + 0.53125 =
// 0.75. The constant last row holds the third coordinate at 1, so a projective divide leaves s and
// t unchanged.
void LightKitData::GetLookupMatrix(float m[3][4], const Math::Vector& d0, const Math::Vector& d1) {
    const Math::Vector* axes[2] = {&d0, &d1};
    for (int row = 0; row < 2; ++row) {
        m[row][0] = kRangeCoord * axes[row]->GetScalarX();
        m[row][1] = kRangeCoord * axes[row]->GetScalarY();
        m[row][2] = kRangeCoord * axes[row]->GetScalarZ();
        m[row][3] = kCenterCoord;
    }
    m[2][0] = m[2][1] = m[2][2] = 0.0f;
    m[2][3] = 1.0f;
}

void LightKitData::Startup() {
    void* block = Memory::AllocPhysicalMemory(sizeof(LightKitDefaultTextureData), 32, Memory::PHYS_MEM_SECONDARY);
    if (!block) {
        OSReport("LightKitData: no memory for the default lookup texture; kits without a texture draw without one\n");
        return;
    }
    g_defaultData = new (block) LightKitDefaultTextureData;
    g_defaultData->Init(s_ambientColor, s_dirColor0, s_dirColor1);
    g_defaultTex = &g_defaultData->tex;
}

void LightKitData::RenderStartup() {
    if (!g_defaultData) return;
    g_defaultTex->attached = true;
    g_defaultTex->RenderAttach();
}

void LightKitData::RenderShutdown() {
    if (!g_defaultData) return;
    g_defaultTex->attached = false;
    g_defaultTex->detachPending = false;
    g_defaultTex->RenderDetach();
    // Startup built the object with placement new, so it is destroyed by hand and freed with the
    // same size and heap. The texture lies inside the block and is therefore detached first.
    g_defaultData->~LightKitDefaultTextureData();
    Memory::FreePhysicalMemory(g_defaultData, sizeof(LightKitDefaultTextureData), Memory::PHYS_MEM_SECONDARY);
    g_defaultData = nullptr;
    g_defaultTex = nullptr;
}

void LightKit::RenderAttach() {
    Node::RenderAttach();
    if (LightKitManager::g_instance) LightKitManager::g_instance->AddLightKit(&data);
}

void LightKit::RenderDetach() {
    Node::RenderDetach();
    if (LightKitManager::g_instance) LightKitManager::g_instance->RemoveLightKit(&data);
}

bool LightKitManager::Setup() {
    void* block = Memory::AllocGlobalHeap(sizeof(LightKitManager), Memory::GlobalHeapMain, eMemMgrTag_Light, false);
    if (!block) {
        OSReport("LightKitManager: no memory for the light kit list\n");
        return false;
    }
    g_instance = new (block) LightKitManager;
    return true;
}

void LightKitManager::Shutdown() {
    if (!g_instance) return;
    for (LightKitData* kit = g_instance->head; kit;) {
        LightKitData* next = kit->next;
        // A leftover prev would make Lists report the kit as listed in the next manager, and
        // AddLightKit would then skip it.
        kit->next = kit->prev = nullptr;
        kit = next;
    }
    g_instance->~LightKitManager();
    Memory::FreeGlobalHeap(g_instance, Memory::GlobalHeapMain);
    g_instance = nullptr;
}

bool LightKitManager::AddLightKit(LightKitData* kit) {
    // Tested before the limit, so a listed kit still succeeds when the list is full. Linking it
    // twice would break the chain.
    if (Lists(kit)) return true;
    if (count >= kMaxKits) {
        OSReport("LightKitManager: already %d light kits; another is not lit\n", kMaxKits);
        return false;
    }
    kit->next = nullptr;
    kit->prev = tail;
    if (tail) tail->next = kit;
    else head = kit;
    tail = kit;
    ++count;
    return true;
}

void LightKitManager::RemoveLightKit(LightKitData* kit) {
    if (!Lists(kit)) return;
    // A missing neighbour means the kit is at that end, so head or tail moves instead. For a sole
    // kit both become null.
    if (kit->prev) kit->prev->next = kit->next;
    else head = kit->next;
    if (kit->next) kit->next->prev = kit->prev;
    else tail = kit->prev;
    kit->next = nullptr;
    kit->prev = nullptr;
    --count;
}

// Adding and removing leave the indices alone: with A, B, C numbered 0, 1, 2, removing A leaves B
// at 1 until this runs and makes it 0.
void LightKitManager::RefreshLightKitList() {
    uint8_t i = 0;
    for (LightKitData* kit = head; kit; kit = kit->next) kit->index = i++;
}

} // namespace Graphics
