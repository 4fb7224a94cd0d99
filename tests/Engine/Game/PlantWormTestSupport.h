#pragma once
// A grab-hazard scene for the plant and the worm: one game-level player in the global player list
// (the dog, so that no character's own gadget is asked about), standing where a test puts his frame,
// with full health, hits taken and the party's rumbles put back after each test; the events a hazard
// sends itself are recorded.

#include "Engine/Core/x/xRumbleManager.h"
#include "Engine/Game/zGlobals.h"
#include "zVYRNHumanPlayerActionTieSwingSupport.h"
#include "zVYRNPlayerTestSupport.h"

#include <string>
#include <vector>

class PlantWormTest : public VYRNPlayerTest {
protected:
    static constexpr float kFullHealth = 6.0f;

    void SetUp() override {
        VYRNPlayerTest::SetUp();
        savedSettings_ = globals.settings;
        globals.settings.TakeDamage = 1;
        p_.eName = PLAYER_BOSK;
        p_.InitCombat();
        zVYRNPlayer::MAXplayerHP = kFullHealth;
        zVYRNPlayer::playerHP = kFullHealth;
        globals.players.playerArray[0] = &p_;
        globals.players.numPlayers = 1;
        TieSwingEvents().clear();
        ClearCaptured();
    }
    void TearDown() override {
        p_.holdingPlant = nullptr;
        p_.holdingWorm = nullptr;
        p_.holdingTrap = nullptr;
        xRumble::Manager::Get()->Reset();
        globals.settings = savedSettings_;
        VYRNPlayerTest::TearDown();
    }
    /// Puts the player's feet at the point.
    void Stand(const xVec3& at) { frame_.mat.pos = at; }
    /// The events recorded since the last look, then forgotten.
    static std::vector<std::string> TakeEvents() {
        std::vector<std::string> events = TieSwingEvents();
        TieSwingEvents().clear();
        return events;
    }
    static bool Has(const std::vector<std::string>& events, const char* event) {
        for (const std::string& e : events)
            if (e == event) return true;
        return false;
    }

    zGlobalSettings savedSettings_;
};
