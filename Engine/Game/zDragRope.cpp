/*
 * Ties one end of a two-string rope to a physics body and the other to the players' hands or a
 * fixed point, and steps the strings each frame. Create checks the record, Init(record) binds it,
 * and Setup then runs the no-argument Init, which finds both ends and prepares the strings. Update
 * asks EndB_GetPosition where the held end is and writes it into the strings before stepping them.
 * HandleEvent changes the length or moves the held end through GiveToPlayers and TieAt, which keep
 * the holders and the fixed point mutually exclusive.
 */
#include "Engine/Game/zDragRope.h"

#include "Engine/Core/x/xModelBone.h"
#include "Engine/Game/zAnimPackage.h"
#include "Engine/Game/zDirection.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zHouse.h"
#include "Engine/Game/zJoryPlayer.h"
#include "Engine/Game/zScene.h"
#include "Engine/Schema/TraversalPointRecords.h"
#include "Platform/Console/OS/OS.h"
#include "Platform/Physics/PhysicsBody.h"

#include <cmath>
#include <cstring>

namespace {

constexpr uint32_t kDragRopeTypeDirection = 86;
constexpr unsigned int kDragRopeRelaxPasses = 10;
const xVec3 kDragRopeDrift{0.0f, -9.81f, 0.0f};

xVec3 DragRopeVec(const Zozu::vec3& v) { return {v.x.Get(), v.y.Get(), v.z.Get()}; }

xVec3 RopeBodyPosition(const PhysicsKit::PhysicsBody* body) {
    const PhysicsKit::Vec3 p = body->position();
    return {p.x, p.y, p.z};
}

zVYRNHumanPlayer* FirstOsric() {
    // The loop is bounded by both the player count and the array size, and empty slots are
    // skipped.
    for (int i = 0; i < globals.players.numPlayers && i < kMaxPlayers; ++i)
        if (zPlayer* p = globals.players.playerArray[i]; p && p->eName == PLAYER_OSRIC) return static_cast<zVYRNHumanPlayer*>(p);
    return nullptr;
}

// A hand's place: the bone's position moved by the offset along the character's own axes (the
// sideways part against the right axis).
xVec3 HandPoint(const zPlayer* p, int bone, const xVec3& offset) {
    xMat4x3 hand{};
    xModelGetBoneMatNoScale(&hand, p->ogModel, bone);
    xMat4x3 axes{};
    axes.right = {1.0f, 0.0f, 0.0f};
    axes.up = {0.0f, 1.0f, 0.0f};
    axes.at = {0.0f, 0.0f, 1.0f};
    // A character without a frame keeps the identity axes, so an offset of {-0.12, 0.35, -0.3}
    // then moves the bone's position by +0.12 in x, +0.35 in y and -0.3 in z.
    if (p->frame) axes = p->frame->mat;
    return {hand.pos.x - xVec3Dot(axes.right, offset), hand.pos.y + xVec3Dot(axes.up, offset), hand.pos.z + xVec3Dot(axes.at, offset)};
}

} // namespace

World::Entity* Zozu::zDragRopeAsset::Create(World::EntityHandleBase* handle, zDragRopeAsset* asset) {
    const bool fits = World::xOGEntityRecordFits(handle, asset);
    // The node count is read only once the record is known to fit; a short record skips this test
    // and is passed on with fits false.
    if (fits && (asset->numNodes < 2 || asset->numNodes > zVyrnSpring::kMaxNodes))
        return static_cast<World::Entity*>(World::RefuseCreate(handle, "drag rope 0x%016llX: %u nodes a string, not 2 to 20",
                                                              static_cast<unsigned long long>(asset->base.id.Get()), asset->numNodes));
    return World::xOGEntityCreate<zDragRope>(handle, asset, fits, "the drag rope record is short");
}

void zDragRope_SpringAdapter::GetPosition(xVec3& out) {
    if (dragRope) dragRope->EndA_GetPosition(out);
}

// Keeps pointers into the record, which must therefore outlive the rope. The adapter's back
// pointer has to be set here, because the other Init already asks the adapter for the strings'
// root.
void zDragRope::Init(const Zozu::zDragRopeAsset* record) {
    asset = record;
    xBaseInit(this, &record->base);
    eventFunc = EventCB;
    linkArray = &record->EventLinksNew;
    springRootAdapter.dragRope = this;
}

void zDragRope::Init() {
    fixedPointB = {0.0f, 0.0f, 0.0f};
    fixedPointBW = 0.0f;
    spring1.FindMaterials();
    spring2.FindMaterials();
    if (xBase* end = zSceneFindObject(asset->cnA.Get())) {
        if (xBaseIsA(end, zHouse::kTypeIndex)) {
            auto* house = static_cast<zHouse*>(end);
            rbA = house->houseModel.physicsRigidBody;
            house->dragRope = this;
        } else if (xBaseIsA(end, kPlatformTypeIndex)) {
            rbA = static_cast<xEnt*>(end)->physicsObject.GetRigidBody(0);
        }
    }
    // The offset must be in place before the roots are read below, since EndA_GetPosition adds it
    // to the body's position.
    localInA = DragRopeVec(asset->inA);
    m_lengthRest = asset->ropeLength.Get();
    // The length comes from the record again, so one set earlier by an event does not survive a
    // reset.
    ResetLength();
    const zPlayer* first = globals.players.numPlayers > 0 ? globals.players.playerArray[0] : nullptr;
    // The player in the first slot decides the looks: with Osric there, string 1 is drawn as the
    // hose and string 2 as the rope, otherwise the other way round.
    const bool osricFirst = first && first->eName == PLAYER_OSRIC;
    spring1.drawWithThisIM = osricFirst ? spring1.hoseIM : spring1.ropeIM;
    spring2.drawWithThisIM = osricFirst ? spring2.ropeIM : spring2.hoseIM;
    for (zVyrnSpring* s : {&spring1, &spring2}) {
        s->pRootObject = &springRootAdapter;
        springRootAdapter.GetPosition(s->root);
    }
    rbB = nullptr;
    // A value of 1 fixes the end at the record's point; any other value hands it to the players.
    if (asset->endAttachedTo == 1) {
        player1 = player2 = nullptr;
        fixedPointB = DragRopeVec(asset->cnB);
        fixedPointBW = 1.0f;
    } else {
        GiveToPlayers();
    }
    localInB = DragRopeVec(asset->inB);
}

void zDragRope::GiveToPlayers() {
    rbB = nullptr;
    // Zero is how EndB_GetPosition recognises that there is no fixed point, so an old one must not
    // linger here.
    fixedPointB = {0.0f, 0.0f, 0.0f};
    fixedPointBW = 0.0f;
    player1 = FirstOsric();
    player2 = zJoryPlayer::GetInstance();
    for (zVYRNHumanPlayer* p : {player1, player2})
        if (p) {
            p->rope = this;
            p->ShowPlayer();
        }
}

void zDragRope::TieAt(const xVec3& at) {
    // The holders are released before their pointers are cleared below, as afterwards nothing here
    // could reach them. Clearing player1 also matters to EndB_GetPosition, which prefers a hand to
    // the fixed point.
    for (zVYRNHumanPlayer* p : {player1, player2})
        if (p) {
            p->rope = nullptr;
            p->ShowPlayer();
        }
    fixedPointB = at;
    fixedPointBW = 1.0f;
    player1 = player2 = nullptr;
    rbB = nullptr;
}

void zDragRope::Setup() {
    Init();
    xVec3 e1{}, e2{};
    // The strings are aligned to the held end only if there is one. Reset does not repeat this
    // step or the animation lookups below.
    if (EndB_GetPosition(e1, &e2)) {
        spring1.Align(e1, zVyrnSpring::kMaxNodes);
        if (player2) spring2.Align(e2, zVyrnSpring::kMaxNodes);
    }
    osricHousePullAnim = zAnimPackageFindPackage(asset->OsricHousePullAnim.Get());
    joryHousePullAnim = zAnimPackageFindPackage(asset->JoryHousePullAnim.Get());
}

void zDragRope::Reset() {
    xBaseReset(this, &asset->base);
    Init();
}

bool zDragRope::EndA_GetPosition(xVec3& out) const {
    if (!rbA) return false;
    out = xVec3Sum(RopeBodyPosition(rbA), localInA);
    return true;
}

// Tries the sources in order: the first player's hand, then body B, then the fixed point. The
// second hand is added only after one of these has succeeded.
bool zDragRope::EndB_GetPosition(xVec3& out, xVec3* out2) const {
    if (player1) {
        const zJoryPlayer* boy = zJoryPlayer::GetInstance();
        const bool boyFloats = boy && boy->houseFloat;
        out = HandPoint(player1, kOsricHandBone, boyFloats ? xVec3{-0.12f, 0.35f, -0.3f} : xVec3{0.0f, 0.35f, -0.3f});
    } else if (rbB) {
        // A point with all three coordinates within 0.001 of zero counts as unset, so {0, 0.0005,
        // 0} yields false while {0, 1, 0} is used.
        out = xVec3Sum(RopeBodyPosition(rbB), localInB);
    } else if (std::fabs(fixedPointB.x) > 0.001f || std::fabs(fixedPointB.y) > 0.001f || std::fabs(fixedPointB.z) > 0.001f) {
        out = fixedPointB;
    } else {
        return false;
    }
    if (out2 && player2) *out2 = HandPoint(player2, kJoryHandBone, {0.0f, 0.35f, 0.0f});
    return true;
}

bool zDragRope::HeldEnd(xVec3& out) const {
    xVec3 e2{};
    if (!EndB_GetPosition(out, &e2)) return false;
    // Both holders are checked because e2 is filled only when player2 exists. Hands at x = 2 and x
    // = 4 give x = 3; with a single holder the first position stands.
    if (player1 && player2) out = xVec3Scaled(xVec3Sum(out, e2), 0.5f);
    return true;
}

void zDragRope::Update(float dt) {
    xVec3 e1{}, e2{};
    if (EndB_GetPosition(e1, &e2)) {
        // The end is written before the step so that the strings are solved against this frame's
        // hands. If no end is found, the previous value stays.
        spring1.last = e1;
        if (player2) spring2.last = e2;
    }
    spring1.doFixedEnd = true;
    spring1.Update(dt);
    if (player2) {
        spring2.doFixedEnd = true;
        spring2.Update(dt);
    }
}

void zDragRope::SetLength(float length) {
    // Both strings share one length and node count, and Create has already limited that count.
    // m_lengthRest is left alone, so it keeps the record's length.
    spring1.Setup(length, asset->numNodes, kDragRopeDrift, kDragRopeRelaxPasses);
    spring2.Setup(length, asset->numNodes, kDragRopeDrift, kDragRopeRelaxPasses);
}

void zDragRope::ResetLength() { SetLength(asset->ropeLength.Get()); }

void zDragRope::HandleEvent(xBase*, uint32_t event, Zozu::EventAny* parameters) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(parameters);
    switch (event) {
    case kEventDebugReset:
        xBaseReset(this, &asset->base);
        Init();
        return;
    case kEventSetRopeLength:
        if (bytes) SetLength(reinterpret_cast<const BE<float>*>(bytes)->Get());
        return;
    case kEventHoldByPlayers:
        // Does nothing while player1 is set, so a repeated event leaves the current holders as
        // they are.
        if (!player1) GiveToPlayers();
        return;
    case kEventTieToMarker: {
        if (!bytes) return;
        xBase* marker = zSceneFindObject(reinterpret_cast<const BE<uint64_t>*>(bytes)->Get());
        if (!xBaseIsA(marker, kDragRopeTypeDirection)) return;
        xVec3 at{};
        static_cast<const zDirection*>(marker)->GetLocation(&at);
        // A marker at the origin would look like an unset point to EndB_GetPosition, so {0, 0, 0}
        // is raised to {0, 1, 0}.
        if (std::fabs(at.x) <= 0.00001f && std::fabs(at.y) <= 0.00001f && std::fabs(at.z) <= 0.00001f) at.y = 1.0f;
        TieAt(at);
        return;
    }
    default: return;
    }
}

// Registered as eventFunc by Init(record); the receiver `to` must be a zDragRope, since the cast
// is unchecked.
void zDragRope::EventCB(xBase* from, xBase* to, unsigned int event, Zozu::EventAny* params) { static_cast<zDragRope*>(to)->HandleEvent(from, event, params); }
