// The owning subsystems are not built yet, so no object of their types is ever filed in a scene:
// every call here waits for its owner and has nothing to act on until then.
#include "Engine/Game/zSceneServices.h"

// Waits for ledges, a traversal interaction still to come (zLedge::Setup).
void zLedge_Setup(xBase*) {}

// Waits for the boy, a playable character still to come (zJoryPlayer::BackpackUpdate, GoToActionJory).
void zJoryPlayer_BackpackUpdate(float) {}
void zJoryPlayer_GoToActionJory() {}

// Waits for Interactive devices (each device's Setup, Reset, TimeStep/Update; zBalloonGenerator::Destroy).
void zInteractionDevice_Setup(xBase*) {}
void zInteractionDevice_Reset(xBase*) {}
void zInteractionDevice_TimeStep(xBase*, float) {}
void zBalloonGenerator_Destroy() {}

// Waits for NPC types and behaviours (zNPCGenericPool::Setup).
void zNPCGenericPool_Setup(xBase*) {}

// Waits for Hazards and projectiles (the hazards' Setup and Update).
void zHazard_Setup(xBase*) {}
void zHazard_Update(xBase*, zScene*, float) {}
