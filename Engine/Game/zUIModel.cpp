/*
 * Runs a widget whose picture is a 3-D model. Create makes the widget from its record; DoInit
 * builds the model and hands its animation table to StartAnimation, and DoUpdate then advances the
 * animation and copies the widget's transform into the model's matrix. Animation events bypass the
 * base widget and go straight to the model's animation. ogModel stays null when the record names
 * no model, so the steps that read through it check it first.
 */
#include "Engine/Game/zUIModel.h"

#include "Engine/Core/x/xAnimPlay.h"
#include "Engine/Core/x/xModel.h"
#include "Engine/Game/zAnimList.h"
#include "Engine/Game/zEnt.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zScene.h"
#include "Source/Engine/Graphics/Viewport.h"
#include "Source/Engine/Util/RTTIDTypes.h"
#include "Source/Engine/World/EntityManager.h"
#include "Source/Engine/World/xOGModel.h"

namespace {

// The animation events the model widget hands to the game's animation handling.
constexpr unsigned int kAnimEvents[] = {0x6A66E1C9, 0xDD8D2820, 0xBF6E4B2F, 0x8E0B3921, 0x2946B62E, 0x7BE98441, 0x71316E19, 0x6ACFEA03};

bool IsAnimEvent(unsigned int event) {
    for (unsigned int e : kAnimEvents)
        if (e == event) return true;
    return false;
}

// The table of an animation list object that found at least one animation.
xAnimTable* ListTable(uint64_t id) {
    const World::EntityManager* manager = World::GetEntityManager();
    const World::EntityHandleBase* handle = id && manager ? manager->FindHandle(id) : nullptr;
    // The type is checked before the cast, and a list that found no animation gives null, which
    // StartAnimation takes as no animation.
    if (!handle || handle->typeID != Util::RTTID_IndexOfName("AnimList") || !handle->entity) return nullptr;
    const auto* list = static_cast<const zAnimList*>(handle->entity);
    return list->anused > 0 ? list->atbl : nullptr;
}

} // namespace

World::Entity* Zozu::UI_Model::Create(World::EntityHandleBase* handle, UI_Model* record) {
    if (!World::xOGEntityRecordFits(handle, record)) return static_cast<World::Entity*>(World::RefuseCreate(handle, "%s", "the UI model record is short"));
    zUIModel* widget = World::xOGEntityNew<zUIModel>(handle);
    if (!widget) return nullptr;
    zUI_Init(widget, &record->ui);
    return widget;
}

void zUIModel::DoInit() {
    const Zozu::UI_Model& r = Record();
    const bool namesModel = r.ModelInstance.modelPrototypeID.Get() != 0;
    // The instance's tables are checked against the blob holding the record; without one there is none.
    const World::EntityHandleBase* holder = zUIRecordHandle(this);
    // An existing model is kept, so a repeated init does not make a second one.
    if (namesModel && !ogModel && holder) {
        // A widget's model throws no projected shadow; a simple one is kept when its record asks.
        World::ModelInstanceArticle::eShadow shadow = World::ModelInstanceArticle::ShadowKindOf(r.ModelInstance);
        if (shadow == World::ModelInstanceArticle::eCastShadow) shadow = World::ModelInstanceArticle::eDontCastShadow;
        ogModel = World::xOGModel::Create(r.ModelInstance, shadow, holder);
    }
    XModelAmendViewportVisibleMask(ogModel, Graphics::VISIBILITY_MASK_UI);
    zUI::DoInit();
    linkArray = &r.EventLinksNew;
    atbl = nullptr;
    if (namesModel) StartAnimation(ListTable(r.animationList.Get()));
}

void zUIModel::StartAnimation(xAnimTable* table) {
    atbl = ogModel ? table : nullptr;
    if (!atbl) return;
    // The animation data comes from the scene's memory pool and is allocated only when the model
    // has none.
    if (!ogModel->Anim && globals.sceneCur) xAnimPoolAlloc(&globals.sceneCur->mempool, nullptr, atbl, ogModel);
    xAnimState* stop = xAnimTableGetState(atbl, "stop00");
    if (stop && ogModel->Anim) xAnimPlaySetState(&ogModel->Anim->Single[0], stop, 0.0f);
}

void zUIModel::DoHandleEvent(xBase* from, unsigned int event, Zozu::EventAny* params) {
    if (IsAnimEvent(event)) {
        zEntAnimEventCore(ogModel, atbl, event, params, nullptr);
        return;
    }
    zUI::DoHandleEvent(from, event, params);
    // Once the base has handled a motion reset, the current animation state restarts at time 0, so
    // the two begin together.
    if (event != kEventUIResetMotion || !ogModel || !ogModel->Anim) return;
    xAnimSingle& layer = ogModel->Anim->Single[0];
    if (layer.State) xAnimPlaySetState(&layer, layer.State, 0.0f);
}

void zUIModel::DoUpdate(float dt) {
    zUI::DoUpdate(dt);
    if (!ogModel) return;
    xModelUpdate(ogModel, dt);
    xModelEval(ogModel);
    Math::Matrix43 m;
    // Read after the base update, so that it reflects this frame's pose. Rows become columns:
    // v[0], v[1] and v[2] with w of 5, 2 and 0 give pos {5, 2, 0}.
    GetTransform(m);
    xMat4x3& mat = *xModelMat(ogModel);
    mat.right = {m.v[0].data.x, m.v[1].data.x, m.v[2].data.x};
    mat.up = {m.v[0].data.y, m.v[1].data.y, m.v[2].data.y};
    mat.at = {m.v[0].data.z, m.v[1].data.z, m.v[2].data.z};
    mat.pos = {m.v[0].data.w, m.v[1].data.w, m.v[2].data.w};
    ogModel->Show();
}

void zUIModel::DoExit() {
    // Clearing the pointer lets the destructor call DoExit again after a normal exit without
    // destroying the model twice.
    if (ogModel) ogModel->DeferDestroy();
    ogModel = nullptr;
}
