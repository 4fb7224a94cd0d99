#pragma once
// The companion AI: the behaviour-tree client that drives a playable character while no person does.
// It runs the character's behaviour set, keeps the companion's blackboard (destination, facing,
// command code, device, follow distances), carries at most one level command whose action sets it
// advances, and decides whether the companion should follow the person's character. It never moves
// the character itself: its trees write the character's AI pad.

#include "Engine/Core/x/xVec3.h"
#include "Engine/Game/zBTClient.h"

#include <cstdint>

class zCommonPlayer;
class zPlayerAICommand;

class zPlayerAI : public zBTClient {
public:
    /// An AI-driven partner follows the person's character (level event "AI Player Follow").
    static bool follow;
    /// The partner does not follow where it finds no path (a level event).
    static bool noPathNoFollow;

    /// Once from the character's init: the client over the set the character names, and its builders.
    void Setup(zCommonPlayer* player);
    /// 256 scheduler tasks, at most 16 started tasks run in the pass that starts them.
    void SetupInterpreter() override;
    /// The command's set selection, then one pass of the trees.
    void Update(float dt) override;
    /// Forgets the tasks and the command, then starts the behaviour afresh.
    void Reset() override;
    /// The companion's six variables, each only when the blackboard lacks it.
    void RegisterVariables() override;
    xBase* GetOwner() override;
    float CalcDistanceSquareFromPos(const xVec3& pos) override;

    /// A switch of characters or a landed balloon: the trees start afresh and the active command's
    /// set is chosen again on the next update.
    void SwitchReset();
    /// Scene set-up and reset: the partner follows again and minds no missing path.
    static void SceneReset();
    static void SetFollow(bool on) { follow = on; }
    static bool FollowModeOn() { return follow; }

    /// The command becomes the active one; its set is chosen on the next update.
    void SetAICommand(zPlayerAICommand* command);
    /// No command; the command code becomes 0.
    void CancelActiveCommand();
    /// The active set goes on to its next action, or to its idle action past the last.
    void AICommandDone();
    /// Destination, facing, then the move-to command code, in that order.
    void SendMoveToCommand(const xVec3& destination, const xVec3& facing);
    /// Whether the partner should follow the nearest person's character beyond `distance`.
    bool CanFollow(float distance) const;

    /// Prints the `ai` pad line when the character's AI pad differs from the last one printed (at
    /// first from a pad at rest).
    void TracePad();

    zCommonPlayer* thePlayer = nullptr;
    zPlayerAICommand* activeCommand = nullptr;

private:
    xVec2 tracedStick{0.0f, 0.0f};
    int32_t tracedButtons = 0;
};
