#pragma once
// A common player whose table holds the engine-level ground and air actions (idle, skid stop, walk,
// run, slip, jump, fall, land, walk start), those a fixture adds, and placeholders at the other
// engine-level ids, with an animation table built from them and a model that plays it. Every state
// plays a one-second file.

#include "Engine/Core/x/xAnimFile.h"
#include "Engine/Core/x/xAnimPlay.h"
#include "Engine/Game/zCommonPlayerAction.h"
#include "Engine/Game/zCommonPlayerActionFall.h"
#include "Engine/Game/zCommonPlayerActionIdle.h"
#include "Engine/Game/zCommonPlayerActionJump.h"
#include "Engine/Game/zCommonPlayerActionLocomotion.h"
#include "Engine/Game/zScene.h"
#include "Engine/Schema/Scene.h"
#include "zCommonPlayerTestSupport.h"

#include <memory>
#include <vector>

class CommonActionTest : public CommonPlayerTest {
protected:
    void SetUp() override {
        CommonPlayerTest::SetUp();
        xAnimTempTransitionInit(16);
        xAnimTempStateInit(16);
        xAnimPoolInit(&pool_, 1, 1, 1, 0);
        savedScene_ = globals.sceneCur;
        scene_.parameters = &sceneParameters_;
        sceneParameters_.counts[1] = 5;
        globals.sceneCur = &scene_;
        p_.eName = PLAYER_JORY;
        frame_.mat.pos = {0.0f, 10.0f, 0.0f};
        M().Init(zCommonActionID::Count);
        zPlayerAction* engine[] = {&idle_, &skid_, &walk_, &run_, &slip_, &jump_, &fall_, &land_, &walkStart_};
        for (zPlayerAction* a : engine) M().Add(&p_, a);
        AddActionsUnderTest();
        FillWithIdOnlyActions(M(), &p_, zCommonActionID::Count, placeholders_);
        BuildActionAnimation(M(), 72, file_, pool_, model_, table_, anim_);
    }
    void TearDown() override {
        globals.sceneCur = savedScene_;
        CommonPlayerTest::TearDown();
        // The temporary animation pools lie in memory the case gives back: none is left to lend.
        xAnimTempTransitionInit(0);
        xAnimTempStateInit(0);
    }

    /// A fixture's own actions, added at their ids before the placeholders fill the rest.
    virtual void AddActionsUnderTest() {}
    zPlayerActionManager& M() { return p_.actionManager; }
    xAnimState* State(const char* name) { return xAnimTableGetState(table_, name); }
    const char* Playing() { return anim_->Single[0].State ? anim_->Single[0].State->Name : ""; }
    /// One frame of the animation: the transitions its tests choose, then the time step.
    void Animate(float dt) {
        xAnimPlayChooseTransition(anim_);
        xAnimPlayUpdate(anim_, dt);
    }
    /// The transitions from one state to another, in the order the source tries them.
    std::vector<xAnimTransition*> Between(const char* from, const char* to, bool defaults) {
        std::vector<xAnimTransition*> found;
        const xAnimState* source = State(from);
        const xAnimState* dest = State(to);
        for (const xAnimTransitionList* l = source ? (defaults ? source->Default : source->List) : nullptr; l; l = l->Next)
            if (l->T->Dest == dest) found.push_back(l->T);
        return found;
    }
    /// A transition into the state, for the tests that read their destination's action.
    xAnimTransition* Into(const char* state) {
        into_.push_back(std::make_unique<xAnimTransition>());
        into_.back()->Dest = State(state);
        return into_.back().get();
    }

    zPlayerIdle idle_;
    zPlayerSkidStop skid_;
    zPlayerWalk walk_;
    zPlayerRun run_;
    zPlayerSlip slip_;
    zPlayerJump jump_;
    zPlayerFall fall_;
    zPlayerLand land_;
    zPlayerWalkStart walkStart_;
    std::vector<std::unique_ptr<IdOnlyAction>> placeholders_;
    std::vector<std::unique_ptr<xAnimTransition>> into_;
    xAnimTable* table_ = nullptr;
    xAnimFile file_{};
    xMemPool pool_{};
    xAnimPlay* anim_ = nullptr;
    zScene scene_;
    Zozu::Scene sceneParameters_{};
    zScene* savedScene_ = nullptr;
};
