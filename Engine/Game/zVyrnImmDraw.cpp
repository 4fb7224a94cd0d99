/*
 * Draws caller-built vertices through an immediate-model prototype. A caller looks the prototype
 * up by name or hash and builds its vertices, for which the two getters supply camera axes. The
 * draw call then copies them into a fresh context, commits it and hands the result to the primary
 * scene.
 */
#include "Engine/Game/zVyrnImmDraw.h"

#include "Engine/Core/x/xString.h"
#include "Engine/Core/x/xUIDMgr.h"
#include "Engine/Game/zViewport.h"
#include "Source/Engine/Graphics/Geometry.h"
#include "Source/Engine/Util/RTTIDTypes.h"
#include "Source/Engine/World/EntityHandleBase.h"
#include "Source/Engine/World/EntityManager.h"
#include "Source/Engine/World/ImmediateContext.h"
#include "Source/Engine/World/ImmediatePrototypeEntity.h"
#include "Source/Engine/World/WorldPrivate.h"

#include <cstring>

World::ImmediatePrototypeEntity* zVyrnFindImmPrototype(const char* name) { return zVyrnFindImmPrototypeByHash(xStrHash(name)); }

World::ImmediatePrototypeEntity* zVyrnFindImmPrototypeByHash(uint32_t nameHash) {
    const uint64_t id = xUIDMgrFindUID(nameHash);
    const World::EntityManager* manager = World::GetEntityManager();
    const World::EntityHandleBase* handle = id && manager ? manager->FindHandle(id) : nullptr;
    // The cast below is unchecked, so the type index has to match first; an id that leads to
    // another kind of entity gives null.
    if (!handle || !handle->entity || handle->typeID != Util::RTTID_IndexOfName("ImmediateModel")) return nullptr;
    return static_cast<World::ImmediatePrototypeEntity*>(handle->entity);
}

bool zVyrnCameraRight(xVec3& right) {
    const zCam* cam = zViewportGetCamera(0);
    // The output keeps its old value here, so callers must test the result before using it.
    if (!cam) return false;
    right = cam->zCamGetMatrix()->right;
    return true;
}

bool zVyrnCameraUp(xVec3& up) {
    const zCam* cam = zViewportGetCamera(0);
    if (!cam) return false;
    up = cam->zCamGetMatrix()->up;
    return true;
}

void zVyrnDrawImmediate(World::ImmediatePrototypeEntity* proto, const Zozu::ImmediateVertex* verts, int vertexCount, const uint16_t* indices,
                        int indexCount, bool triangleStrip) {
    Graphics::Scene* scene = World::WorldPrivate::primaryScene;
    if (!proto || !scene || vertexCount <= 0) return;
    const int refs = triangleStrip ? vertexCount : indexCount;
    // A strip of 6 vertices makes 4 triangles from 6 references; a list of 12 indices makes 4 from
    // 12. Two of either make none, and nothing is drawn.
    const int prims = triangleStrip ? vertexCount - 2 : indexCount / 3;
    if (prims <= 0) return;
    World::ImmediateContext<Zozu::ImmediateVertex> ctx(proto, 0, vertexCount, prims, refs, false, nullptr, nullptr, nullptr,
                                                       triangleStrip ? Graphics::PRIM_TriangleStrip : Graphics::PRIM_Triangles);
    if (ctx.state == World::ImmediateContextBase::STATE_ERROR) return;
    std::memcpy(static_cast<void*>(ctx.verts), verts, sizeof(Zozu::ImmediateVertex) * static_cast<size_t>(vertexCount));
    if (ctx.indices) {
        // A strip numbers its vertices 0, 1, 2 and so on; a list needs `indices` to hold
        // indexCount entries.
        for (int i = 0; i < refs; ++i) ctx.indices[i] = triangleStrip ? static_cast<uint16_t>(i) : indices[i];
    }
    Graphics::Renderable3D* rend = ctx.Commit();
    ctx.AddToScene(scene, rend);
}
