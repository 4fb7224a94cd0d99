/*
 * Takes an entity through its damage states and finally destroys it. Events arrive in
 * zDestructible_EventCB; a hit is checked against the filters, turned into points and added up by
 * zDestructible_UpdateState, which moves to the next state whenever the damage reaches that
 * state's percentage and raises the destroy event at 100 percent. Model changes are only requested
 * here, through the swap fields of the destructible. zDestructible_Init allocates and ends with a
 * reset, zDestructible_RegisterFX must run before the states' effects can play, and
 * zDestructible_SceneExit unregisters the sounds.
 */
#include "Engine/Game/zDestructible.h"

#include "Engine/Core/x/xEnt.h"
#include "Engine/Core/x/xHavokPhysicsObject.h"
#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Core/x/xUIDMgr.h"
#include "Engine/Game/AutotargetObject.h"
#include "Engine/Game/zAchievementsMgr.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zFXSpawn.h"
#include "Engine/Game/zHitParameters.h"
#include "Engine/Game/zPlayer.h"
#include "Engine/Game/zPlayerInventory.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zSoundBankSource.h"
#include "Engine/Schema/AnimEventParams.h"
#include "Engine/Schema/SoundAnimationCollectibleRecords.h"
#include "Engine/Schema/UIDModelReference.h"
#include "Platform/Console/OS/OS.h"
#include "Platform/Host/Harness.h"
#include "Source/Engine/Memory/MemTag.h"
#include "Source/Engine/Util/RTTIDTypes.h"
#include "Source/Engine/World/BlobSpan.h"
#include "Source/Engine/World/EntityManager.h"

#include <cmath>
#include <new>

namespace {

constexpr uint32_t kDestructibleTypeIndex = Util::RTTID_IndexOfName("Destructible");
constexpr uint32_t kDestructibleRubblePercent = 100;
constexpr uint32_t kDestructibleDefaultPlayerFilter = 15;
constexpr float kDestructiblePercentBound = 1.0e9f;

/// The parameter record of the destructible's own re-sent hide, collision, disable and destroy events.
struct DestructibleFlagParams : Zozu::EventAny {
    uint8_t sentByDestructable;
    uint8_t pad[3];
};
// The size shows that the base adds nothing to the layout, so the flag is the first byte of the
// parameters.
static_assert(sizeof(DestructibleFlagParams) == 4);

struct HitSourceBit {
    int source;
    uint32_t bit;
};

// Maps a hit source to its bit in the record's hit filters. Sources may share a bit: the last
// entry uses 0x4 like an ordinary explosion, so a filter cannot tell the two apart.
constexpr HitSourceBit kHitSourceBits[] = {
    {eHitSourceEVENT, 0x1},
    {eHitSourceEXPLOSION, 0x4},
    {eHitSourceJUGGLE, 0x8},
    {eHitSourceLASER_PLAYER, 0x10},
    {eHitSourceLASER_ENEMY, 0x20},
    {eHitSourceSURFACE, 0x40},
    {eHitSourceDEATHPLANE, 0x80},
    {eHitSourceKNOCKBACK, 0x100},
    {eHitSourceENEMY_HEAVY, 0x200},
    {eHitSourceENEMY_LIGHT, 0x400},
    {eHitSourceEVENT_KILL, 0x800},
    {eHitSourceDOT, 0x1000},
    {eHitSourceCAVE_WORM, 0x10000},
    {eHitSourceDART_GUN, 0x20000},
    {eHitSourcePROJECTILE, 0x40000},
    {27, 0x80000},   // spin attack
    {28, 0x100000},  // hammer attack
    {29, 0x200000},  // puck attack
    {30, 0x400000},  // brawnox spin attack
    {31, 0x800000},  // brawnox hammer attack
    {32, 0x1000000}, // brawnox puck attack
    {33, 0x2000000}, // power-up spin attack
    {34, 0x4000000}, // power-up hammer attack
    {35, 0x8000000}, // power-up puck attack
    {eHitSourceTK_PROJECTILE_NPC_BOMB_EXPLOSION, 0x4},
};

// The array may be indexed only up to the count that zDestructible_Init checked against the
// record's blob.
const Zozu::DestructibleAsset::State* RecordStates(const Zozu::DestructibleAsset* asset) {
    return reinterpret_cast<const Zozu::DestructibleAsset::State*>(asset->States.data.Get());
}

// Null while the state number is still -1, that is, before the damage has reached the first
// threshold.
zDestructibleState* Current(zDestructible* dest) {
    return dest->currentStateNum >= 0 && static_cast<uint32_t>(dest->currentStateNum) < dest->totalStateNum ? &dest->states[dest->currentStateNum] : nullptr;
}

// From the starting number -1 this gives state 0; after the last state it gives null, which ends
// the stepping in zDestructible_UpdateState.
zDestructibleState* Following(zDestructible* dest) {
    const uint32_t next = static_cast<uint32_t>(dest->currentStateNum + 1);
    return next < dest->totalStateNum ? &dest->states[next] : nullptr;
}

void PlaySound(zSoundAsset& sound) { sound.Play(0, -1, nullptr); }

void PlayEffect(FX::zFXSpawn* effect, xEnt* ent, const char* label) {
    if (!effect) return;
    // The template itself is not played: a spawn point from the pool is set up from it. When the
    // pool gives none, the effect is silently left out.
    FX::zFXSpawn* point = zFXScriptSpawnPtMgr::GetNewPoolSpawnPoint(label);
    if (point) point->Init(effect, ent, nullptr, -1, nullptr, nullptr, nullptr, nullptr, true);
}

void TraceState(const xBase* ent, int state) {
    if (!Host::TraceOn(Host::Trace::Hazard)) return;
    Host::TracePrint(Host::Trace::Hazard, "hazard 0x%016llX state %d", static_cast<unsigned long long>(ent ? ent->id : 0), state);
}

bool HasPhysics(xEnt* ent) { return ent && ent->physicsObject.HasSystem(); }

void SetLayer(xEnt* ent, int layer) {
    ent->physicsObject.SetCollisionFilter(layer);
    // The entity keeps its own copy of the layer, so the two are changed together here.
    ent->storedCollisionLayer = layer;
}

// The model of a state: the model instance 16 bytes into a model reference record, or none.
void FindModel(uint64_t id, const World::ModelInstanceAsset*& model, const World::EntityHandleBase*& owner) {
    // Cleared first, so an id that cannot be resolved yields null instead of leaving the previous
    // state's model in the caller's variables.
    model = nullptr;
    owner = nullptr;
    const World::EntityManager* manager = World::GetEntityManager();
    if (!manager) return;
    const auto* reference =
        static_cast<const Zozu::UIDModelReference*>(manager->FindRecord(id, kUIDModelReferenceTypeIndex, sizeof(Zozu::UIDModelReference)));
    if (!reference) return;
    model = &reference->mia;
    owner = manager->FindHandle(id);
}

FX::zFXSpawn* FindEffect(uint64_t id) { return id ? zFXScriptSpawnPtMgr::FindTemplate(id) : nullptr; }

// The layer set here is fixed: whatever layer the entity had before it was hidden is not
// remembered.
void Show(xEnt* ent, zDestructible* dest) {
    PlaySound(dest->soundIdle);
    if (zDestructibleState* s = Current(dest)) {
        s->soundIdle.Stop();
        PlaySound(s->soundIdle);
    }
    if (HasPhysics(ent)) SetLayer(ent, eShrapnelObjLayer);
}

void Hide(xEnt* ent, zDestructible* dest) {
    dest->soundIdle.Stop();
    if (zDestructibleState* s = Current(dest)) {
        s->soundIdle.Stop();
        s->soundHit.Stop();
    }
    if (ent && ent->physicsObject.GetRigidBody(0)) SetLayer(ent, eNoCollisionLayer);
}

// Whether the entity re-enables itself on a hit: a live link "Hit" -> "Enable" to itself.
bool EnablesItselfOnHit(const xEnt* ent) {
    const Zozu::LinkAsset* links = ent->linkArray;
    if (!links) return false;
    const auto* link = reinterpret_cast<const Zozu::LinkAssetBaseNew*>(links->EventLinksArray.data.Get());
    for (uint32_t i = 0; link && i < links->EventLinksArray.count.Get(); ++i) {
        const Zozu::LinkAssetBaseNew& l = link[i];
        if (!l.disabled && static_cast<unsigned int>(l.srcEvent.type.Get()) == kEventDestructibleHit &&
            static_cast<unsigned int>(l.dstEvent.type.Get()) == kEventEnable && l.dstAssetID.Get() == ent->id)
            return true;
    }
    return false;
}

void Destroy(xEnt* ent, xBase* sender, zDestructible* dest);

void Hit(xEnt* ent, xBase* sender, zDestructible* dest, Zozu::EventActionHit* params) {
    // Once destroyed, a further hit deals nothing and only makes sure the entity is disabled.
    if (!dest->active) {
        ent->baseFlags &= static_cast<uint16_t>(~kBaseEnabled);
        return;
    }
    // Kept for zDestructible_UpdateState, which names this sender when the damage leads to
    // destruction.
    dest->root_ent = sender;
    const uint32_t bit = params ? TranslateHitSource(static_cast<int>(params->hitSource.Get())) : kDestructibleAnyHit;
    // A hit without parameters, or with a damage of exactly zero, deals the full hit points and so
    // destroys the object in one blow if the filters let it through.
    uint32_t damage = dest->totalHitPoints;
    if (params && params->damage.Get() != 0.0f) {
        // A negative damage heals nothing: it counts as none.
        const float given = params->damage.Get();
        // 4294967040 is the largest float below 2^32, so anything from there on is held at the
        // same integer, 0xFFFFFF00, and the conversion stays in range.
        damage = given > 0.0f ? (given < 4294967040.0f ? static_cast<uint32_t>(given) : 0xFFFFFF00u) : 0u;
    }
    // Played before the filters are consulted, so a refused hit shows the effect too.
    if (zDestructibleState* s = Current(dest)) PlayEffect(s->hitFX, ent, "zDestructible_EventCB");
    // A source missing from the table translates to the any-hit bit. It is then admitted only by a
    // filter that has that bit, and the exclusion filter cannot refuse it.
    const bool admitted = (dest->hitTypeFilter & kDestructibleAnyHit) || (dest->hitTypeFilter & bit);
    const bool excluded = (dest->hitTypeExcludeFilter & bit) && bit != kDestructibleAnyHit;
    if (!admitted || excluded) return;
    dest->soundIdle.Stop();
    zDestructible_UpdateState(ent, dest, damage, params, false);
    // Read after the update, because the destruction it may trigger sends a disable event. The
    // entity is switched on just while the marked hit is sent, then returned to its disabled
    // state, unless its own link from hit to enable means it should stay on.
    const bool wasEnabled = ent->IsEnabled();
    ent->baseFlags |= kBaseEnabled;
    Zozu::EventActionHit resent{};
    resent.SentByDestructable = 1;
    zEntEvent(sender, kEventDestructibleHit, ent, kEventDestructibleHit, &resent, FE_NO);
    if (!wasEnabled && !EnablesItselfOnHit(ent)) ent->baseFlags &= static_cast<uint16_t>(~kBaseEnabled);
}

void Destroy(xEnt* ent, xBase* sender, zDestructible* dest) {
    zDestructibleState* current = Current(dest);
    if (current) {
        current->soundIdle.Stop();
        current->soundHit.Stop();
    }
    dest->soundIdle.Stop();
    for (uint32_t i = 0; i < dest->totalStateNum; ++i) dest->states[i].soundIdle.Stop();
    // A destroy event can arrive before the damage has reached the last threshold, so a state may
    // still follow; its switch effect is played even though the steps up to it were skipped.
    if (zDestructibleState* next = Following(dest)) {
        if (next->modelInstance && next->modelInstance->modelPrototypeID.Get() != 0) {
            dest->modelInstanceSwap = next->modelInstance;
            dest->modelSwapOwner = next->modelOwner;
            dest->swapModel = true;
        }
        PlayEffect(next->switchFX, ent, "zDestructible_StateSwap");
    }
    // An object is left standing as rubble only if its current state has the threshold 100. It
    // then keeps its collision layer and any requested model swap; otherwise it loses its
    // collision and is hidden and disabled.
    const bool rubble = current && current->percent == kDestructibleRubblePercent;
    if (HasPhysics(ent)) {
        if (!rubble) SetLayer(ent, eNoCollisionLayer);
        ent->physicsObject.Activate();
    }
    DestructibleFlagParams own{};
    own.sentByDestructable = 1;
    if (rubble) {
        current->soundHit.Stop();
        PlaySound(current->soundHit);
    } else {
        // The object is about to be hidden, so a swap requested above or by the last damage step
        // is withdrawn.
        dest->swapModel = false;
        zEntEvent(ent, kEventDestructibleCollisionOff, ent, kEventDestructibleCollisionOff, &own, FE_NO);
        zEntEvent(ent, kEventDestructibleHide, ent, kEventDestructibleHide, &own, FE_NO);
    }
    // Cleared before the destroy event goes out, so anything that reacts to it by hitting the
    // object again deals no damage.
    dest->active = false;
    dest->root_ent = nullptr;
    zEntEvent(sender, kEventDestructibleDestroy, ent, kEventDestructibleDestroy, &own, FE_NO);
    if (!rubble) zEntEvent(ent, kEventDisable, ent, kEventDisable, &own, FE_NO);
    if (ent->asset && ent->asset->Targettable) RemoveAutotargetObject(ent);
    if (!zSceneIsMultiplayerLevel()) zPlayer::inventory.CheckAchievement(eAchievementType_38);
}

} // namespace

uint32_t TranslateHitSource(int hitSource) {
    for (const HitSourceBit& each : kHitSourceBits)
        if (each.source == hitSource) return each.bit;
    return kDestructibleAnyHit;
}

// Tells the events this code sends to its own entity from those that come from elsewhere; the
// event decides which record the parameters are read as. zDestructible_EventCB does not test the
// mark, so whoever forwards events must ask here first: a forwarded destroy event would otherwise
// start Destroy again without end.
bool zDestructible_IsOwnEvent(unsigned int event, const Zozu::EventAny* params) {
    if (!params) return false;
    switch (event) {
    case kEventDestructibleCollisionOff:
    case kEventDestructibleHide:
    case kEventDisable:
    case kEventDestructibleDestroy: return static_cast<const DestructibleFlagParams*>(params)->sentByDestructable != 0;
    case kEventDestructibleHit: return static_cast<const Zozu::EventActionHit*>(params)->SentByDestructable != 0;
    default: return false;
    }
}

bool zDestructible_IsActive(const zDestructible* dest) { return dest && dest->active; }

// On any failure the destructible stays null, which the reset, effect, scene exit, event and
// activity functions accept. A record without states is valid: it has only hit points and is
// destroyed at 100 percent.
void zDestructible_Init(unsigned long long assetId, zDestructible*& dest, xEnt* ent, unsigned int) {
    dest = nullptr;
    const World::EntityManager* manager = World::GetEntityManager();
    const World::EntityHandleBase* handle = manager ? manager->FindHandle(assetId) : nullptr;
    const auto* asset = manager ? static_cast<const Zozu::DestructibleAsset*>(manager->FindRecord(assetId, kDestructibleTypeIndex, sizeof(Zozu::DestructibleAsset)))
                                : nullptr;
    const unsigned long long owner = ent ? static_cast<unsigned long long>(ent->id) : 0;
    if (!asset) {
        OSReport("object 0x%016llX: destructible 0x%016llX is no loaded destructible record; the object cannot be destroyed\n", owner, assetId);
        return;
    }
    World::BlobSpan blob = World::BlobSpan::Of(handle);
    blob.uid = assetId;
    const uint32_t count = asset->States.count.Get();
    // Must come before the allocations and the loop below, which trust the record's count.
    if (!blob.Check(RecordStates(asset), count, sizeof(Zozu::DestructibleAsset::State), "States")) return;
    auto* made = static_cast<zDestructible*>(xMemAlloc(Memory::GlobalHeapMain, sizeof(zDestructible), 0, eMemMgrTag_Destructible));
    auto* states = count ? static_cast<zDestructibleState*>(xMemAlloc(Memory::GlobalHeapMain, count * static_cast<uint32_t>(sizeof(zDestructibleState)), 0,
                                                                      eMemMgrTag_Destructible))
                         : nullptr;
    if (!made || (count && !states)) {
        OSReport("object 0x%016llX: no room for destructible 0x%016llX\n", owner, assetId);
        return;
    }
    // The heap hands out raw memory, so the object and each state are constructed in place.
    dest = new (made) zDestructible();
    dest->asset = asset;
    dest->states = states;
    zSoundAssetInitFromSource(dest->soundIdle, asset->SoundIdle, handle);
    const Zozu::DestructibleAsset::State* records = RecordStates(asset);
    for (uint32_t i = 0; i < count; ++i) {
        zDestructibleState* s = new (&states[i]) zDestructibleState();
        zSoundAssetInitFromSource(s->soundIdle, records[i].sounds[0], handle);
        zSoundAssetInitFromSource(s->soundHit, records[i].sounds[1], handle);
        zSoundAssetInitFromSource(s->soundSwitch, records[i].sounds[2], handle);
    }
    dest->totalStateNum = count;
    // The reset reads the record, the state array and the state count, so it has to come last.
    zDestructible_Reset(dest, ent);
}

void zDestructible_Reset(zDestructible*& dest, xEnt*) {
    if (!dest) return;
    const Zozu::DestructibleAsset* asset = dest->asset;
    dest->swapModel = dest->didSwapModel = false;
    dest->modelInstanceSwap = nullptr;
    dest->modelSwapOwner = nullptr;
    // No state is current yet; the first threshold reached leads to state 0.
    dest->currentStateNum = -1;
    dest->totalHitPoints = asset->HitPoints.Get();
    dest->hitTypeFilter = asset->HitFilter.Get();
    dest->hitTypeExcludeFilter = asset->HitFilterExcluded.Get();
    dest->playerFilter = asset->PlayerFilter.Get();
    dest->active = true;
    dest->root_ent = nullptr;
    dest->currentDamageTotal = 0;
    const Zozu::DestructibleAsset::State* records = RecordStates(asset);
    const World::ModelInstanceAsset* model = nullptr;
    const World::EntityHandleBase* owner = nullptr;
    for (uint32_t i = 0; i < dest->totalStateNum; ++i) {
        zDestructibleState& s = dest->states[i];
        s.percent = records[i].threshold.Get();
        // The two variables live outside the loop on purpose: a state without a model id takes
        // over the model of the state before it. With ids A, 0, B the states get A, A and B.
        if (const uint64_t id = records[i].model.Get()) FindModel(id, model, owner);
        s.modelInstance = model;
        s.modelOwner = owner;
    }
    if (dest->totalStateNum > 0) {
        zDestructibleState& last = dest->states[dest->totalStateNum - 1];
        // With no model to leave behind there can be no rubble. Lowered to 99, the state is still
        // entered on the way to 100 percent, but Destroy no longer sees the rubble threshold and
        // hides the object.
        if (!last.modelInstance && last.percent == kDestructibleRubblePercent) last.percent = kDestructibleRubblePercent - 1;
    }
    // A record's zero counts as not set.
    if (dest->playerFilter == 0) dest->playerFilter = kDestructibleDefaultPlayerFilter;
}

void zDestructible_RegisterFX(zDestructible* dest) {
    if (!dest) return;
    const Zozu::DestructibleAsset::State* records = RecordStates(dest->asset);
    for (uint32_t i = 0; i < dest->totalStateNum; ++i) {
        dest->states[i].idleFX = FindEffect(records[i].idleFX.Get());
        dest->states[i].hitFX = FindEffect(records[i].hitFX.Get());
        dest->states[i].switchFX = FindEffect(records[i].switchFX.Get());
    }
}

// Undoes the sound set-up of zDestructible_Init; the memory is not released here.
void zDestructible_SceneExit(zDestructible*& dest, xEnt*) {
    if (!dest) return;
    zSoundAsset_Unregister(&dest->soundIdle);
    for (uint32_t i = 0; i < dest->totalStateNum; ++i) {
        zSoundAsset_Unregister(&dest->states[i].soundIdle);
        zSoundAsset_Unregister(&dest->states[i].soundHit);
        zSoundAsset_Unregister(&dest->states[i].soundSwitch);
    }
}

// Adds the damage and steps through every state whose threshold is reached, one per recursive
// call. With 200 hit points, thresholds 25, 50 and 100 and a hit of 120, the total is 60 percent:
// the object enters state 0, then state 1, and stops before 100. Unlike the other entry points, it
// needs a destructible that is not null.
void zDestructible_UpdateState(xEnt* ent, zDestructible* dest, unsigned int damage, Zozu::EventActionHit* params, bool recursive) {
    dest->currentDamageTotal += damage;
    const float total = static_cast<float>(dest->currentDamageTotal);
    // Far past 100 percent every answer is the same; the bound keeps the conversion defined.
    const float ratio = dest->totalHitPoints == 0 ? 100.0f : 100.0f * total / static_cast<float>(dest->totalHitPoints);
    const uint32_t pct = ratio < kDestructiblePercentBound ? static_cast<uint32_t>(ratio) : static_cast<uint32_t>(kDestructiblePercentBound);
    zDestructibleState* next = Following(dest);
    if (next && pct >= next->percent) {
        if (zDestructibleState* current = Current(dest)) {
            PlaySound(current->soundHit);
            current->soundIdle.Stop();
        }
        PlaySound(next->soundIdle);
        PlaySound(next->soundSwitch);
        if (ent && ent->frame) next->soundSwitch.SetPosition(&ent->frame->mat.pos);
        dest->didSwapModel = true;
        // When one hit crosses several thresholds, the last state entered that has a model decides
        // the swap.
        if (next->modelInstance && next->modelInstance->modelPrototypeID.Get() != 0) {
            dest->modelInstanceSwap = next->modelInstance;
            dest->modelSwapOwner = next->modelOwner;
            dest->swapModel = true;
        }
        PlayEffect(next->switchFX, ent, "zDestructible_StateSwap");
        // Rounding may never take more than was dealt: the total would wrap.
        const float over = std::ceil(0.01f * static_cast<float>(dest->totalHitPoints) * static_cast<float>(pct - next->percent));
        const uint32_t excess = over < static_cast<float>(dest->currentDamageTotal) ? static_cast<uint32_t>(over) : dest->currentDamageTotal;
        // The share beyond the threshold is taken off here and added again by the recursive call,
        // so the total is unchanged. In the example above, 35 percent of 200 is 70: 120 drops to
        // 50 and returns to 120 for the test against state 1.
        dest->currentDamageTotal -= excess;
        dest->currentStateNum += 1;
        TraceState(ent, dest->currentStateNum);
        zDestructible_UpdateState(ent, dest, excess, params, true);
    } else if (!recursive) {
        if (zDestructibleState* current = Current(dest)) {
            // Leaving a state plays its hit sound, which may still be running when the next hit
            // lands in the new state.
            if (dest->currentStateNum > 0) dest->states[dest->currentStateNum - 1].soundHit.Stop();
            current->soundHit.Stop();
            PlaySound(current->soundHit);
        }
    }
    // Only the outermost call raises the event, after all steps are done, so Destroy finds the
    // final state as the current one and runs once per hit.
    if (!recursive && pct >= 100) zDestructible_EventCB(ent, dest->root_ent, dest, kEventDestructibleDestroy, params);
}

// The object must be an entity, and for the three hit events the parameters, if given, must be a
// hit record, since both are cast unchecked.
void zDestructible_EventCB(xBase* object, xBase* sender, zDestructible* dest, unsigned int event, Zozu::EventAny* params) {
    if (!dest || !object) return;
    auto* ent = static_cast<xEnt*>(object);
    switch (event) {
    case kEventDestructibleSceneBegin: PlaySound(dest->soundIdle); break;
    case kEventDestructibleHit:
    case kEventHitByProjectile:
    case kEventDestructibleDamage: Hit(ent, sender, dest, static_cast<Zozu::EventActionHit*>(params)); break;
    case kEventDestructibleDestroy: Destroy(ent, sender, dest); break;
    case kEventDestructibleShow:
    case kEventDestructibleFastVisible:
    case kEventDestructibleCollisionShow: Show(ent, dest); break;
    case kEventDestructibleHide:
    case kEventDestructibleFastInvisible:
    case kEventDestructibleHideNoCollision: Hide(ent, dest); break;
    default: break;
    }
}
