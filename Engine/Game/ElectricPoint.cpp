/*
 * Keeps the frame of an arc's end point and moves it along move points or with a driving entity.
 * Init ties the object to its record, and Reset then places the frame and picks the path or
 * driver. Update advances the travel, repairs the frame, sends the departure event and hands the
 * result to the model. A driver writes through DriveCauseMove instead, into the same matrix.pos
 * that travel writes. Events arrive through EventCB and can reset the point, change its drive link
 * or drop its model.
 */
#include "Engine/Game/ElectricPoint.h"

#include "Engine/Core/x/xEntMP.h"
#include "Engine/Core/x/xModel.h"
#include "Engine/Core/x/xMovePoint.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zSceneLife.h"
#include "Engine/Schema/SoundAnimationCollectibleRecords.h"
#include "Source/Engine/Util/RTTID.h"
#include "Source/Engine/World/EntityManager.h"
#include "Source/Engine/World/xOGModel.h"

namespace {

constexpr uint32_t kElectricPointEventReset = 0xA8B93047;
constexpr uint32_t kElectricPointEventSceneExit = 0x7B3613FE;
constexpr uint32_t kElectricPointEventDrivenBy = 0x3FE52B13;
constexpr uint32_t kElectricPointEventDrivenbyOn = 0x3954A566;
constexpr uint32_t kElectricPointEventDrivenbyOff = 0x56509F60;
constexpr uint32_t kElectricPointEventDrivenbyDestroy = 0xF9090A3B;
constexpr uint32_t kElectricPointEventOnDepart = 0x7BF15DE7;
// Serves both as a distance, for having arrived, and as a time, for having just departed.
constexpr float kElectricPointTiny = 0.00001f;

xVec3 ElectricPointPlaced(const Zozu::ElectricPointAsset& a) { return {a.Position[0].Get(), a.Position[1].Get(), a.Position[2].Get()}; }

/// v normalised by the 1e-5 rule.
xVec3 ElectricPointUnit(const xVec3& v) {
    float len = 0.0f;
    xVec3 out{};
    v3normalize(len, &out, &v);
    return out;
}

} // namespace

World::Entity* Zozu::ElectricPointAsset::Create(World::EntityHandleBase* handle, ElectricPointAsset* asset) {
    return World::xOGEntityCreate<ElectricPoint>(handle, asset, World::xOGEntityRecordFits(handle, asset), "the electric point record is short");
}

void ElectricPoint::EventCB(xBase* from, xBase* to, unsigned int event, Zozu::EventAny* params) {
    static_cast<ElectricPoint*>(to)->HandleEvent(from, event, params);
}

// The object keeps pointers into the record, so the record must outlive it or be replaced as in
// the debug reset. The matrix is still all zero afterwards; Reset gives it a position.
void ElectricPoint::Init(Zozu::ElectricPointAsset* record) {
    asset = record;
    id = record->base.id.Get();
    baseType = kTypeIndex;
    eventFunc = &EventCB;
    linkArray = &record->EventLinksNew;
    atVecChanged = false;
    // Points start disabled whatever the record says; an "Enable" switches them on.
    baseFlags = 0;
    // A prototype id of 0 means a point without a model, so the other methods test ogModel before
    // using it.
    if (record->ModelInstance.modelPrototypeID.Get() != 0)
        ogModel = World::xOGModel::Create(record->ModelInstance, World::ModelInstanceArticle::eCastSimpleShadowIfNeeded, handle);
}

void ElectricPoint::Reset() {
    matrix = {};
    matrix.right = {1.0f, 0.0f, 0.0f};
    matrix.up = {0.0f, 1.0f, 0.0f};
    matrix.at = {0.0f, 0.0f, 1.0f};
    matrix.pos = ElectricPointPlaced(*asset);
    // Only a point with a model takes the record's rotation; without one the identity axes set
    // above stay.
    if (ogModel) {
        RestoreModelMatrix();
        ogModel->Show();
    }
    mpData = MovePointData{};
    mpData.owner = this;
    const uint64_t attach = asset->Attach.Get();
    // An id naming nothing attaches nothing.
    xBase* target = attach ? zSceneFindObject(attach) : nullptr;
    // The point then simply stays at its placed position. The self test keeps it from being
    // attached to itself.
    if (!target || target == this) return;
    if (xBaseIsA(target, kTypeMovePoint)) {
        auto* point = static_cast<xMovePoint*>(target);
        mpData.src = point;
        // A move point without children leaves the point where it is.
        mpData.dest = point->numChildren > 0 && point->children ? point->children[0] : nullptr;
        // src stays set but dest is null, and Update travels only when both are present.
        if (!mpData.dest) return;
        mpData.Setup(0.0f);
        mpData.Reset();
    } else if (Util::RTTID_DerivesFrom(target->typeID, kSceneTypeGameObject)) {
        // From here the position comes from the driver, through DriveCauseMove, and not from
        // mpData.
        static_cast<World::xOGEntity*>(target)->DriveAttach(this, 0);
    }
}

void ElectricPoint::RestoreModelMatrix() {
    // Saved and put back so that only the rotation changes, whatever the Euler call writes to the
    // matrix.
    const xVec3 pos = matrix.pos;
    xMat3x3Euler(&matrix, asset->Orientation[0].Get(), asset->Orientation[1].Get(), asset->Orientation[2].Get());
    matrix.pos = pos;
    if (ogModel) *xModelMat(ogModel) = matrix;
}

void ElectricPoint::Update(float dt) {
    if (mpData.src && mpData.dest) {
        // The move works on mpData itself, so dest and src are tested again afterwards; with no
        // dest left the point sits on src.
        MovePointDataMove(&mpData, nullptr, dt);
        if (mpData.dest) mpData.GetLinearPos(&matrix.pos, mpData.curdist, false);
        else if (mpData.src) matrix.pos = mpData.src->pos;
        // Arriving within the tiny distance sets up the motion again. A curdistStartDecelerate of
        // 3 continues from speedEnd, one of 0 from speedStart.
        if (mpData.curdist < kElectricPointTiny) mpData.Setup(mpData.curdistStartDecelerate > kElectricPointTiny ? mpData.speedEnd : mpData.speedStart);
    }
    if (ogModel && atVecChanged) {
        atVecChanged = false;
        xVec3 up{}, right{};
        // The at axis is kept and the other two are rebuilt around it: at +Z and right +X give up
        // +Y, then up x at gives right +X again. Without a model the flag stays set and the axes
        // are left as they are.
        up.cross(matrix.at, matrix.right);
        matrix.up = ElectricPointUnit(up);
        right.cross(matrix.up, matrix.at);
        matrix.right = ElectricPointUnit(right);
    }
    if (mpData.t < kElectricPointTiny && !mpData.startedAccelerate) {
        // Marked before the event goes out, so one departure is announced once even though t may
        // stay near zero for several updates.
        mpData.startedAccelerate = true;
        zEntEvent(this, kElectricPointEventOnDepart, nullptr);
    }
    mpData.t += dt;
    Render();
}

void ElectricPoint::Render() {
    if (!ogModel) return;
    *xModelMat(ogModel) = matrix;
    ogModel->UpdateRender();
}

void ElectricPoint::DriveCauseMove(xMat4x3* driverMat, xMat4x3* relativeMat, xMat4x3*, xMat4x3* originalMat, bool, bool, float, float) {
    if (!driverMat || !relativeMat || !originalMat) return;
    xMat4x3 carried{};
    xMat4x3Mul(&carried, relativeMat, driverMat);
    // `carried` is both operand and result, so xMat4x3Mul must allow that. With an identity
    // originalMat, an unrotated driver at (10,0,0) and a relative offset of (0,2,0), the point
    // lands at (10,2,0).
    xMat4x3Mul(&carried, originalMat, &carried);
    matrix.pos = carried.pos;
}

void ElectricPoint::HandleEvent(xBase*, uint32_t event, Zozu::EventAny*) {
    switch (event) {
    case kElectricPointEventReset: Reset(); return;
    case kEventDebugReset: {
        const World::EntityManager* manager = World::GetEntityManager();
        // Looks the record up again by id. asset and linkArray both point into it and must change
        // together; when nothing is found the old record stays in use.
        if (auto* fresh = manager ? static_cast<Zozu::ElectricPointAsset*>(manager->FindAsset(id)) : nullptr) {
            asset = fresh;
            linkArray = &fresh->EventLinksNew;
        }
        Reset();
        return;
    }
    case kElectricPointEventSceneExit:
        if (!ogModel) return;
        ogModel->DeferDestroy();
        // Cleared at once so that later updates, resets or a second scene exit do not touch the
        // model.
        ogModel = nullptr;
        return;
    // A point carries nothing: an attach request changes nothing.
    case kElectricPointEventDrivenBy: return;
    case kElectricPointEventDrivenbyOn: DriveOn(); return;
    case kElectricPointEventDrivenbyOff: DriveOff(); return;
    case kElectricPointEventDrivenbyDestroy: DriveDetach(); return;
    default: return;
    }
}
