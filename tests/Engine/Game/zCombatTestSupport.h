#pragma once
// An attacker whose model plays one animation state at a chosen time, its combat component over a
// table of attacks, and targets (sphere bodies of radius 0.25 in a real physics world) that record
// the events they are sent.

#include "Engine/Core/x/xAnim.h"
#include "Engine/Core/x/xAnimPlay.h"
#include "Engine/Core/x/xEnt.h"
#include "Engine/Core/x/xHavok.h"
#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Core/x/xModel.h"
#include "Engine/Core/x/xString.h"
#include "Engine/Game/zCombat.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Schema/AnimEventParams.h"
#include "Platform/Host/Harness.h"
#include "Platform/Physics/PhysicsBody.h"
#include "Platform/Physics/PhysicsFilter.h"
#include "Platform/Physics/PhysicsShape.h"
#include "Platform/Physics/PhysicsWorld.h"
#include "Source/Engine/Physics/HavokWorld.h"
#include "Source/Engine/World/xOGModel.h"
#include "TestSupport.h"

#include <memory>
#include <vector>

/// One event a combat target heard.
struct CombatHeard {
    const xBase* from;
    const xBase* to;
    unsigned int event;
    bool hasParams;
    float damage;
    uint32_t source;
    xVec3 knockback;
};

/// A target: an entity (damageable when flagged so) with a model at its position, recording events.
class CombatTarget : public xEnt {
public:
    static std::vector<CombatHeard>& Heard() {
        static std::vector<CombatHeard> heard;
        return heard;
    }
    static void Record(xBase* from, xBase* to, unsigned int event, Zozu::EventAny* params) {
        CombatHeard h{from, to, event, params != nullptr, 0.0f, 0, {0.0f, 0.0f, 0.0f}};
        if (params) {
            const auto* hit = static_cast<const Zozu::EventActionHit*>(params);
            h.damage = hit->damage;
            h.source = hit->hitSource;
            h.knockback = {hit->knockback[0], hit->knockback[1], hit->knockback[2]};
        }
        Heard().push_back(h);
    }
    World::xOGModel model;
};

/// On the fixture `Base` (the entity manager's, for targets made of a handle's kind).
template <typename Base = EngineTest>
class CombatTestOn : public Base {
protected:
    static constexpr uint32_t kBodyLayer = eDynamicSimpleObjLayer;
    static constexpr uint32_t kStarts = 0x04000000;
    static constexpr uint32_t kContinues = 0x08000000;

    void SetUp() override {
        Base::SetUp();
        xMemInitAllocList();
        Physics::HavokStartup();
        sphere_ = PhysicsKit::PhysicsShape::createSphere(0.25f);
        CombatTarget::Heard().clear();
        attacker_.id = 0xA77AC4E5;
        attacker_.baseFlags = kBaseEnabled | kBaseIsEntity;
        state_.ID = xStrHash("Swing");
        state_.UserFlags = kStarts;
        single_.State = &state_;
        single_.CurrentSpeed = 1.0f;
        play_.NumSingle = 1;
        play_.Single = &single_;
        play_.BoneCount = 10;
        model_.Anim = &play_;
        attacker_.ogModel = &model_;
    }
    void TearDown() override {
        Host::GetHarness().SetTraces(0);
        for (PhysicsKit::PhysicsBody* b : bodies_) {
            xHavok_GetWorld()->removeBody(b);
            b->removeReference();
        }
        sphere_->removeReference();
        attacker_.ogModel = nullptr;
        for (auto& t : targets_) t->ogModel = nullptr;
        Physics::HavokShutdown();
        Base::TearDown();
    }

    /// A row for the attacker's state: its window, damage and flags; bone 0 at the model's origin,
    /// radius 1 on the players' layer, the general source, no impact of its own.
    static zCombatAttack Row(const char* state, float start, float end, float damage = 3.0f, uint16_t flags = 0) {
        zCombatAttack a;
        a.state = xStrHash(state);
        a.attackStart = start;
        a.attackEnd = end;
        a.attackRadius = 1.0f;
        a.hitBones[0].bone = 0;
        a.damage = damage;
        a.flags = flags;
        a.hitFilter = ePlayerLayer;
        return a;
    }
    void Table(std::vector<zCombatAttack> rows) {
        table_ = std::move(rows);
        combat_.Setup(nullptr);
        combat_.Init(nullptr, 0.0f, -1, table_.data(), static_cast<uint16_t>(table_.size()), 5.0f, 1.0f);
        combat_.RefuseRowsBeyondSkeleton(&attacker_);
    }
    /// The attacker's model plays `state` at `time` (the hit bones follow the model's position).
    void Play(const char* state, uint32_t userFlags, float time, xVec3 at = {0.0f, 0.0f, 0.0f}, float dt = 1.0f / 60.0f) {
        single_.State->ID = xStrHash(state);
        single_.State->UserFlags = userFlags;
        single_.Time = time;
        xModelMat(&model_)->pos = at;
        combat_.PostUpdate(&attacker_, dt);
    }
    /// Enters another state: the component sees a state it did not see last frame.
    void Enter(const char* state, uint32_t userFlags, float time, xVec3 at = {0.0f, 0.0f, 0.0f}, float dt = 1.0f / 60.0f) {
        xAnimState& next = (single_.State == &state_) ? other_ : state_;
        next = xAnimState{};
        single_.State = &next;
        next.ID = xStrHash(state);
        next.UserFlags = userFlags;
        single_.Time = time;
        xModelMat(&model_)->pos = at;
        combat_.PostUpdate(&attacker_, dt);
    }
    /// A target at `at` with a sphere body there; damageable when asked.
    CombatTarget* Target(xVec3 at, bool damageable = false) {
        targets_.push_back(std::make_unique<CombatTarget>());
        CombatTarget* t = targets_.back().get();
        t->id = 0x7A000 + targets_.size();
        t->baseFlags = kBaseEnabled | (damageable ? kBaseIsEntity : 0);
        t->eventFunc = CombatTarget::Record;
        xModelMat(&t->model)->pos = at;
        t->ogModel = &t->model;
        Body(t, at);
        return t;
    }
    PhysicsKit::PhysicsBody* Body(xBase* owner, xVec3 at) {
        PhysicsKit::BodyInfo info;
        info.shape = sphere_;
        info.position = {at.x, at.y, at.z};
        info.mass = 0.0f;
        info.motionType = PhysicsKit::MotionType::Fixed;
        info.filterInfo = PhysicsKit::PhysicsFilter::calcFilterInfo(kBodyLayer);
        PhysicsKit::PhysicsBody* body = PhysicsKit::PhysicsBody::create(info);
        body->setUserData(reinterpret_cast<uintptr_t>(owner));
        xHavok_GetWorld()->addBody(body);
        bodies_.push_back(body);
        return body;
    }
    /// Events of the name heard by the target.
    static int HeardBy(const xBase* target, unsigned int event) {
        int n = 0;
        for (const CombatHeard& h : CombatTarget::Heard()) n += h.to == target && h.event == event;
        return n;
    }
    static void AdvanceSeconds(double seconds) {
        Host::GetHarness().AdvanceClock(static_cast<int64_t>(seconds * (OSGetBusClock() / 4)));
    }
    int RowIndex() const { return combat_.runningAttack ? static_cast<int>(combat_.runningAttack - table_.data()) : -1; }

    xEnt attacker_;
    xAnimState state_{}, other_{};
    xAnimSingle single_{};
    xAnimPlay play_{};
    World::xOGModel model_;
    std::vector<zCombatAttack> table_;
    zCombat combat_;
    PhysicsKit::PhysicsShape* sphere_ = nullptr;
    std::vector<PhysicsKit::PhysicsBody*> bodies_;
    std::vector<std::unique_ptr<CombatTarget>> targets_;
};
using CombatTest = CombatTestOn<>;
