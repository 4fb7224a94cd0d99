#include "Engine/Core/x/xCamTransition.h"

#include "Engine/Core/x/xCam.h"
#include "Engine/Core/x/xMath.h"
#include "Engine/Game/zCamPlaced.h"
#include "Engine/Game/zCamera.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zPlayer.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zViewport.h"
#include "Platform/Console/OS/OS.h"

#include <cmath>

namespace {

constexpr unsigned int kEventCameraTransitionBegin = 0x7C2B3753;
// The priority every camera a transition brings in carries.
constexpr uint8_t kTransitionPriority = 0x81;
// Viewport words count from 1.
constexpr int kTransitionViewportWords = 4;

unsigned long long TransitionId(const xCamTransition& t) { return static_cast<unsigned long long>(t.id); }

// The follow camera will start behind the way the first player's model faces.
void PlaceBehindFirstPlayer(zCamDriver& follow) {
    zPlayer* first = globals.players.playerArray[0];
    const xMat4x3* model = first ? first->GetMat() : nullptr;
    if (!model) return;
    follow.resetBasis.theta = xAngleClampFast(xatan2(model->at.x, model->at.z) + kPi);
    follow.resetComponents |= kCamResetTheta;
}

} // namespace

float xCamTransition::Time() const { return IsCurve() ? 0.0f : mAsset->TransitionType_data.Time.mTime.Get(); }

void xCamTransition::Start(int viewportIndex) {
    if (mType != Zozu::transition_time::Time && mType != Zozu::transition_time::Curve) {
        OSReport("camera transition 0x%016llX: transition type %d is neither time (0) nor curve (1); not started\n", TransitionId(*this), mType);
        return;
    }
    if (IsCurve()) {
        if (!mCurveReported) OSReport("camera transition 0x%016llX: a curve transition has no path weight to blend by; it does nothing\n", TransitionId(*this));
        mCurveReported = true;
        return;
    }
    const float time = Time();
    if (std::isnan(time)) {
        OSReport("camera transition 0x%016llX: its time is not a number; not started\n", TransitionId(*this));
        return;
    }
    zCam* cam = zViewportGetCamera(viewportIndex);
    if (!cam) return;
    mCamGroup = &cam->camGroup;
    xCamTransitionParams params{};
    params.priority = kTransitionPriority;
    params.blend_time = time;
    params.mTransitionObject = this;
    if (mAsset->destType.Get() == Zozu::transition_time::eDestCamTypeDestination) {
        // A destination that names nothing leaves the default camera to go back to.
        if (xBase* target = zSceneFindObject(mAsset->mDestCameraID.Get())) {
            zCamPlacedActivate(*target, viewportIndex, &params, false, mActive);
            return;
        }
    }
    xCam* fallback = cam->zCamGetDefault();
    if (!fallback) return;
    if ((fallback->flags & kCamFollow) && time == 0.0f) PlaceBehindFirstPlayer(*static_cast<zCamDriver*>(fallback));
    mActive = mCamGroup->transition_to(*fallback, &params, false, false);
}

World::Entity* Zozu::transition_time::Create(World::EntityHandleBase* handle, transition_time* asset) {
    if (!World::xOGEntityRecordFits(handle, asset)) return nullptr;
    xCamTransition* t = World::xOGEntityNew<xCamTransition>(handle);
    if (!t) return nullptr;
    xBaseInit(t, &asset->base);
    t->linkArray = &asset->EventLinksNew;
    t->eventFunc = zCamTransition_EventCB;
    t->mAsset = asset;
    t->mType = static_cast<int>(asset->mType.Get());
    return t;
}

void zCamTransition_EventCB(xBase*, xBase* to, unsigned int toEvent, Zozu::EventAny* params) {
    if (toEvent != kEventCameraTransitionBegin) return;
    auto* t = static_cast<xCamTransition*>(to);
    if (zEntEventParamsMissing("camera transition", t, toEvent, params)) return;
    const int word = static_cast<const Zozu::EventActionPlay*>(params)->param0.Get();
    if (word > kTransitionViewportWords) {
        OSReport("camera transition 0x%016llX: viewport %d does not exist (1 to %d); not started\n", TransitionId(*t), word,
                 kTransitionViewportWords);
        return;
    }
    t->Start(word > 1 ? word - 1 : 0);
}
