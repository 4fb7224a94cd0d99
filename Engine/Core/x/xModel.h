#pragma once
// The game's view of a model instance: its matrices, kept in the game's row layout, and its
// animation step and evaluation.

#include "Engine/Core/x/xAnim.h"
#include "Engine/Core/x/xMat.h"
#include "Source/Engine/World/xOGModel.h"

namespace Graphics {
class LightKit;
}

static_assert(sizeof(World::xOGModel::Mat) == sizeof(xMat4x3) && sizeof(World::xOGModel::rootTransform) == sizeof(xMat4x3));

inline xMat4x3* xModelMat(World::xOGModel* model) { return reinterpret_cast<xMat4x3*>(model->Mat); }
inline const xMat4x3* xModelMat(const World::xOGModel* model) { return reinterpret_cast<const xMat4x3*>(model->Mat); }
inline xMat4x3* xModelRoot(World::xOGModel* model) { return reinterpret_cast<xMat4x3*>(model->rootTransform); }
inline const xMat4x3* xModelRoot(const World::xOGModel* model) { return reinterpret_cast<const xMat4x3*>(model->rootTransform); }

/// The animation step of a model: its reference animations, then, when its flags ask (0x4), the
/// player's transition choice (0x8) and every layer's advance with its state's callback.
void xModelUpdate(World::xOGModel* model, float dt);
/// Stops everything the model's player started (sounds that would outlast their animation too, as
/// the model goes), returns the player to its pool and releases the reference animations.
void xModelReleaseAnimations(World::xOGModel* model);
/// The animation evaluation of a model: its player (flag 0x2) with the part visibility it asks
/// for, then its reference animations.
void xModelEval(World::xOGModel* model);
/// Lights every renderable of the model with the kit (none for a null kit); nothing for a null model.
void xModelSetLightKit(World::xOGModel* model, const Graphics::LightKit* kit);
/// The light kit of the id's handle when it is a loaded and active light kit; null otherwise.
const Graphics::LightKit* xModelFindLightKit(uint64_t id);
/// Every renderable of the model is drawn in the viewports of `mask`; nothing for a null model.
void XModelAmendViewportVisibleMask(World::xOGModel* model, unsigned mask);
