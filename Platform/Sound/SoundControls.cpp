/*
 * Holds the pointer to the one event system and a single switch that makes a named kit call fail.
 * KIT_CALL asks KitCallFails, which goes through the harness to ShouldFail; FailCall and
 * ParseFailure set the switch that it reads.
 */
#include "Platform/Sound/SoundControls.h"

#include "Platform/Host/Harness.h"
#include "Platform/Sound/KitObjects.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {

// The lock guards the name, result and count. `armed` is atomic so that ShouldFail can look at it
// without the lock.
struct FailSwitch {
    std::mutex lock;
    std::atomic<bool> armed{false};
    char call[64] = {};
    FMOD_RESULT result = FMOD_OK;
    int32_t times = 0;
};

FailSwitch& Switch() {
    static FailSwitch s;
    return s;
}

Sound::KitEventSystem* gKit = nullptr;

} // namespace

SoundControls& Host::Harness::Sound() {
    static SoundControls controls;
    return controls;
}

Sound::KitEventSystem* Sound::Kit() { return gKit; }
void Sound::SetKit(KitEventSystem* kit) { gKit = kit; }

bool Sound::KitCallFails(const char* call, FMOD_RESULT* result) {
    return Host::GetHarness().Sound().ShouldFail(call, result);
}

void SoundControls::FailCall(const char* call, FMOD_RESULT result, int32_t times) {
    FailSwitch& s = Switch();
    std::lock_guard<std::mutex> hold(s.lock);
    // Copying at most 63 characters leaves the last byte at its initial zero, so a longer name is
    // cut but still terminated.
    std::strncpy(s.call, call ? call : "", sizeof s.call - 1);
    s.result = result;
    s.times = times;
    // A count of zero or an empty name disarms, which is how ClearFailures works.
    s.armed = times != 0 && s.call[0] != '\0';
}

void SoundControls::ClearFailures() { FailCall("", FMOD_OK, 0); }

bool SoundControls::ParseFailure(const char* text) {
    const char* equals = std::strchr(text, '=');
    // The name must have 1 to 63 characters, leaving room for the terminator.
    if (!equals || equals == text || size_t(equals - text) >= sizeof Switch().call) return false;
    char call[sizeof Switch().call] = {};
    std::memcpy(call, text, size_t(equals - text));
    char* end = nullptr;
    const long result = std::strtol(equals + 1, &end, 10);
    if (end == equals + 1 || result < 0 || result > 1000) return false;
    // "Event::start=43,2" fails two calls with result 43; without ",2" the count stays -1 and the
    // failure lasts until cleared.
    long times = -1;
    if (*end == ',') {
        const char* from = end + 1;
        times = std::strtol(from, &end, 10);
        if (end == from || times < 1) return false;
    }
    if (*end != '\0') return false;
    FailCall(call, FMOD_RESULT(result), int32_t(times));
    return true;
}

bool SoundControls::ShouldFail(const char* call, FMOD_RESULT* result) {
    FailSwitch& s = Switch();
    if (!s.armed.load(std::memory_order_relaxed)) return false;
    std::lock_guard<std::mutex> hold(s.lock);
    // Checked again under the lock, since another thread may have used up the last failure after
    // the first look.
    if (!s.armed || std::strcmp(s.call, call) != 0) return false;
    // A count of 2 fails two calls and disarms on the second; a negative count is never lowered.
    if (s.times > 0 && --s.times == 0) s.armed = false;
    *result = s.result;
    return true;
}

int32_t SoundControls::PlayingEvents() const {
    int32_t count = 0;
    if (Sound::KitEventSystem* kit = Sound::Kit())
        Sound::KitForEachInstance(*kit, [&count](Sound::KitInstance& i) { count += i.playing ? 1 : 0; });
    return count;
}

void SoundControls::Reset() {
    ClearFailures();
    // The event system lives in the pool, so its pointer is dropped before the heap under it is
    // destroyed.
    Sound::SetKit(nullptr);
    Sound::KitPoolForget();
}
