/*
 * Runs a box-shaped tunnel that a dog player crawls through between two end points. Setup builds
 * the box and ends from the record and marks a tunnel without usable size as unusable.
 * ContextCheckForPresence finds a player in the box, ties the player to the tunnel, picks the
 * nearer end as the way in and offers the crawl; movePlayer then pulls the dog along the line and
 * reports whether it is still inside. The link from a dog to its tunnel is reached through the
 * dogCrawlState hook. When the tunnel itself is carried, DriveCauseMove moves box and ends
 * together.
 */
#include "Engine/Game/zCrawl.h"

#include "Engine/Core/x/xEntUpdate.h"
#include "Engine/Core/x/xLogicEvents.h"
#include "Engine/Core/x/xMat.h"
#include "Engine/Core/x/xString.h"
#include "Engine/Game/zAnimPackage.h"
#include "Engine/Game/zCommonPlayerAction.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zNeoDrivenLink.h"
#include "Engine/Game/zPlayer.h"
#include "Engine/Game/zScene.h"
#include "Engine/Schema/InteractionDeviceRecords.h"
#include "Platform/Console/OS/OS.h"
#include "Platform/Physics/PhysicsCharacterProxy.h"
#include "Source/Engine/World/EntityManager.h"

#include <cmath>

namespace {

constexpr uint32_t kEventCrawlAutoOff = 0x1E5F5DAF;
constexpr uint32_t kEventCrawlAutoOn = 0xAA2FB36E;
constexpr uint32_t kEventCrawlDisable = 0x8E0D6806;
constexpr uint32_t kEventCrawlEnable = 0xAB09F20B;
constexpr uint32_t kEventCrawlDrivenby = 0x3FE52B13;
constexpr uint32_t kEventCrawlDrivenbyDestroy = 0xF9090A3B;
constexpr uint32_t kEventCrawlDrivenbyOn = 0x3954A566;
constexpr uint32_t kEventCrawlDrivenbyOff = 0x56509F60;
constexpr uint32_t kEventCrawlAssetReload = 0x389E01C0;
// The dog's sniff, from which it may enter a tunnel as from its ground states.
constexpr uint32_t kBoskSniffActionID = 0x29;
constexpr float kCrawlTurnRate = 6.2831853f; // 2π per second
constexpr const char* kCrawlIconName = "use_bosk_reference";
constexpr float kCrawlIconRise = 2.5f;
constexpr float kCrawlIconScale = 1.5f;
constexpr float kCrawlIconOuterRadius = 10.0f;
constexpr float kCrawlIconInnerRadius = 2.0f;

xVec3 CrawlVec(const BE<float> (&v)[3]) { return {v[0].Get(), v[1].Get(), v[2].Get()}; }

float CrawlDot(const xVec3& a, const xVec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// A point relative to the matrix's position, in the matrix's axes (each divided by its squared
// length), rebuilt in another matrix's axes plus its position.
xVec3 CrawlCarry(const xVec3& relative, const xMat4x3& from, const xMat4x3& to) {
    // Assumes perpendicular axes. With a from axis of (2, 0, 0), the relative point (1, 0, 0) has
    // a share of 2 / 4 = 0.5, and a to axis of (0, 0, 2) puts it 1 along z. An axis of no length
    // is skipped, which drops that part of the point.
    xVec3 out = to.pos;
    const xVec3* fromAxes[] = {&from.right, &from.up, &from.at};
    const xVec3* toAxes[] = {&to.right, &to.up, &to.at};
    for (int i = 0; i < 3; ++i) {
        const float length2 = CrawlDot(*fromAxes[i], *fromAxes[i]);
        if (!(length2 > 0.0f)) continue;
        out = xVec3Sum(out, xVec3Scaled(*toAxes[i], CrawlDot(relative, *fromAxes[i]) / length2));
    }
    return out;
}

xVec3 CrawlProxyPosition(zPlayer* dog) {
    if (dog->pCharacterProxy) {
        const PhysicsKit::Vec3 p = dog->pCharacterProxy->getPosition();
        return {p.x, p.y, p.z};
    }
    return dog->frame ? dog->frame->mat.pos : dog->Position();
}

} // namespace

// The code tests this hook before use. While it is null, a player in the box is still tied to the
// tunnel, but no crawl starts.
zCrawl::DogCrawlState (*zCrawl::dogCrawlState)(zPlayer* dog) = nullptr;

World::Entity* Zozu::zCrawlAsset::Create(World::EntityHandleBase* handle, zCrawlAsset* asset) {
    return World::xOGEntityCreate<zCrawl>(handle, asset, World::xOGEntityRecordFits(handle, asset), "the crawl space record is short");
}

void zCrawl::Init(const Zozu::zCrawlAsset* record) {
    InitDevice(record->base.base, record->EventLinksNew);
    asset = record;
}

void zCrawl::Setup() {
    boskAnimCrawl = zAnimPackageFindPackage(asset->BoskCrawlAnim.Get());
    Alive = asset->Alive != 0;
    Auto = asset->Automated != 0;
    aIsEntry = true;
    moveSpeed = 0.1f;
    entryA = CrawlVec(asset->entryA);
    entryB = CrawlVec(asset->entryB);
    // Ends that coincide on an axis are set apart on it, so that the tunnel always has a length.
    if (entryA.x == entryB.x) entryA.x += kEntryNudge;
    if (entryA.y == entryB.y) entryA.y += kEntryNudge;
    if (entryA.z == entryB.z) entryA.z += kEntryNudge;
    pointLength = std::sqrt(CrawlDot(xVec3Difference(entryA, entryB), xVec3Difference(entryA, entryB)));
    pointTime = 0.0f;
    // Points from the exit to the entry, which is A until a player comes in at B. movePlayer
    // negates it to face the dog forwards.
    entryDir = xVec3Difference(entryA, entryB);
    xMat4x3& m = frame.mat;
    // The record keeps the translation in the fourth column, so each axis is read down a column,
    // not along a row.
    m.right = {asset->tunnel[0][0].Get(), asset->tunnel[1][0].Get(), asset->tunnel[2][0].Get()};
    m.up = {asset->tunnel[0][1].Get(), asset->tunnel[1][1].Get(), asset->tunnel[2][1].Get()};
    m.at = {asset->tunnel[0][2].Get(), asset->tunnel[1][2].Get(), asset->tunnel[2][2].Get()};
    m.pos = {asset->tunnel[0][3].Get(), asset->tunnel[1][3].Get(), asset->tunnel[2][3].Get()};
    originalMat = m;
    // The box test divides by each axis's squared length.
    boxUsable = true;
    for (const xVec3* axis : {&m.right, &m.up, &m.at}) {
        const float length2 = CrawlDot(*axis, *axis);
        if (!(length2 > 0.0f) || !std::isfinite(length2)) boxUsable = false;
    }
    if (!boxUsable) OSReport("crawl space 0x%016llX: its box has an axis of no length; disabled\n", static_cast<unsigned long long>(id));
    // The progress along the tunnel divides by its squared length.
    if (!(pointLength * pointLength > 0.0f) || !std::isfinite(pointLength * pointLength)) {
        OSReport("crawl space 0x%016llX: its entry points give the tunnel no length; disabled\n", static_cast<unsigned long long>(id));
        boxUsable = false;
    }
    SetupIcons();
}

void zCrawl::SetupIcons() {
    zInteractionVYRNWithIcons::SetupIcons();
    const auto& offset = asset->base.IconOffset;
    const xVec3 at{entryA.x + offset[0].Get(), entryA.y + offset[1].Get() + kCrawlIconRise, entryA.z + offset[2].Get()};
    icon.Setup(xStrHash(kCrawlIconName), &at, kCrawlIconScale, kCrawlIconOuterRadius, kCrawlIconInnerRadius);
}

void zCrawl::TimeStep(float dt) {
    if (Alive) UpdateIcons(dt);
}

void zCrawl::Reset() {
    xBaseReset(this, &asset->base.base);
    aIsEntry = true;
    Alive = asset->Alive != 0;
    Auto = asset->Automated != 0;
    pointTime = 0.0f;
    if (dogCrawlState) {
        globals.players.ForEach([this](zPlayer* p) {
            if (p->eName != PLAYER_BOSK) return;
            const DogCrawlState dog = dogCrawlState(p);
            if (dog.crawlLink && *dog.crawlLink == this) *dog.crawlLink = nullptr;
        });
    }
    // Reads the box and ends from the record again, so a tunnel that was carried elsewhere returns
    // to the record's place.
    Setup();
    ResetIcons();
}

void zCrawl::HandleEvent(xBase* sender, uint32_t event, Zozu::EventAny* parameters) {
    switch (event) {
    case kEventReset: Reset(); break;
    case kEventCrawlAutoOff:
        Reset();
        Auto = false;
        break;
    case kEventCrawlAutoOn:
        Reset();
        Auto = true;
        break;
    case kEventCrawlDisable: Alive = false; break;
    // Reset puts Alive and Auto back to the record's values, so the new value has to be set after
    // it, here as in the two Auto events.
    case kEventCrawlEnable:
        Reset();
        Alive = true;
        break;
    case kEventCrawlDrivenby: {
        // Three flag bytes become bits 0 to 2 and the driver's id follows at byte 8: bytes 1, 0, 1
        // give flags 5. Without parameters the flags are 0, and then, as with an id of 0, the
        // sender is the driver.
        const auto* bytes = reinterpret_cast<const uint8_t*>(parameters);
        const uint32_t flags = bytes ? (bytes[0] ? 1u : 0u) | (bytes[1] ? 2u : 0u) | (bytes[2] ? 4u : 0u) : 0u;
        const uint64_t driverId = bytes ? reinterpret_cast<const BE<uint64_t>*>(bytes + 8)->Get() : 0;
        xBase* driver = driverId ? zSceneFindObject(driverId) : sender;
        // A record without its live object can carry nothing.
        if (!driver || !(driver->baseFlags & kBaseIsEntity)) {
            OSReport("crawl space 0x%016llX: 0x%016llX is no live entity to ride; not attached\n", static_cast<unsigned long long>(id),
                     static_cast<unsigned long long>(driverId ? driverId : (sender ? sender->id : 0)));
            break;
        }
        static_cast<World::xOGEntity*>(driver)->DriveAttach(this, flags);
        break;
    }
    case kEventCrawlDrivenbyDestroy: DriveDetach(); break;
    case kEventCrawlDrivenbyOn: DriveOn(); break;
    case kEventCrawlDrivenbyOff: DriveOff(); break;
    case kEventCrawlAssetReload: {
        const World::EntityManager* manager = World::GetEntityManager();
        // If no record is found, the old one stays in use. linkArray points into the record, so it
        // has to be moved along with asset.
        if (auto* record = manager ? static_cast<const Zozu::zCrawlAsset*>(manager->FindAsset(id)) : nullptr) asset = record;
        linkArray = &asset->EventLinksNew;
        Setup();
        Reset();
        break;
    }
    default: break;
    }
    zInteractionVYRNWithIcons::HandleEvent(sender, event, parameters);
}

zAnimPackage* zCrawl::GetAnimPackage(ePlayerName name) { return name == PLAYER_BOSK ? boskAnimCrawl : nullptr; }

bool zCrawl::Inside(zPlayer* dog) const {
    if (!(baseFlags & kBaseEnabled) || !Alive || !boxUsable) return false;
    const xVec3 d = xVec3Difference(CrawlProxyPosition(dog), frame.mat.pos);
    for (const xVec3* axis : {&frame.mat.right, &frame.mat.up, &frame.mat.at}) {
        // An axis spans the whole box, so the share along it must lie within half either way. For
        // an axis of (4, 0, 0), a player 1.5 from the centre gives 6 / 16 = 0.375 and is inside;
        // 2.5 gives 0.625 and is outside. The boxUsable test above keeps zero out of the divisor.
        const float q = CrawlDot(d, *axis) / CrawlDot(*axis, *axis);
        if (!(q >= -0.5f && q <= 0.5f)) return false;
    }
    return true;
}

void zCrawl::ContextCheckForPresence(zPlayer* p) {
    if (!(baseFlags & kBaseEnabled) || !Alive) return;
    const uint32_t action = p->actionManager.GetCurrentActionID();
    if (action != zCommonActionID::Idle && action != zCommonActionID::Walk && action != zCommonActionID::Run && action != kBoskSniffActionID) return;
    if (!Inside(p)) return;
    // Done before the crawl checks, so a moving tunnel carries a player in the box even during the
    // cooldown.
    DriveAttach(p, kDriveLinkRotate | kDriveLinkYaw);
    if (!dogCrawlState) return;
    const DogCrawlState dog = dogCrawlState(p);
    if (!dog.crawlLink || !dog.isCrawling) return;
    // A dog coming from another tunnel has that one ended and reset. The link is left empty, so
    // this tunnel can take it on a later call, not on this one.
    if (zCrawl* other = *dog.crawlLink; other && other != this) {
        zEntEvent(nullptr, 0, other, kEventCrawlEnded, nullptr, FE_NO);
        zEntEvent(nullptr, 0, this, kEventCrawlStarted, nullptr, FE_NO);
        other->Reset();
        *dog.crawlLink = nullptr;
        return;
    }
    if (*dog.isCrawling > 0.0f || p->cheatMode) return;
    *dog.crawlLink = this;
    *dog.isCrawling = kCrawlCooldown;
    const xVec3 at = CrawlProxyPosition(p);
    const xVec3 toA = xVec3Difference(at, entryA), toB = xVec3Difference(at, entryB);
    const xVec3 aFromB = xVec3Difference(entryA, entryB);
    const float length2 = pointLength * pointLength;
    aIsEntry = CrawlDot(toA, toA) <= CrawlDot(toB, toB);
    if (aIsEntry) {
        entryDir = aFromB;
        pointTime = CrawlDot(toB, aFromB) / length2;
    } else {
        entryDir = xVec3Scaled(aFromB, -1.0f);
        pointTime = CrawlDot(toA, entryDir) / length2;
    }
    if (!OfferPresence(p, static_cast<uint8_t>(GetContextID()))) return;
    zEntEvent(nullptr, 0, this, kEventCrawlStarted, nullptr, FE_NO);
}

bool zCrawl::movePlayer(float dt, float direction, zPlayer* dog) {
    // A refused tunnel has no path to pull along.
    if (!boxUsable) return false;
    // Going forwards, the dog is pulled just when xEntTurnToFace returns true; with a direction of
    // zero or less it is moved without turning.
    bool advance = true;
    if (direction > 0.0f) {
        xVec3 facing{-entryDir.x, 0.0f, -entryDir.z};
        const float length = std::sqrt(facing.x * facing.x + facing.z * facing.z);
        facing = length < 0.00001f ? xVec3{1.0f, 0.0f, 0.0f} : xVec3Scaled(facing, 1.0f / length);
        advance = xEntTurnToFace(dog, &facing, kCrawlTurnRate, dt);
    }
    if (advance && dog->frame) {
        const xVec3& start = aIsEntry ? entryA : entryB;
        const xVec3& end = aIsEntry ? entryB : entryA;
        // pointTime counts units from the entry: 4 in a tunnel 10 long aims 0.4 of the way along.
        // It is not clamped; the Inside result below tells the caller when the dog has left the
        // box.
        const xVec3 target = xVec3Sum(start, xVec3Scaled(xVec3Difference(end, start), pointTime / pointLength));
        dog->frame->dpos = xVec3Scaled(xVec3Difference(target, dog->frame->mat.pos), kPullRate * dt);
        dog->frame->mode |= 0x2;
        pointTime += direction * dt;
    }
    return Inside(dog);
}

bool zCrawl::DrivePrep(World::xOGEntity*) {
    Ra = xVec3Difference(entryA, frame.mat.pos);
    Rb = xVec3Difference(entryB, frame.mat.pos);
    return false;
}

void zCrawl::DriveAttach(World::xOGEntity* passenger, uint32_t flags) {
    xMat4x3 offset{};
    xMat4x3Invert(&offset, &frame.mat);
    xMat3x3 rows = frame.mat;
    // The axes carry the box's size, so they are brought to unit length before an angle is read
    // from them.
    for (xVec3* row : {&rows.right, &rows.up, &rows.at}) {
        const float length2 = CrawlDot(*row, *row);
        *row = length2 <= 1e-5f ? xVec3{0.0f, 1.0f, 0.0f} : xVec3Scaled(*row, 1.0f / std::sqrt(length2));
    }
    xVec3 euler{};
    xMat3x3GetEuler(&rows, &euler);
    zNeoDrivenLink::AddChild(this, passenger, &offset, flags, euler.x);
}

void zCrawl::DriveCauseMove(xMat4x3* parent, xMat4x3* relMat, xMat4x3*, xMat4x3* oldMat, bool rotate, bool yaw, float givenYaw, float) {
    // The ends are taken out of the old axes further down, so the old matrix has to be kept before
    // frame.mat is overwritten.
    const xMat4x3 before = frame.mat;
    xMat4x3 base{};
    xMat4x3Mul(&base, relMat, parent);
    xMat4x3 moved = *oldMat;
    // Full rotation takes the whole matrix through the parent. Otherwise the position alone
    // follows, and with yaw the tunnel also turns by the parent's change in heading: 1.2 now
    // against a given 1.0 turns it by 0.2.
    if (rotate && !yaw) {
        xMat4x3Mul(&moved, oldMat, &base);
    } else {
        xMat4x3ToWorld(&moved.pos, &base, &oldMat->pos);
        if (yaw) xMat3x3RMulRotY(&moved, &moved, xMat3x3GetYaw(*parent) - givenYaw);
    }
    frame.mat = moved;
    entryA = CrawlCarry(xVec3Difference(entryA, before.pos), before, moved);
    entryB = CrawlCarry(xVec3Difference(entryB, before.pos), before, moved);
    Ra = xVec3Difference(entryA, moved.pos);
    Rb = xVec3Difference(entryB, moved.pos);
    // aIsEntry is not touched by the move, so a dog halfway through keeps its way forward.
    entryDir = aIsEntry ? xVec3Difference(entryA, entryB) : xVec3Difference(entryB, entryA);
}
