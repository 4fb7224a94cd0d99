#pragma once
// The in-game HUD: a scene object that turns the game's announcements (events sent to every object of
// its type) into script calls of the HUD movie it names, times the HUD and its ability panel out,
// opens the pause menu, works out a match's results and runs the aerial battle's radar.

#include "Engine/Core/x/xOGEntity.h"
#include "Engine/Game/zHudVyrnRadar.h"
#include "Engine/Schema/HudVyrn.h"

#include <cstdint>

class zScaleform;
class xEnt;

/// Type index of the HUD objects.
constexpr uint32_t kHudVyrnTypeIndex = 201;

/// The characters a HUD player slot shows.
enum ePlayerTypeVyrn : int32_t {
    ePlayerTypeVyrn_None = -1,
    ePlayerTypeVyrn_Osric = 0,
    ePlayerTypeVyrn_Jory = 1,
    ePlayerTypeVyrn_Bosk = 2,
    ePlayerTypeVyrn_Quib = 3,
};
constexpr int kHudCharacters = 4;
constexpr int kHudAbilities = 4;
constexpr int kHudSlots = 4;

/// Feature bits of the HUD record.
constexpr uint32_t kHudFeatureHealth = 0x01;
constexpr uint32_t kHudFeatureMaxHealth = 0x02;
constexpr uint32_t kHudFeatureBadges = 0x04;
constexpr uint32_t kHudFeatureContext = 0x08;
constexpr uint32_t kHudFeatureAbilities = 0x10;
constexpr uint32_t kHudFeatureRadar = 0x20;
constexpr uint32_t kHudFeatureScore = 0x40;

/// Seconds the HUD and a timed ability panel stay after they were last shown.
constexpr float kHudShowSeconds = 5.0f;

class zHudVyrn : public World::xOGEntity {
public:
    /// Takes the record; nothing shown, one player, no characters in the slots.
    void Init(const Zozu::HudVyrn* record);
    /// Gives the radar's image arrays back when the HUD goes without leaving its scene.
    ~zHudVyrn() override;

    void HandleEvent(xBase* from, unsigned int event, Zozu::EventAny* params);
    /// The frame's step: the HUD and pause buttons, the time-outs, the ability refresh, the radar.
    void Update(float dt);
    /// The frame's step while the game is paused: Pause again resumes a pause that found no menu.
    void UpdatePaused();
    void Setup();
    void Reset();
    void SetActivePlayers(const bool* active);
    void SetPlayerCharacter(int playerIdx, int characterID);
    void PauseGame(int playerIdx);
    void UpdateContextAction(int playerIdx);

    void RadarInit();
    void RadarCleanUp();
    void RadarUpdate(float dt);
    void CalcArrowScreenPos(zUIImage* arrow, const xVec2* center, const xVec3* pos) const;

    const Zozu::HudVyrn* asset = nullptr;
    zScaleform* hudPlayer = nullptr;
    RadarData radarData[kRadarViewports] = {};
    bool radarInitialized = false;
    uint32_t abilityRefresh = 0;
    int32_t playerType[kHudSlots] = {ePlayerTypeVyrn_None, ePlayerTypeVyrn_None, ePlayerTypeVyrn_None, ePlayerTypeVyrn_None};
    int32_t numPlayers = 1;
    int32_t numGrayPlayers = 0, numBluePlayers = 0, numYellowPlayers = 0;
    int32_t numGrayObjects = 0, numBlueObjects = 0, numYellowObjects = 0;
    float health = 0.0f;
    int32_t maxHealth = 0;
    int32_t badgeCount = 0;
    uint8_t contextActions[kHudCharacters] = {};
    int32_t specialAbilities[kHudCharacters][kHudAbilities] = {};
    xEnt* blueObjects[kRadarObjects] = {};
    xEnt* yellowObjects[kRadarObjects] = {};
    xEnt* grayObjects[kRadarObjects] = {};
    int32_t slotScore[kHudSlots] = {};
    int32_t maxScore = 0;
    int32_t scaleMultiplier = 1;
    bool hudShown = false;
    float hudCountdown = 0.0f;
    bool hudAbilitiesVisible = false;
    float hudAbilitiesCountdown = 0.0f;
    int32_t houseHealth = 0;
    bool houseHealthVisible = false;
    bool hudGlobalVisibility = true;
    bool pausedWithoutMenu = false; ///< this HUD paused the game and no pause menu plays to resume it

    // The shared steps of the events and the update.
    void RevealHud();
    void HideHud(const char* variant);
    void ShowAbilities(const char* variant);
    void HideAbilities(const char* variant);
    void TimeAbilities();
    bool HasFeature(uint32_t bit) const;

private:
    void MatchOver();
    void ShowHouseHealth();
    void SetBadgeCount(int n);
    void SetScore(int playerNumber, int value);
    void AddRadarObject(xEnt** list, int32_t& count, uint64_t id);
    void Call(const char* function);
    void Call(const char* function, float a);
    void Call(const char* function, float a, float b);
    void Call(const char* function, float a, float b, float c);
    void CallBool(const char* function, bool a);
};

/// The HUD's event callback: the receiver's HandleEvent.
void zHudVyrnEventWrapper(xBase* from, xBase* to, unsigned int event, Zozu::EventAny* params);

/// Every HUD object of the current scene shows which of the four slots play.
void zHudVyrnSetActivePlayersAll(const bool* active);

namespace zHudVyrnNS {
/// The current scene is a biplane scene, or a biplane story scene.
bool InBiplaneScene();
bool InBiplaneStoryScene();
/// A match's results into `mpStats.result`: in a team match 1 for the winning team's players (a tie
/// goes to team 0), else each slot's place (the number of slots with a strictly higher score).
void ComputeMatchResults(int subGameType);
} // namespace zHudVyrnNS
