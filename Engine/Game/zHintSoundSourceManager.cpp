/*
 * Flattens a hint record's levels, lines and sounds into one array and plays a run of it as a
 * timed sequence. Init fills the array in record order, so the sounds of a line are neighbours;
 * Play looks up the first sound of a level and player, and Update walks on from there. nextToPlay
 * is the sound still waiting for its delay, nowPlaying the last one started. playerActiveSound,
 * indexed by player index, remembers whose jaw is moving and for which sound, so that the jaw
 * stops with it.
 */
#include "Engine/Game/zHintSoundSourceManager.h"

#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Game/zCheats.h"
#include "Engine/Game/zCommonPlayer.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zHintSoundAsset.h"
#include "Engine/Game/zSoundBankSource.h"
#include "Engine/Schema/HintSphere.h"
#include "Platform/Console/OS/OS.h"
#include "Source/Engine/System/Game.h"

#include <new>

namespace {

constexpr int kHintPitchProperty = 3;
constexpr uint64_t kHintMostSoundBytes = 1u << 24;
constexpr float kHintCheatPitch = 0.15f;
// Loading counts as sounding, so an event that was just started and still waits for its data is
// not taken for one that has ended.
constexpr uint32_t kHintSoundingStates = FMOD_EVENT_STATE_LOADING | FMOD_EVENT_STATE_PLAYING | FMOD_EVENT_STATE_CHANNELSACTIVE;

template <typename T>
const T* HintArray(const Zozu::ArrayMember& a) {
    return reinterpret_cast<const T*>(a.data.Get());
}

} // namespace

zPlayer* zHintSoundSourceManager::PlayerOfIndex(int index) {
    for (int i = 0; i < globals.players.numPlayers && i < kMaxPlayers; ++i)
        if (zPlayer* p = globals.players.playerArray[i]; p && p->playerIndex == index) return p;
    return nullptr;
}

int zHintSoundSourceManager::getPlayerIndex(uint8_t kind, uint64_t id) {
    const zPlayer* found = nullptr;
    if (kind == 0) {
        for (int i = 0; i < globals.players.numPlayers && i < kMaxPlayers; ++i)
            if (zPlayer* p = globals.players.playerArray[i]; p && p->id == id) found = p;
    } else if (kind >= 2 && kind <= 7) {
        // Kind 2 is the first entry, so kind 4 gives index 2, PLAYER_BOSK. Kind 1 and kinds above
        // 7 match neither branch and yield -1.
        static constexpr ePlayerName kCharacters[] = {PLAYER_OSRIC, PLAYER_JORY, PLAYER_BOSK, PLAYER_QUIB, PLAYER_HOUSE, PLAYER_BIPLANE};
        found = GetPlayerByName(nullptr, kCharacters[kind - 2]);
    }
    return found ? found->playerIndex : -1;
}

void zHintSoundSourceManager::Init(Zozu::zHintSphereAsset* record, const World::EntityHandleBase* handle) {
    asset = record;
    isPlaying = false;
    soundAssetList = nullptr;
    soundAssetCount = 0;
    for (zHintSoundAsset*& slot : playerActiveSound) slot = nullptr;
    const auto* levels = HintArray<Zozu::HintLevelEntry>(record->HintLevel);
    const uint32_t levelCount = record->HintLevel.count.Get();
    // The first pass only counts, in 64 bits, so that the size limit is tested before the total is
    // narrowed for the allocation and for soundAssetCount.
    uint64_t count = 0;
    for (uint32_t l = 0; l < levelCount; ++l) {
        const auto* lines = HintArray<Zozu::HintSpeakerEntry>(levels[l].speakers);
        for (uint32_t i = 0; i < levels[l].speakers.count.Get(); ++i) count += lines[i].sounds.count.Get();
    }
    if (count == 0) return;
    if (count * sizeof(zHintSoundAsset) > kHintMostSoundBytes) {
        OSReport("hint sphere 0x%016llX: %llu sounds are more than a scene can hold; it stays silent\n",
                 static_cast<unsigned long long>(record->base.id.Get()), static_cast<unsigned long long>(count));
        return;
    }
    void* block = xMemAlloc(Memory::GlobalHeapMain, static_cast<unsigned int>(count * sizeof(zHintSoundAsset)), 0, eMemMgrTag_Audio);
    if (!block) return;
    soundAssetList = static_cast<zHintSoundAsset*>(block);
    soundAssetCount = static_cast<int>(count);
    int n = 0;
    // The second pass must visit the same records as the count did, since n has no bounds check of
    // its own. Its order also matters: Play and Update rely on a line's sounds being adjacent.
    for (uint32_t l = 0; l < levelCount; ++l) {
        const auto* lines = HintArray<Zozu::HintSpeakerEntry>(levels[l].speakers);
        for (uint32_t i = 0; i < levels[l].speakers.count.Get(); ++i) {
            const int player = getPlayerIndex(lines[i].speakerKind, lines[i].speaker.Get());
            const auto* sounds = HintArray<Zozu::HintSoundEntry>(lines[i].sounds);
            for (uint32_t s = 0; s < lines[i].sounds.count.Get(); ++s) {
                // The slot is constructed even when it stays empty, because the block is raw
                // memory and later loops read each element. Its level remains 0, which no 1-based
                // level matches.
                auto* sound = new (&soundAssetList[n++]) zHintSoundAsset();
                // A record without an event name leaves an empty slot that never plays.
                if (!sounds[s].source.sourceString.Get()) continue;
                zSoundAssetInitFromSource(*sound, sounds[s].source, handle);
                sound->level = static_cast<int>(l + 1);
                sound->player = player;
                sound->element = static_cast<int>(s + 1);
                sound->Delay = sounds[s].delay.Get();
            }
        }
    }
}

bool zHintSoundSourceManager::Sounding(const zHintSoundAsset& sound) {
    if (System::gSoundReadyToExit || !sound.event) return false;
    FMOD_EVENT_STATE state = 0;
    if (sound.event->getState(&state) != FMOD_OK) return false;
    return (state & kHintSoundingStates) != 0;
}

void zHintSoundSourceManager::StopJaw(int player) {
    if (zPlayer* p = PlayerOfIndex(player)) static_cast<zCommonPlayer*>(p)->jawFlapper.Stop();
    playerActiveSound[player] = nullptr;
}

void zHintSoundSourceManager::Stop() {
    // nowPlaying is -1 until a sound has started, hence the range test; it has to be read before
    // the reset below.
    if (nowPlaying >= 0 && nowPlaying < soundAssetCount) soundAssetList[nowPlaying].Stop(false);
    isPlaying = false;
    timer = 0.0f;
    nextToPlay = nowPlaying = -1;
    for (int k = 0; k < kPlayerSlots; ++k)
        if (playerActiveSound[k]) StopJaw(k);
}

void zHintSoundSourceManager::Unregister() {
    for (int i = 0; i < soundAssetCount; ++i) zSoundAsset_Unregister(&soundAssetList[i]);
}

void zHintSoundSourceManager::Play(int level, int player) {
    isPlaying = true;
    timer = 0.0f;
    nowLevel = level;
    nowPlayer = player;
    nextToPlay = -1;
    for (int i = 0; i < soundAssetCount; ++i) {
        if (soundAssetList[i].level == level && soundAssetList[i].player == player) {
            nextToPlay = i;
            break;
        }
    }
    for (zHintSoundAsset*& slot : playerActiveSound) slot = nullptr;
    // Updating at once lets a first sound with no delay start within this call; with a delay, the
    // current frame already counts towards it.
    Update(globals.update_dt);
}

// Each call starts at most one sound. The timer returns to zero when a sound starts, so a delay
// runs from the start of the previous sound, not from its end: with a Delay of 2.5 the next one
// starts on the first update that finds the timer at 2.5 or more.
bool zHintSoundSourceManager::Update(float dt) {
    if (!isPlaying || globals.NoSoundFX) return false;
    for (int k = 0; k < kPlayerSlots; ++k)
        if (playerActiveSound[k] && !Sounding(*playerActiveSound[k])) StopJaw(k);
    // Nothing is left to start, but the sequence lasts until its final sound has fallen silent.
    if (nextToPlay == -1) {
        if (nowPlaying >= 0 && Sounding(soundAssetList[nowPlaying])) {
            timer += dt;
            return true;
        }
        isPlaying = false;
        nowPlaying = -1;
        return false;
    }
    zHintSoundAsset& s = soundAssetList[nextToPlay];
    if (timer < s.Delay) {
        timer += dt;
        return true;
    }
    if (!System::gSoundReadyToExit) {
        s.Play(0, -1, nullptr);
        // The pitch-up cheat raises the voice.
        if (gGameCheats.pitchUpDialog && s.event) {
            float pitch = kHintCheatPitch;
            s.event->setPropertyByIndex(kHintPitchProperty, &pitch);
        }
    }
    const int k = s.GetSpeakingPlayerIndex();
    if (k >= 0 && k < kPlayerSlots) {
        playerActiveSound[k] = &s;
        if (zPlayer* p = PlayerOfIndex(k)) static_cast<zCommonPlayer*>(p)->jawFlapper.Start();
    }
    nowPlaying = nextToPlay;
    const int next = nextToPlay + 1;
    // The run ends at the first neighbour of another level or player. Adjacent lines of one level
    // that resolve to the same player therefore play on as one sequence.
    nextToPlay = next < soundAssetCount && soundAssetList[next].level == nowLevel && soundAssetList[next].player == nowPlayer ? next : -1;
    timer = 0.0f;
    return true;
}
