// The human base's events: the partner summons, the chase, the enemy registry's lists, the push of
// a melee hit response and the dog's answers to the fake fight.
#include "Engine/Core/x/xEnt.h"
#include "Engine/Core/x/xWMLTypes.h"
#include "Engine/Game/zDirection.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zNPCBase.h"
#include "Engine/Game/zNPCKind.h"
#include "Engine/Game/zPlayerSummon.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zVYRNHumanPlayer.h"
#include "Engine/Game/zVYRNHumanPlayerActionFakeFight.h"
#include "Engine/Game/zVYRNHumanPlayerActionIDs.h"
#include "Engine/Game/zVYRNPlayerActionSlide.h"
#include "Engine/Schema/EventAny.h"
#include "Platform/Host/Harness.h"

#include <cmath>

namespace {

// The special summons: whether to summon, then the direction object's id eight bytes in.
struct HumanSpecialSummonParams : Zozu::EventAny {
    // The base adds no bytes: 1 for this, 7 of padding and 8 for the id make the 16 asserted
    // below, and reading the record depends on that layout.
    uint8_t summon;
    uint8_t pad[7];
    BE<uint64_t> id;
};
static_assert(sizeof(HumanSpecialSummonParams) == 16);

// The damage-player event: a slider takes it as a hit on its slide.
constexpr unsigned int kEventDamagePlayerWhileSliding = 0x07C60BE0;
// The minimum squared length of a push that gives a direction.
constexpr float kHumanPushLeastSq = 1e-10f;

// An id of 0 means no direction and skips the scene lookup.
zDirection* HumanDirectionOf(uint64_t id) { return id ? zDirectionOf(zSceneFindObject(id)) : nullptr; }

// The direction object an unsummon names at the start of its record, or null.
zDirection* HumanUnsummonDirection(const zVYRNHumanPlayer* to, unsigned int event, Zozu::EventAny* params) {
    // Checked before the cast, because the record is read through params. The null returned here
    // still lets the unsummon go ahead, without a direction.
    if (zEntEventParamsMissing("player", to, event, params)) return nullptr;
    return HumanDirectionOf(static_cast<const Zozu::EventActionEnt*>(params)->id.Get());
}

// An NPC is asked for its own position, other entities give their frame's, and anything else falls
// back to the world's origin. A melee push from such a sender therefore points away from the
// origin.
xVec3 HumanObjectPosition(const xBase* object) {
    if (const zNPCBase* npc = zNPCBaseOf(object)) {
        xVec3 at{};
        npc->GetPosition(&at);
        return at;
    }
    if (object->baseFlags & kBaseIsEntity) {
        const xEnt* ent = static_cast<const xEnt*>(object);
        if (ent->frame) return ent->frame->mat.pos;
    }
    return {0.0f, 0.0f, 0.0f};
}

// A pending action counts as missing, so callers get null until it is ready to be cast.
zVYRNHumanPlayerAIFakeFightDog* HumanFakeFight(zPlayerActionManager& manager) {
    zPlayerAction* action = manager.GetAction(zVYRNHumanActionID::AIFakeFightDog);
    return action && !action->IsPending() ? static_cast<zVYRNHumanPlayerAIFakeFightDog*>(action) : nullptr;
}

} // namespace

// Returns true for the six summon events even when nothing could be done, which ends their
// handling in HandleEvent; false hands other events on. The human acted on is looked up by name
// from the event and need not be the one that received it.
bool zVYRNHumanPlayer::HandleSummonEvent(unsigned int event, Zozu::EventAny* params) {
    // Statics, so the names are turned into ids once, on the first call.
    static const unsigned int kQuibSummon = xWMLTypesEventID("Quib Summon");
    static const unsigned int kQuibSpecialSummon = xWMLTypesEventID("Quib Special Summon");
    static const unsigned int kQuibUnsummon = xWMLTypesEventID("Quib Unsummon");
    static const unsigned int kBoskSummon = xWMLTypesEventID("Bosk Summon");
    static const unsigned int kBoskSpecialSummon = xWMLTypesEventID("Bosk Special Summon");
    static const unsigned int kBoskUnsummon = xWMLTypesEventID("Bosk Unsummon");
    // The bird is the boy's partner, the dog the old man's.
    const bool bird = event == kQuibSummon || event == kQuibSpecialSummon || event == kQuibUnsummon;
    if (!bird && event != kBoskSummon && event != kBoskSpecialSummon && event != kBoskUnsummon) return false;
    // Both humans are of this class.
    auto* human = static_cast<zVYRNHumanPlayer*>(GetPlayerByName(nullptr, bird ? PLAYER_JORY : PLAYER_OSRIC));
    if (!human) return true;
    if (event == kQuibUnsummon || event == kBoskUnsummon) {
        human->UnsummonEventFired(HumanUnsummonDirection(this, event, params));
    } else if (event == kQuibSpecialSummon || event == kBoskSpecialSummon) {
        // A special summon without its record is dropped, unlike an unsummon, which goes on with a
        // null direction.
        if (zEntEventParamsMissing("player", this, event, params)) return true;
        const auto* record = static_cast<const HumanSpecialSummonParams*>(params);
        human->SummonEventFired(record->summon != 0, HumanDirectionOf(record->id.Get()));
    } else {
        human->SummonEventFired(false, nullptr);
    }
    return true;
}

// Makes the link one-way: this player gets the partner in summon, while the partner is marked
// isSummon with no summon of its own. SummonEventFired and UnsummonEventFired rely on this to
// refuse calls made on the partner. If no player has the given name, nothing changes.
void zVYRNHumanPlayer::LinkPartner(ePlayerName partner) {
    globals.players.ForEach([this, partner](zPlayer* p) {
        if (p->eName != partner) return;
        zVYRNPlayer* linked = static_cast<zVYRNPlayer*>(p);
        summon = linked;
        isSummon = false;
        linked->isSummon = true;
        linked->summon = nullptr;
    });
}

void zVYRNHumanPlayer::SummonEventFired(bool summonIt, zDirection* direction) {
    // Goes ahead just for the owner of a link whose partner is hidden, so a second summon of a
    // visible partner does nothing.
    if (!summon || isSummon || !summon->hidden) return;
    // The flag counts only together with a direction: true with a null direction is passed on as
    // false.
    zPlayerSummon::SummonPlayer(this, direction ? summonIt : false, direction);
}

void zVYRNHumanPlayer::UnsummonEventFired(zDirection* direction) {
    // The reverse of the test in SummonEventFired: the partner has to be out already.
    if (!summon || isSummon || summon->hidden) return;
    zPlayerSummon::SummonPlayer(this, false, direction);
}

void zVYRNHumanPlayer::HandleEvent(xBase* from, unsigned int event, Zozu::EventAny* params) {
    static const unsigned int kStartChase = xWMLTypesEventID("Start Chase");
    static const unsigned int kEnemyEnter = xWMLTypesEventID("Combat Enemy Enter");
    static const unsigned int kEnemyExit = xWMLTypesEventID("Combat Enemy Exit");
    static const unsigned int kTargetingEnter = xWMLTypesEventID("Combat Targeting Enemy Enter");
    static const unsigned int kTargetingExit = xWMLTypesEventID("Combat Targeting Enemy Exit");
    static const unsigned int kStunnedAdd = xWMLTypesEventID("Combat Stunned Enemy Add");
    static const unsigned int kStunnedRemove = xWMLTypesEventID("Combat Stunned Enemy Remove");
    static const unsigned int kMeleeHitResponse = xWMLTypesEventID("Combat Melee Hit Response");
    static const unsigned int kDogStartFakeFight = xWMLTypesEventID("Dog Start Fake Fight");
    static const unsigned int kDogStopFakeFight = xWMLTypesEventID("Dog Stop Fake Fight");
    // Summon, chase and fake fight events return early and do not reach zVYRNPlayer::HandleEvent;
    // the ones further down are handled here and then passed on to it.
    if (HandleSummonEvent(event, params)) return;
    if (event == kStartChase) {
        inChase = true;
        SetProxyLayer(eNoCollisionLayer);
        return;
    }
    if (event == kDogStartFakeFight || event == kDogStopFakeFight) {
        zVYRNHumanPlayerAIFakeFightDog* fight = HumanFakeFight(actionManager);
        const bool start = event == kDogStartFakeFight;
        // A start needs an NPC as its sender, since that becomes the opponent. A stop is taken
        // from any sender, or none, and clears it.
        if (!fight || (start && !zNPCBaseOf(from))) return;
        fight->npc = start ? from : nullptr;
        if (Host::TraceOn(Host::Trace::Player))
            Host::TracePrint(Host::Trace::Player, "player %d fake fight %s 0x%016llX", playerIndex, start ? "answered" : "stopped",
                             static_cast<unsigned long long>(from ? from->id : 0));
        return;
    }
    if (event == kEnemyEnter) vyrnCombat.EnemyAdd(from);
    else if (event == kEnemyExit) vyrnCombat.EnemyRemove(from);
    else if (event == kTargetingEnter) vyrnCombat.TargetingEnemyAdd(from);
    else if (event == kTargetingExit) vyrnCombat.TargetingEnemyRemove(from);
    else if (event == kStunnedAdd) zVyrnCombat::StunnedEnemyAdd(from);
    else if (event == kStunnedRemove) zVyrnCombat::StunnedEnemyRemove(from);
    else if (event == kMeleeHitResponse && from) {
        // Points from the sender to the player, so the push drives him away. A player at x 3 and a
        // sender at x 1 give (2, 0, 0), squared length 4, scaled by 0.5 to (1, 0, 0) before the
        // push strength is applied.
        xVec3 d = xVec3Difference(frame ? frame->mat.pos : Position(), HumanObjectPosition(from));
        const float lengthSq = d.length2();
        // When the two nearly coincide the vector stays unscaled, which avoids dividing by a
        // length near zero and leaves almost no push.
        if (lengthSq >= kHumanPushLeastSq) d = xVec3Scaled(d, 1.0f / std::sqrt(lengthSq));
        ImpartVelocity(xVec3Scaled(d, kMeleeResponsePush));
        // Fills in a light hit just when no type is set (-1), so a hit type already there is kept.
        if (currentHitType == -1) currentHitType = eHitType_Light;
        combatComponent.lastHitDamage = 0.0f;
    }
    // A separate test outside the chain above: a player who is not sliding has no slide to hit,
    // and in both cases the event still goes on to the base class.
    if (event == kEventDamagePlayerWhileSliding)
        if (zPlayerSlide* slide = zPlayerSlide::CurrentOf(this)) slide->TakeHit();
    zVYRNPlayer::HandleEvent(from, event, params);
}
