// Evaluation and reference models wait for the pose code and do nothing yet.
#include "Engine/Core/x/xAnim.h"

void xAnimPlayEval(xAnimPlay*, void*) {}
void xAnimPlayUpdateRefModels(World::xOGModel*, float) {}
void xAnimPlayEvalRefModels(World::xOGModel*) {}
