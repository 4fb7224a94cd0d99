/*
 * Runs the hint spheres of a scene in two passes. UpdateParseOne records for a sphere which human
 * players are inside; zHintSphere_Update then picks a single sphere from those results and gives
 * it UpdateParseTwo, so the first pass has to come before it. The second pass moves the timer,
 * steps through levels and repeats, and hands the speech to soundSource. Events and Rewind change
 * the same state: isActive lets the first pass look for players, while isFirstPlay and isFinish
 * decide whether Rewind may arm the sphere again.
 */
#include "Engine/Game/zHintSphere.h"

#include "Engine/Core/x/xLogicEvents.h"
#include "Engine/Core/x/xString.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zNPCBase.h"
#include "Engine/Game/zPlayer.h"
#include "Engine/Game/zPlayerInput.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zSceneLife.h"
#include "Engine/Schema/HintSphere.h"
#include "Platform/Host/Harness.h"
#include "Source/Engine/Util/RTTIDTypes.h"
#include "Source/Engine/Util/RecordCheck.h"
#include "Source/Engine/World/EntityManager.h"

#include <cmath>
#include <iterator>

namespace {

constexpr uint32_t kHintSphereType = Util::RTTID_IndexOfName("HintSphere");
constexpr float kHintNoThreshold = 1e38f;

void HintSphereEventWrapper(xBase* from, xBase* to, unsigned int event, Zozu::EventAny* parameters) {
    static_cast<zHintSphere*>(to)->HandleEvent(from, event, parameters);
}

Util::RecordFault HintRecordFault(const World::EntityHandleBase* handle, const Zozu::zHintSphereAsset* r) {
    // The size is checked first, because the checks below read fields of the record.
    if (!World::xOGEntityRecordFits(handle, r)) return {"record", "shorter than a hint sphere's record"};
    if (const Util::RecordFault fault = Util::NotFinite("Transform", r->Transform, std::size(r->Transform))) return fault;
    return Util::NotFinite("FirstHintTime", {r->FirstHintTime});
}

xVec3 HintPlayerAt(const zPlayer* p) { return p->frame ? p->frame->mat.pos : p->Position(); }

// Levels are numbered from 1 and n is not checked here; callers keep it within 1 to LevelCount().
const Zozu::HintLevelEntry& HintLevel(const Zozu::zHintSphereAsset* r, int n) {
    return reinterpret_cast<const Zozu::HintLevelEntry*>(r->HintLevel.data.Get())[n - 1];
}

} // namespace

World::Entity* Zozu::zHintSphereAsset::Create(World::EntityHandleBase* handle, zHintSphereAsset* asset) {
    return World::xOGEntityCreate<zHintSphere>(handle, asset, "hint sphere", HintRecordFault(handle, asset));
}

// Compares the exact type, so an object of a derived type gives null as well.
zHintSphere* zHintSphere::Of(xBase* object) { return object && object->typeID == kHintSphereType ? static_cast<zHintSphere*>(object) : nullptr; }

void zHintSphere::Init(Zozu::zHintSphereAsset* record) {
    xBaseInit(this, &record->base);
    asset = record;
    eventFunc = HintSphereEventWrapper;
    linkArray = &record->EventLinksNew;
    isFirstPlay = true;
}

int zHintSphere::LevelCount() const { return static_cast<int>(asset->HintLevel.count.Get()); }

void zHintSphere::Setup() {
    if (!asset) return;
    soundSource.Init(asset, handle);
    insideTimer = 0.0f;
    currentLevel = currentRepeat = 0;
    // Marked finished although nothing has played, so that Rewind accepts the sphere; whether it
    // starts active is the record's choice.
    isFinish = true;
    isActive = asset->isActive != 0;
}

void zHintSphere::Rewind() {
    if (!IsEnabled() || !(isFirstPlay || isFinish)) return;
    insideTimer = 0.0f;
    currentLevel = currentRepeat = 0;
    isActive = true;
    // Clearing both flags makes a second Rewind do nothing until the sphere finishes or is
    // restarted.
    isFirstPlay = isFinish = false;
}

bool zHintSphere::inRange(const xVec3& p) const {
    if (!IsEnabled()) return false;
    switch (asset->HintType.Get()) {
    case Zozu::zHintSphereAsset::Sphere: {
        const xVec3 c{asset->sphere.Center[0].Get(), asset->sphere.Center[1].Get(), asset->sphere.Center[2].Get()};
        const xVec3 d = xVec3Difference(p, c);
        const float r = asset->sphere.Radius.Get();
        // Squared lengths avoid a square root. The edge is outside: at radius 5 a point 5 away
        // gives 25 < 25, which is false.
        return xVec3Dot(d, d) < r * r;
    }
    case Zozu::zHintSphereAsset::Box: {
        const BE<float>* t = asset->Transform;
        const xVec3 centre{t[3].Get(), t[7].Get(), t[11].Get()};
        const xVec3 d = xVec3Difference(p, centre);
        for (int axis = 0; axis < 3; ++axis) {
            // The axes are the columns of a 3x4 row-major matrix, with the centre in the fourth.
            // Each axis vector spans the full width of the box, so the projection divided by aa is
            // the offset as a fraction of that width. With an axis of length 4, an offset of 1.5
            // along it gives 6 / 16 = 0.375, inside; an offset of 2 gives 0.5, outside.
            const xVec3 a{t[axis].Get(), t[4 + axis].Get(), t[8 + axis].Get()};
            const float aa = xVec3Dot(a, a);
            // A flat axis holds no point.
            if (!(aa > 0.0f) || !(std::fabs(xVec3Dot(d, a) / aa) < 0.5f)) return false;
        }
        return true;
    }
    case Zozu::zHintSphereAsset::Attach: {
        const uint64_t target = asset->attach.AttachToWidget.Get();
        xBase* object = target ? zSceneFindObject(target) : nullptr;
        // A missing target or one of another type has no centre: nobody is inside.
        if (!object) return false;
        xVec3 centre{};
        constexpr uint32_t kTypePlatform = 73, kTypePlayer = 72;
        // The entity flag is tested before the cast, because frame is read through xEnt.
        if ((xBaseIsA(object, kTypePlatform) || xBaseIsA(object, kTypePlayer)) && (object->baseFlags & kBaseIsEntity)) {
            const xEnt* ent = static_cast<const xEnt*>(object);
            if (!ent->frame) return false;
            centre = ent->frame->mat.pos;
        } else if (Util::RTTID_DerivesFrom(object->typeID, kSceneTypeNPCBase)) {
            static_cast<const zNPCBase*>(object)->GetPosition(&centre);
        } else {
            return false;
        }
        const xVec3 d = xVec3Difference(p, centre);
        const float r = asset->attach.Radius.Get();
        return xVec3Dot(d, d) < r * r;
    }
    default: return false;
    }
}

void zHintSphere::UpdateParseOne() {
    if (!asset) return;
    if (!isActive) {
        isPlayerIn = false;
        return;
    }
    player1 = player2 = nullptr;
    globals.players.ForEach([this](zPlayer* p) {
        if (p->IsAI()) return;
        if (!player1) player1 = p;
        else player2 = p;
    });
    const bool a = player1 && inRange(HintPlayerAt(player1));
    const bool b = player2 && inRange(HintPlayerAt(player2));
    isPlayerIn = a || b;
    // Afterwards player1 is the one inside, and player2 is set beside it only when both are. With
    // nobody inside the pointers may still be set, so isPlayerIn is what tells.
    if (!a) player1 = player2;
    if (a != b) player2 = nullptr;
}

void zHintSphere::PlayLevel(int n) {
    if (!player1 || n < 1 || n > LevelCount()) return;
    int speaker = player1->playerIndex;
    // A lone player hears the lines meant for them. With two inside, the level's own speaker rule
    // decides, and index 0 stands in when it finds nobody.
    if (player2) {
        const Zozu::HintLevelEntry& level = HintLevel(asset, n);
        speaker = zHintSoundSourceManager::getPlayerIndex(level.speakerKind, level.speakerID.Get());
        if (speaker < 0) speaker = 0;
    }
    Host::TracePrint(Host::Trace::Level, "level hint 0x%016llX level=%d", static_cast<unsigned long long>(id), n);
    soundSource.Play(n, speaker);
}

void zHintSphere::UpdateParseTwo(float dt) {
    // The timer also runs during speech, and it was zeroed when the level started, so a level's
    // time counts from the start of its last timed play. With a time of 10 and 4 seconds of
    // speech, the next play comes about 6 seconds after the speech ends; after 12 seconds of
    // speech it follows almost at once.
    if (isPlayerIn) insideTimer += dt;
    if (soundSource.isPlaying) {
        if (!soundSource.Update(dt)) soundSource.Stop();
        return;
    }
    for (zPlayer* p : {player1, player2}) {
        // A replay leaves the timer and the repeat count alone, so it does not use up one of the
        // level's repeats.
        if (p && p->playerInput && p->playerInput->Pressed(static_cast<zPlayerInput::Action>(kHintAction), false, true) && currentLevel > 0) {
            PlayLevel(currentLevel);
            return;
        }
    }
    const int count = LevelCount();
    const float threshold = currentLevel == 0 ? asset->FirstHintTime.Get() : currentLevel > count ? kHintNoThreshold : HintLevel(asset, currentLevel).time.Get();
    if (!(insideTimer > threshold)) return;
    if (currentLevel == 0 && count > 0) {
        currentLevel = currentRepeat = 1;
        PlayLevel(1);
        insideTimer = 0.0f;
        return;
    }
    // A sphere without levels has nothing to repeat: it finishes.
    const int r = currentLevel >= 1 && currentLevel <= count ? HintLevel(asset, currentLevel).repeat.Get() : 0;
    // currentRepeat counts plays including the first, so a repeat of 3 gives three plays: 1 < 3, 2
    // < 3, then 3 < 3 fails and the next level begins. Values of 0 and 1 both give one play, and a
    // negative value repeats without end.
    if (currentLevel >= 1 && currentLevel <= count && (currentRepeat < r || r < 0)) {
        ++currentRepeat;
        PlayLevel(currentLevel);
        insideTimer = 0.0f;
    } else if (currentLevel < count) {
        currentRepeat = 1;
        ++currentLevel;
        PlayLevel(currentLevel);
        insideTimer = 0.0f;
    } else {
        // Reached only after the last level's time has passed too, so the button can still replay
        // that level until then. Once inactive, the first pass no longer reports players inside.
        isActive = false;
        isFinish = true;
        isFirstPlay = false;
    }
}

void zHintSphere::Restart() {
    if (soundSource.isPlaying) soundSource.Stop();
    insideTimer = 0.0f;
    currentLevel = currentRepeat = 0;
    isFinish = true;
}

void zHintSphere::HandleEvent(xBase*, uint32_t event, Zozu::EventAny*) {
    if (!asset) return;
    static const uint32_t kEnable = xStrHash("Enable"), kDisable = xStrHash("Disable");
    if (event == kEnable) {
        baseFlags |= kBaseEnabled;
    } else if (event == kDisable) {
        baseFlags &= static_cast<uint16_t>(~kBaseEnabled);
        // Enable does not undo this: the sphere also needs to be made active again, for instance
        // by the hint-on event.
        isActive = false;
    } else if (event == kEventHintOn) {
        isActive = true;
    } else if (event == kEventHintOff) {
        // Speech already running is not cut off, since zHintSphere_Update keeps serving a sphere
        // whose soundSource is playing.
        isActive = false;
    } else if (event == kEventHintRestart) {
        insideTimer = 0.0f;
        currentLevel = currentRepeat = 0;
        isFinish = isActive = true;
    } else if (event == kEventReset) {
        xBaseReset(this, &asset->base);
        Restart();
    } else if (event == kEventDebugReset) {
        if (World::EntityManager* manager = World::GetEntityManager()) {
            auto* record = static_cast<Zozu::zHintSphereAsset*>(manager->FindRecord(id, kHintSphereType, sizeof(Zozu::zHintSphereAsset)));
            if (record) {
                // linkArray points into the record, so both must move together; if the lookup
                // finds nothing, the old record stays in use.
                asset = record;
                linkArray = &record->EventLinksNew;
            }
        }
        xBaseReset(this, &asset->base);
        Restart();
    }
}

// Only the chosen sphere gets its second pass, so the timers of the others stand still even with a
// player inside them.
void zHintSphere_Update(float dt) {
    zScene* scene = globals.sceneCur;
    if (!scene) return;
    zHintSphere* speaking = nullptr;
    zHintSphere* best = nullptr;
    zSceneForEachOfType(scene, kHintSphereType, [&](xBase* object) {
        zHintSphere* sphere = zHintSphere::Of(object);
        if (!sphere || !sphere->asset) return;
        if (sphere->soundSource.isPlaying) speaking = sphere;
        // The comparison is strict, so among equal priorities the sphere visited first wins.
        if (sphere->isPlayerIn && (!best || sphere->asset->Priority.Get() > best->asset->Priority.Get())) best = sphere;
    });
    if (speaking) {
        // Equal priority does not interrupt: 5 cuts off 2, but not another 5. The same test keeps
        // a sphere that is both speaking and best from stopping itself.
        if (best && best->asset->canInterrupt && !speaking->asset->isProtected && speaking->asset->Priority.Get() < best->asset->Priority.Get()) {
            speaking->soundSource.Stop();
            best->UpdateParseTwo(dt);
        } else {
            speaking->UpdateParseTwo(dt);
        }
    } else if (best) {
        best->UpdateParseTwo(dt);
    }
}

void zHintSphere_SceneExit() {
    // The spheres are reached through the current scene, so this has to run while that scene is
    // still set.
    if (zScene* scene = globals.sceneCur)
        zSceneForEachOfType(scene, kHintSphereType, [](xBase* object) {
            if (zHintSphere* sphere = zHintSphere::Of(object)) sphere->soundSource.Unregister();
        });
}

void zHintSphere_Setup(xBase* object) {
    if (zHintSphere* sphere = zHintSphere::Of(object)) sphere->Setup();
}
