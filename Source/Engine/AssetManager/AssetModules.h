#pragma once
// The asset pipeline's modules: domains, the boot strap, the load queries, the load-stream pool, the
// asset coordinator and the relocatable memory.

#include "Source/Engine/AssetManager/Domains/DomainModule.h"
#include "Source/Engine/AssetManager/Loader/BootStrapModule.h"
#include "Source/Engine/AssetManager/Loader/LSPoolModule.h"
#include "Source/Engine/AssetManager/Loader/MSTQueryModule.h"
#include "Source/Engine/AssetManager/Memory/DynaMemModule.h"
#include "Source/Engine/AssetManager/Overseer/CoordinatorModule.h"
