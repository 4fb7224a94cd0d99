#pragma once
// Which input every player reads. Four slots, one per player index; each slot has a human half (a
// person's controller at a game port) and an AI half (the companion AI's virtual pad), and a player
// owns one half of one slot. The first player always plays on the primary controller; a second person
// joins by pressing the join button on a free controller and drops out through a yes/no box. The
// manager also keeps game ports paired with the controllers when they move between ports.

#include "Engine/Game/zPlayerInput.h"
#include "Source/Engine/TRC/TRCMsgBox.h"

#include <cstdint>

class xBase;
class zPlayer;
class zPlayerInputAI;
class zPlayerInputHuman;
namespace IO {
class Pad;
}

class zPlayerInputPadMgr {
public:
    static constexpr int kPlayers = 4;
    /// Frames without a join or drop check after each join and drop.
    static constexpr uint32_t kJoinDropWait = 4;

    /// One half of a slot.
    struct PadData {
        zPlayerInput* pad = nullptr; ///< never replaced once made, only moved between slots
        zPlayer* owner = nullptr;    ///< null when free
        uint32_t gamePort = 0;       ///< the game port the input serves, or kNoPort
        uint32_t originalPort = 0;   ///< the slot where the input started; travels with it
    };

    zPlayerInputPadMgr();

    /// Makes the four human and four AI inputs (once) and puts them in the slots in order.
    static void StartUp();
    /// The frame step, before the players run: every input steps, game ports follow the controllers,
    /// the debug pad is chosen.
    static void zPlayerInputUpdate();
    /// Scene set-up: finds the join/drop script and text boxes; the pointer sensor follows the scene.
    static void zPlayerInputSceneSetup();
    /// Scene reset: no wait, no doubled ownership, every input reset with its game type on.
    static void zPlayerInputReset();
    /// Scene exit: every input reset and free, the slots sorted by game port, the pointer sensor off.
    static void zPlayerInputSceneExit();
    /// Slots sorted by game port, human players into the lowest slots.
    void reSort();

    /// The input a connecting player must use, or null (null player or no free slot).
    zPlayerInput* SetNewPlayer(zPlayer* player, bool isAI);
    /// An event hands a human-driven player to an AI command: it also owns its slot's AI half.
    zPlayerInput* ClaimAIPad(zPlayer* player);
    /// The reverse of ClaimAIPad.
    zPlayerInput* RestoreHumanPad(zPlayer* player);
    /// The character switcher exchanges two players' halves; false on failure.
    bool SwapPlayers(zPlayer* a, zPlayer* b, zPlayerInput** newA, zPlayerInput** newB, bool noResort);

    /// A second person joining with the player; the player's new human input, or null.
    zPlayerInput* CheckForJoin(zPlayer* player, bool forceJoin);
    /// The second person leaving through the confirmation box; the player's new AI input, or null.
    zPlayerInput* CheckForDrop(zPlayer* player, bool forceDrop);
    /// A biplane player leaves the multiplayer menus; its AI input, or null.
    zPlayerInput* MultiplayerDrop(zPlayer* player);
    /// The player's join-or-drop check at the end of its update (counts the wait down instead).
    void PlayerJoinDropCheck(zPlayer* player);

    zPlayerInput* GetPadAtGamePort(uint32_t port);
    zPlayer* GetPadOwner(const zPlayerInput* input);
    /// The player's HUD index: 0 at the primary port, 1 otherwise, -1 without a slot.
    int GetPlayerIndex(const zPlayer* player);
    /// The slot's human half has no owner.
    bool IsAI(unsigned int slot) const { return slot >= kPlayers || !humanPads[slot].owner; }
    int GetNumActualHumanPlayers();

    /// Lets a human input hold a controller: false for null, for one already held and when four are held;
    /// else the controller is marked active.
    bool AcquirePad(IO::Pad* pad);
    /// Takes a controller off the held list; whether it was there.
    bool ReleasePad(IO::Pad* pad);

    uint32_t joinDropWait = 0;
    PadData humanPads[kPlayers];
    PadData aiPads[kPlayers];
    zPlayerInput* curDebugPad[kPlayers] = {};
    IO::Pad* acquiredPads[kPlayers] = {};
    bool resortPlayersToo = true;
    TRC::TRCMsgBox joinDropMsgBox;
    int joinDropBoxInUse = -1;
    xBase* joinTextBoxScript = nullptr;
    xBase* joinTextBox = nullptr;
    xBase* noAchTextBox = nullptr;
    bool updatePadStatus = true; ///< false while a full-screen movie holds the controllers

private:
    void ChooseDebugPad();
    void RepairPorts();
    void HandleDominantPlayerPort();
    void HandleSecondaryPlayerPort();
    void SwapHumanInputs(int slotA, int slotB);
    /// Slot `slot` takes slot `k`'s controller and game port; both owners read their new input.
    void TakePortFrom(int slot, int k);
    void ExchangeHumanHalves(int slotA, int slotB);
    void reSortAI();
    int HumanOwnedSlots();
    int SlotOfHumanOwner(const zPlayer* player) const;
    zPlayerInput* CompleteDrop(zPlayer* player, int slot);
    zPlayerInput* JoinSlot(zPlayer* player, int pressed, bool inMultiplayer);
    void OpenDropBox(int slot);
    /// The game port is the primary controller's.
    static bool IsPrimaryPort(uint32_t gamePort);
};

namespace zPlayerInputNS {
zPlayerInputPadMgr* GetPadManager();
/// The game port an input serves: kNoPort for null, for an AI input and for an input in no human half.
uint32_t GetGamePort(zPlayerInput* input);
/// The human input of the game port, or null.
zPlayerInput* GetPadAtGamePort(uint32_t port);
/// The first debug pad, or null.
zPlayerInput* GetDebugPad();
/// Clears the join/drop wait; whether a person's input asks to restart the scene.
bool UserSceneReset();
} // namespace zPlayerInputNS
