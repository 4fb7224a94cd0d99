#pragma once
// The game cameras, as the game module and the game frame drive them.

#include "Engine/Core/x/xMat.h"

struct zScene;

/// The renderer's camera of a viewport.
class iCamera {
public:
    void SetFOV(float radians);
    void SetMatrix(const xMat4x3& matrix);

    float fov = 0.0f;
    xMat4x3 matrix{};
};

/// A camera shake: while active, its matrix is shown in place of the camera's.
struct xCamShake {
    bool isActive = false;
    xMat4x3 mat{};
};

/// A viewport's camera state: the renderer camera and the stored view it shows.
struct xCamGroup {
    iCamera* iCam = nullptr;
    float fov = 0.0f;
    xMat4x3 mat{};
    xCamShake shake;
};

/// A viewport's game camera.
class zCam : public xCamGroup {
public:
    /// A camera showing through a renderer camera.
    explicit zCam(iCamera* camera) { iCam = camera; }

    /// The camera's frame update.
    void zCamUpdate(float dt);
    /// The camera enters and leaves a scene, and prepares for a scene once it is set up.
    void SceneEnter(zScene* scene);
    void SceneExit();
    void zCamSceneSetup();
};

/// The global camera tweaks' start-up.
void zCameraTweakGlobal_Init();
