/*
 * Offers a bounce to a character who is inside the balloon's sphere and above its centre, and
 * plays the balloon's own animation for it. ContextCheckForPresence makes the offer, marks the
 * player as belonging to this balloon and raises playBounceAnim, which the animation's transition
 * check then consumes. The tables are shared between balloons, one per animation set, and have to
 * be created before Setup, which only looks them up and leaves the balloon unanimated when none is
 * found. The contact test, the icon placement and passengers use balloonMat, the transform a
 * driver moves.
 */
#include "Engine/Game/zHouseBalloonBounce.h"

#include "Engine/Core/x/xAnim.h"
#include "Engine/Core/x/xAnimPlay.h"
#include "Engine/Core/x/xModel.h"
#include "Engine/Core/x/xString.h"
#include "Engine/Game/zAnimPackage.h"
#include "Engine/Game/zAnimSetTables.h"
#include "Engine/Game/zDeviceDriveAttach.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zJoryPlayer.h"
#include "Engine/Game/zRecordCheck.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zVYRNContextAction.h"
#include "Engine/Game/zVYRNPlayer.h"
#include "Engine/Schema/InteractionDeviceRecords.h"
#include "Platform/Console/OS/OS.h"
#include "Source/Engine/Memory/GlobalHeap.h"
#include "Source/Engine/World/EntityManager.h"
#include "Source/Engine/World/xOGModel.h"

#include <cmath>

namespace {

constexpr float kBounceBlend = 0.15f;
// Head of the list of tables, one for each animation set, shared by every balloon using that set.
xAnimTable* sHouseBounceTables = nullptr;

// The size is checked before any field is read. The debug reset runs the same check on a fetched
// record before accepting it.
Util::RecordFault BounceRecordFault(const World::EntityHandleBase* handle, const Zozu::zHouseBalloonBounceAsset* r) {
    if (!World::xOGEntityRecordFits(handle, r)) return {"record", "shorter than a house balloon bounce's record"};
    for (const Util::RecordFault fault :
         {zRecordNotFinite("balloonPos", r->balloonPos), Util::NotFinite("balloonRad", {r->balloonRad}), Util::NotFinite("BounceHeight", {r->BounceHeight})})
        if (fault) return fault;
    return {};
}

xAnimTable* HouseBounceTableOf(uint64_t setId) {
    xAnimTable** link = AnimationSetTableFind(&sHouseBounceTables, setId);
    return link ? *link : nullptr;
}

// Actions from which a character may bounce: idle, walk, run, jump, fall, land, melee, the AI's jump;
// the old man's cane squash and the boy's bugle and bug net besides.
bool BounceFromAction(zPlayer* p) {
    // Action 0x31 is decided here for everyone, so the boy in that action is refused without
    // reaching the bugle and bug net tests below.
    switch (p->actionManager.GetCurrentActionID()) {
    case 0: case 2: case 3: case 5: case 6: case 7: case 0x14: case 0x26: return true;
    case 0x31: return p->eName == PLAYER_OSRIC;
    default: break;
    }
    if (p->eName != PLAYER_JORY) return false;
    // The cast depends on the name test just above.
    auto* boy = static_cast<zJoryPlayer*>(p);
    return boy->IsInBugleAction() || boy->IsInBugNetAction();
}

} // namespace

World::Entity* Zozu::zHouseBalloonBounceAsset::Create(World::EntityHandleBase* handle, zHouseBalloonBounceAsset* asset) {
    return World::xOGEntityCreate<zHouseBalloonBounce>(handle, asset, "house balloon bounce", BounceRecordFault(handle, asset));
}

// Calling it again for a set returns the existing table, so states and transitions are added once.
// Null means that no table could be made.
xAnimTable* zHouseBalloonBounce::CreateAnimTable(unsigned long long setId) {
    if (xAnimTable* found = HouseBounceTableOf(setId)) return found;
    xAnimTable* table = AnimationSetTableNew(&sHouseBounceTables, "HouseBounce", setId);
    if (!table) return nullptr;
    // Setup and Reset start from the head of the table's StateList, so the order in which the
    // states are added matters.
    xAnimTableNewState(table, "HouseBounceIdle", 0x10, 0, 1.0f, nullptr, nullptr, 0.0f, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0);
    xAnimTableNewState(table, "HouseBounceBounce", 0x40, 0, 1.0f, nullptr, nullptr, 0.0f, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0);
    xAnimTableNewTransition(table, "HouseBounceIdle", "HouseBounceBounce", nullptr, anBounceCheck, nullptr, 0, 0, 0.0f, 0.0f, 0, 0, kBounceBlend, nullptr);
    xAnimTableNewTransition(table, "HouseBounceBounce", "HouseBounceIdle", nullptr, nullptr, nullptr, 0x10, 0, 0.0f, 0.0f, 0, 0, kBounceBlend, nullptr);
    // Lets a new offer restart the bounce while one is still playing, instead of waiting for the
    // return to idle.
    xAnimTableNewTransition(table, "HouseBounceBounce", "HouseBounceBounce", nullptr, anBounceCheck, nullptr, 0, 0, 0.0f, 0.0f, 0, 0, kBounceBlend,
                            nullptr);
    return table;
}

void zHouseBalloonBounce::RemoveAnimTable(unsigned long long setId) { AnimationSetTableRemove(&sHouseBounceTables, setId); }

// Taking the transition lowers the flag, so one offer starts one bounce; offers made before the
// check runs merge into one. The context is the balloon that Setup hands to xAnimPoolAlloc.
uint32_t zHouseBalloonBounce::anBounceCheck(xAnimTransition*, xAnimSingle*, void* context) {
    auto* balloon = static_cast<zHouseBalloonBounce*>(context);
    if (!balloon->playBounceAnim) return 0;
    balloon->playBounceAnim = false;
    return 1;
}

void zHouseBalloonBounce::Init(const Zozu::zHouseBalloonBounceAsset* record) {
    InitDevice(record->base.base, record->EventLinksNew);
    asset = record;
    // A zero prototype means a balloon without a model, so Setup, Reset and TimeStep test ogModel
    // before using it. The bounce itself works without one.
    if (record->balloonModel.modelPrototypeID.Get() != 0)
        ogModel = World::xOGModel::Create(record->balloonModel, World::ModelInstanceArticle::eCastSimpleShadow, handle);
}

zAnimPackage* zHouseBalloonBounce::GetAnimPackage(ePlayerName name) {
    switch (name) {
    case PLAYER_OSRIC: return osricBounceAnim;
    case PLAYER_JORY: return joryBounceAnim;
    case PLAYER_BOSK: return boskBounceAnim;
    default: return nullptr;
    }
}

// Puts the balloon back at its recorded place with unrotated axes, undoing whatever a driver did
// to balloonMat. The matrix has to be ready before the model copies it and before SetupIcons reads
// it.
void zHouseBalloonBounce::Setup() {
    Alive = asset->Alive != 0;
    boskBounceAnim = zAnimPackageFindPackage(asset->BoskHouseBounceAnim.Get());
    osricBounceAnim = zAnimPackageFindPackage(asset->OsricHouseBounceAnim.Get());
    joryBounceAnim = zAnimPackageFindPackage(asset->JoryHouseBounceAnim.Get());
    balloonMat = {};
    balloonMat.right = {1.0f, 0.0f, 0.0f};
    balloonMat.up = {0.0f, 1.0f, 0.0f};
    balloonMat.at = {0.0f, 0.0f, 1.0f};
    balloonMat.pos = {asset->balloonPos.x.Get(), asset->balloonPos.y.Get(), asset->balloonPos.z.Get()};
    xAnimTable* table = HouseBounceTableOf(asset->balloonAnimSet.Get());
    if (ogModel) {
        *xModelMat(ogModel) = balloonMat;
        ogModel->Show();
        // Allocated from the scene's pool only while the model has no animation, so a repeated
        // Setup does not take a second one.
        if (table && !ogModel->Anim && globals.sceneCur) xAnimPoolAlloc(&globals.sceneCur->mempool, this, table, ogModel);
        if (ogModel->Anim) xAnimPlaySetState(&ogModel->Anim->Single[0], ogModel->Anim->Table->StateList, 0.0f);
    }
    playBounceAnim = false;
    SetupIcons();
}

void zHouseBalloonBounce::SetupIcons() {
    // The base sets up its icon first; kinds 1 to 3 then replace it with a picture of their own,
    // and for any other kind the base's icon stands.
    zInteractionVYRNWithIcons::SetupIcons();
    static constexpr const char* kPictures[] = {nullptr, "use_osric_reference", "use_jory_reference", "use_osric_or_jory_reference"};
    const uint8_t kind = asset->IconType;
    // Keeps the index inside kPictures and away from its null entry at 0.
    if (kind < 1 || kind > 3) return;
    const xVec3 at{balloonMat.pos.x + asset->base.IconOffset[0].Get(), balloonMat.pos.y + asset->base.IconOffset[1].Get() + 2.5f,
                   balloonMat.pos.z + asset->base.IconOffset[2].Get()};
    icon.Setup(xStrHash(kPictures[kind]), &at, 1.5f, 10.0f, 0.0f);
}

// Leaves balloonMat alone, so a balloon carried by its driver stays where it is; only Setup
// returns it to the recorded place.
void zHouseBalloonBounce::Reset() {
    Alive = asset->Alive != 0;
    xBaseReset(this, &asset->base.base);
    // Only the players bouncing on this balloon let go of it.
    globals.players.ForEach([this](zPlayer* p) {
        auto* vp = static_cast<zVYRNPlayer*>(p);
        if (vp->hbb == this) vp->hbb = nullptr;
    });
    if (ogModel && ogModel->Anim) xAnimPlaySetState(&ogModel->Anim->Single[0], ogModel->Anim->Table->StateList, 0.0f);
    ResetIcons();
}

void zHouseBalloonBounce::TimeStep(float dt) {
    if (ogModel) {
        xModelUpdate(ogModel, dt);
        if (ogModel->Anim) xAnimPlayEval(ogModel->Anim, &ogModel->visModel);
    }
    UpdateIcons(dt);
}

void zHouseBalloonBounce::Start(zPlayer* p) {
    zInteractionVYRNWithIcons::Start(p);
    zEntEvent(nullptr, 0, this, kEventBounceStart, nullptr, FE_YES);
}

void zHouseBalloonBounce::ContextCheckForPresence(zPlayer* p) {
    // Both the record's lowest base flag and Alive must be set. Alive can be changed by events,
    // while the flag is read from the record each time.
    if (!(asset->base.base.baseFlags.Get() & 1) || !Alive) return;
    auto* vp = static_cast<zVYRNPlayer*>(p);
    if (p->cheatMode || vp->IsDead() || !BounceFromAction(p)) return;
    const xVec3 at = p->frame ? p->frame->mat.pos : p->Position();
    const xVec3 d = xVec3Difference(at, balloonMat.pos);
    const float r = asset->balloonRad.Get();
    // With radius 2, a character 1 unit aside and 1 above the centre has a squared distance of 2,
    // less than 4, and qualifies; the same spot 1 below does not. A player who already has a
    // balloon is refused, which stops the offer from repeating on every check.
    if (!(xVec3Dot(d, d) < r * r) || !(at.y > balloonMat.pos.y) || vp->hbb) return;
    // The player is tied to the balloon and the animation requested only after the offer is
    // accepted; otherwise a refused player would stay marked and get no further offers.
    if (!OfferPresence(p, kContextID)) return;
    vp->hbb = this;
    playBounceAnim = true;
}

void zHouseBalloonBounce::DriveAttach(World::xOGEntity* passenger, uint32_t flags) { zDeviceDriveAttach(this, balloonMat, passenger, flags); }

void zHouseBalloonBounce::DriveCauseMove(xMat4x3* driverMat, xMat4x3* relativeMat, xMat4x3*, xMat4x3* passengerOriginalMat, bool, bool, float,
                                         float) {
    // Rebuilt from the original matrix passed in, then the relative one, then the driver's, rather
    // than added onto balloonMat, so rounding does not pile up from move to move.
    xMat4x3 carried{};
    xMat4x3Mul(&carried, passengerOriginalMat, relativeMat);
    xMat4x3Mul(&balloonMat, &carried, driverMat);
}

void zHouseBalloonBounce::HandleEvent(xBase* sender, uint32_t event, Zozu::EventAny* parameters) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(parameters);
    switch (event) {
    case kEventReset: Reset(); return;
    case kEventDebugReset: {
        const World::EntityManager* manager = World::GetEntityManager();
        const auto* record = manager ? static_cast<const Zozu::zHouseBalloonBounceAsset*>(manager->FindAsset(id)) : nullptr;
        // A missing or faulty record leaves the old one in use. The links belong to the record, so
        // they are pointed anew before Setup and Reset read it.
        if (record && !BounceRecordFault(handle, record)) asset = record;
        linkArray = &asset->EventLinksNew;
        Setup();
        Reset();
        return;
    }
    case kEventResetUsable:
        // Reset copies Alive from the record, so the forced value must be set after it, here and
        // in the next case.
        Reset();
        Alive = true;
        return;
    case kEventResetUnusable:
        Reset();
        Alive = false;
        return;
    case kEventAttachPassenger: {
        uint32_t flags = 0;
        if (World::xOGEntity* passenger = zDevicePassengerOf("house balloon bounce", id, sender, bytes, flags, passengerReported)) DriveAttach(passenger, flags);
        return;
    }
    case kEventDrivenbyOn: DriveOn(); return;
    case kEventDrivenbyOff: DriveOff(); return;
    case kEventDrivenbyDestroy: DriveDetach(); return;
    // This is the inherited `alive`, a different member from this class's `Alive`, which the reset
    // events set and the contact test reads.
    case kEventInteractionEnable: alive = true; return;
    case kEventInteractionDisable: alive = false; return;
    case kEventIconOn: iconEventEnabled = true; return;
    case kEventIconOff: iconEventEnabled = false; return;
    default: return;
    }
}
