// Checkpoints: activation, the saved active checkpoint, and the players' restart at a scene reset.
#include "Engine/Game/zCheckpoint.h"

#include "Engine/Core/x/xEnt.h"
#include "Engine/Core/x/xHavokPhysicsObject.h"
#include "Engine/Core/x/xSerial.h"
#include "Engine/Core/x/xString.h"
#include "Engine/Game/zDirection.h"
#include "Engine/Game/zDragRope.h"
#include "Engine/Game/zHouse.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zVYRNPlayer.h"
#include "Engine/Game/zViewport.h"
#include "Platform/Console/OS/OS.h"
#include "Platform/Host/Harness.h"
#include "Source/Engine/Util/RTTIDTypes.h"

#include <cstring>

zCheckpoint* zCheckpoint::currentActivePtr = nullptr;

namespace {

constexpr uint32_t kTypeMissionStart = 1;
constexpr uint32_t kHudTypeIndex = Util::RTTID_IndexOfName("HudVyrn");
// Character switches a reset forces in the dirigible levels and in "CVA3".
constexpr int kSwitchHouseTied = 8;
constexpr int kSwitchHouseFree = 9;

// The scene id's four characters.
void SceneIdText(uint32_t sceneID, char (&text)[5]) {
    for (int i = 0; i < 4; ++i) text[i] = static_cast<char>(sceneID >> (24 - 8 * i));
    text[4] = '\0';
}

void TraceActivation(const zCheckpoint* c) {
    if (!globals.sceneCur) return;
    char scene[5];
    SceneIdText(globals.sceneCur->sceneID, scene);
    Host::TracePrint(Host::Trace::Scene, "scene %s checkpoint 0x%016llX", scene, static_cast<unsigned long long>(c->id));
}

zDirection* MarkerOf(uint64_t id) {
    return zDirectionOf(id ? zSceneFindObject(id) : nullptr);
}

const Zozu::uid* PositionIds(const Zozu::zCheckpointAsset* record) {
    return reinterpret_cast<const Zozu::uid*>(record->Positions.data.Get());
}

// Every party member is a game-level player: the party is made only of the game's characters.
zVYRNPlayer* GameLevel(zPlayer* player) { return static_cast<zVYRNPlayer*>(player); }

// Whatever the player was doing, holding or using ends.
void LetGo(zVYRNPlayer* player) {
    player->ClearInteractions();
    player->interactionManager.StopCurrentInteraction();
    player->DropBalloon();
}

// The player's restart beyond its place: colliding as a player again, nothing in hand, its actions
// from the start, no hit reaction, full health, slope gravity again.
void CleanUp(zVYRNPlayer* player) {
    if (player->pCharacterProxy) player->SetProxyLayer(ePlayerLayer);
    LetGo(player);
    player->actionManager.Reset();
    player->currentHitType = eHitType_None;
    player->ResetHealth();
    player->zPlayerFlags &= ~kPlayerFlagNoSlopeGravity;
}

// The player stands at the place facing the yaw, and the respawn ring holds only that place.
void Restart(zVYRNPlayer* player, const xVec3& at, float yaw) {
    player->LoadCheckPointB(at, yaw);
    player->GoodPosFill(at);
}

template <typename Visit>
void ForEachPlayer(Visit visit) {
    for (int i = 0; i < globals.players.numPlayers && i < kMaxPlayers; ++i)
        if (zPlayer* p = globals.players.playerArray[i]) visit(i, p);
}

bool SceneIdStartsWith(const zScene* scene, const char* prefix) {
    char id[5];
    SceneIdText(scene->sceneID, id);
    for (int i = 0; prefix[i]; ++i)
        if (id[i] != prefix[i]) return false;
    return true;
}

// The third and later players sit out the restart unless the level plays with all of them.
void SwitchOffExtraPlayer(int i, zPlayer* player, const zScene* scene) {
    if (i >= 2 && !zSceneKeepsExtraPlayers(scene->sceneID)) zSceneSwitchOffPlayer(player);
}

// Without an active checkpoint every player restarts where it was placed, as it was placed.
void RestartAtPlacedStarts(zScene* scene) {
    ForEachPlayer([scene](int i, zPlayer* player) {
        // A player that no placed record bound has no start to go back to and restarts where it is.
        if (player->asset) Restart(GameLevel(player), xEntAssetPos(player->asset), xEntAssetAngles(player->asset).x);
        CleanUp(GameLevel(player));
        SwitchOffExtraPlayer(i, player, scene);
    });
}

// The flying house back at the checkpoint's marker, shown and unprotected, and its drag rope tied
// off or held by the old man and the boy as the checkpoint says.
void RestoreHouse(const Zozu::zCheckpointAsset& checkpoint) {
    constexpr uint32_t kTypeDirection = 86;
    xBase* marker = zSceneFindObject(checkpoint.HousePosition.Get());
    xBase* found = zSceneFindObject(checkpoint.house.Get());
    if (!xBaseIsA(marker, kTypeDirection) || !xBaseIsA(found, zHouse::kTypeIndex)) return;
    auto* house = static_cast<zHouse*>(found);
    xVec3 at{};
    static_cast<const zDirection*>(marker)->GetLocation(&at);
    // The warp carries the protected flag, so that a house a float still holds is put back too.
    uint8_t warp[20] = {};
    const BE<float> place[3] = {at.x, at.y, at.z};
    std::memcpy(warp + 4, place, sizeof place);
    warp[16] = 1;
    warp[17] = 1;
    zEntEvent(house, zHouse::kEventWarp, reinterpret_cast<Zozu::EventAny*>(warp));
    house->ClearProtectedMode();
    zEntEvent(house, zHouse::kEventShow, nullptr);
    zDragRope* rope = house->dragRope;
    if (!rope) return;
    xVec3 tieOff{};
    xBase* point = zSceneFindObject(checkpoint.houseTieOffPoint.Get());
    const bool tieOffKnown = xBaseIsA(point, kTypeDirection);
    if (tieOffKnown) static_cast<const zDirection*>(point)->GetLocation(&tieOff);
    // A checkpoint that ties the house leaves the rope at the tie-off point; one that does not gives
    // a tied rope back to the old man and the boy.
    if (checkpoint.houseTie) {
        if (tieOffKnown) rope->TieAt(tieOff);
        else OSReport("checkpoint: the house's tie-off point does not resolve; its rope is left as it is\n");
    } else if (!rope->player1) {
        rope->GiveToPlayers();
    }
}

} // namespace

World::Entity* Zozu::zCheckpointAsset::Create(World::EntityHandleBase* handle, zCheckpointAsset* asset) {
    if (!World::xOGEntityRecordFits(handle, asset)) return nullptr;
    zCheckpoint* checkpoint = World::xOGEntityNew<zCheckpoint>(handle);
    if (!checkpoint) return nullptr;
    checkpoint->Init(asset);
    return checkpoint;
}

zCheckpoint::~zCheckpoint() {
    if (currentActivePtr == this) currentActivePtr = nullptr;
}

void zCheckpoint::Init(const Zozu::zCheckpointAsset* record) {
    xBaseInit(this, &record->base);
    asset = record;
    eventFunc = EventCB;
    linkArray = &record->EventLinksNew;
    const uint64_t triggerID = record->triggerID.Get();
    trigger = triggerID ? zSceneFindObject(triggerID) : nullptr;

    const uint32_t count = record->Positions.count.Get();
    if (count > kCheckpointMaxPositions) {
        OSReport("checkpoint 0x%016llX: %u restart markers, only the first %d are used\n", static_cast<unsigned long long>(id), count,
                 kCheckpointMaxPositions);
    }
    positionCount = count > kCheckpointMaxPositions ? kCheckpointMaxPositions : static_cast<int>(count);
    for (int i = 0; i < positionCount; ++i) positions[i] = MarkerOf(PositionIds(record)[i].Get());

    if (!trigger) return;
    // Entering the trigger now only activates this checkpoint. The link names this checkpoint by its
    // own id: the destination always is this object.
    triggerLinkNew = Zozu::LinkAssetBaseNew{};
    triggerLinkNew.srcEvent.type = static_cast<int32_t>(kEventEnterAny);
    triggerLinkNew.dstEvent.type = static_cast<int32_t>(kEventCheckpointActivate);
    triggerLinkNew.dstAssetID = id;
    triggerLinkNewAsset.EventLinksArray.count = 1;
    triggerLinkNewAsset.EventLinksArray.data.Set(reinterpret_cast<const unsigned char*>(&triggerLinkNew));
    trigger->linkArray = &triggerLinkNewAsset;
}

void zCheckpoint::EventCB(xBase*, xBase* to, unsigned int event, Zozu::EventAny*) {
    if (event == kEventCheckpointActivate) static_cast<zCheckpoint*>(to)->Activate(false);
}

bool zCheckpoint::IsMissionStart() const { return asset->type.Get() == kTypeMissionStart; }

void zCheckpoint::Activate(bool force) {
    if (currentActivePtr == this) return;
    if (!currentActivePtr || force || currentActivePtr->asset->index.Get() <= asset->index.Get()) {
        currentActivePtr = this;
        TraceActivation(this);
    }
    if (globals.timingGame) {
        const OSTime now = OSGetTime();
        globals.gameTimer += now - globals.lastGameTick;
        globals.lastGameTick = now;
    }
    if (asset->savePoint) globals.needAutoSave = true;
    ForEachPlayer([this](int i, zPlayer* player) {
        if (i >= positionCount) return;
        if (!positions[i]) {
            OSReport("checkpoint 0x%016llX: restart marker %d does not resolve, player %d keeps its floor position\n", static_cast<unsigned long long>(id), i,
                     i + 1);
            return;
        }
        player->SetFloorPosition(*positions[i]->GetLocation());
    });
}

void zCheckpoint::Save(xSerial* s) {
    const long long activeId = currentActivePtr ? static_cast<long long>(currentActivePtr->id) : 0;
    s->Write(activeId);
}

void zCheckpoint::SceneInit(zScene* scene) {
    currentActivePtr = nullptr;
    zCheckpoint* saved = nullptr;
    zCheckpoint* missionStart = nullptr;
    zSceneForEachOfType(scene, kCheckpointTypeIndex, [&](xBase* object) {
        auto* c = static_cast<zCheckpoint*>(object);
        if (globals.loadSavedCheckpoint && c->id == globals.curCheckPointUID) saved = c;
        if (c->IsMissionStart()) missionStart = c;
    });
    if (zCheckpoint* first = saved ? saved : missionStart) first->Activate(false);
}

void zCheckpoint::SceneReset(zScene* scene) {
    ForEachPlayer([](int i, zPlayer* player) {
        zVYRNPlayer* p = GameLevel(player);
        p->fallingTime = 0.0f;
        if (i < 2) p->ShowPlayer();
        p->ResetHealth();
        p->actionManager.Reset();
        LetGo(p);
    });
    if (currentActivePtr) Reset(scene);
    else RestartAtPlacedStarts(scene);
    if (xBase* fade = zSceneFindEntity("SceneResetScreenFade_reference")) zEntEvent(fade, xStrHash("StartFade"), nullptr);
    zEntEventAllOfType(xStrHash("HideHUDNow"), kHudTypeIndex);
    zEntEventAllOfType(xStrHash("HideHUDAbilitiesNow"), kHudTypeIndex);
}

void zCheckpoint::Reset(zScene* scene) {
    zCheckpoint* c = currentActivePtr;
    if (!c) return;
    RestoreHouse(*c->asset);
    if (zPlayer* first = globals.players.numPlayers > 0 ? globals.players.playerArray[0] : nullptr) first->ShowPlayer();
    ForEachPlayer([c, scene](int i, zPlayer* player) {
        if (i < c->positionCount) {
            if (i > 0 && !c->positions[i]) c->positions[i] = c->positions[0];
            if (const zDirection* marker = c->positions[i]) Restart(GameLevel(player), *marker->GetLocation(), marker->GetYaw());
            else
                OSReport("checkpoint 0x%016llX: restart marker 0 does not resolve, player %d is not placed\n", static_cast<unsigned long long>(c->id),
                         i + 1);
        }
        CleanUp(GameLevel(player));
        SwitchOffExtraPlayer(i, player, scene);
    });
    if (SceneIdStartsWith(scene, "DG0")) zPlayerSwitcher::Update(0.0f, c->asset->houseTie ? kSwitchHouseTied : kSwitchHouseFree);
    else if (scene->sceneID == zSceneIdOf("CVA3")) zPlayerSwitcher::Update(0.0f, kSwitchHouseTied);
    if (const uint64_t script = c->asset->scriptID.Get()) zEntEvent(script, xStrHash("Run"), nullptr);
    if (const uint64_t camera = c->asset->cameraID.Get()) zViewportGetCamera(0)->zCamSetCamera(camera, true);
}
