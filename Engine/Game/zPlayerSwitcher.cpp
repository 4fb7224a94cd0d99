/*
 * Hands a person's input from one character to another. Update walks the party slots and, for each
 * player who qualifies under the request kind, tries PartnerSearch and then ForcedSwitch. Both end
 * in Switch, which swaps the pads, tells the two characters who drives them now, and lets Announce
 * update the HUD, sound and marker. `updated` lives for one request and keeps a character who has
 * just received a person from being handled again in the same pass. SceneSetup has to run for each
 * scene, since it looks up the sound object that Announce plays.
 */
#include "Engine/Game/zPlayerSwitcher.h"

#include "Engine/Core/x/xString.h"
#include "Engine/Core/x/xUIDMgr.h"
#include "Engine/Game/zCommonPlayer.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zOsricPlayer.h"
#include "Engine/Game/zPlayerHud.h"
#include "Engine/Game/zPlayerInputPadMgr.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zSoundFX.h"
#include "Engine/Game/zVYRNPlayerAction.h"
#include "Engine/Game/zVyrnCombat.h"
#include "Engine/Game/zVyrnWiimoteSoundHelper.h"
#include "Platform/Host/Harness.h"

#include <algorithm>

uint8_t zPlayerSwitcher::updated[4] = {};
xBase* zPlayerSwitcher::characterSwitchSnd = nullptr;
xVec3 zPlayerSwitcher::sndPos{0.0f, 0.0f, 0.0f};

namespace {

zPlayerInputPadMgr* Pads() { return zPlayerInputNS::GetPadManager(); }

// The clamp keeps slot indexes inside the party arrays even if `numPlayers` is larger.
int ListedPlayers() { return std::min(globals.players.numPlayers, kMaxPlayers); }

zPlayer* PlayerAtSlot(int slot) { return globals.players.playerArray[slot]; }

bool OwnsHumanSlot(const zPlayer* p) {
    // The range test comes first because `playerIndex` is used as an array index; a player outside
    // the slots owns none.
    return p->playerIndex >= 0 && p->playerIndex < zPlayerInputPadMgr::kPlayers && Pads()->humanPads[p->playerIndex].owner == p;
}

bool IsFainted(zPlayer* p) { return p->actionManager.GetCurrentActionID() == zVYRNActionID::Fainted; }

// The dog towing the old man: every dog is a game-level player.
bool CarriesOldMan(zPlayer* p) {
    // `deadWeight` is a hook that may be unset, in which case no dog counts as towing.
    if (p->eName != PLAYER_BOSK || !zOsricPlayer::dogOperations.deadWeight) return false;
    const zPlayer* towed = zOsricPlayer::dogOperations.deadWeight(static_cast<zVYRNPlayer*>(p));
    return towed && towed->eName == PLAYER_OSRIC;
}

// The first other player of the first of the two characters that is listed.
zPlayer* FirstOf(const zPlayer* p, ePlayerName first, ePlayerName second) {
    zPlayer* found = GetPlayerByName(p, first);
    return found ? found : GetPlayerByName(p, second);
}

uint32_t CurrentSceneId() { return globals.sceneCur ? globals.sceneCur->sceneID : 0; }

// The sign test comes before the cast, because -1 would turn into 0xFFFFFFFF and could equal a
// port holding that value.
bool IsPrimaryGamePort(uint32_t port) { return globals.playerPort >= 0 && static_cast<uint32_t>(globals.playerPort) == port; }

} // namespace

void zPlayerSwitcher::ClearUpdated() { std::fill(std::begin(updated), std::end(updated), uint8_t{0}); }

void zPlayerSwitcher::SceneSetup() {
    ClearUpdated();
    const uint64_t id = xUIDMgrFindUID(xStrHash("character_switch_snd_reference"));
    characterSwitchSnd = id ? zSceneFindObject(id) : nullptr;
}

void zPlayerSwitcher::Update(float, int kind) {
    if (kind == kVoluntary && zVyrnCombat::numLiveEnemies != 0) return;
    ClearUpdated();
    for (int i = 0; i < ListedPlayers(); ++i) {
        zPlayer* p = PlayerAtSlot(i);
        if (!p) continue;
        // A voluntary request starts from characters that are not AI-driven, a forced one from
        // slots whose human pad has an owner.
        if (kind == kVoluntary ? p->IsAI() : !Pads()->humanPads[i].owner) continue;
        if (updated[i]) continue;
        // A forced request may take a person off a locked character; so may the dog towing the old
        // man and the fly cheat.
        if (p->IsSwitchLock() && kind == kVoluntary && !CarriesOldMan(p) && !p->cheatMode) continue;
        if (IsFainted(p)) continue;
        if (kind == kVoluntary && p->playerInput && p->playerInput->GetPadType() == zPlayerInputNS::PADTYPE_DEBUG) continue;
        updated[i] = 1;
        // True ends the request for all remaining slots, so a forced request moves at most one
        // person. False lets the loop go on to the next slot.
        if (PartnerSearch(i, kind) || ForcedSwitch(p, kind)) return;
    }
}

bool zPlayerSwitcher::PartnerSearch(int i, int kind) {
    zPlayer* p = PlayerAtSlot(i);
    // Requests of kinds 1 and 2 have no rule in the search: they switch nobody.
    const bool pressed = kind == kVoluntary && p->playerInput &&
                         p->playerInput->Pressed(zPlayerInputNS::GAMEACTION_SWITCH_CHARACTER, false, true) && p->CanSwitchPlayer();
    if (!p->IsSwitchable() || !(pressed || (kind == kOldManToDog && p->eName == PLAYER_OSRIC))) return false;
    const int n = ListedPlayers();
    // Walks the other slots as a ring, starting after `i`: with four players and `i` 2 the order
    // is 3, 0, 1. A lone player has nobody to visit.
    for (int j = (i + 1) % n; j != i; j = (j + 1) % n) {
        zPlayer* q = PlayerAtSlot(j);
        if (!q) continue;
        if (kind == kOldManToDog) {
            if (q->eName != PLAYER_BOSK || !q->IsAI()) continue;
            Switch(p, q, kind);
            return true;
        }
        // The bird is never chosen, nor a locked character, nor the old man the dog is towing.
        if ((CarriesOldMan(p) && q->eName == PLAYER_OSRIC) || q->IsSwitchLock() || q->eName == PLAYER_QUIB) continue;
        if (zPlayer* dog = q->eName == PLAYER_OSRIC ? q->GuideDog() : nullptr) {
            // The old man led by his dog is reached through the dog.
            if (dog->IsAI() && dog != p) Switch(p, dog, kind);
            // The request ends here even without a switch, which happens when a person already
            // steers the dog or `p` is the dog.
            return true;
        }
        if (q->IsAI() && !IsFainted(q) && !q->hidden && q->CanSwitchPlayer()) {
            Switch(p, q, kind);
            // Marking slot `j` stops one press from switching twice: after a switch from slot 0 to
            // slot 2, the loop still reaches slot 2, which now holds the same person's input.
            // Returning false keeps the loop running, so another person's press in the same frame
            // is served too.
            updated[i] = 0;
            updated[j] = 1;
            return false;
        }
    }
    return false;
}

bool zPlayerSwitcher::ForcedSwitch(zPlayer* p, int kind) {
    zPlayer* target = nullptr;
    switch (kind) {
    case kOldManToBoy:
        if (p->eName == PLAYER_OSRIC) target = GetPlayerByName(p, PLAYER_JORY);
        break;
    case kBoyToOldMan:
        if (p->eName != PLAYER_JORY) break;
        target = GetPlayerByName(p, PLAYER_OSRIC);
        // An AI guide dog takes the old man's place as target; if a person steers the dog, the old
        // man stays the target.
        if (zPlayer* dog = target ? target->GuideDog() : nullptr; dog && dog->IsAI()) target = dog;
        break;
    case kBirdToHuman:
        if (p->eName == PLAYER_QUIB) target = FirstOf(p, PLAYER_JORY, PLAYER_OSRIC);
        break;
    case kDogToOldMan:
        if (p->eName == PLAYER_BOSK) target = GetPlayerByName(p, PLAYER_OSRIC);
        break;
    case kDogToHuman:
        if (p->eName == PLAYER_BOSK) target = FirstOf(p, PLAYER_JORY, PLAYER_OSRIC);
        break;
    case kBoyToOldManOrDog:
        if (p->eName == PLAYER_JORY) target = FirstOf(p, PLAYER_OSRIC, PLAYER_BOSK);
        break;
    default: break;
    }
    // The target must be AI-driven, so no other person loses a character. FirstOf looks only at
    // who is listed: if the boy is listed but steered by a person, the request fails here and the
    // old man is not tried.
    if (!target || !target->IsAI() || !OwnsHumanSlot(p)) return false;
    if (kind == kDogToHuman) {
        for (zPlayer* both : {p, target})
            if (both->playerInput) both->playerInput->EnablePadType(zPlayerInputNS::PADTYPE_GAME);
    }
    Switch(p, target, kind);
    return true;
}

void zPlayerSwitcher::Switch(zPlayer* a, zPlayer* b, int kind) {
    if (!a || !b || a == b) return;
    // Ownership is read before SwapPlayers changes it; the old values decide below who is told of
    // a new role.
    const bool aHuman = OwnsHumanSlot(a), bHuman = OwnsHumanSlot(b);
    zPlayerInput* newA = a->playerInput;
    zPlayerInput* newB = b->playerInput;
    // A refused swap returns before anything is assigned, so both characters keep their inputs.
    if (!Pads()->SwapPlayers(a, b, &newA, &newB, false)) return;
    // `playerInput` and `pad` are set together and must stay the same object.
    a->playerInput = a->pad = newA;
    b->playerInput = b->pad = newB;
    Host::TracePrint(Host::Trace::Switch, "switch kind=%d from=%d to=%d", kind, a->playerIndex, b->playerIndex);
    // If both or neither had a person, the inputs change hands but no role does, so neither
    // character is notified.
    if (bHuman && !aHuman) {
        b->SwitchedToAI(true);
        a->SwitchedToHuman(true);
    } else if (aHuman && !bHuman) {
        a->SwitchedToAI(true);
        b->SwitchedToHuman(true);
    }
    Announce(b);
    zPlayerHudRefreshAbilities();
}

int zPlayerSwitcher::HudIndex(const zPlayer* b) {
    const uint32_t scene = CurrentSceneId();
    // Only the upper two characters of the scene id are compared: "SK" is 0x534B, so 0x534B3031
    // matches. In these scenes the HUD index is the party slot; elsewhere it is 0 for the primary
    // port and 1 for another.
    if ((scene >> 16) == (zSceneIdOf("SK  ") >> 16) || scene == zSceneIdOf("AARO")) return b->playerIndex;
    for (const zPlayerInputPadMgr::PadData& half : Pads()->humanPads)
        if (half.owner == b) return IsPrimaryGamePort(half.gamePort) ? 0 : 1;
    return -1;
}

void zPlayerSwitcher::Announce(zPlayer* b) {
    const int index = HudIndex(b);
    // Without a HUD index there is no sound and no marker either.
    if (index < 0) return;
    zPlayerHudSetPlayer(index, b->eName);
    // A switch while the last one still sounds starts nothing new.
    auto* sound = xBaseIsA(characterSwitchSnd, zSoundFX::kTypeIndex) ? static_cast<zSoundFX*>(characterSwitchSnd) : nullptr;
    if (sound && !sound->zsa.IsPlaying()) {
        zEntEvent(nullptr, 0, characterSwitchSnd, kEventPlaySound, nullptr, FE_NO);
        sndPos = b->Position();
        // `sndPos` is a static member, so the address passed here stays valid after Announce
        // returns.
        sound->zsa.SetPosition(&sndPos);
        // This sound shares the condition above, so it too is skipped while the last switch sound
        // is playing.
        zVyrnWiimoteSoundHelper::GetInstance()->Play(eCharacterSwitch, b);
    }
    // Reads the input that Switch has just given to `b`, so Announce must come after that
    // assignment. The texture follows the port, not the HUD index: a person on the primary port
    // gets the Player1 marker in any slot.
    const bool primary = IsPrimaryGamePort(zPlayerInputNS::GetGamePort(b->playerInput));
    b->SetOverheadImageTexture(xStrHash(primary ? "Player1_Overhead_Texture_reference" : "Player2_Overhead_Texture_reference"), kMarkerSeconds);
}
