/*
 * Lets a player edge along a ledge from inside a trigger box and holds the data his shimmy needs.
 * Create checks the record and Init takes it; Setup then allocates the trigger slots, resolves ids
 * and tuning from the record, and places the icon. Later, ContextCheckForPresence asks CanStart,
 * makes the offer and stores this device in the player's ledgeShimmy pointer. That pointer is the
 * shared state: while set, it blocks another start and opens the regain-balance offer in
 * ContextCheckForNavigation.
 */
#include "Engine/Game/zLedgeShimmy.h"

#include "Engine/Core/x/xEnt.h"
#include "Engine/Core/x/xLogicEvents.h"
#include "Engine/Core/x/xString.h"
#include "Engine/Game/zAnimPackage.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zLedge.h"
#include "Engine/Game/zPlayerTrigger.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zVYRNPlayer.h"
#include "Engine/Game/zVYRNPlayerAction.h"
#include "Platform/Console/OS/OS.h"
#include "Source/Engine/World/EntityCreate.h"

namespace {

// Where the player stands: its frame's position, or its own without a frame.
xVec3 ShimmyFramePos(const zPlayer* p) { return p->frame ? p->frame->mat.pos : p->Position(); }

constexpr uint16_t kShimmyRecordOn = 0x1;
// The boy's own actions from which he may start: his net idle and net run.
constexpr uint32_t kShimmyJoryNetIdle = 0x3E;
constexpr uint32_t kShimmyJoryNetRun = 0x3F;
// The contact listener's veto on standing.
constexpr uint32_t kShimmyNoStanding = 0x2000;
constexpr float kShimmyIconRise = 2.5f;
constexpr float kShimmyIconScale = 1.5f;
constexpr float kShimmyIconOuterRadius = 10.0f;
constexpr float kShimmyIconInnerRadius = 2.0f;
constexpr const char* kShimmyIconName = "use_jory_reference";

// The record is whole, its own type's, and its trigger ids lie in its blob.
bool ShimmyRecordHolds(const World::EntityHandleBase* handle, const Zozu::zLedgeShimmyAsset* record) {
    // LoadValuesFromAsset reads the ids straight out of the blob without a check of its own, so a
    // record must pass here first.
    return zInteractionRecordFitsWithIds(handle, record, record->triggers);
}

bool ShimmyFromAction(uint32_t id) {
    return id == zCommonActionID::Idle || id == zCommonActionID::Walk || id == zCommonActionID::Run || id == zCommonActionID::Land ||
           id == kShimmyJoryNetIdle || id == kShimmyJoryNetRun;
}

bool ShimmyStandsOnFloor(const zPlayer* p) {
    const uint32_t flags = p->zPlayerFlags;
    return (flags & kPlayerFlagGroundSupport) && (flags & kPlayerFlagWalkable) && !(flags & kShimmyNoStanding);
}

// The cast has no run-time check, so a player passed to the methods that use it must really be a
// zVYRNPlayer.
zVYRNPlayer* ShimmyPlayer(zPlayer* p) { return static_cast<zVYRNPlayer*>(p); }

} // namespace

World::Entity* Zozu::zLedgeShimmyAsset::Create(World::EntityHandleBase* handle, zLedgeShimmyAsset* asset) {
    return World::xOGEntityCreate<zLedgeShimmy>(handle, asset, ShimmyRecordHolds(handle, asset),
                                                "the shimmy record is short or its trigger ids run past its blob");
}

zLedgeShimmy::~zLedgeShimmy() { FreeTriggers(); }

void zLedgeShimmy::Init(const Zozu::zLedgeShimmyAsset* record) {
    xBaseInit(this, &record->base.base);
    eventFunc = zInteractionEventCB;
    TakeRecord(record);
}

// asset and linkArray both point into the record, so they change together; a refused record leaves
// both as they were.
bool zLedgeShimmy::TakeRecord(const Zozu::zLedgeShimmyAsset* record) {
    if (!ShimmyRecordHolds(handle, record)) {
        OSReport("ledge shimmy 0x%016llX: its record cannot be taken again; the old one stays\n", static_cast<unsigned long long>(id));
        return false;
    }
    asset = record;
    linkArray = &record->EventLinksNew;
    return true;
}

// Freeing first lets this run again when a record with another trigger count arrives. It looks up
// no triggers itself: LoadValuesFromAsset must follow to fill the slots. With no triggers or no
// memory, triggerCount stays 0 and loops over it do nothing.
void zLedgeShimmy::AllocTriggers() {
    FreeTriggers();
    const uint32_t count = asset->triggers.count.Get();
    if (count == 0) return;
    triggers = static_cast<xEnt**>(World::AllocEntityBlock(handle, uint64_t{count} * sizeof(xEnt*), eMemMgrTag_Trigger));
    triggerCount = triggers ? count : 0;
}

void zLedgeShimmy::FreeTriggers() {
    if (triggers) World::FreeEntityBlock(triggers);
    triggers = nullptr;
    triggerCount = 0;
}

// The order matters: the lookup loop runs over the slots just allocated, and the icon is placed
// from the ledge that LoadValuesFromAsset finds.
void zLedgeShimmy::Setup() {
    AllocTriggers();
    LoadValuesFromAsset();
    SetupIcon();
}

void zLedgeShimmy::LoadValuesFromAsset() {
    joryAnimShimmy = zAnimPackageFindPackage(asset->JoryShimmyAnim.Get());
    const auto* ids = reinterpret_cast<const Zozu::uid*>(asset->triggers.data.Get());
    // Bounded by the slots held rather than the record's count, so nothing is written after a
    // failed allocation.
    for (uint32_t i = 0; i < triggerCount; ++i) triggers[i] = zPlayerTriggerFind(ids[i].Get());
    ledge = zLedgeOf(zSceneFindObject(asset->Ledge.Get()));
    if (!ledge) OSReport("ledge shimmy 0x%016llX: its ledge 0x%016llX is missing; it offers nothing\n", static_cast<unsigned long long>(id),
                         static_cast<unsigned long long>(asset->Ledge.Get()));
    shimmySpeed = asset->ShimmySpeed.Get();
    minProbability = asset->MinProbability.Get();
    maxThresholdSpeed = asset->MaxSpeed.Get();
    maxProbability = asset->MaxProbability.Get();
    fullBalanceDistance = asset->FullBalanceDistance.Get();
    fullBalanceTime = asset->FullBalanceTime.Get();
    offBalanceDuration = asset->OffBalanceDuration.Get();
    balanceNumButtonPress = asset->BalanceNumButtonPress.Get();
}

void zLedgeShimmy::SetupIcon() {
    zInteractionVYRNWithIcons::SetupIcons();
    xVec3 centre{0.0f, 0.0f, 0.0f};
    if (ledge) ledge->GetCenter(centre);
    const auto& offset = asset->base.IconOffset;
    // With a ledge centre at height 10 and a record offset of 0.5, the icon sits at 10 + 0.5 + 2.5
    // = 13. Without a ledge the centre stays at the origin.
    const xVec3 at{centre.x + offset[0].Get(), centre.y + offset[1].Get() + kShimmyIconRise, centre.z + offset[2].Get()};
    icon.Setup(xStrHash(kShimmyIconName), &at, kShimmyIconScale, kShimmyIconOuterRadius, kShimmyIconInnerRadius);
}

void zLedgeShimmy::Reset() {
    zInteractionVYRN::Reset();
    xBaseReset(this, &asset->base.base);
    ResetIcons();
}

int zLedgeShimmy::GetContextID() { return Zozu::eContextActionID_LedgeShimmy; }

bool zLedgeShimmy::RecordOn() const { return (asset->base.base.baseFlags.Get() & kShimmyRecordOn) != 0; }

bool zLedgeShimmy::InBox(const xVec3& point) const {
    if (!RecordOn() || !triggers) return false;
    for (uint32_t i = 0; i < triggerCount; ++i)
        if (triggers[i] && zPlayerTriggerPointIntersects(triggers[i], point)) return true;
    return false;
}

// ledgeShimmy must be null: ContextCheckForPresence sets it once an offer goes through, so this
// answers false from then until the pointer is cleared.
bool zLedgeShimmy::CanStart(zPlayer* p) {
    return zInteractionVYRN::CanStart(p) && ledge && ShimmyFromAction(p->actionManager.GetCurrentActionID()) && ShimmyStandsOnFloor(p) &&
           InBox(ShimmyFramePos(p)) && !ShimmyPlayer(p)->ledgeShimmy;
}

void zLedgeShimmy::ContextCheckForPresence(zPlayer* p) {
    if (!RecordOn()) return;
    if (!CanStart(p)) {
        // While a start is under way the icon flag keeps its value, although CanStart now fails.
        if (!starting) iconEnabled = true;
        return;
    }
    iconEnabled = false;
    if (!OfferPresence(p, Zozu::eContextActionID_LedgeShimmy)) return;
    // Set only after OfferPresence succeeds, since a set pointer is what opens the regain-balance
    // offer.
    ShimmyPlayer(p)->ledgeShimmy = this;
    joryPlayer = nullptr;
}

void zLedgeShimmy::ContextCheckForNavigation(zPlayer* p) {
    if (!ShimmyPlayer(p)->ledgeShimmy) return;
    zVyrnContextAction* offer = p->actionManager.contextManager.GetFreeNavigation(p, Zozu::eContextActionID_LedgeShimmyRegainBalance);
    if (!offer) return;
    offer->actionType = eContextKind_Navigation;
    offer->uniqueActionId = Zozu::eContextActionID_LedgeShimmyRegainBalance;
    offer->volumeType = eContextVolume_None;
}

zAnimPackage* zLedgeShimmy::GetAnimPackage(ePlayerName name) { return name == PLAYER_JORY ? joryAnimShimmy : nullptr; }

void zLedgeShimmy::HandleEvent(xBase* sender, uint32_t event, Zozu::EventAny* parameters) {
    if (event == kEventDebugReset) {
        // The record is fetched again through the handle, and the slots are reallocated only if it
        // was taken, because its trigger count may differ. Ids and tuning are read again in both
        // cases.
        if (TakeRecord(reinterpret_cast<const Zozu::zLedgeShimmyAsset*>(handle->Record().data))) AllocTriggers();
        xBaseReset(this, &asset->base.base);
        LoadValuesFromAsset();
        return;
    }
    zInteractionVYRNWithIcons::HandleEvent(sender, event, parameters);
}
