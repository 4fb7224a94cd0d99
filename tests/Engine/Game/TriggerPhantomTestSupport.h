#pragma once
// Trigger phantoms made from records in a current scene, with bodies and phantoms of a real
// physics world moved in and out of them, and the events the triggers send as the `events` trace
// shows them.

#include "Engine/Core/x/xHavok.h"
#include "Engine/Core/x/xHavokPhysicsObject.h"
#include "Engine/Game/TriggerPhantom.h"
#include "Engine/Game/zNPCBase.h"
#include "Engine/Game/zPOWManager.h"
#include "Engine/Game/zPlayer.h"
#include "Platform/Physics/PhysicsFilter.h"
#include "Platform/Physics/PhysicsShape.h"
#include "Source/Engine/Physics/HavokWorld.h"
#include "tests/Engine/Core/x/LogicTestSupport.h"

#include <cstdio>
#include <string>
#include <vector>

/// What a trigger record says; the rest of the record is zero.
struct TriggerRecord {
    int type = TRIGGER_BOX;
    /// Rows of the axes (scaled by the size) and the position.
    float m[3][4] = {{2, 0, 0, 0}, {0, 2, 0, 0}, {0, 0, 2, 0}};
    uint32_t threshold = 1;
    float dotAmount = 0.0f;
    float dotFreq = 0.0f;
    bool drown = false;
    std::vector<uint64_t> include;
    std::vector<uint64_t> exclude;
    float weightThreshold = 0.0f;
    bool targettable = false;
    uint32_t action = 0;
    /// The 32 bytes of action parameters as description fields (padded with zeros).
    std::string params;
    int paramBytes = 0;
};

/// A plain scene-less object that owns bodies in tests.
class TriggerTestOwner : public xBase {};

class TriggerPhantomTest : public LogicTest {
protected:
    static constexpr uint64_t kTrigger = 0x7001;
    static constexpr int kBodyLayer = 4;    // dynamic props
    static constexpr int kPhantomLayer = 6; // characters

    void SetUp() override {
        LogicTest::SetUp();
        Physics::HavokStartup();
        sphere_ = PhysicsKit::PhysicsShape::createSphere(0.25f);
    }
    void TearDown() override {
        Host::GetHarness().SetTraces(0);
        StopEvents();
        // The owners a case made on its stack went with its body: its bodies and phantoms name none
        // when the triggers let go of them below.
        for (PhysicsKit::PhysicsWorldObject* o : objects_) o->setUserData(0);
        // The scene's triggers and the props of its object groups leave the world while the kit still runs.
        if (globals.sceneCur) {
            gPOWManager.SceneExit();
            zSceneExit(0);
        }
        for (PhysicsKit::PhysicsWorldObject* o : objects_) {
            if (o->kind() == PhysicsKit::ObjectKind::RigidBody) xHavok_RemoveFromSimWorld(static_cast<PhysicsKit::PhysicsBody*>(o));
            else xHavok_RemoveFromSimWorld(static_cast<PhysicsKit::PhysicsPhantom*>(o));
            o->removeReference();
        }
        sphere_->removeReference();
        Physics::HavokShutdown();
        LogicTest::TearDown();
    }

    static std::string F(float v) {
        char text[32];
        std::snprintf(text, sizeof text, "%.9g", static_cast<double>(v));
        return text;
    }

    static TestRecord Trigger(uint64_t id, const TriggerRecord& r, std::vector<TestLink> links = {}, int flags = 1) {
        const std::string tag = "t" + std::to_string(id);
        std::string d = "u8 " + std::to_string(r.type) + "\n  pad 7\n  f32";
        for (const auto& row : r.m)
            for (float v : row) d += " " + F(v);
        d += "\n  u32 " + std::to_string(r.threshold) + "\n  f32 " + F(r.dotAmount) + " " + F(r.dotFreq) + "\n  u8 " + (r.drown ? "1" : "0") +
             "\n  pad 7\n";
        const auto list = [&](const std::vector<uint64_t>& ids, const std::string& label) {
            return ids.empty() ? std::string("  u32 0 0\n") : "  u32 " + std::to_string(ids.size()) + "\n  ptr " + label + "\n";
        };
        d += list(r.include, tag + "inc") + list(r.exclude, tag + "exc");
        d += "  f32 " + F(r.weightThreshold) + "\n  u8 " + (r.targettable ? "1" : "0") + " 0 0 0\n  u32 " + std::to_string(r.action) + "\n";
        if (!r.params.empty()) d += "  " + r.params + "\n";
        d += "  pad " + std::to_string(32 - r.paramBytes);
        std::string tail;
        const auto ids = [&](const std::vector<uint64_t>& v, const std::string& label) {
            if (v.empty()) return;
            tail += "label " + label + "\n";
            for (uint64_t each : v) tail += "  u64 " + std::to_string(each) + "\n";
        };
        ids(r.include, tag + "inc");
        ids(r.exclude, tag + "exc");
        return {id, "TriggerPhantom", flags, "", d, std::move(links), tail};
    }

    TriggerPhantom* T(uint64_t id = kTrigger) { return Find<TriggerPhantom>(id); }

    /// A sphere body of radius 0.25 in the world, owned by `owner`.
    PhysicsKit::PhysicsBody* Body(xBase* owner, PhysicsKit::Vec3 at, float mass = 1.0f,
                                  PhysicsKit::MotionType motion = PhysicsKit::MotionType::Dynamic) {
        PhysicsKit::BodyInfo info;
        info.shape = sphere_;
        info.position = at;
        info.mass = mass;
        info.motionType = motion;
        info.filterInfo = PhysicsKit::PhysicsFilter::calcFilterInfo(kBodyLayer);
        PhysicsKit::PhysicsBody* body = PhysicsKit::PhysicsBody::create(info);
        body->setUserData(reinterpret_cast<uintptr_t>(owner));
        xHavok_GetWorld()->addBody(body);
        objects_.push_back(body);
        return body;
    }
    /// A character phantom (a sphere of radius 0.25) in the world, owned by `owner`.
    PhysicsKit::PhysicsPhantom* Phantom(xBase* owner, PhysicsKit::Vec3 at) {
        PhysicsKit::PhysicsPhantom* p = PhysicsKit::PhysicsPhantom::createShape(sphere_, {{}, at}, PhysicsKit::PhysicsFilter::calcFilterInfo(kPhantomLayer));
        p->setUserData(reinterpret_cast<uintptr_t>(owner));
        xHavok_GetWorld()->addPhantom(p);
        objects_.push_back(p);
        return p;
    }
    static void MoveTo(PhysicsKit::PhysicsWorldObject* o, PhysicsKit::Vec3 at) {
        if (o->kind() == PhysicsKit::ObjectKind::RigidBody) static_cast<PhysicsKit::PhysicsBody*>(o)->setPosition(at);
        else static_cast<PhysicsKit::PhysicsPhantom*>(o)->setPosition(at);
    }
    /// One world step (the axis-aligned kind hears of overlaps there) and one trigger update.
    void Frame(float dt = 1.0f / 60.0f, uint64_t id = kTrigger) {
        xHavok_BSPVisibilityChecked();
        xHavok_UpdateSimWorld(dt);
        if (TriggerPhantom* t = T(id)) t->Update(dt);
    }

    /// The events the trigger sent itself, by name, from the trace lines.
    std::vector<std::string> Own(const std::vector<std::string>& lines, uint64_t id = kTrigger) const {
        const std::string head = Line(0, id, "");
        std::vector<std::string> names;
        for (const std::string& l : lines)
            if (l.rfind(head, 0) == 0) names.push_back(l.substr(head.size()));
        return names;
    }

    static TriggerTestOwner Owner(uint64_t id) {
        TriggerTestOwner o;
        o.id = id;
        return o;
    }
    static void MakePlayer(zPlayer& p, uint64_t id, int index) {
        p.id = id;
        p.playerIndex = index;
    }

    static const PhysicsKit::Vec3 kInside;
    static const PhysicsKit::Vec3 kOutside;
    PhysicsKit::PhysicsShape* sphere_ = nullptr;
    std::vector<PhysicsKit::PhysicsWorldObject*> objects_;
};

inline const PhysicsKit::Vec3 TriggerPhantomTest::kInside{0.0f, 0.0f, 0.0f};
inline const PhysicsKit::Vec3 TriggerPhantomTest::kOutside{0.0f, 50.0f, 0.0f};
