/*
 * Defines the two static objects that condition builds share instead of allocating.
 */
#include "Engine/Game/zBTConditionConstant.h"

zBTConditionTrue gConditionTrue;
zBTConditionFalse gConditionFalse;
