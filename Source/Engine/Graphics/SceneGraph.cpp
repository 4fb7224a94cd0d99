// Waits for the renderer: nothing is drawn yet, so the UI movies are not drawn either.
#include "Source/Engine/Graphics/SceneGraph.h"

namespace Graphics {

bool SceneGraph::renderScaleformComponents = false;

} // namespace Graphics
