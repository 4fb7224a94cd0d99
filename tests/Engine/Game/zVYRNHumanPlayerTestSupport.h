#pragma once
// A human standing at the origin facing +z in a scene of its own, with combat, a person's pad (or the
// AI's), an empty enemy registry, a way to place NPCs and the bugs a test supplies, and every event
// sent to a placed object heard. The party's and the humans' shared values are put back afterwards.

#include "Engine/Core/x/xAnim.h"
#include "Engine/Core/x/xWMLTypes.h"
#include "Engine/Game/zNPCBase.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zVYRNHumanPlayer.h"
#include "zBugStandInSupport.h"
#include "zCommonPlayerTestSupport.h"

#include <memory>
#include <vector>

class TestHumanPlayer : public zVYRNHumanPlayer {
public:
    float GetCapsuleHeight() override { return 1.8f; }
    void Rumble(int index) override { rumbles.push_back(index); }
    std::vector<int> rumbles;
};

/// One event an object placed by the fixture heard.
struct HumanHeard {
    xBase* from;
    xBase* to;
    unsigned int event;
};

/// A bug the test places (see zBugStandInSupport.h).
using TestBug = zNPCVYRNGeneric;
/// An NPC the test places, made as the plain NPC kind.
class TestNPC : public zNPCBase {};

class HumanPlayerTest : public PlayerRigTest<TestHumanPlayer> {
protected:
    void SetUp() override {
        savedSettings_ = globals.settings;
        savedHP_[0] = zVYRNPlayer::MAXplayerHP;
        savedHP_[1] = zVYRNPlayer::playerHP;
        savedFriendlyFire_ = zVYRNPlayer::friendlyFire;
        PlayerRigTest::SetUp();
        Heard().clear();
        savedScene_ = globals.sceneCur;
        globals.sceneCur = &scene_;
        globals.settings.TakeDamage = 1;
        p_.eName = PLAYER_JORY;
        p_.flags |= kEntVisible;
        p_.InitCombat();
        p_.vyrnCombat.ownerPlayer = &p_;
        p_.SetMaximumHitPoints(6.0f);
        p_.SetCurrentHitPoints(6.0f);
        globals.players = {{&p_}, 1};
        zVYRNHumanPlayer::bugServices = {};
    }
    void TearDown() override {
        for (auto& o : placed_) zSceneRemoveObject(&scene_, o.get());
        zVyrnCombat::ClearShared();
        zVYRNHumanPlayer::bugServices = {};
        globals.sceneCur = savedScene_;
        globals.settings = savedSettings_;
        zVYRNPlayer::MAXplayerHP = savedHP_[0];
        zVYRNPlayer::playerHP = savedHP_[1];
        zVYRNPlayer::friendlyFire = savedFriendlyFire_;
        PlayerRigTest::TearDown();
    }

    static std::vector<HumanHeard>& Heard() {
        static std::vector<HumanHeard> heard;
        return heard;
    }
    static void Hear(xBase* from, xBase* to, unsigned int event, Zozu::EventAny*) { Heard().push_back({from, to, event}); }
    int HeardCount(const xBase* to, const char* event) const {
        int n = 0;
        for (const HumanHeard& h : Heard()) n += h.to == to && h.event == xWMLTypesEventID(event);
        return n;
    }

    /// A live, activated NPC at the point, in the scene, its entity's frame there too.
    zNPCBase* NPC(const xVec3& at) {
        auto npc = std::make_unique<TestNPC>();
        npc->baseFlags = kBaseEnabled;
        npc->eventFunc = Hear;
        npc->alive = npc->activated = true;
        npc->npcEntity = Entity(at);
        npc->npcEntity->owner = npc.get();
        return Place(std::move(npc));
    }
    /// An NPC's entity (type 48) with a frame at the point.
    zNPCEntity* Entity(const xVec3& at) {
        entities_.push_back(std::make_unique<zNPCEntity>());
        frames_.push_back(std::make_unique<xEntFrame>());
        zNPCEntity* e = entities_.back().get();
        e->baseFlags = kBaseEnabled | kBaseIsEntity;
        e->eventFunc = Hear;
        frames_.back()->mat.pos = at;
        e->frame = frames_.back().get();
        return e;
    }
    /// A catchable bug at the point.
    TestBug* Bug(const xVec3& at) { return Place(std::make_unique<TestBug>(), "VYRNGeneric", at); }
    /// An NPC of the kind `NPC` is made as, its record of `kind`, catchable, at the point.
    template <class NPC>
    NPC* Place(std::unique_ptr<NPC> object, const char* kind, const xVec3& at) {
        zStandNPC(*object, kind, 0xB0600 + placed_.size(), at);
        object->eventFunc = Hear;
        NPC* placed = object.get();
        Place(std::move(object));
        return placed;
    }
    zNPCBase* Place(std::unique_ptr<zNPCBase> object) {
        zSceneAddObject(&scene_, object.get());
        placed_.push_back(std::move(object));
        return placed_.back().get();
    }
    void Event(const char* name, xBase* from = nullptr, Zozu::EventAny* params = nullptr) {
        p_.HandleEvent(from, xWMLTypesEventID(name), params);
    }

    zScene scene_;
    zScene* savedScene_ = nullptr;
    std::vector<std::unique_ptr<zNPCBase>> placed_;
    std::vector<std::unique_ptr<zNPCEntity>> entities_;
    std::vector<std::unique_ptr<xEntFrame>> frames_;
    zGlobalSettings savedSettings_;
    float savedHP_[2] = {};
    bool savedFriendlyFire_ = false;
};
