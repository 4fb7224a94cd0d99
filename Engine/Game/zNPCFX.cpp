/*
 * Builds, runs and frees an NPC's named effects. Attached turns the character's effect records
 * into nodes made from the NPC factory, RunFX and StopFX pick nodes by name hash, and PostUpdate
 * advances those marked in isRunning until their Update returns false. Script nodes play a
 * template on a spawn point borrowed from a shared pool, while the card ring is worked out and
 * drawn anew on each update. Nodes reach the shared look parameters through their owner.
 */
#include "Engine/Game/zNPCFX.h"

#include "Engine/Core/x/xMath.h"
#include "Engine/Core/x/xModelBone.h"
#include "Engine/Game/zCamera.h"
#include "Engine/Game/zFXSpawn.h"
#include "Engine/Game/zNPCBase.h"
#include "Engine/Game/zNPCEntity.h"
#include "Engine/Game/zNPCManager.h"
#include "Engine/Game/zViewport.h"
#include "Engine/Game/zVyrnImmDraw.h"
#include "Engine/Schema/EntityRecords.h"
#include "Source/Engine/Util/RTTIDTypes.h"
#include "Source/Engine/World/EntityHandleBase.h"
#include "Source/Engine/World/EntityManager.h"
#include "Source/Engine/World/ImmediatePrototypeEntity.h"
#include "Source/Shared/ByteOrder.h"

#include <cmath>
#include <new>

zNPCFXParams gDefaultNPCFXParams;
zCreator<zNPCFX, 4> gNPCFXCreator;

namespace {

/// Factory memory type of the effect nodes.
constexpr eFactoryMemType kFXNodeMemType = static_cast<eFactoryMemType>(4);
/// Where a script payload keeps its bone and template id.
constexpr uint32_t kScriptBoneAt = 0;
constexpr uint32_t kScriptSpawnIDAt = 32;
constexpr float kCardBobHeight = 0.075f;
constexpr float kCardAngleWobble = 0.1f;

const unsigned char* Payload(const Zozu::NPCFXEntry* record) { return reinterpret_cast<const unsigned char*>(&record->data); }

// Both values are stored big-endian and are converted on loading. An id of zero means no script.
void ReadScript(const Zozu::NPCFXEntry* record, int32_t& bone, FX::zFXSpawn*& script) {
    bone = Shared::LoadBE<int32_t>(Payload(record) + kScriptBoneAt);
    const uint64_t id = Shared::LoadBE<uint64_t>(Payload(record) + kScriptSpawnIDAt);
    script = id ? zFXScriptSpawnPtMgr::FindTemplate(id) : nullptr;
}

/// Borrows a spawn point and starts the script on it at the bone's world rotation and position;
/// null when the pool has none to lend.
FX::zFXSpawn* PlayAtBone(const char* label, FX::zFXSpawn* script, zNPCEntity* entity, int32_t bone, bool reclaim) {
    FX::zFXSpawn* point = zFXScriptSpawnPtMgr::GetNewPoolSpawnPoint(label);
    if (!point) return nullptr;
    // Starts as the identity at the origin, which is what the effect gets when there is no entity
    // or no model to read the bone from.
    xMat4x3 at{};
    at.right = {1.0f, 0.0f, 0.0f};
    at.up = {0.0f, 1.0f, 0.0f};
    at.at = {0.0f, 0.0f, 1.0f};
    if (entity && entity->ogModel) xModelGetBoneMatNoScale(&at, entity->ogModel, bone);
    // The one-shot passes true for reclaim and drops the pointer; the loop passes false and gives
    // the point back itself in Release.
    point->Init(script, nullptr, nullptr, 0, &at.pos, nullptr, nullptr, &at, reclaim);
    return point;
}

template <typename Node>
zNPCFXNode* MakeNode() {
    // The memory comes from the factory, so a node must be destroyed by hand and returned there,
    // as Detached does; delete would be wrong.
    void* block = zNPCManager::factory.AllocMem(sizeof(Node), kFXNodeMemType);
    return block ? new (block) Node() : nullptr;
}

zNPCFXNode* MakeNodeOfType(uint32_t type) {
    switch (type) {
    case Zozu::eNPCFXTypeOneShot: return MakeNode<zNPCFXOneShotFXScript>();
    case Zozu::eNPCFXTypeLoop: return MakeNode<zNPCFXLoopFXScript>();
    case Zozu::eNPCFXTypeImmediateInstanceLoop: return MakeNode<zNPCFXImmediateInstanceLoop>();
    default: return nullptr;
    }
}

} // namespace

void zNPCFXOneShotFXScript::Setup(const Zozu::NPCFXEntry* record) { ReadScript(record, attachedBone, script); }

void zNPCFXOneShotFXScript::Run(zNPCEntity* entity) { PlayAtBone("zNPCFXOneShotFXScript::Run", script, entity, attachedBone, true); }

void zNPCFXLoopFXScript::Setup(const Zozu::NPCFXEntry* record) {
    ReadScript(record, attachedBone, script);
    spawnPoint = nullptr;
}

void zNPCFXLoopFXScript::Run(zNPCEntity* entity) {
    // A point still held must go back first, or the new pointer would overwrite it and it would
    // never be returned to the pool.
    Release();
    spawnPoint = PlayAtBone("zNPCFXLoopFXScript::Run", script, entity, attachedBone, false);
}

// False clears the running mark in PostUpdate, but an ended effect's point stays borrowed until
// the next Run or Stop.
bool zNPCFXLoopFXScript::Update(zNPCEntity*, float) {
    // The spawn point follows the bone it was attached to by itself.
    return spawnPoint && spawnPoint->IsRunning();
}

void zNPCFXLoopFXScript::Pause() {
    if (spawnPoint) spawnPoint->SetPaused(true);
}

void zNPCFXLoopFXScript::Resume() {
    if (spawnPoint) spawnPoint->SetPaused(false);
}

void zNPCFXLoopFXScript::Release() {
    if (!spawnPoint) return;
    zFXScriptSpawnPtMgr::ReturnPoolSpawnPoint(spawnPoint);
    spawnPoint = nullptr;
}

void zNPCFXImmediateInstanceLoop::Setup(const Zozu::NPCFXEntry* record) {
    const World::EntityManager* manager = World::GetEntityManager();
    const World::ImmediateInstanceAsset* const all[kNPCFXCardTextures] = {&record->data.Texture1, &record->data.Texture2,
                                                                          &record->data.Texture3, &record->data.Texture4};
    numberOfTextures = 0;
    for (const World::ImmediateInstanceAsset* texture : all) {
        const uint64_t id = texture->immediatePrototypeID.Get();
        World::EntityHandleBase* handle = id && manager ? manager->FindHandle(id) : nullptr;
        // Found textures are packed together, so gaps don't matter: if only the first and third
        // resolve, they become entries 0 and 1 and the count is 2.
        if (handle) textures[numberOfTextures++] = handle;
    }
    curFXAngle = 0.0f;
    curFXTime = 0.0f;
}

bool zNPCFXImmediateInstanceLoop::Update(zNPCEntity* entity, float dt) {
    cardsDrawn = 0;
    if (numberOfTextures == 0) return false;
    const zNPCFXParams& p = owner && owner->params ? *owner->params : gDefaultNPCFXParams;
    xVec3 c = entity && entity->frame ? entity->frame->mat.pos : xVec3{0.0f, 0.0f, 0.0f};
    c = {c.x + p.stunnedNPCOffset.x, c.y + p.stunnedNPCOffset.y, c.z + p.stunnedNPCOffset.z};
    curFXAngle += p.stunnedCardTurnRate * dt;
    // One subtraction is enough as long as a single step turns the ring by less than a full
    // circle.
    if (curFXAngle > kTwoPi) curFXAngle -= kTwoPi;
    curFXTime += dt;
    // The angle and time have already moved on, so the ring is turning, unseen, during the delay.
    // Returning true keeps the node running until the cards appear.
    if (curFXTime < p.stunnedDelayTime) return true;
    // Grows in a straight line after the delay: with a delay of 0.5, a fade of 1 and a card scale
    // of 2, the scale at time 1.0 is 1. A fade time of zero fails the test, so it is never divided
    // by.
    const float scale = curFXTime < p.stunnedDelayTime + p.stunnedFadeInTime
                            ? p.stunnedCardScale * (curFXTime - p.stunnedDelayTime) / p.stunnedFadeInTime
                            : p.stunnedCardScale;
    // With zero cards the loop body never runs, so the divisions and remainders by n are not
    // reached.
    const uint32_t n = p.stunnedNumberOfCards;
    const zCam* camera = zViewportGetCamera(0);
    xMat4x3 card{};
    card.right = {1.0f, 0.0f, 0.0f};
    card.up = {0.0f, 1.0f, 0.0f};
    card.at = {0.0f, 0.0f, 1.0f};
    // Taking the camera's axes makes the cards face it; only the rotation is copied, as the
    // position is set per card. Without a camera they stand along the world axes.
    if (camera) static_cast<xMat3x3&>(card) = *camera->zCamGetMatrix();
    for (uint32_t k = 0; k < n; ++k) {
        const float phase = kTwoPi * static_cast<float>(k) / static_cast<float>(n);
        // Even spacing plus a small swing of its own for each card. At a turn rate of 2 the swing
        // is at most 0.2 radians either way.
        const float a = curFXAngle + phase + kCardAngleWobble * p.stunnedCardTurnRate * std::sin(curFXTime + phase);
        // The bob uses the phase of the card about half a ring further on, rounding halves up:
        // with 4 cards, card 0 uses 2, and with 5 it uses 3.
        const uint32_t m = (k + static_cast<uint32_t>(static_cast<float>(n) / 2.0f + 0.5f)) % n;
        const float h = kCardBobHeight * std::sin(p.stunnedCardTurnRateVarFreq * curFXTime + kTwoPi * static_cast<float>(m) / static_cast<float>(n));
        const float r = p.stunnedCardTurnRadius;
        card.pos = {c.x + r * std::cos(a), c.y + h, c.z + r * std::sin(a)};
        // Textures repeat round the ring: 4 cards with 2 textures use 0, 1, 0, 1.
        RenderCard(textures[k % numberOfTextures], scale, card);
    }
    return true;
}

void zNPCFXImmediateInstanceLoop::RenderCard(World::EntityHandleBase* texture, float scale, const xMat4x3& mat) {
    // The count and last placement are recorded before the checks, so they also cover a card that
    // isn't drawn.
    ++cardsDrawn;
    lastCard = mat;
    lastCardScale = scale;
    // The type must be checked before the cast below, since the handle could hold another kind of
    // entity.
    if (!texture || !texture->entity || texture->typeID != Util::RTTID_IndexOfName("ImmediateModel")) return;
    // A unit card in the matrix's right/up plane, scaled about its centre, drawn for this frame only.
    const xVec3 right = xVec3Scaled(mat.right, 0.5f * scale), up = xVec3Scaled(mat.up, 0.5f * scale);
    // Bottom left, top left, top right, bottom right; kUV follows the same order, with v running
    // downwards.
    const xVec3 corners[4] = {xVec3Difference(xVec3Difference(mat.pos, right), up), xVec3Sum(xVec3Difference(mat.pos, right), up),
                              xVec3Sum(xVec3Sum(mat.pos, right), up), xVec3Difference(xVec3Sum(mat.pos, right), up)};
    static constexpr float kUV[4][2] = {{0.0f, 1.0f}, {0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}};
    static constexpr uint32_t kWhite = 0xFFFFFFFF;
    Zozu::ImmediateVertex verts[4];
    for (int i = 0; i < 4; ++i) verts[i].Assign(corners[i].x, corners[i].y, corners[i].z, kWhite, kUV[i][0], kUV[i][1]);
    // Two triangles sharing the diagonal from corner 0 to corner 2.
    static constexpr uint16_t kIndices[6] = {0, 1, 2, 0, 2, 3};
    zVyrnDrawImmediate(static_cast<World::ImmediatePrototypeEntity*>(texture->entity), verts, 4, kIndices, 6, false);
}

zNPCEntity* zNPCFX::EffectEntity() const { return customEnt ? customEnt : owner ? owner->npcEntity : nullptr; }

void zNPCFX::Attached(const zNPCStatus*) {
    if (!params) params = &gDefaultNPCFXParams;
    const Zozu::CharacterAssets* character = owner ? owner->characterAsset : nullptr;
    const uint32_t listed = character ? character->NPCFXs.count.Get() : 0;
    // Records past the last slot are ignored: of 10 listed, the first 8 are used.
    numberOfFXs = listed < kNPCFXSlots ? listed : kNPCFXSlots;
    const auto* records = character ? reinterpret_cast<const Zozu::NPCFXEntry*>(character->NPCFXs.data.Get()) : nullptr;
    for (uint32_t i = 0; i < numberOfFXs && records; ++i) {
        const Zozu::NPCFXEntry* record = &records[i];
        const uint32_t type = record->type.Get();
        zNPCFXNode* node = MakeNodeOfType(type);
        // The slot number equals the record number, so an unknown type leaves a null gap. That is
        // why the other loops go through all the slots and test for null.
        FXs[i] = node;
        isRunning[i] = false;
        if (!node) continue;
        node->nameHash = Shared::LoadBE<uint32_t>(record->at0);
        node->fxType = type;
        // The card ring reads params through this link on each update, so a change to them shows
        // at once.
        node->owner = this;
        node->Setup(record);
    }
}

void zNPCFX::Detached(zNPCStatus*) {
    for (int i = 0; i < kNPCFXSlots; ++i) {
        if (!FXs[i]) continue;
        // Stop must come before the destructor, because it returns a loop's borrowed spawn point
        // and the destructor does not.
        FXs[i]->Stop();
        isRunning[i] = false;
        FXs[i]->Cleanup();
        FXs[i]->~zNPCFXNode();
        zNPCManager::factory.DeallocMem(FXs[i]);
        FXs[i] = nullptr;
    }
    numberOfFXs = 0;
}

// The nodes are stopped but kept, so they can be run again without attaching anew.
void zNPCFX::Reset(const zNPCStatus*) {
    for (int i = 0; i < kNPCFXSlots; ++i) {
        if (FXs[i]) FXs[i]->Stop();
        isRunning[i] = false;
    }
}

void zNPCFX::PostUpdate(float dt) {
    zNPCEntity* entity = EffectEntity();
    for (int i = 0; i < kNPCFXSlots; ++i)
        if (FXs[i] && isRunning[i]) isRunning[i] = FXs[i]->Update(entity, dt);
}

void zNPCFX::Paused() {
    for (zNPCFXNode* node : FXs)
        if (node) node->Pause();
}

void zNPCFX::Resumed() {
    for (zNPCFXNode* node : FXs)
        if (node) node->Resume();
}

bool zNPCFX::RunFX(uint32_t nameHash) {
    bool found = false;
    zNPCEntity* entity = EffectEntity();
    for (int i = 0; i < kNPCFXSlots; ++i) {
        zNPCFXNode* node = FXs[i];
        if (!node || node->nameHash != nameHash) continue;
        node->Run(entity);
        // A loop is marked even if the pool had no point to lend; its next Update returns false
        // and clears the mark. Running a loop that already plays restarts it.
        if (node->fxType != Zozu::eNPCFXTypeOneShot) isRunning[i] = true;
        found = true;
    }
    return found;
}

void zNPCFX::StopFX(uint32_t nameHash) {
    for (int i = 0; i < kNPCFXSlots; ++i) {
        if (!FXs[i] || FXs[i]->nameHash != nameHash) continue;
        FXs[i]->Stop();
        // For the card ring this is what ends it, as its Stop does nothing and PostUpdate skips
        // unmarked nodes.
        isRunning[i] = false;
    }
}

// A one-shot is never marked, so this is false for it even while its script is still playing.
bool zNPCFX::IsFXRunning(uint32_t nameHash) const {
    for (int i = 0; i < kNPCFXSlots; ++i)
        if (FXs[i] && isRunning[i] && FXs[i]->nameHash == nameHash) return true;
    return false;
}
