/*
 * Maps each sound name to a speaker object of the scene and plays it on one of four remotes.
 * SceneSetup fills the table that both Play overloads depend on; until then a request is recorded
 * but makes no sound.
 */
#include "Engine/Game/zVyrnWiimoteSoundHelper.h"

#include "Engine/Core/x/xString.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zPlayer.h"
#include "Engine/Game/zPlayerInput.h"
#include "Engine/Game/zSoundWiimoteSpeaker.h"

#include <cassert>

namespace {
// Indexed by eVyrnWiimoteSoundName, so the order must match the enum: entry 10, the crank, belongs
// to eCrank.
const char* const kWiimoteSoundObjectNames[eVyrnWiimoteSoundCount] = {
    "WiimoteSound_balloon_blow_reference",   "WiimoteSound_bottled_water_reference",   "WiimoteSound_bugle_reference",
    "WiimoteSound_bug_catch_reference",      "WiimoteSound_bug_splat_reference",       "WiimoteSound_button_accept_reference",
    "WiimoteSound_button_deny_reference",    "WiimoteSound_button_off_reference",      "WiimoteSound_button_on_reference",
    "WiimoteSound_character_switch_reference", "WiimoteSound_crank_reference",         "WiimoteSound_hearing_aid_reference",
    "WiimoteSound_item_deploy_reference",    "WiimoteSound_item_PU_reference",         "WiimoteSound_plane_lowhealth_reference",
    "WiimoteSound_pry_reference",            "WiimoteSound_rope_cut_reference",        "WiimoteSound_swipe_reference",
};
} // namespace

// Built on the first call and shared by all callers, along with its sound table and latest
// requests.
zVyrnWiimoteSoundHelper* zVyrnWiimoteSoundHelper::GetInstance() {
    static zVyrnWiimoteSoundHelper instance;
    return &instance;
}

// Overwrites every entry, so running it for a new scene replaces the pointers found in the old
// one.
void zVyrnWiimoteSoundHelper::SceneSetup() {
    for (int k = 0; k < eVyrnWiimoteSoundCount; ++k) SoundList[k] = zSoundWiimoteSpeaker::FindByName(kWiimoteSoundObjectNames[k]);
}

void zVyrnWiimoteSoundHelper::Play(eVyrnWiimoteSoundName name, int remote) {
    // Muted or out-of-range requests return before the record below, so Latest keeps the earlier
    // name.
    if (globals.NoSoundFX || remote < 0 || static_cast<uint32_t>(remote) >= kRemotes) return;
    // Recorded before the name is checked, so Latest also reports eNoWiimoteSound or a sound the
    // scene lacks.
    latest_[remote] = name;
    if (name < 0 || name >= eVyrnWiimoteSoundCount) return;
    if (zSoundWiimoteSpeaker* sound = SoundList[name]) sound->PlayOn(remote);
}

void zVyrnWiimoteSoundHelper::Play(eVyrnWiimoteSoundName name, zPlayer* player) {
    assert(player);
    if (!player->playerInput) return;
    const uint32_t port = player->playerInput->GetPlayerInputPort();
    // The port is compared while still unsigned, so a huge value cannot turn negative in the cast.
    if (port < kRemotes) Play(name, static_cast<int>(port));
}

void zVyrnWiimoteSoundHelper::Reset() {
    for (eVyrnWiimoteSoundName& sound : latest_) sound = eNoWiimoteSound;
}
