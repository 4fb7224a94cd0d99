/*
 * Builds the environment object from its level record and, if the current scene has none yet,
 * makes it the scene's own and sizes the physics world from the record's bounds.
 */
#include "Engine/Game/zEnv.h"

#include "Engine/Core/x/xHavok.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zScene.h"
#include "Source/Engine/System/Globals.h"

World::Entity* Zozu::xEnvAsset::Create(World::EntityHandleBase* handle, xEnvAsset* asset) {
    // Checked before the record's fields are read, so a record that does not fit creates nothing.
    if (!World::xOGEntityRecordFits(handle, asset)) return nullptr;
    zEnv* env = World::xOGEntityNew<zEnv>(handle);
    if (!env) return nullptr;
    xBaseInit(env, &asset->base);
    env->envAsset = asset;
    // Without a current scene the object is still made and returned, but sets no bounds.
    zScene* scene = globals.sceneCur;
    // Only a scene's first environment counts; later ones are objects and nothing more.
    if (scene && !scene->env) {
        scene->env = env;
        xHavok_SetWorldSize({asset->MinBounds[0].Get(), asset->MinBounds[1].Get(), asset->MinBounds[2].Get(), 0.0f},
                            {asset->MaxBounds[0].Get(), asset->MaxBounds[1].Get(), asset->MaxBounds[2].Get(), 0.0f});
        Globals::g_EnviromentLightKit = nullptr;
    }
    return env;
}
