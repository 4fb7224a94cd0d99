// The model row of the widget contract: a spawn point's widget shows one model instance made from a
// model reference record and keeps it on the spawn point's frame.
#include "Engine/Core/x/xOGEntity.h"
#include "Engine/Game/zFXSpawn.h"
#include "Engine/Game/zFXWidgetKinds.h"
#include "Engine/Schema/SceneEffects.h"
#include "Engine/Schema/UIDModelReference.h"
#include "Platform/Console/OS/OS.h"
#include "Source/Engine/World/EntityManager.h"
#include "Source/Engine/World/xOGModel.h"

namespace FX {

namespace {

// The element's storage is a single model pointer, as the size in kModelWidgetOps says; the
// reference lets make and cleanup write it.
World::xOGModel*& ModelWidgetSlot(void* element) { return *static_cast<World::xOGModel**>(element); }

void ModelWidgetMake(zFXSpawn& spawn, uint32_t i, void* element) {
    World::xOGModel*& model = ModelWidgetSlot(element);
    // Cleared before the checks, so a refused record leaves null, which each later hook tests for.
    model = nullptr;
    const uint64_t generator = reinterpret_cast<const Zozu::FXWidget*>(spawn.mAsset->ScriptEvents.data.Get())[i].Generator.Get();
    const World::EntityManager* manager = World::GetEntityManager();
    const World::EntityHandleBase* handle = manager ? manager->FindHandle(generator) : nullptr;
    const auto* record = static_cast<const Zozu::UIDModelReference*>(spawn.mResourceList[i].mVoidAsset);
    if (!handle || !World::xOGEntityRecordFits(handle, record)) {
        OSReport("zFXSpawn: model reference 0x%016llX is shorter than its record; its widget shows nothing\n", static_cast<unsigned long long>(generator));
        return;
    }
    model = World::xOGModel::Create(record->mia, World::ModelInstanceArticle::eDontCastShadow, handle);
    // No updater drives the model: ModelWidgetFollow writes the matrix and calls UpdateRender
    // itself.
    if (model) model->MoveToUpdater(&World::g_modelUpdateNone);
}

// Shows the model built by ModelWidgetMake and fails if there is none; the sound position comes
// from the matrix the model holds at this moment.
bool ModelWidgetStart(zFXSpawn&, uint32_t, void* element, xVec3* soundPos) {
    World::xOGModel* model = ModelWidgetSlot(element);
    if (!model) return false;
    model->Show();
    *soundPos = {model->Mat[3].data.x, model->Mat[3].data.y, model->Mat[3].data.z};
    return true;
}

// Copies the frame's axes and position into the four matrix rows, w being 0 in each, then hands
// the result to the renderer; without UpdateRender the new rows would only be stored.
void ModelWidgetFollow(zFXSpawn&, uint32_t, void* element, const xMat4x3& world, bool) {
    World::xOGModel* model = ModelWidgetSlot(element);
    if (!model) return;
    model->Mat[0] = Math::Vector4(world.right.x, world.right.y, world.right.z, 0.0f);
    model->Mat[1] = Math::Vector4(world.up.x, world.up.y, world.up.z, 0.0f);
    model->Mat[2] = Math::Vector4(world.at.x, world.at.y, world.at.z, 0.0f);
    model->Mat[3] = Math::Vector4(world.pos.x, world.pos.y, world.pos.z, 0.0f);
    model->UpdateRender();
}

// Stopping hides the model but keeps it, so a later start can show the same one; destruction is
// left to cleanup.
void ModelWidgetStop(zFXSpawn&, uint32_t, void* element, bool) {
    if (World::xOGModel* model = ModelWidgetSlot(element)) model->Hide();
}

void ModelWidgetSetVisible(zFXSpawn&, uint32_t, void* element, bool visible) {
    World::xOGModel* model = ModelWidgetSlot(element);
    if (!model) return;
    if (visible)
        model->Show();
    else
        model->Hide();
}

void ModelWidgetCleanup(zFXSpawn&, uint32_t, void* element) {
    World::xOGModel*& model = ModelWidgetSlot(element);
    if (model) model->DeferDestroy();
    // Nulling the slot makes a second cleanup, or a late stop or follow, do nothing.
    model = nullptr;
}

} // namespace

// The finished entry stays null: a stopped model keeps its pointer, so an empty slot could not
// signal the end as it does for lights.
const WidgetKindOps kModelWidgetOps = {
    sizeof(World::xOGModel*), nullptr, &ModelWidgetMake, &ModelWidgetStart, &ModelWidgetFollow, &ModelWidgetStop,
    nullptr,                  &ModelWidgetSetVisible, &ModelWidgetCleanup, nullptr,
};

} // namespace FX
