// Waits for the renderer: nothing is drawn yet, so the UI movies are not drawn either, and the
// rendering switch is only recorded.
#include "Source/Engine/Graphics/SceneGraph.h"

namespace Graphics {

bool SceneGraph::renderScaleformComponents = false;
bool SceneGraph::renderingOn = true;

void SceneGraph::ToggleRendering(bool on) { renderingOn = on; }

} // namespace Graphics
