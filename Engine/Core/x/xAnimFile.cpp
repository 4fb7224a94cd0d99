#include "Engine/Core/x/xAnimFile.h"

#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Core/x/xString.h"
#include "Platform/Console/OS/OS.h"
#include "Source/Engine/World/ComboAnimBlobAsset.h"
#include "Source/Shared/ByteOrder.h"

namespace {

constexpr uint32_t kMorphBlobTag = 0x5153504D; // "QSPM"

} // namespace

xAnimFile* xAnimFileNew(void* blob, const char* name, uint32_t flags, xAnimFile** list, void*) {
    auto* file = static_cast<xAnimFile*>(xMemAlloc(Memory::GlobalHeapMain, sizeof(xAnimFile) + sizeof(void*), 0, eMemMgrTag_Anim));
    if (!file) {
        OSReport("xAnim: no memory for the animation file \"%s\"\n", name);
        return nullptr;
    }
    file->RawData = reinterpret_cast<void**>(file + 1);
    file->RawData[0] = blob;
    file->NumAnims[0] = file->NumAnims[1] = file->NumAnims[2] = 1;
    if (blob && Shared::LoadBE<uint32_t>(static_cast<const unsigned char*>(blob)) == kMorphBlobTag) flags |= AnimFile_Morph;
    file->Name = name;
    file->ID = xStrHash(name);
    file->FileFlags = flags;
    if (blob) {
        const auto* anim = static_cast<const World::ComboAnimBlobAssetV2*>(blob);
        file->Duration = anim->duration.Get() * ((flags & AnimFile_PingPong) ? 2.0f : 1.0f);
        file->BoneCount = (flags & AnimFile_Morph) ? 0 : anim->jointCount.Get();
        file->MorphCount = static_cast<uint8_t>(anim->morphCount.Get());
        file->TexMergeStartTime = anim->texMergeStartTime.Get();
        file->TexMergeEndTime = anim->texMergeEndTime.Get();
        file->TexMergeTexture = anim->destBlendTexture.Get();
        file->TexMergeSpecularTexture = anim->destSpecularBlendTexture.Get();
    }
    if (list) {
        file->Next = *list;
        *list = file;
    }
    return file;
}
