/*
 * Turns stored gesture tables into the gestures that context actions answer to. Applying walks the
 * loaded table assets and hands each record to the reader, which converts the usable entries into
 * a staging area and copies them into the map only once the whole record has been read. A stored
 * pointer is turned into an offset and tested against the record's size before anything behind it
 * is read. Tables are laid over the same map in turn, so the last one to name an action decides
 * its gesture.
 */
#include "Engine/Game/zVYRNContextActionGestureAsset.h"

#include "Engine/Core/x/xST.h"
#include "Engine/Schema/InputMappingAsset.h"
#include "Platform/Console/Memory/EngineAddress.h"
#include "Platform/Console/OS/OS.h"

#include <algorithm>
#include <bit>
#include <cstdio>

namespace {

constexpr uint16_t kGestureTableUsed = 0x1;
constexpr float kDegreesToRadians = 0.0174533f;
// A stored swing magnitude is in the pad's own scale: the remote's reaches 3.4, the Nunchuk's 2.1.
constexpr float kPrimarySwingScale = 3.4f;
constexpr float kSecondarySwingScale = 2.1f;
constexpr float kMaxSwingMag = 1.0f;
// Bytes of a gesture input record each kind reads: the kind word, a button word, or up to the value.
constexpr uint32_t kGestureKindBytes = 4;
constexpr uint32_t kGestureButtonBytes = 6;
constexpr uint32_t kGestureValueBytes = sizeof(Zozu::GestureInputRecord);

// One table being read: its bytes and the gestures it sets, kept aside until it has all been read.
struct GestureTableReading {
    const unsigned char* record;
    uint32_t size;
    uint32_t base;
    const char* name;
    // Indexed by context action. The flags beside it are needed because an entry may set the
    // gesture of no input, which could not be told from an untouched slot.
    GestureData staged[Zozu::END_eContextActionID_ENUM];
    bool set[Zozu::END_eContextActionID_ENUM];

    // The offset a stored pointer names, when `bytes` from it lie in the record; else reported.
    bool Locate(uint32_t pointerWord, uint64_t bytes, const char* what, int entry, uint32_t& offset) const {
        // The subtraction is unsigned, so a pointer below the base wraps to a huge offset and
        // fails the size test. Testing the offset first keeps size - offset from wrapping in turn:
        // in 64 bytes, offset 60 leaves 4, so a request for 8 fails and one for 4 passes.
        offset = pointerWord - base;
        if (offset <= size && bytes <= size - offset) return true;
        if (entry < 0)
            OSReport("gesture table %s: %s at offset 0x%X (%llu bytes) leave its %u bytes; table refused\n", name, what, offset,
                     static_cast<unsigned long long>(bytes), size);
        else
            OSReport("gesture table %s: entry %d's %s at offset 0x%X (%llu bytes) leaves its %u bytes; table refused\n", name, entry, what,
                     offset, static_cast<unsigned long long>(bytes), size);
        return false;
    }

    // The format must take exactly one unsigned value; snprintf cuts a longer text to the buffer.
    void Skip(int entry, const char* format, unsigned value) const {
        char why[64];
        std::snprintf(why, sizeof why, format, value);
        OSReport("gesture table %s: entry %d %s; skipped\n", name, entry, why);
    }

    // Reads the gesture of an entry into `g`; false when the table is refused. `skip` is set when the
    // entry is skipped.
    bool ReadGesture(int entry, uint32_t pointerWord, GestureData& g, bool& skip) const {
        uint32_t at = 0;
        // At first just the kind word is proved to lie in the record, since the kind decides how
        // many more bytes may be read.
        if (!Locate(pointerWord, kGestureKindBytes, "gesture", entry, at)) return false;
        const auto* in = reinterpret_cast<const Zozu::GestureInputRecord*>(record + at);
        const uint32_t kind = in->inputType.Get();
        if (kind >= static_cast<uint32_t>(kPadInputCount)) {
            Skip(entry, "has input kind %u, not 0 to 5", kind);
            skip = true;
            return true;
        }
        g = {};
        g.inputType = static_cast<ePadInput>(kind);
        // No input needs no further bytes. The entry still counts as read, so it replaces the
        // gesture the map held for its action.
        if (g.inputType == ePadInput_None) return true;
        const uint32_t bytes = g.inputType == ePadInput_Button ? kGestureButtonBytes : kGestureValueBytes;
        if (!Locate(pointerWord, bytes, "gesture", entry, at)) return false;
        const auto pad = static_cast<Zozu::ePad>(in->pad);
        // A button record may end after 6 bytes, so no value is fetched for it. For the other
        // kinds the same 32 bits are a float or, for a shake count, an integer.
        const uint32_t word = g.inputType == ePadInput_Button ? 0 : in->value.Get();
        const float value = std::bit_cast<float>(word);
        switch (g.inputType) {
        case ePadInput_Button:
            if (in->pad > ePadButton_None) {
                Skip(entry, "names button %u, not 0 to 16", in->pad);
                skip = true;
            } else if (in->kind > ePadButtonType_On) {
                Skip(entry, "has button type %u, not 0 to 2", in->kind);
                skip = true;
            }
            // Filled in even for a skipped entry, which does no harm because Read drops the
            // gesture when skip is set.
            g.buttonData = {static_cast<ePadButton>(in->pad), static_cast<ePadButtonType>(in->kind)};
            break;
        case ePadInput_Tilt: g.tiltData = {pad, static_cast<Zozu::ePadTilt>(in->kind), value * kDegreesToRadians}; break;
        case ePadInput_Swing: {
            // A primary swing stored as 1.7 becomes 0.5, and one stored as 6.8 becomes 2 and is
            // capped to 1. Any other pad's magnitude is capped without being scaled.
            float mag = value;
            if (pad == Zozu::ePad_Primary) mag /= kPrimarySwingScale;
            else if (pad == Zozu::ePad_Secondary) mag /= kSecondarySwingScale;
            g.swingData = {pad, static_cast<Zozu::ePadSwing>(in->kind), std::min(mag, kMaxSwingMag)};
            break;
        }
        case ePadInput_ShakeSpeed: g.shakeSpeedData = {pad, static_cast<Zozu::ePadShake>(in->kind), value}; break;
        case ePadInput_ShakeCount: g.shakeCountData = {pad, word}; break;
        case ePadInput_None: break;
        }
        return true;
    }

    bool Read() {
        if (size < sizeof(Zozu::InputMappingAsset)) {
            OSReport("gesture table %s: %u bytes, shorter than its %u-byte record; table refused\n", name, size,
                     static_cast<unsigned>(sizeof(Zozu::InputMappingAsset)));
            return false;
        }
        const auto* table = reinterpret_cast<const Zozu::InputMappingAsset*>(record);
        // A table without the flag is a success that sets nothing; its count and pointer are not
        // looked at.
        if (!(table->Flags.Get() & kGestureTableUsed)) return true;
        const auto count = static_cast<int32_t>(table->ActionsArray.count.Get());
        // This comes before the count is widened to 64 bits, where -1 would turn into a number
        // near the top of the range and the byte product could wrap.
        if (count < 0) {
            OSReport("gesture table %s: entry count %d is negative; table refused\n", name, count);
            return false;
        }
        uint32_t first = 0;
        if (!Locate(table->ActionsArray.data.Word(), static_cast<uint64_t>(count) * sizeof(Zozu::InputMappingAction), "entries", -1, first))
            return false;
        const auto* entries = reinterpret_cast<const Zozu::InputMappingAction*>(record + first);
        for (int i = 0; i < count; ++i) {
            const uint8_t id = entries[i].contextAction;
            if (id == Zozu::eContextActionID_None) continue;
            if (id >= Zozu::END_eContextActionID_ENUM) {
                Skip(i, "names context action %u, not 1 to 39", id);
                continue;
            }
            GestureData g{};
            bool skip = false;
            if (!ReadGesture(i, entries[i].word8.Word(), g, skip)) return false;
            if (skip) continue;
            // When two entries name the same action, the later one wins. The map is still
            // untouched here, so a refusal further on discards this gesture too.
            staged[id] = g;
            set[id] = true;
        }
        return true;
    }
};

} // namespace

bool zVyrnGestureTableRead(const unsigned char* record, uint32_t size, uint32_t base, const char* name,
                           GestureData (&map)[Zozu::END_eContextActionID_ENUM]) {
    GestureTableReading reading{record, size, base, name, {}, {}};
    if (!reading.Read()) return false;
    // Actions the table did not name keep whatever gesture the map already held.
    for (int id = 0; id < Zozu::END_eContextActionID_ENUM; ++id)
        if (reading.set[id]) map[id] = reading.staged[id];
    return true;
}

void zVyrnGestureTablesApply() {
    const int count = xSTAssetCountByType(kGestureTableAssetType);
    for (int i = 0; i < count; ++i) {
        unsigned int size = 0;
        const auto* record = static_cast<const unsigned char*>(xSTFindAssetByType(kGestureTableAssetType, i, &size));
        if (!record) continue;
        char name[16];
        std::snprintf(name, sizeof name, "%d", i);
        // The result can be ignored: a refused table has reported itself under its index and left
        // the map alone, and the next one is still tried.
        zVyrnGestureTableRead(record, size, Console::EngineAddressOf(record), name, WiiGestureMap);
    }
}
