#include "Engine/Game/zSoundSourcesPhysics.h"

#include "Engine/Schema/SoundSourcesPhysics.h"
#include "Source/Engine/System/Game.h"
#include "Source/Shared/ByteOrder.h"

namespace {

zSoundSourcesPhysics gPhysicsSoundPool[zSoundSourcesPhysics::kPoolSize];
int gPhysicsSoundNext = 0;

// The record's index list: big-endian words, a count and then the indices.
const int32_t* SourceIndices(const Zozu::SoundBankSource& source, int32_t (&out)[1 + zSoundAsset::kMaxIndices]) {
    const unsigned char* bytes = source.indices.Get();
    if (!bytes) return nullptr;
    const auto word = [bytes](int i) { return Shared::LoadBE<int32_t>(bytes + 4 * i); };
    out[0] = word(0);
    for (int i = 1; i <= out[0] && i <= zSoundAsset::kMaxIndices; ++i) out[i] = word(i);
    return out;
}

void InitSound(zSoundAsset& sound, const Zozu::SoundBankSource& source) {
    int32_t indices[1 + zSoundAsset::kMaxIndices] = {};
    sound.Init(source.sourceString.Get(), SourceIndices(source, indices), source.streamed != 0);
}

// A source names a sound when it has a name and an index list whose count is not 0.
bool Names(const Zozu::SoundBankSource& source) {
    const char* name = source.sourceString.Get();
    const unsigned char* indices = source.indices.Get();
    return name && name[0] != '\0' && indices && Shared::LoadBE<int32_t>(indices) != 0;
}

} // namespace

bool zSoundSourcesPhysics::ValidateAssets(const Zozu::SoundSourcesPhysics& sounds) {
    return Names(sounds.SoundHit) || Names(sounds.SoundScrape) || Names(sounds.SoundRoll);
}

zSoundSourcesPhysics* zSoundSourcesPhysics::GetInstance() {
    for (int tried = 0; tried < kPoolSize; ++tried) {
        zSoundSourcesPhysics& candidate = gPhysicsSoundPool[gPhysicsSoundNext];
        gPhysicsSoundNext = (gPhysicsSoundNext + 1) % kPoolSize;
        if (candidate.m_inUse && candidate.m_bScheduledForDelete) candidate.m_inUse = false; // the sound module's take-back
        if (!candidate.m_inUse) {
            candidate = zSoundSourcesPhysics{};
            candidate.m_inUse = true;
            return &candidate;
        }
    }
    return nullptr;
}

void zSoundSourcesPhysics::ResetPool() {
    for (zSoundSourcesPhysics& s : gPhysicsSoundPool) s = zSoundSourcesPhysics{};
    gPhysicsSoundNext = 0;
}

void zSoundSourcesPhysics::Init(const Zozu::SoundSourcesPhysics& sounds) {
    m_bScheduledForDelete = false;
    float* values[] = {&m_soundPhysicsData.MinVelocity, &m_soundPhysicsData.MaxVelocity, &m_soundPhysicsData.MinRun, &m_soundPhysicsData.MaxRun,
                       &m_soundPhysicsData.MaxRise};
    for (int i = 0; i < 5; ++i) *values[i] = Shared::LoadBE<float>(sounds.PhysicsData + 4 * i);
    InitSound(m_soundHit, sounds.SoundHit);
    InitSound(m_soundScrape, sounds.SoundScrape);
    InitSound(m_soundRoll, sounds.SoundRoll);
}

void zSoundSourcesPhysics::ScheduleForDelete() {
    if (!System::gSoundReadyToExit) {
        for (zSoundAsset* sound : {&m_soundScrape, &m_soundRoll}) {
            if (sound->event && !System::gSysForceExit) sound->Stop(false);
            sound->max3Ddistance = 0.0f;
        }
    }
    m_bScheduledForDelete = true;
}
