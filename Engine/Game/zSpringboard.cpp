/*
 * Builds springboard entities and the animation tables they share. CreateAnimTable has to run for
 * an animation set before Init, because Init only looks the table up and gives the board no
 * animation player without it. Afterwards the board's state field drives everything: the table's
 * tests read it to choose a transition, and the idle and compressed callbacks write it back as the
 * animation moves on. Events handle placement, visibility and collision and leave that state
 * alone.
 */
#include "Engine/Game/zSpringboard.h"

#include "Engine/Core/x/xMath.h"
#include "Engine/Core/x/xAnim.h"
#include "Engine/Core/x/xAnimPlay.h"
#include "Engine/Core/x/xEffectAttachIntf.h"
#include "Engine/Core/x/xEntUpdate.h"
#include "Engine/Core/x/xLogicEvents.h"
#include "Engine/Game/zAnimSetTables.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zEntSimpleObj.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zScene.h"
#include "Engine/Schema/EntityRecords.h"
#include "Engine/Schema/LevelObjects.h"
#include "Platform/Console/OS/OS.h"
#include "Source/Engine/Memory/GlobalHeap.h"
#include "Source/Engine/Util/RTTIDTypes.h"
#include "Source/Engine/World/EntityManager.h"
#include "Source/Engine/World/xOGModel.h"

namespace {

constexpr uint16_t kEntBaseFlags = 9;
constexpr uint8_t kEntFlags = 1;
constexpr uint8_t kCollisionChecks = 0x18;
constexpr uint8_t kChargeboardType = 1;
constexpr float kBoardBlend = 0.15f;

// The list of tables, keyed by animation set uid, that creation, lookup and removal all go
// through.
xAnimTable* sSpringboardTables = nullptr;

// The animation player hands its owner over as the entity's effect interface.
zSpringboard* Board(void* object) { return static_cast<zSpringboard*>(static_cast<xEffectAttachIntf*>(object)); }

// An id without a high word carries its high word in its top byte.
uint64_t WidenedId(uint64_t id) { return (id >> 32) != 0 ? id : ((id >> 24) << 32) | (id & 0xFFFFFFu); }

// A zero id or an absent entity manager counts as no character, and Init then builds a board
// without a model.
const Zozu::CharacterAssets* CharacterOf(const Zozu::Springboard* record) {
    const uint64_t id = record->characterAssetsID.Get();
    const World::EntityManager* manager = World::GetEntityManager();
    if (id == 0 || !manager) return nullptr;
    return static_cast<const Zozu::CharacterAssets*>(manager->FindRecord(id, Util::RTTID_IndexOfName("CharacterAssets"), sizeof(Zozu::CharacterAssets)));
}

xAnimTable* TableOf(uint64_t setUid) {
    xAnimTable** link = AnimationSetTableFind(&sSpringboardTables, setUid);
    return link ? *link : nullptr;
}

void NewBoardState(xAnimTable* table, const char* name, uint32_t flags) {
    xAnimTableNewState(table, name, flags, 0, 1.0f, nullptr, nullptr, 0.0f, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0);
}

void NewBoardTransition(xAnimTable* table, const char* from, const char* to, xAnimTransitionCB test, xAnimTransitionCB callback, uint32_t flags,
                        uint16_t priority, float blend) {
    xAnimTableNewTransition(table, from, to, test, nullptr, callback, flags, 0, 0.0f, 0.0f, priority, 0, blend, nullptr);
}

// No transition leads from compress straight to launch. A board that compresses gets there through
// the compressed state, which anChargeboardCheck opens to one board type only, while from idle any
// board can launch directly.
void BuildBoardTable(xAnimTable* table) {
    NewBoardState(table, "SpringboardIdle01", AnimState_EndLoop);
    NewBoardState(table, "SpringboardCompress01", AnimState_EndTransition);
    NewBoardState(table, "SpringboardCompressed01", AnimState_EndLoop);
    NewBoardState(table, "SpringboardLaunch01", AnimState_EndTransition);
    using B = zSpringboard;
    NewBoardTransition(table, "SpringboardLaunch01", "SpringboardCompress01", B::anCompressCheck, nullptr, 0, 0, kBoardBlend);
    NewBoardTransition(table, "SpringboardIdle01", "SpringboardCompress01", B::anCompressCheck, nullptr, 0, 0, 0.0f);
    NewBoardTransition(table, "SpringboardIdle01", "SpringboardLaunch01", B::anLaunchCheck, nullptr, 0, 0, 0.0f);
    NewBoardTransition(table, "SpringboardCompressed01", "SpringboardLaunch01", B::anLaunchCheck, nullptr, 0, 0, kBoardBlend);
    // The wildcard matches both SpringboardCompress01 and SpringboardCompressed01, so a failure
    // returns to idle from either. The callback then clears Failed.
    NewBoardTransition(table, "SpringboardCompress*", "SpringboardIdle01", B::anFailCheck, B::anIdleCB, 0, 0, kBoardBlend);
    NewBoardTransition(table, "SpringboardCompress01", "SpringboardCompressed01", B::anChargeboardCheck, B::anCompressedCB, AnimTran_Default, 1,
                       0.0f);
    // This transition has no test of its own. Without anIdleCB the state would stay Launching, and
    // the launch test out of idle would pass again at once.
    NewBoardTransition(table, "SpringboardLaunch01", "SpringboardIdle01", nullptr, B::anIdleCB, AnimTran_Default, 0, 0.0f);
}

void UpdateThunk(xEnt* ent, xScene*, float dt) { zSpringboard_Update(static_cast<zSpringboard*>(ent), nullptr, dt); }

} // namespace

World::Entity* Zozu::Springboard::Create(World::EntityHandleBase* handle, Springboard* asset) {
    return World::xOGEntityCreate<zSpringboard>(handle, asset, World::xOGEntityRecordFits(handle, asset), "the springboard record is short");
}

void zSpringboard::Init(const Zozu::Springboard* record) {
    asset = record;
    xBaseInit(this, handle);
    const Zozu::CharacterAssets* character = CharacterOf(record);
    if (character) {
        ogModel = World::xOGModel::Create(character->ModelInstance, World::ModelInstanceArticle::eCastShadow,
                                          World::GetEntityManager()->FindHandle(record->characterAssetsID.Get()));
    } else {
        OSReport("springboard 0x%016llX: its character assets 0x%016llX are missing; it has no model\n", static_cast<unsigned long long>(id),
                 static_cast<unsigned long long>(record->characterAssetsID.Get()));
    }
    // The springboard's record is not an entity record, so one is filled in here with unit scale
    // and, if there is a character, its model prototype.
    entAsset = {};
    // An id without a high word is split: 0xEA123456 becomes 0x000000EA00123456. An id that has a
    // high word is kept as it is.
    entAsset.base.id = WidenedId(id);
    entAsset.base.baseType = kBaseType;
    entAsset.base.baseFlags = kEntBaseFlags;
    entAsset.flags = kEntFlags;
    for (BE<float>& s : entAsset.Scale) s = 1.0f;
    if (character) entAsset.modelInstance.modelPrototypeID = character->ModelInstance.modelPrototypeID.Get();
    xEntInit(this, &entAsset);
    linkArray = &record->EventLinksNew;
    xEntSetup(this);
    // The player needs a table, a model and the current scene's pool; lacking one of them, the
    // board stays unanimated. The owner travels as void*, and Board casts it back through
    // xEffectAttachIntf, so exactly this base pointer must be passed.
    if (xAnimTable* table = character ? TableOf(character->AnimationSet.Get()) : nullptr; table && ogModel && globals.sceneCur)
        xAnimPoolAlloc(&globals.sceneCur->mempool, static_cast<xEffectAttachIntf*>(this), table, ogModel);
    collType = kCollType2;
    xEntInitForType(this);
    // Set after the generic entity initialisation, so the board's own callbacks are the ones that
    // remain.
    update = UpdateThunk;
    eventFunc = EventCB;
    // An Angle of 90 gives a pitch of 0, and 45 gives -45 degrees, about -0.785 radians.
    anglePitch = (record->Angle.Get() - 90.0f) * kDegreesToRadians;
    angleYaw = record->AngleYaw.Get() * kDegreesToRadians;
    Place();
}

void zSpringboard::Place() {
    const xVec3 at{asset->Location.x.Get(), asset->Location.y.Get(), asset->Location.z.Get()};
    const xVec3 turn{asset->Orientation.yaw.Get(), asset->Orientation.pitch.Get(), asset->Orientation.roll.Get()};
    xEntReset(this, at, turn);
    // Set after the reset, so a board whose collision an event had switched off collides again
    // once it is placed.
    chkby = kCollisionChecks;
}

xAnimTable* zSpringboard::CreateAnimTable(unsigned long long setUid) {
    // Looking first lets boards of one set share a table and keeps the states and transitions from
    // being added twice.
    if (xAnimTable* found = TableOf(setUid)) return found;
    xAnimTable* table = AnimationSetTableNew(&sSpringboardTables, "Springboard", setUid);
    if (!table) return nullptr;
    BuildBoardTable(table);
    return table;
}

void zSpringboard::RemoveAnimTable(unsigned long long setUid) { AnimationSetTableRemove(&sSpringboardTables, setUid); }

// Visibility and collision are separate switches: the plain visible and invisible events leave
// chkby as it was, and only the combined ones change both.
void zSpringboard::EventCB(xBase*, xBase* to, unsigned int event, Zozu::EventAny*) {
    auto* board = static_cast<zSpringboard*>(to);
    switch (event) {
    case kEventReset:
    case kEventDebugReset: board->Place(); break;
    case kEventVisible: xEntShow(board); break;
    case kEventInvisible: xEntHide(board); break;
    case kEventVisibleWithCollision:
        xEntShow(board);
        board->chkby = kCollisionChecks;
        break;
    case kEventCollisionOn: board->chkby = kCollisionChecks; break;
    case kEventInvisibleWithoutCollision:
        xEntHide(board);
        board->chkby = 0;
        break;
    case kEventCollisionOff: board->chkby = 0; break;
    default: break;
    }
}

// The tests only read the state, so each keeps passing until a callback or an outside writer
// changes it.
uint32_t zSpringboard::anCompressCheck(xAnimTransition*, xAnimSingle*, void* object) { return Board(object)->state == Compressing; }
uint32_t zSpringboard::anLaunchCheck(xAnimTransition*, xAnimSingle*, void* object) { return Board(object)->state == Launching; }
uint32_t zSpringboard::anFailCheck(xAnimTransition*, xAnimSingle*, void* object) { return Board(object)->state == Failed; }
uint32_t zSpringboard::anChargeboardCheck(xAnimTransition*, xAnimSingle*, void* object) {
    // The type comes from the record, not from the state, so the answer does not depend on what
    // the board is doing.
    return Board(object)->asset->Type == kChargeboardType;
}

uint32_t zSpringboard::anIdleCB(xAnimTransition*, xAnimSingle*, void* object) {
    Board(object)->state = Idle;
    return 0;
}

uint32_t zSpringboard::anCompressedCB(xAnimTransition*, xAnimSingle*, void* object) {
    // Compressed satisfies none of the state tests, so the board holds here until something sets
    // Launching, Failed or Compressing.
    Board(object)->state = Compressed;
    return 0;
}

// The scene argument is ignored and the entity update receives null instead.
void zSpringboard_Update(zSpringboard* board, zScene*, float dt) { xEntUpdate(board, nullptr, dt); }
