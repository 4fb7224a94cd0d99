/*
 * Drops a companion's active command when a person's character leaves a trigger zone. Create only
 * makes the entity and keeps the record pointer; Setup must follow once the scene's objects exist,
 * since it turns the zone and command ids into pointers. From then on the zone's observer calls
 * ZoneCallback, which compares the players' active commands with those pointers.
 */
#include "Engine/Game/zPlayerAICommandGroup.h"

#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Game/zCommonPlayer.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zPlayerAICommand.h"
#include "Engine/Game/zPlayerTrigger.h"
#include "Engine/Game/zScene.h"
#include "Platform/Host/Harness.h"
#include "Source/Engine/Util/RTTIDTypes.h"

namespace {

constexpr uint32_t kAICommandGroupTypeIndex = Util::RTTID_IndexOfName("PlayerAICommandGroup");
constexpr unsigned int kCommandGroupExitAny = 0x36599286; // "Exit Any"

// Compares pointers against the player list, so who may be any object, and one that is not a
// listed player counts as no person.
bool GroupIsPerson(const xBase* who) {
    bool person = false;
    globals.players.ForEach([&](zPlayer* p) {
        if (p == who && !p->IsAI()) person = true;
    });
    return person;
}

} // namespace

World::Entity* Zozu::PlayerAICommandGroup::Create(World::EntityHandleBase* handle, PlayerAICommandGroup* record) {
    if (!World::xOGEntityRecordFits(handle, record)) return nullptr;
    auto* group = World::xOGEntityNew<zPlayerAICommandGroup>(handle);
    if (!group) return nullptr;
    xBaseInit(group, &record->base);
    group->asset = record;
    return group;
}

void zPlayerAICommandGroup_Setup(xBase* object) {
    if (xBaseIsA(object, kAICommandGroupTypeIndex)) static_cast<zPlayerAICommandGroup*>(object)->Setup();
}

void zPlayerAICommandGroup::Setup() {
    zone = zPlayerTriggerFind(asset->Trigger.Get());
    observer = zTriggerObserver::Bind<&zPlayerAICommandGroup::ZoneCallback>(this);
    if (zone) zTriggerAddObserver(zone, &observer);
    // Read as signed, so a count with its top bit set turns negative and allocates nothing.
    const auto count = static_cast<int32_t>(asset->Commands.count.Get());
    const auto* ids = reinterpret_cast<const World::uid*>(asset->Commands.data.Get());
    commandCount = 0;
    commands = count > 0 ? static_cast<zPlayerAICommand**>(xMemAlloc(Memory::GlobalHeapMain, static_cast<unsigned int>(count) * sizeof(zPlayerAICommand*),
                                                                      alignof(zPlayerAICommand*), eMemMgrTag_AI_Player))
                         : nullptr;
    // Leaves commandCount at 0, so ZoneCallback's loop has nothing to compare.
    if (!commands) return;
    for (int32_t i = 0; i < count; ++i) commands[commandCount++] = zPlayerAICommandOf(zSceneFindObject(ids[i].Get()));
}

void zPlayerAICommandGroup::ZoneCallback(unsigned int event, xBase* who) {
    if (event != kCommandGroupExitAny || !GroupIsPerson(who)) return;
    globals.players.ForEach([&](zPlayer* listed) {
        // Every listed player is a common player.
        zPlayerAI& ai = static_cast<zCommonPlayer*>(listed)->playerAI;
        for (int32_t i = 0; i < commandCount; ++i) {
            if (ai.activeCommand != commands[i]) continue;
            // A null entry also matches a companion without a command, so the id is read behind a
            // check. It is read before the cancel because the trace needs it afterwards.
            const uint64_t cancelled = ai.activeCommand ? ai.activeCommand->id : 0;
            ai.CancelActiveCommand();
            Host::TracePrint(Host::Trace::Ai, "ai %d group 0x%016llX off", listed->playerIndex, static_cast<unsigned long long>(cancelled));
            // Leaves only the lambda: this companion is done, and the walk goes on to the next
            // player.
            return;
        }
    });
}
