// What the players' sweep and the power groups ask of the scene's player triggers, answered by the
// triggers themselves.
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zPOWGroup.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zTrigger.h"
#include "Source/Engine/Util/RTTID.h"
#include "Source/Engine/Util/RTTIDTypes.h"

namespace {

constexpr uint32_t kTrigServiceType = Util::RTTID_IndexOfName("TriggerOG");

// The sweep asks for the triggers in order: a cursor over the scene's list makes each step short.
struct TrigServiceCursor {
    const zScene* scene = nullptr;
    int index = -1;
    Util::NodeHeader* node = nullptr;
};
TrigServiceCursor gTrigCursor;

Util::NodeListBase* TrigServiceList() {
    zScene* scene = globals.sceneCur;
    return scene ? &scene->baseInfo[kTrigServiceType].entz : nullptr;
}

// Counting also clears the cursor, so a sweep that counts first starts from the list's head and
// not from a node kept by an earlier one.
int TrigServiceCount() {
    Util::NodeListBase* list = TrigServiceList();
    gTrigCursor = {};
    int count = 0;
    for (Util::NodeHeader* n = list ? list->First() : nullptr; list && n != list->End(); n = n->next) ++count;
    return count;
}

xEnt* TrigServiceAt(int index) {
    Util::NodeListBase* list = TrigServiceList();
    if (!list || index < 0) return nullptr;
    TrigServiceCursor& c = gTrigCursor;
    // The cursor only walks forward: from 3, asking for 4 takes one step, while asking for 2, or
    // for 3 again, restarts at the head. Another scene or a cleared cursor restarts too.
    if (c.scene != globals.sceneCur || c.index < 0 || index <= c.index) c = {globals.sceneCur, 0, list->First()};
    while (c.index < index && c.node != list->End()) {
        c.node = c.node->next;
        ++c.index;
    }
    if (c.node == list->End()) {
        // Past the end, the negative index makes the next call start over instead of going on from
        // the end node.
        c.index = -1;
        return nullptr;
    }
    return static_cast<xEnt*>(zSceneObjectOfNode(c.node));
}

// Points into the trigger itself, so a write through it changes the trigger; the cast is unchecked
// and needs an object from the trigger list.
uint32_t* TrigServiceEntered(xEnt* trigger) { return &static_cast<zTrigger*>(trigger)->entered; }
float TrigServiceRadius(const xEnt* trigger) { return static_cast<const zTrigger*>(trigger)->Radius(); }

bool TrigServiceDirection(const xEnt* trigger, xVec3* trigDir) {
    const xVec3& dir = static_cast<const zTrigger*>(trigger)->trigDir;
    *trigDir = dir;
    // All three components zero means the trigger has no direction; the vector is written out
    // either way.
    return dir.x != 0.0f || dir.y != 0.0f || dir.z != 0.0f;
}

bool TrigServiceRayHits(const xEnt* trigger, const xVec3& start, const xVec3& end, bool& inside) {
    return static_cast<const zTrigger*>(trigger)->RayHits(start, end, inside);
}

bool TrigServicePoint(const xEnt* trigger, const xVec3& point) { return static_cast<const zTrigger*>(trigger)->PointIntersects(point); }

bool TrigServicePOWPoint(xBase* object, const xVec3& point) {
    // Unlike the services above, this takes an object of any kind; one that is no trigger contains
    // no point.
    const zTrigger* trigger = zTriggerOf(object);
    return trigger && trigger->PointIntersects(point);
}

} // namespace

void zTriggerRegisterServices() {
    gTrigCursor = {};
    zPlayerTriggerServices& s = gPlayerTriggerServices;
    s.count = TrigServiceCount;
    s.at = TrigServiceAt;
    s.entered = TrigServiceEntered;
    s.sphereRadius = TrigServiceRadius;
    s.direction = TrigServiceDirection;
    s.polygonRayHits = TrigServiceRayHits;
    s.pointIntersects = TrigServicePoint;
    zPOWGroup_SetTriggerPointTest(TrigServicePOWPoint);
}
