/*
 * Turns a sinking surface record into a live device that catches characters and drowns them. Init
 * must store the record before Setup, which sizes the trigger table and then copies the record's
 * values and looks up its objects. The presence check stores this surface in the player's
 * sinkingSurface, and Update measures the depth of every character that has such a link. Nothing
 * here clears that link again. A debug reset repeats the setup from a freshly found record, while
 * a plain reset only restores the base and the alive flag.
 */
#include "Engine/Game/zSinkingSurface.h"

#include "Engine/Core/x/xEnt.h"
#include "Engine/Core/x/xLogicEvents.h"
#include "Engine/Game/zAnimPackage.h"
#include "Engine/Game/zCommonPlayer.h"
#include "Engine/Game/zDeviceTriggerTable.h"
#include "Engine/Game/zDirection.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zHitParameters.h"
#include "Engine/Game/zPlayerTrigger.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zSlope.h"
#include "Engine/Game/zVYRNPlayer.h"
#include "Engine/Game/zVYRNPlayerAction.h"
#include "Engine/Schema/InteractionDeviceRecords.h"
#include "Platform/Console/OS/OS.h"
#include "Source/Engine/World/EntityManager.h"
#include "Source/Engine/Util/RTTID.h"
#include "Source/Engine/Util/RTTIDTypes.h"

namespace {

constexpr uint16_t kSinkingEnabled = 0x1;
// The record's surface type whose level is an object's height; any other names a direction marker.
constexpr uint8_t kSinkingLevelFromObject = 0;

// Has to pass before a record is used, because loading walks the trigger ids stored behind it.
// Both creation and the debug reset ask it.
bool SinkingFits(const World::EntityHandleBase* handle, const Zozu::zSinkingSurfaceAsset* asset) {
    return zInteractionRecordFitsWithIds(handle, asset, asset->triggers);
}

// The loaded object of the id when it is of the type (or derives from it), else null.
World::Entity* SinkingObjectOfType(uint64_t id, const char* typeName) {
    const World::EntityManager* manager = World::GetEntityManager();
    const World::EntityHandleBase* handle = manager && id ? manager->FindHandle(id) : nullptr;
    World::Entity* entity = handle ? handle->entity : nullptr;
    // The type is checked before anything is cast, so an id that names another kind of object ends
    // as null and not as a wrong pointer.
    return entity && Util::RTTID_DerivesFrom(entity->typeID, Util::RTTID_IndexOfName(typeName)) ? entity : nullptr;
}

// The surface's player trigger, when the id names one.
xEnt* SinkingTriggerOf(const Zozu::uid& id) { return static_cast<xEnt*>(static_cast<xBase*>(SinkingObjectOfType(id.Get(), "TriggerOG"))); }

// The four playable characters are the players that can be linked to a surface.
zVYRNPlayer* SinkingCharacterOf(zPlayer* p) {
    // The name is what justifies the downcast. Any other player gives null, which both the
    // presence check and Update must test.
    switch (p->eName) {
    case PLAYER_OSRIC:
    case PLAYER_JORY:
    case PLAYER_BOSK:
    case PLAYER_QUIB: return static_cast<zVYRNPlayer*>(p);
    default: return nullptr;
    }
}

} // namespace

World::Entity* Zozu::zSinkingSurfaceAsset::Create(World::EntityHandleBase* handle, zSinkingSurfaceAsset* asset) {
    return World::xOGEntityCreate<zSinkingSurface>(handle, asset, SinkingFits(handle, asset),
                                                   "the sinking surface record and its trigger ids do not fit its blob");
}

zSinkingSurface::~zSinkingSurface() { FreeTriggerTable(); }

void zSinkingSurface::Init(Zozu::zSinkingSurfaceAsset* record) {
    InitDevice(record->base, record->EventLinksNew);
    asset = record;
}

void zSinkingSurface::Setup() {
    // The table has to exist before the values are loaded, since loading fills exactly
    // triggerCount entries. Without a record the count is 0 and the load returns at once.
    MakeTriggerTable(asset ? asset->triggers.count.Get() : 0);
    LoadValuesFromAsset();
}

void zSinkingSurface::MakeTriggerTable(uint32_t count) {
    FreeTriggerTable();
    xEnt** table = zDeviceTriggerTableAlloc(count, "sinking surface", id);
    // With no table the surface is left with no triggers, so Contains answers false and nobody
    // gets linked.
    if (!table) return;
    ownedTriggers_ = triggers = table;
    triggerCount = count;
}

void zSinkingSurface::FreeTriggerTable() {
    if (ownedTriggers_) {
        // The public pointer may have been set to a table from elsewhere. Only the surface's own
        // table is freed, and pointer and count are cleared only when they describe that one.
        if (triggers == ownedTriggers_) triggers = nullptr, triggerCount = 0;
        zDeviceTriggerTableFree(ownedTriggers_);
    }
    ownedTriggers_ = nullptr;
}

bool zSinkingSurface::LoadSurfaceLevel() {
    xBase* source = zSceneFindObject(asset->Surface.Get());
    if (asset->SurfaceType == kSinkingLevelFromObject) {
        const bool isEnt = source && Util::RTTID_DerivesFrom(source->typeID, Util::RTTID_IndexOfName("xEnt"));
        auto* ent = isEnt ? static_cast<xEnt*>(source) : nullptr;
        // The frame's matrix is preferred over the entity's own; an entity that has neither counts
        // as a missing level.
        const xMat4x3* mat = ent ? (ent->frame ? &ent->frame->mat : ent->GetMat()) : nullptr;
        if (!mat) return false;
        surfaceYValue = mat->pos.y;
        return true;
    }
    const zDirection* marker = zDirectionOf(source);
    if (!marker) return false;
    xVec3 at{};
    marker->GetLocation(&at);
    surfaceYValue = at.y;
    return true;
}

void zSinkingSurface::LoadValuesFromAsset() {
    if (!asset) return;
    boskAnimSink = zAnimPackageFindPackage(asset->BoskSinkingAnim.Get());
    joryAnimSink = zAnimPackageFindPackage(asset->JorySinkingAnim.Get());
    osricAnimSink = zAnimPackageFindPackage(asset->OsricSinkingAnim.Get());
    quibAnimSink = zAnimPackageFindPackage(asset->QuibSinkingAnim.Get());
    const auto* ids = reinterpret_cast<const Zozu::uid*>(asset->triggers.data.Get());
    // The loop is bounded by the table that was really allocated, not by the record's count. Ids
    // that name no trigger leave null entries, which Contains skips.
    for (uint32_t i = 0; triggers && i < triggerCount; ++i) triggers[i] = ids ? SinkingTriggerOf(ids[i]) : nullptr;
    Alive = asset->Alive != 0;
    canJump = asset->CanJump != 0;
    sinkingSpeed = asset->SinkingRate.Get();
    surfaceSpeed = asset->SurfaceWalkingSpeed.Get();
    submergedSpeed = asset->SubmergedWalkingSpeed.Get();
    jumpSpeed = asset->JumpSpeed.Get();
    jumpTimerMax = asset->JumpTimerMax.Get();
    // The level is sampled once per load. If the object moves afterwards, Update still measures
    // from the old height until the values are loaded again.
    hasSurfaceLevelSet = LoadSurfaceLevel();
    if (!hasSurfaceLevelSet)
        OSReport("sinking surface 0x%016llX: its level object 0x%016llX is missing; nobody drowns in it\n", static_cast<unsigned long long>(id),
                 static_cast<unsigned long long>(asset->Surface.Get()));
    // Must follow the assignment of Alive above, which would otherwise undo the switching off for
    // a refused depth.
    SetDeathDepth(asset->DeathType, asset->DeathDepth.Get());
}

// The speeds, triggers and level stay as they were loaded; only the debug reset takes those again.
void zSinkingSurface::Reset() {
    if (!asset) return;
    xBaseReset(this, &asset->base);
    Alive = asset->Alive != 0;
}

void zSinkingSurface::HandleEvent(xBase*, uint32_t event, Zozu::EventAny*) {
    switch (event) {
    case kEventReset: Reset(); break;
    case kEventDebugReset: {
        const World::EntityManager* manager = World::GetEntityManager();
        World::EntityHandleBase* found = manager ? manager->FindHandle(id) : nullptr;
        auto* record = found ? reinterpret_cast<Zozu::zSinkingSurfaceAsset*>(found->Record().data) : nullptr;
        // Tested before anything is replaced, so a failed reload leaves the old record, links and
        // table in place.
        if (!found || !SinkingFits(found, record)) {
            OSReport("sinking surface 0x%016llX: its record cannot be taken again; the old one stays\n", static_cast<unsigned long long>(id));
            break;
        }
        asset = record;
        // The links lie inside the record, so this pointer has to move together with asset.
        linkArray = &record->EventLinksNew;
        // The new record may list a different number of triggers, so the table is sized again
        // before loading fills it.
        MakeTriggerTable(record->triggers.count.Get());
        xBaseReset(this, &record->base);
        LoadValuesFromAsset();
        break;
    }
    case kEventSinkingOn: Alive = true; break;
    case kEventSinkingOff: Alive = false; break;
    default: break;
    }
}

zAnimPackage* zSinkingSurface::GetAnimPackage(ePlayerName name) {
    switch (name) {
    case PLAYER_BOSK: return boskAnimSink;
    case PLAYER_OSRIC: return osricAnimSink;
    case PLAYER_JORY: return joryAnimSink;
    case PLAYER_QUIB: return quibAnimSink;
    default: return nullptr;
    }
}

bool zSinkingSurface::SetDeathDepth(uint8_t deathType, float depth) {
    // Here the stated depth is ignored, whatever its value, and DepthScale reads the height from
    // the player instead.
    if (deathType == kDeathByCharacterHeight) {
        deathUseCharHeight = true;
        return true;
    }
    deathUseCharHeight = false;
    // Written so that a depth that is not a number is refused as well. A refusal leaves deathDepth
    // at its previous value.
    if (depth > 0.0f) {
        deathDepth = depth;
        return true;
    }
    OSReport("sinking surface 0x%016llX: a death depth of %g is refused; the surface stays off\n", static_cast<unsigned long long>(id), depth);
    Alive = false;
    return false;
}

// The capsule height is asked for on each call, so the limit follows the character's current
// capsule.
float zSinkingSurface::DepthScale(zCommonPlayer* player) const { return deathUseCharHeight ? player->GetCapsuleHeight() : deathDepth; }

bool zSinkingSurface::Enabled() const { return asset && (asset->base.baseFlags.Get() & kSinkingEnabled); }

bool zSinkingSurface::Contains(const xVec3& point) const {
    for (uint32_t i = 0; triggers && i < triggerCount; ++i)
        if (triggers[i] && zPlayerTriggerPointIntersects(triggers[i], point)) return true;
    return false;
}

void zSinkingSurface::ContextCheckForPresence(zPlayer* p) {
    if (!Enabled() || !Alive || p->cheatMode || p->actionManager.GetCurrentActionID() == zVYRNActionID::Fainted) return;
    zVYRNPlayer* player = SinkingCharacterOf(p);
    // A player already linked, to this surface or another, is passed over. The first surface to
    // catch a character therefore keeps it, and the offer is made once per link.
    if (!player || !Contains(zSlopeTestPosition(player)) || player->sinkingSurface) return;
    // The link holds even while no offer is free: the sinking action enters on it.
    player->sinkingSurface = this;
    OfferPresence(player, static_cast<uint8_t>(kContextID));
}

void zSinkingSurface::Update(float) {
    // Without a level there is no depth to drown at.
    if (!hasSurfaceLevelSet) return;
    // Alive is not consulted here: switching the surface off stops new links, but a character
    // already linked can still drown.
    globals.players.ForEach([this](zPlayer* p) {
        zVYRNPlayer* player = SinkingCharacterOf(p);
        if (!player || !player->sinkingSurface) return;
        const float limit = DepthScale(player);
        const float y = player->frame ? player->frame->mat.pos.y : player->Position().y;
        // With the level at 10 and a limit of 1.5, a character at 8.4 is 1.6 deep and drowns,
        // while one at exactly 8.5 does not. The negated form also passes over a depth that is not
        // a number.
        if (!(surfaceYValue - y > limit)) return;
        zCombatDamageInfo hit;
        hit.flags = 0;
        hit.from = this;
        // A hit of the character's full hit points, however many are left. Nothing records that it
        // was dealt, so it is repeated on each update while the character stays linked and too
        // deep.
        hit.damage = player->GetMaximumHitPoints();
        hit.source = eHitSourceSURFACE;
        hit.target = zHT_ENV;
        player->Damage(hit);
        player->currentHitType = eHitType_Drown;
    });
}
