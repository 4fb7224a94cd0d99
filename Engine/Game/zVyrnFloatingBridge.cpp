/*
 * Runs a bridge that goes up while it holds a balloon and comes down once the balloon is gone. The
 * balloon pointer drives everything: TimeStep lets the current state look at it and switch, the
 * animation checks poll the state's type, and the animation being played selects the sound. Init
 * has to come before Setup, which needs the record and the model, and CreateAnimTable before Setup
 * if the bridge is to be animated. The balloon is borrowed from the generator, so the paths that
 * let go of it hand it back and null the pointer.
 */
#include "Engine/Game/zVyrnFloatingBridge.h"

#include "Engine/Core/x/xAnim.h"
#include "Engine/Core/x/xAnimPlay.h"
#include "Engine/Core/x/xEnt.h"
#include "Engine/Core/x/xHavok.h"
#include "Engine/Core/x/xHavokPhysicsObject.h"
#include "Engine/Core/x/xModel.h"
#include "Engine/Core/x/xString.h"
#include "Engine/Game/zAnimSetTables.h"
#include "Engine/Game/zBalloonGenerator.h"
#include "Engine/Game/zDeviceStateTrace.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zPlayer.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zSlope.h"
#include "Engine/Game/zVYRNContextAction.h"
#include "Engine/Schema/TraversalPointRecords.h"
#include "Platform/Console/OS/OS.h"
#include "Source/Engine/Memory/GlobalHeap.h"
#include "Source/Engine/World/BlobSpan.h"
#include "Source/Engine/World/xOGModel.h"

#include <cmath>
#include <cstring>

namespace {

constexpr uint32_t kBridgeEventRising = 0x98324ACD;
constexpr uint32_t kBridgeEventAssetReload = 0x389E01C0;
constexpr int VYRN_OWNER_FLOATING_BRIDGE = static_cast<int>(0x8000000Bu);
constexpr float kBridgeMass = 10.0f;
constexpr uint16_t kBridgePriority = 1100;
constexpr float kBridgeBlend = 0.15f;
constexpr uint8_t kBridgeShakePrompt = 38; // the shake prompt while the old man blows
constexpr uint32_t kBridgeShakeAnimFlag = 0x4000;
constexpr float kBridgeIconScale = 1.5f, kBridgeIconOuterRadius = 10.0f, kBridgeIconInnerRadius = 2.0f;
constexpr float kBridgeArrowRise = 2.5f, kBridgeIconDrop = 5.0f;
// Where the string's root starts below the balloon, as shares of the rise still to come.
constexpr float kBridgeRootDrop = 0.7f, kBridgeRootRiseDrop = 8.6f, kBridgeRootRiseAlong = 4.1f;

// The states carry no data of their own, so one of each serves every bridge and a switch takes no
// memory in the middle of a frame.
zVyrnFloatingBridge::State_Collapsed sCollapsed;
zVyrnFloatingBridge::State_Risen sRisen;

// Bridges with the same animation set id share one table from this list.
xAnimTable* sFloatingBridgeTables = nullptr;

xVec3 BridgeVec(const Zozu::vec3& v) { return {v.x.Get(), v.y.Get(), v.z.Get()}; }

// Setup gives the animation system an xBase pointer, so the void pointer has to become xBase
// first. Casting straight to the bridge would skip any adjustment between the two addresses.
zVyrnFloatingBridge* BridgeOf(void* object) { return static_cast<zVyrnFloatingBridge*>(static_cast<xBase*>(object)); }

// A sound's name and index path only when its name lies inside the record's blob.
void BridgeInitSound(zSoundAsset& sound, const Zozu::SoundBankSource& source, const World::EntityHandleBase* handle) {
    const char* name = source.sourceString.Get();
    if (!name || !handle) return;
    const uint64_t room = World::BlobSpan::Of(handle).From(name);
    // The terminator must be found within the room left in the blob; otherwise reading the name as
    // a string would run past its end.
    if (room == 0 || !std::memchr(name, '\0', room)) return;
    sound.Init(name, nullptr, source.streamed != 0);
}

void BridgeState(xAnimTable* table, const char* name, uint32_t flags) {
    xAnimTableNewState(table, name, flags, 0, 1.0f, nullptr, nullptr, 0.0f, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0);
}

void BridgeTransition(xAnimTable* table, const char* from, const char* to, xAnimTransitionCB test, xAnimTransitionCB callback, uint32_t flags) {
    xAnimTableNewTransition(table, from, to, test, nullptr, callback, flags, 0, 0.0f, 0.0f, kBridgePriority, 0, kBridgeBlend, nullptr);
}

// The four states form a ring. Leaving down or up waits for a check on the bridge's state, while
// rising and collapsing have no check and move on when their clip ends. A balloon lost halfway up
// therefore does not cut the rise short: the bridge reaches BridgeUp first and then collapses.
// SoundPhase compares these names, so a renamed state has to change there too.
void BuildBridgeTable(xAnimTable* table) {
    using B = zVyrnFloatingBridge;
    BridgeState(table, "BridgeDown", AnimState_EndLoop);
    BridgeState(table, "BridgeRising", AnimState_EndTransition);
    BridgeState(table, "BridgeUp", AnimState_EndLoop);
    BridgeState(table, "BridgeCollapsing", AnimState_EndTransition);
    BridgeTransition(table, "BridgeDown", "BridgeRising", B::anUpCheck, B::anRisingCB, 0);
    BridgeTransition(table, "BridgeRising", "BridgeUp", nullptr, B::anFinishCB, AnimTran_Default);
    BridgeTransition(table, "BridgeUp", "BridgeCollapsing", B::anDownCheck, nullptr, 0);
    BridgeTransition(table, "BridgeCollapsing", "BridgeDown", nullptr, nullptr, AnimTran_Default);
}

xAnimTable* BridgeTableOf(uint64_t setId) {
    // The search returns the address of the link, not the table, and null when the set has none.
    xAnimTable** link = AnimationSetTableFind(&sFloatingBridgeTables, setId);
    return link ? *link : nullptr;
}

} // namespace

World::Entity* Zozu::zVyrnFloatingBridgeAsset::Create(World::EntityHandleBase* handle, zVyrnFloatingBridgeAsset* asset) {
    return World::xOGEntityCreate<zVyrnFloatingBridge>(handle, asset, World::xOGEntityRecordFits(handle, asset), "the floating bridge record is short");
}

void zVyrnFloatingBridge_BalloonAdapter::Notify_BalloonPopped() {
    // Clearing the pointer is what brings the bridge down: State_Risen sees it null at its next
    // update. A pop reported when no balloon is held does nothing.
    if (!bridge || !bridge->balloon) return;
    zBalloonGenerator::GetInstance()->DeactivateBalloon(bridge->balloon);
    bridge->balloon = nullptr;
}

void zVyrnFloatingBridge::State_Collapsed::Update(float, zVyrnFloatingBridge* bridge) {
    if (!bridge->balloon) return;
    // Switching from inside the state's own update is sound because both states are static objects
    // and neither is destroyed by it.
    bridge->SwitchState(&sRisen);
    bridge->rpModel.PhysicsOn();
}

void zVyrnFloatingBridge::State_Risen::Update(float, zVyrnFloatingBridge* bridge) {
    if (bridge->balloon) return;
    bridge->SwitchState(&sCollapsed);
    // Physics goes off with the change of state, before the collapsing clip has played.
    bridge->rpModel.PhysicsOff();
}

zVyrnFloatingBridge::zVyrnFloatingBridge() {
    type = kInteractionType;
    // Set from the start, so TimeStep and CanStart can call the state without testing it for null.
    currentState = &sCollapsed;
    balloonAdapter.bridge = this;
}

zVyrnFloatingBridge::~zVyrnFloatingBridge() {
    GiveBalloonBack();
    // The rendered body goes before ogModel, which BuildBody may have lent it.
    rpModel.Destroy();
    soundRising.Stop(true);
    soundCollapsing.Stop(true);
    if (ogModel) ogModel->DeferDestroy();
    ogModel = nullptr;
}

void zVyrnFloatingBridge::Init(const Zozu::zVyrnFloatingBridgeAsset* record) {
    InitDevice(record->base.base, record->EventLinksNew);
    // A prototype id of 0 means no model, so later uses of ogModel test it first.
    if (record->rpmAsset.modelInstance.modelPrototypeID.Get() != 0)
        ogModel = World::xOGModel::Create(record->rpmAsset.modelInstance, World::ModelInstanceArticle::eCastShadow, handle);
    asset = record;
    balloonPos = BridgeVec(record->balloonPos);
    balloonAdapter.ownerId = id;
    BridgeInitSound(soundRising, record->SoundRising, handle);
    BridgeInitSound(soundCollapsing, record->SoundCollapsing, handle);
    isPlayingSound = false;
}

int zVyrnFloatingBridge::StateType() const { return currentState ? currentState->getType() : kTypeCollapsed; }

void zVyrnFloatingBridge::SwitchState(State* next) {
    State* old = currentState;
    // Exit runs while currentState is still the old state, and Enter once it is the new one. The
    // next state must not be null.
    if (old) old->Exit(this);
    currentState = next;
    next->Enter(this);
    zDeviceTraceState(id, next->getType());
}

bool zVyrnFloatingBridge::CanStart(zPlayer* p) {
    if (!zInteractionVYRN::CanStart(p) || !asset) return false;
    const xVec3 d = xVec3Difference(zSlopeTestPosition(p), BridgeVec(asset->interactPos));
    const float r = asset->interactRadius.Get();
    // Squared values are compared and the edge counts: a radius of 2 accepts a squared distance of
    // exactly 4. The state has the last word.
    return xVec3Dot(d, d) <= r * r && currentState->CanStartBlowBalloon();
}

void zVyrnFloatingBridge::ContextCheckForActivity(zPlayer* p) {
    zVyrnContextActionManager& context = p->actionManager.contextManager;
    if (CanStart(p)) {
        // The icon is hidden whether or not the manager takes the offer.
        iconEnabled = false;
        if (!context.OfferActivity(p, kContextID, this)) return;
        return;
    }
    // While the balloon is being blown up the shake prompt is shown, and iconEnabled keeps the
    // value it had.
    if (starting && (xEntGetAnimFlags(p) & kBridgeShakeAnimFlag)) {
        context.DisplayContextActionText(kBridgeShakePrompt, p);
        return;
    }
    iconEnabled = true;
}

void zVyrnFloatingBridge::BuildBody() {
    const Zozu::RenderedPhysicsModelAsset& rpm = asset->rpmAsset;
    PhysicsKit::BodyInfo info;
    RenderedPhysicsModel::SetupDefaultHavokInfo(info, &rpm.modelInstance, {rpm.pos[0].Get(), rpm.pos[1].Get(), rpm.pos[2].Get()},
                                                {rpm.orientation[0].Get(), rpm.orientation[1].Get(), rpm.orientation[2].Get()});
    info.mass = kBridgeMass;
    // A keyframed body is moved by the positions it is given and is not pushed about by forces or
    // contacts.
    info.motionType = PhysicsKit::MotionType::Keyframed;
    info.quality = PhysicsKit::MotionQuality::Keyframed;
    if (ogModel) rpModel.UseOGModel(ogModel);
    // The owner value is the xBase address, so code reading it back must cast to xBase before
    // anything else.
    rpModel.Setup(&rpm.modelInstance, info, VYRN_OWNER_FLOATING_BRIDGE, reinterpret_cast<uintptr_t>(static_cast<xBase*>(this)), true,
                  World::ModelInstanceArticle::eCastShadow, handle);
    // Matches the collapsed state the bridge starts in; State_Collapsed turns physics on when a
    // balloon arrives.
    rpModel.PhysicsOff();
    rpModel.RenderOn();
}

void zVyrnFloatingBridge::Setup() {
    if (!asset) return;
    BuildBody();
    xAnimTable* table = BridgeTableOf(asset->AnimationSetID.Get());
    // Setup runs again after an asset reload, so the animation is allocated only if the model has
    // none yet.
    if (table && ogModel && !ogModel->Anim && globals.sceneCur) xAnimPoolAlloc(&globals.sceneCur->mempool, static_cast<xBase*>(this), table, ogModel);
    if (ogModel && ogModel->Anim && table) xAnimPlaySetState(&ogModel->Anim->Single[0], table->StateList, 0.0f);
    // Has to follow BuildBody, because the icons are placed around the body's centre.
    SetupIcons();
}

// Nulling the pointer makes repeated calls harmless, as when Reset is followed by the destructor.
void zVyrnFloatingBridge::GiveBalloonBack() {
    if (!balloon) return;
    zBalloonGenerator::GetInstance()->DeactivateBalloon(balloon);
    balloon = nullptr;
}

// The state itself is not changed here. If the bridge was risen, the next TimeStep finds no
// balloon and switches to collapsed before the animation advances.
void zVyrnFloatingBridge::Reset() {
    zInteractionVYRN::Reset();
    if (ogModel && ogModel->Anim && ogModel->Anim->Table) xAnimPlaySetState(&ogModel->Anim->Single[0], ogModel->Anim->Table->StateList, 0.0f);
    GiveBalloonBack();
    soundRising.Stop(true);
    soundCollapsing.Stop(true);
    isPlayingSound = false;
    balloonRiseTimer = 0.0f;
    ResetIcons();
}

xVec3 zVyrnFloatingBridge::FirstAxis() const {
    // Without a body the world's x axis stands in.
    if (!rpModel.physicsRigidBody) return {1.0f, 0.0f, 0.0f};
    xMat4x3 m{};
    rpModel.GetPhysicsMatrix(&m);
    return m.right;
}

// k is the share of the rise still to come, from 1 at the start to 0 at the end. At 1 the root
// lies 0.7 + 8.6 = 9.3 below balloonPos and 4.1 back along the bridge's first axis; at 0.5 it is
// 5.0 below and 2.05 back; at 0 it is 0.7 below with no shift.
xVec3 zVyrnFloatingBridge::StringRoot(float k) const {
    const xVec3 along = xVec3Scaled(FirstAxis(), kBridgeRootRiseAlong * k);
    return xVec3Difference({balloonPos.x, balloonPos.y - kBridgeRootDrop - kBridgeRootRiseDrop * k, balloonPos.z}, along);
}

void zVyrnFloatingBridge::TimeStep(float dt) {
    UpdateIcons(dt);
    // The state goes first, so the animation checks and sounds later in this step already see a
    // balloon gained or lost.
    currentState->Update(dt, this);
    // Stopping at zero keeps the share passed to StringRoot from going negative, which would carry
    // the root past its final place.
    if (balloonRiseTimer > 0.0f) balloonRiseTimer = std::fmax(balloonRiseTimer - dt, 0.0f);
    if (rpModel.physicsRigidBody) {
        rpModel.PositionUpdate();
        physicsPosition = rpModel.GetPhysicsPosition();
    }
    if (balloon) {
        // The root is moved before the balloon updates, so the cord works from this step's
        // position.
        balloon->cord.root = StringRoot(balloonRiseTimer / kBalloonRiseTime);
        balloon->Update(dt);
    }
    if (ogModel && ogModel->Anim) {
        xModelUpdate(ogModel, dt);
        xAnimPlayEval(ogModel->Anim, nullptr);
    }
    // Comes last, so the phase is read from the animation state just evaluated.
    SwitchSounds();
}

int zVyrnFloatingBridge::SoundPhase() const {
    const xAnimState* playing = ogModel && ogModel->Anim && ogModel->Anim->Single ? ogModel->Anim->Single[0].State : nullptr;
    if (!playing || !playing->Name) return StateType();
    // The table's four states, in order, are the four phases: down, rising, up and collapsing.
    const char* const phases[] = {"BridgeDown", "BridgeRising", "BridgeUp", "BridgeCollapsing"};
    for (int i = 0; i < 4; ++i)
        if (std::strcmp(playing->Name, phases[i]) == 0) return i + 1;
    return StateType();
}

void zVyrnFloatingBridge::SwitchSounds() {
    const auto start = [this](zSoundAsset& sound) {
        // Called on every step of a moving phase, so the flag lets the sound start only once. Both
        // sounds share the flag: the up and down phases must clear it before the other sound can
        // start.
        if (isPlayingSound) return;
        sound.Play(0, -1, nullptr);
        sound.SetPosition(&physicsPosition);
        isPlayingSound = true;
    };
    switch (SoundPhase()) {
    case kPhaseDown:
        if (isPlayingSound) soundCollapsing.Stop();
        isPlayingSound = false;
        return;
    case kPhaseRising: start(soundRising); return;
    case kPhaseUp:
        if (isPlayingSound) soundRising.Stop();
        isPlayingSound = false;
        return;
    case kPhaseCollapsing: start(soundCollapsing); return;
    default: return;
    }
}

void zVyrnFloatingBridge::HandleEvent(xBase* sender, uint32_t event, Zozu::EventAny* parameters) {
    zInteractionVYRNWithIcons::HandleEvent(sender, event, parameters);
    if (event != kBridgeEventAssetReload || !asset) return;
    // The old body is destroyed before Setup builds another. Reset follows, so the bridge starts
    // again with no balloon, no sound and its first animation state.
    rpModel.Destroy();
    linkArray = &asset->EventLinksNew;
    Setup();
    Reset();
}

void zVyrnFloatingBridge::SetupIcons() {
    zInteractionVYRNWithIcons::SetupIcons();
    if (!asset) return;
    // The centre plus the record's offset is the anchor for both icons. With the anchor at height
    // 10, the arrow sits at 12.5 and the icon at 5.
    const xVec3 c = xVec3Sum(rpModel.GetCenter(), {asset->base.IconOffset[0].Get(), asset->base.IconOffset[1].Get(), asset->base.IconOffset[2].Get()});
    const xVec3 arrowAt{c.x, c.y + kBridgeArrowRise, c.z};
    const xVec3 iconAt{c.x, c.y - kBridgeIconDrop, c.z};
    iconArrow.Setup(xStrHash("use_arrow_reference"), &arrowAt, kBridgeIconScale, kBridgeIconOuterRadius, kBridgeIconInnerRadius);
    icon.Setup(xStrHash("use_osric_reference"), &iconAt, kBridgeIconScale, kBridgeIconOuterRadius, kBridgeIconInnerRadius);
}

void zVyrnFloatingBridge::UpdateIcons(float dt) {
    zInteractionVYRNWithIcons::UpdateIcons(dt);
    // Taken afresh on each update, since ContextCheckForActivity changes iconEnabled as the player
    // comes and goes.
    iconArrow.enabled = iconEnabled && iconEventEnabled;
    iconArrow.UpdateAndRender(dt);
}

void zVyrnFloatingBridge::ResetIcons() {
    zInteractionVYRNWithIcons::ResetIcons();
    iconArrow.Reset();
}

xAnimTable* zVyrnFloatingBridge::CreateAnimTable(unsigned long long setId) {
    // A set already built is reused, so asking twice does not add a second table. Setup only looks
    // tables up; a bridge whose set was never created gets no animation from it.
    if (xAnimTable* found = BridgeTableOf(setId)) return found;
    xAnimTable* table = AnimationSetTableNew(&sFloatingBridgeTables, "VyrnFloatingBridge", setId);
    if (!table) return nullptr;
    BuildBridgeTable(table);
    return table;
}

void zVyrnFloatingBridge::RemoveAnimTable(unsigned long long setId) { AnimationSetTableRemove(&sFloatingBridgeTables, setId); }

// Polled while BridgeDown plays; a nonzero result lets the rise begin. It reads the state rather
// than the balloon, so physics and animation follow the same switch.
uint32_t zVyrnFloatingBridge::anUpCheck(xAnimTransition*, xAnimSingle*, void* object) { return BridgeOf(object)->StateType() == kTypeRisen; }
uint32_t zVyrnFloatingBridge::anDownCheck(xAnimTransition*, xAnimSingle*, void* object) { return BridgeOf(object)->StateType() == kTypeCollapsed; }

uint32_t zVyrnFloatingBridge::anRisingCB(xAnimTransition*, xAnimSingle*, void* object) {
    zVyrnFloatingBridge* bridge = BridgeOf(object);
    zEntEvent(bridge, kBridgeEventRising, bridge, kBridgeEventRising, nullptr, FE_YES);
    // The bridge collides with nothing while it rises. The layer stays this way until anFinishCB
    // runs on the way to BridgeUp, so the two callbacks have to remain paired in the table.
    if (bridge->rpModel.physicsRigidBody) xHavok_SetCollisionFilterInfo(bridge->rpModel.physicsRigidBody, eNoCollisionLayer);
    return 0;
}

uint32_t zVyrnFloatingBridge::anFinishCB(xAnimTransition*, xAnimSingle*, void* object) {
    zVyrnFloatingBridge* bridge = BridgeOf(object);
    if (bridge->rpModel.physicsRigidBody) xHavok_SetCollisionFilterInfo(bridge->rpModel.physicsRigidBody, eUnsetLayer);
    return 0;
}
