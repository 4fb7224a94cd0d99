// The HUD's events: announcements become movie calls; the scene's life prepares, resets and hides it.
#include "Engine/Core/x/xCounter.h"
#include "Engine/Game/zBiplanePlayer.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zHudVyrn.h"
#include "Engine/Game/zHudVyrnStats.h"
#include "Engine/Game/zPlayer.h"
#include "Engine/Game/zScaleform.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zUI.h"
#include "Source/Engine/Scaleform/SFWrap.h"
#include "Source/Shared/ByteOrder.h"

namespace {

// HandleEvent switches on these ids; the two UI visibility events it also handles are declared
// elsewhere.
enum : unsigned int {
    kHudEventSceneEnter = 0x0B580CF4,
    kHudEventSceneExit = 0x7B3613FE,
    kHudEventSceneReset = 0xEE555197,
    kHudEventShowHud = 0xC99468AA,
    kHudEventHideHud = 0x3DEBB769,
    kHudEventHideHudNow = 0xBFE93715,
    kHudEventShowAbilities = 0x4AE420A2,
    kHudEventShowAbilitiesNow = 0x4B891198,
    kHudEventHideAbilities = 0x71D7B37F,
    kHudEventHideAbilitiesNow = 0xA5897667,
    kHudEventRefreshAbilities = 0xB98FDCB0,
    kHudEventShowHouseHealth = 0xF245E3CF,
    kHudEventHideHouseHealth = 0x8716E4EE,
    kHudEventSetHouseHealth = 0x99A47A4A,
    kHudEventSetNumPlayers = 0xEAF3E3CA,
    kHudEventSetActivePlayers = 0xA590B346,
    kHudEventSetPlayer = 0x71D85377,
    kHudEventSetCurrentHealth = 0xA5FF7E37,
    kHudEventSetMaxHealth = 0x2E602B32,
    kHudEventPlayer2JoinDrop = 0x4F469486,
    kHudEventSetBadgeCount = 0xBBDA2A82,
    kHudEventIncrementBadgeCount = 0x89D0F8BF,
    kHudEventSetContextAction = 0xA271E3FB,
    kHudEventSetSpecialAbility = 0xD1F197DB,
    kHudEventSetScore = 0x828031C6,
    kHudEventSetMaxScore = 0xA3E06914,
    kHudEventShowScore = 0xAC4C982D,
    kHudEventHideScore = 0x9CFA59E4,
    kHudEventBiplaneSetMaxScore = 0x93A8FDE7,
    kHudEventMatchOver = 0x408BC2EA,
    kHudEventRevealIn = 0x8972639E,
    kHudEventRevealOut = 0xB25C8443,
    kHudEventSuggestOn = 0xE5C702B3,
    kHudEventSuggestOff = 0x78269B73,
    kHudEventReversalOn = 0xD9E94474,
    kHudEventReversalOff = 0x02D36519,
    kHudEventFlashAirshipHealth = 0xE18A37E7,
    kHudEventSwitchToAirshipHealth = 0xB1029F1E,
    kHudEventPause = 0x322464E5,
    kHudEventAddBlueObject = 0x81B72A7A,
    kHudEventAddYellowObject = 0xF27EA020,
    kHudEventAddGrayObject = 0x05511F47,
    kHudEventFlashArrow = 0x6C3360AA,
};

// Parameter fields; a missing parameter record reads 0.
const unsigned char* HudParamBytes(const Zozu::EventAny* params) { return reinterpret_cast<const unsigned char*>(params); }
// The readers decode big-endian values at a byte offset. They are given no record length, so an
// event must carry a record long enough for the offsets its case reads.
int HudS16(const Zozu::EventAny* params) { return params ? Shared::LoadBE<int16_t>(HudParamBytes(params)) : 0; }
int HudS32(const Zozu::EventAny* params, int at = 0) { return params ? Shared::LoadBE<int32_t>(HudParamBytes(params) + at) : 0; }
float HudF32(const Zozu::EventAny* params) { return params ? Shared::LoadBE<float>(HudParamBytes(params)) : 0.0f; }
uint8_t HudU8(const Zozu::EventAny* params, int at) { return params ? HudParamBytes(params)[at] : 0; }
uint64_t HudU64(const Zozu::EventAny* params) { return params ? Shared::LoadBE<uint64_t>(HudParamBytes(params)) : 0; }


// The count is tested first, so entry 0 is not read while no player exists.
zPlayer* HudFirstPlayer() { return globals.players.numPlayers > 0 ? globals.players.playerArray[0] : nullptr; }

} // namespace

// Most state events follow one pattern: read the value, return if it equals the stored one, store
// it, then tell the movie. Repeats therefore cost no movie call and do not bring a hidden HUD
// back. Store before calling a helper that reads the field, as the house health case does. An id
// without a case is ignored.
void zHudVyrn::HandleEvent(xBase* from, unsigned int event, Zozu::EventAny* params) {
    switch (event) {
    case kHudEventSceneEnter: Setup(); return;
    case kHudEventSceneExit:
        if (!zHudVyrnNS::InBiplaneScene()) HideHud("_root.HideHudNow");
        // Releases the image arrays RadarInit allocated; the next RadarInit does nothing until
        // this has run.
        if (HasFeature(kHudFeatureRadar)) RadarCleanUp();
        return;
    case kHudEventSceneReset: Reset(); return;
    case kHudEventShowHud: RevealHud(); return;
    case kHudEventHideHud:
        if (!zHudVyrnNS::InBiplaneScene()) HideHud("_root.HideHud");
        return;
    case kHudEventHideHudNow:
        if (!zHudVyrnNS::InBiplaneScene()) HideHud("_root.HideHudNow");
        return;
    case kHudEventShowAbilities:
    case kHudEventShowAbilitiesNow:
        // A nonzero first byte asks for a timed panel. Zero, or a missing record, clears any
        // countdown left by an earlier timed showing.
        if (HudU8(params, 0)) TimeAbilities();
        else hudAbilitiesCountdown = 0.0f;
        ShowAbilities(event == kHudEventShowAbilities ? "_root.ShowAbilities" : "_root.ShowAbilitiesNow");
        return;
    case kHudEventHideAbilities: HideAbilities("_root.HideAbilities"); return;
    case kHudEventHideAbilitiesNow: HideAbilities("_root.HideAbilitiesNow"); return;
    case kHudEventRefreshAbilities:
        // A request that arrives while the panel is hidden is dropped, not kept for its next
        // showing.
        if (hudAbilitiesVisible) abilityRefresh = 2;
        return;
    case kHudEventShowHouseHealth: ShowHouseHealth(); return;
    case kHudEventHideHouseHealth:
        if (houseHealthVisible) {
            houseHealthVisible = false;
            Call("_root.HideHouseHealth");
        }
        return;
    case kHudEventSetHouseHealth: {
        const int value = HudS16(params);
        // An unchanged amount returns before ShowHouseHealth, so it does not reopen a hidden
        // panel. A new amount is stored first because ShowHouseHealth sends the stored field to
        // the movie.
        if (value == houseHealth) return;
        houseHealth = value;
        Call("_root.SetHouseHealth", static_cast<float>(value));
        ShowHouseHealth();
        return;
    }
    case kEventUIInvisible:
    case kEventUIVisible:
        // The movie gets the same event, and the flag keeps the state for RadarUpdate, which draws
        // no radar while it is false. The radar uses separate UI images, so hiding the movie alone
        // would leave them on screen.
        if (hudPlayer) zEntEvent(this, 0, hudPlayer, event, nullptr, FE_YES);
        hudGlobalVisibility = event == kEventUIVisible;
        return;
    case kHudEventSetNumPlayers: {
        // A biplane story scene counts as one player whatever the event says.
        const int n = zHudVyrnNS::InBiplaneStoryScene() ? 1 : HudS16(params);
        if (n == numPlayers) return;
        numPlayers = n;
        Call("_root.SetNumPlayers", static_cast<float>(n));
        return;
    }
    case kHudEventSetActivePlayers: {
        // The four slot flags are bytes 4 to 7 of the record; its first four bytes are not used
        // here.
        const bool active[4] = {HudU8(params, 4) != 0, HudU8(params, 5) != 0, HudU8(params, 6) != 0, HudU8(params, 7) != 0};
        SetActivePlayers(active);
        return;
    }
    case kHudEventSetPlayer: SetPlayerCharacter(HudS32(params, 0), HudS32(params, 4)); return;
    case kHudEventSetCurrentHealth: {
        if (!HasFeature(kHudFeatureHealth)) return;
        // The small lift keeps a value a rounding step under a quarter on that quarter.
        const float h = HudF32(params) + 0.00001f;
        // Both sides carry the lift, so equal inputs still compare equal. Against the field's
        // initial 0 even a first health of 0 differs, and is sent.
        if (h == health) return;
        health = h;
        const int whole = static_cast<int>(h);
        // The movie takes whole units and quarters apart: 2.75 becomes about 2.75001, which gives
        // whole 2 and, from 4 times 0.75001 cut to an integer, 3 quarters.
        const int quarters = static_cast<int>(4.0f * (h - static_cast<float>(whole)));
        Call("_root.SetHealth", static_cast<float>(whole), static_cast<float>(quarters));
        RevealHud();
        return;
    }
    case kHudEventSetMaxHealth: {
        const int n = HudS16(params);
        if (!HasFeature(kHudFeatureMaxHealth) || n == maxHealth) return;
        maxHealth = n;
        Call("_root.SetMaxHealth", static_cast<float>(n));
        RevealHud();
        return;
    }
    // The prompt is on for 0 and off for other values; a missing record reads 0 and so turns it
    // on.
    case kHudEventPlayer2JoinDrop: CallBool("Player2JoinPrompt", HudS16(params) == 0); return;
    case kHudEventSetBadgeCount: SetBadgeCount(HudS16(params)); return;
    // The sum takes the same path as a set count, so the same conditions apply and an increment of
    // 0 changes nothing.
    case kHudEventIncrementBadgeCount: SetBadgeCount(badgeCount + HudS16(params)); return;
    case kHudEventSetContextAction: {
        const int character = HudS32(params, 0);
        const uint8_t action = HudU8(params, 4);
        // The character indexes contextActions, so its range must be checked before the array is
        // read; the order of these tests matters.
        if (!HasFeature(kHudFeatureContext) || character < 0 || character >= kHudCharacters || action == contextActions[character]) return;
        // The action is kept per character even if neither of the first two slots shows that
        // character. If both do, slot 0 alone is refreshed.
        contextActions[character] = action;
        if (playerType[0] == character) UpdateContextAction(0);
        else if (playerType[1] == character) UpdateContextAction(1);
        return;
    }
    case kHudEventSetSpecialAbility: {
        const int character = HudS32(params, 0);
        const int ability = HudU8(params, 4);
        const int value = HudS32(params, 8);
        // The ability comes from an unsigned byte, so an upper bound is enough; the character is
        // signed and needs both.
        if (!HasFeature(kHudFeatureAbilities) || character < 0 || character >= kHudCharacters || ability >= kHudAbilities) return;
        if (specialAbilities[character][ability] == value) return;
        specialAbilities[character][ability] = value;
        Call("_root.SetSpecialAbility", static_cast<float>(character), static_cast<float>(ability), static_cast<float>(value));
        // A changed value brings the panel up for a limited time. Sending the same value again
        // returns above and does not extend that time.
        TimeAbilities();
        ShowAbilities("_root.ShowAbilities");
        return;
    }
    case kHudEventSetScore: {
        // The score is the sender's count, while the record holds just the player number. The type
        // test must precede the cast; a sender that is no counter scores 0.
        const int value = xBaseIsA(from, kCounterTypeIndex) ? static_cast<xCounter*>(from)->count : 0;
        SetScore(HudS32(params), value);
        return;
    }
    case kHudEventSetMaxScore: {
        const int n = HudS32(params);
        if (!HasFeature(kHudFeatureScore) || n == maxScore) return;
        maxScore = n;
        // The argument is passed as an array of one integer, hence the address of the local.
        if (hudPlayer) Scaleform::SFWrap_InvokeASFunc(hudPlayer, "_root.SetMaxScore", 1, &n);
        return;
    }
    case kHudEventShowScore:
    case kHudEventHideScore:
        if (HasFeature(kHudFeatureScore)) CallBool("_root.SetScoreVisibility", event == kHudEventShowScore);
        return;
    // Unlike the max score event above, this one needs no score feature and leaves maxScore alone,
    // so repeats are sent again.
    case kHudEventBiplaneSetMaxScore: Call("_root.SetMaxScore", static_cast<float>(HudS16(params))); return;
    case kHudEventMatchOver: MatchOver(); return;
    case kHudEventRevealIn: {
        const int viewport = HudS16(params);
        globals.players.ForEach([&](zPlayer* p) {
            if (p->viewportIndex != viewport) return;
            // The name test guards the cast: swType is read from biplane players, and other
            // players report weapon 0. If no player has this viewport, nothing is sent.
            const int weapon = p->eName == PLAYER_BIPLANE ? static_cast<int>(static_cast<zBiplanePlayer*>(p)->swType) : 0;
            Call("_root.RevealIn", static_cast<float>(viewport), static_cast<float>(weapon));
        });
        return;
    }
    case kHudEventRevealOut: Call("_root.RevealOut", static_cast<float>(HudS16(params))); return;
    case kHudEventSuggestOn: Call("_root.SuggestOn", static_cast<float>(HudS16(params))); return;
    case kHudEventSuggestOff: Call("_root.SuggestOff", static_cast<float>(HudS16(params))); return;
    case kHudEventReversalOn: Call("_root.ReversalOn", static_cast<float>(HudS16(params))); return;
    case kHudEventReversalOff: Call("_root.ReversalOff", static_cast<float>(HudS16(params))); return;
    case kHudEventFlashAirshipHealth: CallBool("_root.FlashAirshipHealth", HudS16(params) == 1); return;
    case kHudEventSwitchToAirshipHealth: Call("_root.SwitchToAirshipHealth"); return;
    case kHudEventPause: PauseGame(-1); return;
    case kHudEventAddBlueObject: AddRadarObject(blueObjects, numBlueObjects, HudU64(params)); return;
    case kHudEventAddYellowObject: AddRadarObject(yellowObjects, numYellowObjects, HudU64(params)); return;
    case kHudEventAddGrayObject: AddRadarObject(grayObjects, numGrayObjects, HudU64(params)); return;
    case kHudEventFlashArrow: {
        const int viewport = HudS32(params, 0);
        const int arrow = HudS32(params, 4);
        if (viewport < 0 || viewport >= kRadarViewports) return;
        RadarData& rd = radarData[viewport];
        // Before RadarInit and after RadarCleanUp the arrow count is 0, so the event is ignored
        // then.
        if (arrow < 0 || arrow >= rd.arrowCount || !rd.flashArrow) return;
        // A negative timer means idle. A flash already running is left alone, so repeated events
        // do not restart it; RadarFlashStep advances the timer and sets it back to -1.
        if (rd.flashArrow[arrow] < 0.0f) rd.flashArrow[arrow] = 0.0f;
        return;
    }
    default: return;
    }
}

void zHudVyrn::ShowHouseHealth() {
    // While the movie is not playing the flag stays down, so a later event can still open the
    // panel.
    if (!hudPlayer || !hudPlayer->moviePlaying || houseHealthVisible) return;
    houseHealthVisible = true;
    Call("_root.ShowHouseHealth");
    // The amount follows the show call, so the panel opens with the stored value even if no change
    // is being announced.
    Call("_root.ForceSetHouseHealth", static_cast<float>(houseHealth));
}

void zHudVyrn::SetBadgeCount(int n) {
    zPlayer* first = HudFirstPlayer();
    // Badges count while the first player has control or is run by the AI; without a first player
    // the count is refused. A refused count is not stored, so sending it again later still
    // registers as a change.
    const bool controlsOn = first && (first->controlOff == 0 || first->IsAI());
    if (!controlsOn || !HasFeature(kHudFeatureBadges) || n == badgeCount) return;
    badgeCount = n;
    Call("_root.SetBadgeCount", static_cast<float>(n));
    RevealHud();
}

void zHudVyrn::SetScore(int playerNumber, int value) {
    if (!HasFeature(kHudFeatureScore)) return;
    const int p = playerNumber < 1 ? 1 : playerNumber > 4 ? 4 : playerNumber;
    MultiplayerStats& stats = zHudVyrnNS::mpStats;
    // Player numbers count from 1, playerNum from 0. With three or more players the display slot
    // is the player number. With fewer, the first listed player takes slot 1 and anyone else slot
    // 2: if playerNum[0] is 2, player 3 shows in slot 1.
    const int slot = stats.numPlayers >= 3 ? p : (p == stats.playerNum[0] + 1 ? 1 : 2);
    if (slotScore[slot - 1] == value) return;
    slotScore[slot - 1] = value;
    // The statistics are indexed by player, not by display slot, because ComputeMatchResults reads
    // them that way. In the example above the score goes to score[2] while slotScore[0] changes.
    stats.score[p - 1] = value;
    Call("_root.SetScore", static_cast<float>(slot), static_cast<float>(value));
}

void zHudVyrn::AddRadarObject(xEnt** list, int32_t& count, uint64_t id) {
    // The lists are fixed arrays of kRadarObjects entries, so additions to a full list are
    // ignored. Ids are not compared with earlier ones: a repeated id takes another entry.
    if (count >= kRadarObjects) return;
    // The planes' screen query places entities only: an id naming no entity is not added.
    xBase* object = id ? zSceneFindObject(id) : nullptr;
    if (!object || !(object->baseFlags & kBaseIsEntity)) return;
    list[count++] = static_cast<xEnt*>(object);
}

void zHudVyrnNS::ComputeMatchResults(int subGameType) {
    MultiplayerStats& stats = mpStats;
    // The low two bits select the team match, so types 1 and 5 both take this branch.
    if ((subGameType & 3) == 1) {
        // In a team match the first two score entries are compared as the teams' scores.
        const int winner = stats.score[0] >= stats.score[1] ? 0 : 1;
        for (int k = 0; k < stats.numPlayers && k < 4; ++k) {
            // Teams are listed in playing order but results by slot. With playerNum {2, 0}, team
            // {1, 0} and team 0 ahead, result[2] becomes 0 and result[0] becomes 1. Slots that are
            // not listed keep their earlier result.
            const int slot = stats.playerNum[k];
            if (slot >= 0 && slot < 4) stats.result[slot] = stats.team[k] == winner ? 1 : 0;
        }
        return;
    }
    // Equal scores share a place and 0 is the best: scores 7, 9, 7, 2 give 1, 0, 1, 3. Note that 1
    // means a win in the team branch but second place here.
    for (int i = 0; i < 4; ++i) {
        int above = 0;
        for (int j = 0; j < 4; ++j)
            if (j != i && stats.score[j] > stats.score[i]) ++above;
        stats.result[i] = above;
    }
}

void zHudVyrn::MatchOver() {
    globals.players.ForEach([](zPlayer* p) {
        if (p->eName == PLAYER_BIPLANE) static_cast<zBiplanePlayer*>(p)->engineSound.Stop();
    });
    // Results must be worked out before the menu receives resultList below.
    zHudVyrnNS::ComputeMatchResults(globals.subGameType);
    const zScene* scene = globals.sceneCur;
    xBase* object = scene && scene->parameters && scene->parameters->endLevelMenu.Get() ? zSceneFindObject(scene->parameters->endLevelMenu.Get()) : nullptr;
    zScaleform* menu = xBaseIsA(object, kScaleformTypeIndex) ? static_cast<zScaleform*>(object) : nullptr;
    if (menu) menu->Play();
    MultiplayerStats& stats = zHudVyrnNS::mpStats;
    // Types from 4 up are folded onto the lower ones, so 5 is reported as 1. This is stored even
    // when the scene has no end menu, which is why the early return comes after it.
    stats.gameType = globals.subGameType >= 4 ? globals.subGameType - 4 : globals.subGameType;
    if (!menu) return;
    Scaleform::SFWrap_SetASVariable(menu, "_root.playerNum", stats.numPlayers);
    Scaleform::SFWrap_SetASVariable(menu, "_root.gameType", stats.gameType);
    // The lists go over at their full four entries; playerNum above tells the menu how many
    // players took part.
    Scaleform::SFWrap_SetASArray(menu, "_root.playerList", 4, stats.playerNum);
    Scaleform::SFWrap_SetASArray(menu, "_root.charList", 4, stats.charType);
    Scaleform::SFWrap_SetASArray(menu, "_root.teamList", 4, stats.team);
    Scaleform::SFWrap_SetASArray(menu, "_root.scoreList", 4, stats.score);
    Scaleform::SFWrap_SetASArray(menu, "_root.resultList", 4, stats.result);
}
