#include "Engine/Game/zCamBiplaneGlide.h"

void zCamBiplaneGlide::SetStartingTransform(const xMat4x3& matrix) {
    start_ = matrix;
    mat = coll_mat = matrix;
    playerMat = matrix;
}

void zCamBiplaneGlide::update(zScene*, float) { mat = coll_mat = start_; }

void zCamBiplaneGlide::reset() {
    goalPitch = goalRoll = speed = 0.0f;
    currentSWType = 0;
    swFinalDirection = swGoalPos = {0.0f, 0.0f};
    braking = boosting = perfSpecialMove = camFinishingSM = chasingSpecWeap = swStage2 = false;
    goalYaw = yawPos = smSpeed = 0.0f;
    currentMoveStage = -1;
    currentMove = nullptr;
}

void zCamBiplaneGlide::UpdateFlightTransfrom(float) {}
void zCamBiplaneGlide::UpdatePlayerMat(float) {}
void zCamBiplaneGlide::UpdateCamTransform(float) {}
float zCamBiplaneGlide::GetPlayerYaw() const { return 0.0f; }
void zCamBiplaneGlide::CalculateGoalCamOrient() {}
