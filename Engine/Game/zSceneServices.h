#pragma once
// What the scene's life steps ask of the subsystems that own the devices, characters, NPC pools and
// hazards: one call per object or per scene, each forwarded to the owner of the object's kind.

class xBase;
struct zScene;

// Player actions and traversal.
void zLedge_Setup(xBase* ledge);

// Playable characters.
/// The boy's backpack, after the players have moved.
void zJoryPlayer_BackpackUpdate(float dt);
/// The cheats that give the elderly character and the boy their action models.
void zOsricPlayer_GoToActionOsric();
void zJoryPlayer_GoToActionJory();

// Interactive devices.
/// Set-up of one device of the set-up table.
void zInteractionDevice_Setup(xBase* device);
/// A room of the level shows or hides one of its members of a kind that switches itself (geysers,
/// levers, houses, breakaway platforms, branch switches, the generic NPCs and swarms, effect spawns
/// and the devices that show their model); false for every other kind.
bool zSceneSetRoomMemberVisible(xBase* object, bool on);
/// Reset of a house or a drag rope, or of a device that resets itself.
void zInteractionDevice_Reset(xBase* device);
/// Frame step of one device (`TimeStep` or `Update`, whichever its class has).
void zInteractionDevice_TimeStep(xBase* device, float dt);
/// The balloon generator goes with the scene.
void zBalloonGenerator_Destroy();

// NPC types and behaviours.
void zNPCGenericPool_Setup(xBase* pool);

// Hazards and projectiles.
/// Set-up and frame step of a bug spawner, catapult, explosive object, geyser or laser turret.
void zHazard_Setup(xBase* hazard);
void zHazard_Update(xBase* hazard, zScene* scene, float dt);
/// The bomb manager's scene start, also run by every reset.
void zBombManager_SceneInit();
