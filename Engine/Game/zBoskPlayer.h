#pragma once
// The dog, the old man's partner: a long horizontal capsule proxy that turns with him every frame
// (and steps back from a turn into a wall), a second capsule around the old man while he tows him
// through water, his table of 44 actions, his two bites, his head and jaw with the collar that
// lights up while he talks, and the walk-off of the animal partners.

#include "Engine/Game/zVYRNAnimalPlayer.h"

#include <cstdint>

class zBoskLever;
class zCrawl;
class zOsricPlayer;
class zSniff;
namespace FX {
struct zFXSpawn;
}

/// The actions of the dog's table.
constexpr uint32_t kBoskActionCount = 44;

namespace zBoskPlayerNS {
/// Bones of his model the code names.
constexpr int kCollarBone = 9;
constexpr int kHeadRootBone = 10; ///< also the bone the head faces with
constexpr int kJawBone = 11;
constexpr int kLastJawBone = 17;
constexpr int kBiteBone = 31;
constexpr int kHeadBone = 35;
/// His own actions.
constexpr uint32_t kActionCrawl = 0x28;
constexpr uint32_t kActionSniff = 0x29;
constexpr uint32_t kActionLever = 0x2A;
constexpr uint32_t kActionUnsummon = 0x2B;
} // namespace zBoskPlayerNS

/// The dog's two bites, filled into the attack table of the animal base.
void zBoskPlayerMeleeAttacks(zCombatAttack (&table)[2]);

class zBoskPlayer : public zVYRNAnimalPlayer {
public:
    static constexpr const char* kClassName = "zBoskPlayer";
    /// The proxy's capsule: radius, and how tall the game takes him to be.
    static constexpr float kCapsuleRadius = 0.7f;
    static constexpr float kCapsuleHeight = 1.4f;
    /// A turn into a wall pushes him this many units a second away from it.
    static constexpr float kTurnPushSpeed = 2.0f;

    /// The first listed player that is the dog, or null; whether he is visible.
    static zBoskPlayer* GetInstance();
    static bool InstanceIsVisible();

    /// Registers his tow with the old man.
    zBoskPlayer();

    // Life.
    void Init(Zozu::xEntPlayerAsset* record) override;
    /// The game-level set-up; his head and jaw on his model.
    void SceneSetup() override;
    /// The animal reset; no tow, crawl, lever or sniff; the proxy stands where he does. The tow's
    /// shape stays until CollisionShapeUpdate runs again.
    void Reset() override;
    void Exit() override;
    void InitActions() override;
    void SetupFirstPersonCam() override;
    /// Switching away from him is refused while he walks off, unless he swims.
    bool IsSwitchLock() override { return switchLock && !bodyOfWater; }
    float GetCapsuleHeight() override { return kCapsuleHeight; }
    /// While he sniffs, the stick (camera-relative, made a unit direction) steers his sniff; otherwise
    /// the game-level control.
    void AbsControl(float x, float y, float dt) override;
    /// The sniff's steering by the unit direction (x, z): the sniff area moves him along it (straight
    /// ahead or back only in the sniffing loops), he turns slowly toward its side, and friction and
    /// slope gravity act on what speed he has.
    void SniffControl(float x, float z, float dt);
    /// The name of the behaviour set the companion AI runs for him.
    uint32_t GetBehaviorSetRefHash() const override;

    // Physics.
    /// The long capsule phantom with its proxy and contact listener; nothing once it exists or
    /// without a physics world.
    void HavokSetup() override;
    /// The proxy takes the shape of the moment: the long capsule, or with the towed old man the
    /// two-capsule tow. Nothing without a phantom or a world to build it in.
    virtual void CollisionShapeUpdate();
    /// The game-level proxy step, then the phantom turns with him.
    void UpdateCharacterProxy(float dt) override;
    /// Turns the phantom to his facing; a turn into something is undone with his frame and pushes
    /// him away from the contact. Not while flying, off the floor, fainted or on a crank.
    void RotateCharacterProxy(float dt);

    float isCrawling = 0.0f;           ///< crawl grace, seconds; above 0 while a crawl space holds him
    zOsricPlayer* deadWeight = nullptr; ///< the old man while he tows him through water
    zCrawl* crawlLink = nullptr;
    zBoskLever* leverLink = nullptr;
    zSniff* sniffSet = nullptr;
    FX::zFXSpawn* collarFX_Asset = nullptr; ///< the collar's glow while he talks

private:
    /// Whether his model has the bone; a feature whose bone is missing is switched off with a message.
    bool ModelHasBone(int bone, const char* feature) const;
    /// Head tracker and jaw (with the collar's glow), each only where the model has its bones.
    void SetupHeadAndJaw();
    /// The collar's effect template of the scene, or none.
    void FindCollarEffect();
};
