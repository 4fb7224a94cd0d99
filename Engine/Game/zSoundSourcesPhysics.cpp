/*
 * Hands out sets of three physics sounds from a fixed pool and takes them back. GetInstance resets
 * a slot, Init fills it from a big-endian record, ScheduleForDelete marks it, and RetireScheduled
 * later unregisters its sounds and frees the slot. The ring holds the pointers in use first and
 * the free ones after, and freeing swaps pointers, so an instance keeps its address while in use.
 * Names and index lists are checked against the blob before they are read.
 */
#include "Engine/Game/zSoundSourcesPhysics.h"

#include "Engine/Schema/SoundSourcesPhysics.h"
#include "Source/Engine/System/Game.h"
#include "Source/Engine/Util/RecordCheck.h"
#include "Source/Engine/World/BlobSpan.h"
#include "Source/Shared/ByteOrder.h"

#include <cstring>

namespace {

zSoundSourcesPhysics ms_slotsPhysStorage[zSoundSourcesPhysics::kPoolSize];

// The pool as a ring: the in-use sources are entries first .. first + size - 1, the free ones follow.
struct PhysicsSoundRing {
    zSoundSourcesPhysics* data[zSoundSourcesPhysics::kPoolSize];
    int first = 0;
    int size = 0;
    PhysicsSoundRing() {
        for (int i = 0; i < zSoundSourcesPhysics::kPoolSize; ++i) data[i] = &ms_slotsPhysStorage[i];
    }
    zSoundSourcesPhysics*& At(int k) { return data[(first + k) % zSoundSourcesPhysics::kPoolSize]; }
    // Gives back in-use entry k: the last in-use entry takes its place.
    void Release(int k) {
        zSoundSourcesPhysics* released = At(k);
        // Swapping keeps both parts contiguous: with A, B, C in use, releasing entry 0 leaves C, B
        // in use and A as the first free entry.
        At(k) = At(size - 1);
        At(size - 1) = released;
        if (--size == 0) first = 0;
    }
};
PhysicsSoundRing sPhysQueue;

// Stops the three sounds (not at once, not once sound is gone) and takes them out of the registry.
void StopAndUnregister(zSoundSourcesPhysics& source) {
    for (zSoundAsset* sound : {&source.m_soundHit, &source.m_soundScrape, &source.m_soundRoll}) {
        if (!System::gSoundReadyToExit) {
            // Stopping depends on the exit state; the unregister below runs regardless, so that
            // the registry keeps no pointer to a reused slot.
            if (sound->event && !System::gSysForceExit) sound->Stop(false);
            sound->max3Ddistance = 0.0f;
        }
        zSoundAsset_Unregister(sound);
    }
}

// A source's name and index list (big-endian words, a count and then the indices) as far as they
// lie inside the blob: the name must end inside it, and the words read must lie in it.
struct SourceView {
    const char* name = nullptr;
    int32_t indices[1 + zSoundAsset::kMaxIndices] = {};
    bool hasIndices = false;
    bool fits = true;
};

SourceView ViewSource(const Zozu::SoundBankSource& source, const World::BlobSpan& blob) {
    SourceView view;
    if (const char* name = source.sourceString.Get()) {
        const uint64_t room = blob.From(name);
        // The search is limited to the bytes left in the blob, so a name without a terminator is
        // rejected instead of being read past the end.
        if (room == 0 || std::memchr(name, '\0', room) == nullptr) view.fits = false;
        else view.name = name;
    }
    if (const unsigned char* bytes = source.indices.Get()) {
        const auto word = [bytes](int i) { return Shared::LoadBE<int32_t>(bytes + 4 * i); };
        if (!blob.Holds(bytes, 4)) {
            view.fits = false;
        } else {
            const int32_t count = word(0);
            // Bounds the copy by the array: a count of -2 reads no index, one above kMaxIndices
            // reads kMaxIndices of them. indices[0] still gets the count as stored.
            const int32_t read = count < 0 ? 0 : (count > zSoundAsset::kMaxIndices ? zSoundAsset::kMaxIndices : count);
            if (!blob.Holds(bytes + 4, static_cast<uint64_t>(read) * 4u)) {
                view.fits = false;
            } else {
                view.indices[0] = count;
                for (int i = 1; i <= read; ++i) view.indices[i] = word(i);
                view.hasIndices = true;
            }
        }
    }
    return view;
}

void InitSound(zSoundAsset& sound, const Zozu::SoundBankSource& source, const World::BlobSpan& blob) {
    const SourceView view = ViewSource(source, blob);
    if (view.fits) sound.Init(view.name, view.hasIndices ? view.indices : nullptr, source.streamed != 0);
}

// A source names a sound when it has a name and an index list whose count is not 0.
bool Names(const Zozu::SoundBankSource& source, const World::BlobSpan& blob) {
    const SourceView view = ViewSource(source, blob);
    return view.fits && view.name && view.name[0] != '\0' && view.hasIndices && view.indices[0] != 0;
}

} // namespace

bool zSoundSourcesPhysics::ValidateAssets(const Zozu::SoundSourcesPhysics& sounds, const World::BlobSpan& blob) {
    struct Field {
        const Zozu::SoundBankSource& source;
        const char* name;
    };
    bool names = false;
    for (const Field& field : {Field{sounds.SoundHit, "SoundHit"}, Field{sounds.SoundScrape, "SoundScrape"}, Field{sounds.SoundRoll, "SoundRoll"}}) {
        // Names is skipped once one sound qualifies, but the fit test below runs for all three so
        // that each damaged field is reported.
        names = names || Names(field.source, blob);
        if (!ViewSource(field.source, blob).fits)
            Util::ReportDamagedField("physics sounds", blob.uid, field.name, "its name or index list runs past the blob's %zu bytes; not played", blob.Size());
    }
    return names;
}

zSoundSourcesPhysics* zSoundSourcesPhysics::GetInstance() {
    // A full pool first takes back what has been retired since the module's last update.
    if (sPhysQueue.size == kPoolSize) RetireScheduled();
    if (sPhysQueue.size == kPoolSize) return nullptr;
    // The entry at size is the first free one, and growing size takes it. The slot is then
    // overwritten with defaults, so nothing of its last user remains.
    zSoundSourcesPhysics* taken = sPhysQueue.At(sPhysQueue.size++);
    *taken = zSoundSourcesPhysics{};
    return taken;
}

void zSoundSourcesPhysics::RetireScheduled() {
    // k stays put after a release because the last in-use entry has moved into its place. With A
    // and C marked among A, B, C, entry 0 is released twice and B remains.
    for (int k = 0; k < sPhysQueue.size;) {
        zSoundSourcesPhysics& source = *sPhysQueue.At(k);
        if (!source.m_bScheduledForDelete) {
            ++k;
            continue;
        }
        StopAndUnregister(source);
        source.m_bScheduledForDelete = false;
        sPhysQueue.Release(k);
    }
}

void zSoundSourcesPhysics::DeInitInstances() {
    while (sPhysQueue.size > 0) {
        StopAndUnregister(*sPhysQueue.At(0));
        sPhysQueue.Release(0);
    }
}

int zSoundSourcesPhysics::InUseCount() { return sPhysQueue.size; }

void zSoundSourcesPhysics::ResetPool() {
    for (zSoundSourcesPhysics& s : ms_slotsPhysStorage) s = zSoundSourcesPhysics{};
    sPhysQueue = PhysicsSoundRing{};
}

void zSoundSourcesPhysics::Init(const Zozu::SoundSourcesPhysics& sounds, const World::BlobSpan& blob) {
    m_bScheduledForDelete = false;
    float* values[] = {&m_soundPhysicsData.MinVelocity, &m_soundPhysicsData.MaxVelocity, &m_soundPhysicsData.MinRun, &m_soundPhysicsData.MaxRun,
                       &m_soundPhysicsData.MaxRise};
    // Five big-endian floats at byte offsets 0, 4, 8, 12 and 16, so the order of values must
    // follow the record.
    for (int i = 0; i < 5; ++i) *values[i] = Shared::LoadBE<float>(sounds.PhysicsData + 4 * i);
    InitSound(m_soundHit, sounds.SoundHit, blob);
    InitSound(m_soundScrape, sounds.SoundScrape, blob);
    InitSound(m_soundRoll, sounds.SoundRoll, blob);
}

void zSoundSourcesPhysics::Stop() {
    if (System::gSoundReadyToExit) return;
    for (zSoundAsset* sound : {&m_soundHit, &m_soundScrape, &m_soundRoll}) {
        if (sound->event && !System::gSysForceExit) sound->Stop(false);
        sound->max3Ddistance = 0.0f;
    }
}

void zSoundSourcesPhysics::DeInit() {
    // The pool slot stays taken; only RetireScheduled, DeInitInstances or ResetPool free it.
    for (zSoundAsset* sound : {&m_soundHit, &m_soundScrape, &m_soundRoll}) zSoundAsset_Unregister(sound);
}

void zSoundSourcesPhysics::ScheduleForDelete() {
    if (!System::gSoundReadyToExit) {
        // The hit sound is left out here; StopAndUnregister ends it when the instance is retired.
        for (zSoundAsset* sound : {&m_soundScrape, &m_soundRoll}) {
            if (sound->event && !System::gSysForceExit) sound->Stop(false);
            sound->max3Ddistance = 0.0f;
        }
    }
    // Set outside the test so that the slot returns to the pool even when sound is already down.
    m_bScheduledForDelete = true;
}
