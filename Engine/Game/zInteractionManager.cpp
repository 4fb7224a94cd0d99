#include "Engine/Game/zInteractionManager.h"

#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zInteractionVYRN.h"
#include "Engine/Game/zPlayer.h"
#include "Engine/Game/zScene.h"
#include "Platform/Host/Harness.h"

namespace {

constexpr uint32_t kOsric = 1u << PLAYER_OSRIC, kJory = 1u << PLAYER_JORY, kBosk = 1u << PLAYER_BOSK, kQuib = 1u << PLAYER_QUIB;
constexpr uint32_t kHumans = kOsric | kJory, kAllFour = kOsric | kJory | kBosk | kQuib;

constexpr const char* kStateNames[] = {"eInteractionStateInactive", "eInteractionStateMoveTo", "eInteractionStateActive"};

unsigned long long UidOf(const zInteractionVYRN* device) { return device ? static_cast<unsigned long long>(device->id) : 0; }

// The candidates a device obtained from the chooser during its checks: the pool entries it took.
void TraceOffers(const zPlayer* p, const zVyrnContextActionManager& chooser, int32_t from, const zInteractionVYRN* device) {
    for (int32_t i = from; i < chooser.actionPoolTotal; ++i)
        Host::TracePrint(Host::Trace::Device, "device %d offer ctx=%d 0x%016llX", p->playerIndex, chooser.actionPool[i].uniqueActionId, UidOf(device));
}

} // namespace

// Currents, whirlpools and the jump zone have no row: they are never offered. Row 0 and the zero rows
// at the end are never polled.
const InteractionInfo gInteractionInfo[kInteractionInfoCount] = {
    {1, 0, 0, 0},
    {0x75, kOsric, 0x09, 0x78},          // ledge grab
    {0x76, kJory, 0x2f, 0xc8},           // the boy's dangle point
    {0x78, kOsric, 0x2f, 0xf0},          // ledge hoist
    {0x79, kHumans, 0x22, 0x120},        // push and pull
    {0x89, kHumans | kBosk, 0x23, 0x8b0}, // crank
    {0x85, kAllFour, 0x18, 0xd8},        // house balloon bounce
    {0x81, kHumans, 0x19, 0x3c0},        // house float
    {0x71, kHumans, 0x28, 0x98},         // rope tie
    {0x7c, kAllFour, 0x16, 0x68},        // trip wire
    {0x7a, kAllFour, 0x15, 0xa0},        // snare trap
    {0x7d, kAllFour, 0x1a, 0x138},       // man-eating plant
    {0x7f, kAllFour, 0x1b, 0xa8},        // cave worm
    {0x80, kBosk, 0x28, 0x240},          // crawl space
    {0x84, kBosk, 0x29, 0xe8},           // sniff
    {0x95, kHumans | kBosk, 0x1e, 0x80}, // water
    {0x83, kHumans | kBosk, 0x25, 0x188}, // step-up
    {0x86, kQuib, 0x28, 0x1f0},          // springboard
    {0x6c, kOsric, 0x32, 0x14c0},        // floating object generator
    {0x6d, kOsric, 0x32, 0x260},         // floating bridge
    {0x77, kQuib, 0x29, 0xd8},           // the bird's dangle point
    {0x9b, kAllFour, 0x20, 0x88},        // slide slope
    {0x6e, kHumans, 0x29, 0x4b8},        // swing vine
    {0x87, kOsric, 0x34, 0x1c8},         // pry
    {0x8a, kJory, 0x32, 0x1c0},          // rope cut
    {0x6f, kJory, 0x33, 0x218},          // the boy's rope
    {0x88, kBosk, 0x2a, 0x150},          // the dog's lever
    {0x98, kAllFour, 0x1f, 0x88},        // sinking surface
    {0x99, kJory, 0x34, 0xb8},           // ledge shimmy
    {}, {}, {}, {}, {}, {},
};

void zInteractionManager::ContextCollect() {
    zScene* scene = globals.sceneCur;
    const uint32_t bit = 1u << player->eName;
    for (int r = 1; scene && r < kInteractionInfoCount; ++r) {
        const InteractionInfo& row = gInteractionInfo[r];
        if (!(row.applicablePlayers & bit) || !player->actionManager.IsEnabled(row.playerActionID)) continue;
        zPlayer* p = player;
        const bool tracing = Host::TraceOn(Host::Trace::Device);
        zSceneForEachOfType(scene, row.interactionBaseType, [p, tracing](xBase* object) {
            auto* device = static_cast<zInteractionVYRN*>(object);
            const zVyrnContextActionManager& chooser = p->actionManager.contextManager;
            const int32_t before = chooser.actionPoolTotal;
            device->ContextCheckForNavigation(p);
            device->ContextCheckForActivity(p);
            device->ContextCheckForPresence(p);
            if (tracing) TraceOffers(p, chooser, before, device);
        });
    }
    player->actionManager.contextManager.EndContextCheck(player);
}

void zInteractionManager::SetCurrent(zInteractionVYRN* device) {
    // Without a device there is nothing to walk to: the same as stopping.
    if (!device) return StopCurrentInteraction();
    if (currentInteraction) StopDevice();
    currentInteraction = device;
    SetState(eInteractionStateMoveTo);
    device->Starting();
    moveDone = false;
}

void zInteractionManager::Move(float dt) {
    if (state == eInteractionStateMoveTo && currentInteraction && currentInteraction->MoveToInteraction(player, dt)) moveDone = true;
}

void zInteractionManager::Update(float dt) {
    if (!currentInteraction) return;
    if (state == eInteractionStateMoveTo && moveDone) {
        currentInteraction->Start(player);
        SetState(eInteractionStateActive);
    } else if (state == eInteractionStateActive) {
        currentInteraction->Update(dt);
    }
}

void zInteractionManager::Reset() {
    if (state != eInteractionStateInactive) SetState(eInteractionStateInactive);
    currentInteraction = nullptr;
}

int zInteractionManager::GetCurrentInteractionType() const { return currentInteraction ? currentInteraction->GetType() : 0; }

void zInteractionManager::StopCurrentInteraction() {
    if (!currentInteraction) return;
    StopDevice();
    SetState(eInteractionStateInactive);
    currentInteraction = nullptr;
}

void zInteractionManager::StopDevice() {
    Host::TracePrint(Host::Trace::Device, "device %d stop 0x%016llX", player->playerIndex, UidOf(currentInteraction));
    currentInteraction->Stop(player);
}

void zInteractionManager::SetState(zInteractionStateVYRN to) {
    state = to;
    Host::TracePrint(Host::Trace::Device, "device %d %s 0x%016llX", player->playerIndex, kStateNames[to], UidOf(currentInteraction));
}
