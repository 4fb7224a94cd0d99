#pragma once
// A game-level player whose 56-slot table holds the actions under test at their ids and a recorder at
// every other id; an animation table takes the states.

#include "Engine/Core/x/xAnim.h"
#include "Engine/Game/zOsricPlayerActionEntries.h"
#include "Engine/Game/zScene.h"
#include "zVYRNPlayerTestSupport.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

/// Notes each request to lead into its id ("id source priority blend flags") and, so that the table
/// can be played, adds a transition into a state of its own ("Entry<id>") on the caller's terms.
class OsricEntryRecorder : public zPlayerAction {
public:
    OsricEntryRecorder(uint32_t id, std::vector<std::string>* log) : id_(id), log_(log) {
        char name[16];
        std::snprintf(name, sizeof name, "Entry%02x", id);
        state_ = name;
    }
    void AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback,
                            uint16_t priority, float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions) override {
        char line[96];
        std::snprintf(line, sizeof line, "%02x %s %u %.2f %x", id_, fromState, priority, blendTime, flags);
        log_->emplace_back(line);
        AddActionTransition(table, fromState, state_.c_str(), nullptr, check, callback, priority, blendTime, flags, userFlags);
    }
    uint32_t GetID() override { return id_; }
    void AddStates(xAnimTable* table) override {
        NewState(table, state_.c_str(), AnimState_EndLoop, 0, 1.0f, nullptr, nullptr, 0.0f, nullptr, nullptr, nullptr, nullptr,
                 nullptr, 0);
    }
    void AddActionTransitions(xAnimTable*) override {}

private:
    uint32_t id_;
    std::vector<std::string>* log_;
    std::string state_; ///< the table keeps the name it was given
};

class OsricActionTest : public VYRNPlayerTest {
protected:
    void SetUp() override {
        VYRNPlayerTest::SetUp();
        savedScene_ = globals.sceneCur;
        globals.sceneCur = &scene_;
        p_.eName = PLAYER_OSRIC;
        table_ = xAnimTableNew("Player", 72, nullptr, nullptr);
    }
    void TearDown() override {
        globals.sceneCur = savedScene_;
        VYRNPlayerTest::TearDown();
    }
    /// The table with the actions at their ids and recorders at the others; every action's states go
    /// into the animation table.
    void Table(std::initializer_list<zPlayerAction*> actions) {
        zPlayerActionManager& m = p_.actionManager;
        m.Init(zOsricActionID::Count);
        for (zPlayerAction* a : actions) m.Add(&p_, a);
        for (uint32_t id = 0; id < zOsricActionID::Count; ++id) {
            if (m.actionList[id]) continue;
            recorders_.push_back(std::make_unique<OsricEntryRecorder>(id, &log_));
            m.Add(&p_, recorders_.back().get());
        }
        m.AddStates(table_);
    }
    xAnimState* State(const char* name) { return xAnimTableGetState(table_, name); }
    /// The requests the action makes for ways into other actions, from its action transitions, of the
    /// ids from `first` on.
    std::vector<std::string> RequestsOf(zPlayerAction& action, uint32_t first = 0) {
        log_.clear();
        action.AddActionTransitions(table_);
        std::vector<std::string> requests;
        for (const std::string& line : log_)
            if (std::stoul(line.substr(0, 2), nullptr, 16) >= first) requests.push_back(line);
        return requests;
    }

    zScene scene_;
    zScene* savedScene_ = nullptr;
    xAnimTable* table_ = nullptr;
    std::vector<std::string> log_;
    std::vector<std::unique_ptr<OsricEntryRecorder>> recorders_;
};
