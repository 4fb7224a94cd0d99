/*
 * Applies, removes and changes the light kit set of the primary graphics scene. Every entry point
 * first looks up both the scene and the set through Lit and does nothing when either is absent.
 * The two that change the set go through Relight, which wraps the change between an unapply and an
 * apply.
 */
#include "Engine/Game/zSceneLightKit.h"

#include "Source/Engine/Graphics/Scene.h"
#include "Source/Engine/World/EntityManager.h"
#include "Source/Engine/World/EntityTypes.h"
#include "Source/Engine/World/LightKitSceneEntity.h"
#include "Source/Engine/World/WorldPrivate.h"

namespace {

World::LightKitSceneEntity* SceneSet() {
    const World::EntityManager* manager = World::GetEntityManager();
    // Takes the first entity of the type; the cast relies on the type id alone.
    return manager ? static_cast<World::LightKitSceneEntity*>(manager->FindEntityByType(World::kLightKitSceneTid, 0)) : nullptr;
}

// The set and the graphics scene it lights, both there; else none.
World::LightKitSceneEntity* Lit(Graphics::Scene*& scene) {
    scene = World::WorldPrivate::primaryScene;
    return scene ? SceneSet() : nullptr;
}

// Takes the set off, changes it and applies it again.
template <typename Change>
void Relight(Change change) {
    Graphics::Scene* scene = nullptr;
    World::LightKitSceneEntity* set = Lit(scene);
    if (!set) return;
    scene->UnapplyLightKitScene();
    change(*set);
    scene->ApplyLightKitScene(set);
}

} // namespace

void zSceneApplyLightKit() {
    Graphics::Scene* scene = nullptr;
    if (const World::LightKitSceneEntity* set = Lit(scene)) scene->ApplyLightKitScene(set);
}

void zSceneUnapplyLightKit() {
    Graphics::Scene* scene = nullptr;
    if (Lit(scene)) scene->UnapplyLightKitScene();
}

void zSceneResetLightKit() {
    Relight([](World::LightKitSceneEntity& set) { set.Reset(); });
}

void zSceneSetLightKit(uint64_t id, bool npc, bool player, bool object, bool environment) {
    // Capturing by reference is fine because Relight runs the change before it returns.
    Relight([&](World::LightKitSceneEntity& set) { set.SetNewLightkit(id, npc, player, object, environment); });
}
