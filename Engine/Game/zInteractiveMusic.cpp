/*
 * Drives the parameters of one music event from the state of the party. Create validates the
 * record and Init decodes ten tracks and binds a condition to each; Setup then gathers the scene's
 * zone markers once. Each Update finds the zone every party member stands in, asks each condition
 * whether it holds, moves its value toward the track's high or low end and sends it if it changed.
 * One index ties together a track, its condition, the zone entries that name it and the event
 * parameter.
 */
#include "Engine/Game/zInteractiveMusic.h"

#include "Engine/Core/x/xEnt.h"
#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Core/x/xOGStubEntity.h"
#include "Engine/Core/x/xST.h"
#include "Engine/Game/zSoundBankSource.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zPlayer.h"
#include "Engine/Game/zSoundModule.h"
#include "Engine/Game/zVyrnCombat.h"
#include "Platform/Console/OS/OS.h"
#include "Platform/Host/Harness.h"
#include "Platform/Sound/Event.h"
#include "Source/Engine/System/Game.h"
#include "Source/Engine/Util/RecordCheck.h"
#include "Source/Engine/World/BlobSpan.h"
#include "Source/Engine/World/EntityManager.h"
#include "Source/Shared/ByteOrder.h"

#include <cmath>

namespace {

constexpr uint32_t kMusicTrackBytes = 16;
// A big-endian 32-bit condition index, then a flag byte; the last three bytes are not read.
constexpr uint32_t kZoneEntryBytes = 8;

void zInteractiveMusic_EventCB(xBase*, xBase* to, unsigned int toEvent, Zozu::EventAny*) {
    static_cast<zInteractiveMusic*>(to)->HandleEvent(toEvent);
}

// The index counts floats, not bytes.
float ZoneFloat(const Zozu::ZoneMarker& zone, int index) { return Shared::LoadBE<float>(zone.shape + 4 * index); }

// A zone's condition entry: the condition index and whether it forces the condition on.
struct ZoneEntry {
    uint32_t condition;
    bool forcesOn;
};

// Reads without a bounds check, so `i` must be below the count that CollectZones verified. A flag
// byte of 0 forces on and any other value forces off: 00 00 00 05 00 turns condition 5 on, 00 00
// 00 05 01 turns it off.
ZoneEntry ZoneEntryAt(const Zozu::ZoneMarker& zone, uint32_t i) {
    const unsigned char* entry = reinterpret_cast<const unsigned char*>(zone.ZoneType.data.Get()) + i * kZoneEntryBytes;
    return ZoneEntry{Shared::LoadBE<uint32_t>(entry), entry[4] == 0};
}

} // namespace

World::Entity* Zozu::zInteractiveMusicAsset::Create(World::EntityHandleBase* handle, zInteractiveMusicAsset* asset) {
    if (!World::xOGEntityRecordFits(handle, asset)) return nullptr;
    World::BlobSpan blob = World::BlobSpan::Of(handle);
    blob.uid = asset->base.id.Get();
    const uint32_t count = asset->Tracks.count.Get();
    // Exactly ten tracks are read: fewer reject the record, and extra ones are ignored.
    if (count < static_cast<uint32_t>(zInteractiveMusic::kConditions) ||
        !blob.Check(asset->Tracks.data.Get(), zInteractiveMusic::kConditions, kMusicTrackBytes, "Tracks")) {
        Util::ReportDamagedField("interactive music", asset->base.id.Get(), "Tracks", "%u tracks where ten are needed; not made", count);
        return nullptr;
    }
    zInteractiveMusic* object = World::xOGEntityNew<zInteractiveMusic>(handle);
    if (!object) return nullptr;
    object->music.stopOnAnimEnd = true;
    object->Init(asset, blob);
    zSoundAssetInitFromSource(object->music, asset->Music, handle);
    return object;
}

// The marker's entity is only a stub; the music reads the zone data straight from the asset table.
World::Entity* Zozu::ZoneMarker::Create(World::EntityHandleBase* handle, ZoneMarker*) { return World::xOGStubEntityCreate(handle); }

zInteractiveMusic::~zInteractiveMusic() { zSoundAsset_Unregister(&music); }

bool zInteractiveMusic::Init(const Zozu::zInteractiveMusicAsset* record, const World::BlobSpan& blob) {
    xBaseInit(this, &record->base);
    asset = record;
    eventFunc = zInteractiveMusic_EventCB;
    linkArray = &record->EventLinksNew;
    // -1 means not collected yet, which Setup tells apart from 0, collected but none usable.
    zoneCount = -1;
    const auto* bytes = reinterpret_cast<const unsigned char*>(record->Tracks.data.Get());
    // On failure neither the tracks nor ConditionFunc are filled, and Update calls through every
    // ConditionFunc, so it must not run on such an object.
    if (!blob.Holds(bytes, kConditions, kMusicTrackBytes)) return false;
    for (int i = 0; i < kConditions; ++i) {
        const unsigned char* t = bytes + i * kMusicTrackBytes;
        tracks[i] = Track{Shared::LoadBE<float>(t), Shared::LoadBE<float>(t + 4), Shared::LoadBE<float>(t + 8), Shared::LoadBE<float>(t + 12)};
    }
    // The order is the condition index. It must match the numbers passed to ForcedOn and
    // ZoneDecides below, as well as the zone entries and the event's parameters.
    const Condition conditions[kConditions] = {&zInteractiveMusic::ConditionBase,   &zInteractiveMusic::ConditionDamage,
                                               &zInteractiveMusic::ConditionBosk,   &zInteractiveMusic::ConditionQuib,
                                               &zInteractiveMusic::ConditionEnemy,  &zInteractiveMusic::ConditionDanger,
                                               &zInteractiveMusic::ConditionSetup,  &zInteractiveMusic::ConditionMemory,
                                               &zInteractiveMusic::ConditionWow,    &zInteractiveMusic::ConditionHappy};
    for (int i = 0; i < kConditions; ++i) ConditionFunc[i] = conditions[i];
    return true;
}

void zInteractiveMusic::CollectZones() {
    const int assets = xSTAssetCountByType(kZoneTypeIndex);
    // Set before the early returns, so that a scene without zones or a failed allocation leaves an
    // empty list and Setup does not try again.
    zoneCount = 0;
    if (assets <= 0) return;
    // Sized for every marker, so the list cannot overflow even though damaged ones are skipped
    // below.
    zone = static_cast<const Zozu::ZoneMarker**>(
        xMemAlloc(Memory::GlobalHeapMain, static_cast<unsigned int>(assets) * sizeof(Zozu::ZoneMarker*), 0, eMemMgrTag_Audio));
    if (!zone) {
        OSReport("interactive music 0x%016llX: no memory for %d zones; none apply\n", static_cast<unsigned long long>(id), assets);
        return;
    }
    for (int i = 0; i < assets; ++i) {
        World::EntityHandleBase* handle = xSTFindHandleByType(kZoneTypeIndex, i);
        unsigned int size = 0;
        const auto* marker = static_cast<const Zozu::ZoneMarker*>(xSTFindAssetByType(kZoneTypeIndex, i, &size));
        if (!handle || !marker || size < sizeof(Zozu::ZoneMarker)) continue;
        World::BlobSpan blob = World::BlobSpan::Of(handle);
        blob.uid = marker->id.Get();
        // The entries are checked once here, because ZoneEntryAt reads them every frame without
        // checking.
        if (!blob.Check(marker->ZoneType.data.Get(), marker->ZoneType.count.Get(), kZoneEntryBytes, "ZoneType")) continue;
        // Asset order is kept, and it decides which zone wins where several overlap.
        zone[zoneCount++] = marker;
    }
}

void zInteractiveMusic::Setup() {
    if (zoneCount == -1) CollectZones();
    xBaseReset(this, &asset->base);
}

void zInteractiveMusic::HandleEvent(unsigned int event) {
    switch (event) {
    case kEventMusicPlay: Play(); break;
    case kEventMusicStop: Stop(); break;
    case kEventMusicDebugReset: {
        const World::EntityManager* manager = World::GetEntityManager();
        // Looks the record up again by id and moves the links along with it; if it is not found,
        // the old record stays in use.
        if (const auto* again = manager ? static_cast<const Zozu::zInteractiveMusicAsset*>(manager->FindAsset(id)) : nullptr) {
            asset = again;
            linkArray = &again->EventLinksNew;
        }
        Setup();
        break;
    }
    case kEventMusicReset: xBaseReset(this, &asset->base); break;
    default: break;
    }
}

void zInteractiveMusic::Play() {
    if (music.indicesCount > 0) music.event = GlobalGetSoundModule()->Play(&music, 0, -1, nullptr, -1);
    // The base track starts at full value and the others at their low end, from which Update
    // raises them.
    CurrentValue[0] = tracks[0].high;
    for (int i = 1; i < kConditions; ++i) CurrentValue[i] = tracks[i].low;
    if (System::gSoundReadyToExit) return;
    // Sent unconditionally: a value may equal the one last sent, yet the newly started event has
    // not received it.
    for (int i = 0; i < kConditions; ++i) SendParameter(i, true);
}

void zInteractiveMusic::Stop() {
    if (System::gSoundReadyToExit) return;
    // False asks FMOD for a stop that is not immediate, so the event may fade out.
    if (music.event && !System::gSysForceExit) music.event->stop(false);
    music.max3Ddistance = 0.0f;
}

void zInteractiveMusic::SendParameter(int index, bool always) {
    const float value = CurrentValue[index];
    // Exact comparison is enough, because Update clamps a finished ramp to the very same number
    // each frame.
    if (!always && value == sentValue_[index]) return;
    sentValue_[index] = value;
    FMOD::EventParameter* parameter = nullptr;
    if (music.event && music.event->getParameterByIndex(index, &parameter) == FMOD_OK && parameter) parameter->setValue(value);
    if (Host::TraceOn(Host::Trace::Sound)) {
        char* name = nullptr;
        if (music.event) music.event->getInfo(nullptr, &name, nullptr);
        Host::TracePrint(Host::Trace::Sound, "sound param %s %s %d %.9g", music.rootGroupName[0] ? music.rootGroupName : "?", name ? name : "?",
                         index, static_cast<double>(value));
    }
}

// Shape 0 is a box stored as three rows of four floats: the first three columns are its full
// edges, the fourth its centre. The offset is projected onto each edge and must stay under half of
// it: for an edge of 4 along x, an offset of 1.5 gives 6/16 = 0.375, inside, and 2 gives 0.5,
// outside. Any other shape is a sphere, with its centre in floats 0 to 2 and its radius in float
// 3; its surface counts as outside.
bool zZoneMarkerContains(const Zozu::ZoneMarker& zone, const xVec3& point) {
    if (zone.Shape.Get() == 0) {
        const xVec3 d{point.x - ZoneFloat(zone, 3), point.y - ZoneFloat(zone, 7), point.z - ZoneFloat(zone, 11)};
        for (int axis = 0; axis < 3; ++axis) {
            const xVec3 a{ZoneFloat(zone, axis), ZoneFloat(zone, 4 + axis), ZoneFloat(zone, 8 + axis)};
            const float length2 = a.x * a.x + a.y * a.y + a.z * a.z;
            const float along = a.x * d.x + a.y * d.y + a.z * d.z;
            // A flat box (an edge of no length) holds nothing, never 0/0.
            if (!(length2 > 0.0f) || !(std::fabs(along) / length2 < 0.5f)) return false;
        }
        return true;
    }
    const xVec3 d{point.x - ZoneFloat(zone, 0), point.y - ZoneFloat(zone, 1), point.z - ZoneFloat(zone, 2)};
    const float radius = ZoneFloat(zone, 3);
    return d.x * d.x + d.y * d.y + d.z * d.z < radius * radius;
}

void zInteractiveMusic::Update(float dt) {
    // Cleared every frame, so a member who has left a zone, or the party, no longer counts for it.
    for (const Zozu::ZoneMarker*& slot : playerInZone) slot = nullptr;
    for (int i = 0; i < globals.players.numPlayers && i < kPartySlots; ++i) {
        const zPlayer* member = globals.players.playerArray[i];
        if (!member || !member->frame) continue;
        for (int j = 0; j < zoneCount; ++j) {
            if (zZoneMarkerContains(*zone[j], member->frame->mat.pos)) {
                playerInZone[i] = zone[j];
                // Only the first containing zone counts for a member, even if a later one lists
                // other conditions.
                break;
            }
        }
    }
    for (int i = 0; i < kConditions; ++i) {
        const Track& t = tracks[i];
        const float span = t.high - t.low;
        if ((this->*ConditionFunc[i])()) {
            // `rise` is the time to cross the whole span: from 0 to 1 with a rise of 2, a dt of
            // 0.5 adds 0.25. A time of zero or less jumps straight to the end. The clamps rely on
            // low not being above high.
            const float next = t.rise > 0.0f ? CurrentValue[i] + dt * span / t.rise : t.high;
            CurrentValue[i] = next < t.high ? next : t.high;
        } else {
            const float next = t.fall > 0.0f ? CurrentValue[i] - dt * span / t.fall : t.low;
            CurrentValue[i] = next > t.low ? next : t.low;
        }
        if (!System::gSoundReadyToExit) SendParameter(i, false);
    }
}

// Party order decides: the first member whose zone lists the condition settles it, on or off, and
// later members are not asked. Without such an entry `on` is left untouched, so callers set their
// default first.
bool zInteractiveMusic::ZoneDecides(int c, bool& on) const {
    for (const Zozu::ZoneMarker* marker : playerInZone) {
        if (!marker) continue;
        for (uint32_t e = 0; e < marker->ZoneType.count.Get(); ++e) {
            const ZoneEntry entry = ZoneEntryAt(*marker, e);
            if (entry.condition != static_cast<uint32_t>(c)) continue;
            on = entry.forcesOn;
            return true;
        }
    }
    return false;
}

// A zone that forces off gives the same answer here as no zone at all, so a condition's own test
// can still turn it on. Only ConditionBase lets a zone switch it off.
bool zInteractiveMusic::ForcedOn(int c) const {
    bool on = false;
    return ZoneDecides(c, on) && on;
}

bool zInteractiveMusic::PartyHasVisible(int name) const {
    for (int i = 0; i < globals.players.numPlayers && i < kPartySlots; ++i) {
        zPlayer* member = globals.players.playerArray[i];
        // A member who is hidden or switch-locked does not count as present.
        if (member && member->eName == name && !member->hidden && !member->IsSwitchLock()) return true;
    }
    return false;
}

// On unless a zone forces it off.
bool zInteractiveMusic::ConditionBase() const {
    bool on = true;
    return !ZoneDecides(0, on) || on;
}

bool zInteractiveMusic::ConditionDamage() const {
    if (ForcedOn(1)) return true;
    zPlayer* first = globals.players.numPlayers > 0 ? globals.players.playerArray[0] : nullptr;
    // Only the first player's health counts, and it must be below a fifth: with a maximum of 50, 9
    // points turn this on and 11 do not.
    return first && first->GetCurrentHitPoints() < 0.2f * first->GetMaximumHitPoints();
}

bool zInteractiveMusic::ConditionBosk() const { return ForcedOn(2) || PartyHasVisible(PLAYER_BOSK); }
bool zInteractiveMusic::ConditionQuib() const { return ForcedOn(3) || PartyHasVisible(PLAYER_QUIB); }

bool zInteractiveMusic::ConditionEnemy() const {
    if (ForcedOn(4)) return true;
    for (int i = 0; i < globals.players.numPlayers && i < kPartySlots; ++i) {
        zPlayer* member = globals.players.playerArray[i];
        // A member without a registry is passed over, and one enemy registered with any member is
        // enough.
        const zVyrnCombat* combat = member ? member->EnemyRegistry() : nullptr;
        if (combat && combat->numEnemies != 0) return true;
    }
    return false;
}

// This condition and the four after it have no test of their own: only a zone entry turns them on.
bool zInteractiveMusic::ConditionDanger() const { return ForcedOn(5); }
bool zInteractiveMusic::ConditionSetup() const { return ForcedOn(6); }
bool zInteractiveMusic::ConditionMemory() const { return ForcedOn(7); }
bool zInteractiveMusic::ConditionWow() const { return ForcedOn(8); }
bool zInteractiveMusic::ConditionHappy() const { return ForcedOn(9); }

void zInteractiveMusic_Setup(xBase* object) {
    // Objects of other types are ignored, so the cast is made only after the type check.
    if (xBaseIsA(object, zInteractiveMusic::kTypeIndex)) static_cast<zInteractiveMusic*>(object)->Setup();
}
