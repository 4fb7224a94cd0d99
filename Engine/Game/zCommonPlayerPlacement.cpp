// "Set Player Position": the character stands at a direction marker or an entity, facing its
// heading, with its trigger sweep restarted, its viewport's camera back behind it unless asked to
// stay, and nothing carrying it any more.
#include "Engine/Core/x/xAnim.h"
#include "Engine/Core/x/xAnimPlay.h"
#include "Engine/Core/x/xModel.h"
#include "Engine/Core/x/xString.h"
#include "Engine/Game/zCommonPlayer.h"
#include "Engine/Game/zDirection.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zViewport.h"
#include "Engine/Schema/LogicRecords.h"
#include "Platform/Console/OS/OS.h"
#include "Source/Engine/Util/RTTIDTypes.h"
#include "Source/Engine/World/EntityManager.h"
#include "Source/Shared/ByteOrder.h"

namespace {

// The parameter record: a keep-the-camera byte, then the target's id at byte 8.
constexpr size_t kPlacementTargetOffset = 8;

struct Placement {
    xVec3 at;
    float yaw;
};

// The place and heading of a direction marker (its object, else its record) or of an entity; false
// when the id names neither.
bool PlacementOf(uint64_t id, Placement* out) {
    const World::EntityManager* manager = World::GetEntityManager();
    const World::EntityHandleBase* handle = manager ? manager->FindHandle(id) : nullptr;
    xBase* object = zSceneFindObject(id);
    if (handle && handle->typeID == Util::RTTID_IndexOfName("Direction")) {
        if (object) {
            const auto* marker = static_cast<const zDirection*>(object);
            *out = {marker->location, marker->GetYaw()};
            return true;
        }
        const auto* record = static_cast<const Zozu::zDirectionAsset*>(manager->FindRecord(id, handle->typeID, sizeof(Zozu::zDirectionAsset)));
        if (!record) return false;
        *out = {{record->location.x.Get(), record->location.y.Get(), record->location.z.Get()}, record->direction.yaw.Get()};
        return true;
    }
    if (!object || !(object->baseFlags & kBaseIsEntity)) return false;
    const xEnt* ent = static_cast<const xEnt*>(object);
    const xMat4x3* mat = ent->frame ? &ent->frame->mat : ent->ogModel ? xModelMat(ent->ogModel) : nullptr;
    if (!mat) return false;
    *out = {mat->pos, xMat3x3GetYaw(*mat)};
    return true;
}

} // namespace

void zCommonPlayer::SetPlayerPosition(const Zozu::EventAny* params) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(params);
    const bool keepCamera = bytes[0] != 0;
    const uint64_t id = Shared::LoadBE<uint64_t>(bytes + kPlacementTargetOffset);
    Placement target{};
    if (id && PlacementOf(id, &target)) {
        xMat4x3 mat{};
        xMat3x3RotY(&mat, target.yaw);
        mat.pos = target.at;
        ClearInteractions();
        SetPlayerTransform(mat, nullptr, nullptr);
        trigLastFramePos.x = kTrigUnset;
        if (!keepCamera) {
            if (zCam* camera = zViewportGetCamera(viewportIndex)) camera->zCamSetCamera(0, true);
        }
        if (mountDrive) {
            mountDrive = false;
            floorMount = nullptr;
            DriveDetach();
        }
        if (drv.driver) {
            zEntEvent(this, 0, drv.driver, xStrHash("Dismount"), nullptr, FE_NO);
            xEntDriveDismount(&drv, 0.0f);
        }
    } else if (id) {
        OSReport("zCommonPlayer: character %d: \"Set Player Position\" names 0x%016llX, no marker or entity; not moved\n", static_cast<int>(eName),
                 static_cast<unsigned long long>(id));
    }
    if (!zSceneIsBossLevel()) return;
    xAnimPlay* play = ogModel ? ogModel->Anim : nullptr;
    if (play && play->NumSingle > 0 && play->Table) {
        if (xAnimState* idle = xAnimTableGetState(play->Table, "Idle01")) xAnimPlaySetState(&play->Single[0], idle, 0.0f);
    }
    if (zPlayerAction* first = actionManager.GetAction(0)) actionManager.SetCurrentAction(first);
}
