// Named parameters stored with a model: its blob starts with an 'FNIM' prefix whose header gives a
// count n of 56-byte records to skip and the byte length of the parameter entries that follow them;
// the model's record follows the prefix (Domains::BlobParamEntries).
#include "Engine/Core/x/xString.h"
#include "Engine/Game/zEnt.h"
#include "Platform/Console/OS/OS.h"
#include "Source/Engine/AssetManager/Domains/Blobloid.h"
#include "Source/Engine/Util/RecordCheck.h"
#include "Source/Engine/World/EntityManager.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

constexpr uint32_t kParamFixedBytes = 8;

uint32_t RecordBytes(const xModelAssetParam* p) { return kParamFixedBytes + 4u * p->WordLength; }

// Whether the record fits the bytes left and its value string ends inside it.
bool RecordFits(const xModelAssetParam* p, uint32_t left) {
    if (left < kParamFixedBytes || RecordBytes(p) > left) return false;
    const char* value = p->String;
    return std::memchr(value, 0, RecordBytes(p) - 5) != nullptr;
}

void ReportBadRecord(const xModelAssetParam* p, uint32_t left) {
    if (left < sizeof p->HashID) OSReport("a model parameter's name runs past its block; the rest of the block is ignored\n");
    else OSReport("model parameter 0x%08X runs past its block; the rest of the block is ignored\n", p->HashID.Get());
}

// The bytes of the whole entries the block starts with: the first whose length or text runs past the
// block ends it, and is reported.
uint32_t WholeRecordBytes(unsigned char* block, uint32_t size, uint64_t modelId) {
    uint32_t used = 0;
    while (used < size) {
        const auto* p = reinterpret_cast<const xModelAssetParam*>(block + used);
        if (!RecordFits(p, size - used)) {
            OSReport("model 0x%016llX: its parameter at byte %u of %u runs past the parameter block; the rest of the block is ignored\n",
                     static_cast<unsigned long long>(modelId), used, size);
            break;
        }
        used += RecordBytes(p);
    }
    return used;
}

// The value string of `name`, or null.
char* FindValue(xModelAssetParam* p, uint32_t size, const char* name) {
    const uint32_t hash = xStrHash(name);
    while (p && size > 0) {
        if (!RecordFits(p, size)) {
            ReportBadRecord(p, size);
            return nullptr;
        }
        if (p->HashID.Get() == hash) return p->String;
        size -= RecordBytes(p);
        p = reinterpret_cast<xModelAssetParam*>(reinterpret_cast<unsigned char*>(p) + RecordBytes(p));
    }
    return nullptr;
}

} // namespace

xModelAssetParam* zEntGetModelParams(uint64_t modelId, uint16_t* size) {
    World::EntityManager* manager = World::GetEntityManager();
    const World::EntityHandleBase* handle = manager ? manager->FindHandle(modelId) : nullptr;
    auto* blob = handle ? static_cast<unsigned char*>(handle->BlobData()) : nullptr;
    const int32_t blobSize = handle ? handle->blobSize : 0;
    uint32_t start = 0, length = 0;
    const bool fits = Domains::BlobParamEntries(blob, blobSize, start, length);
    if (!blob || blobSize < 8 || Shared::LoadBE<uint32_t>(blob) != Domains::kParamPrefix) {
        *size = 0;
        return nullptr;
    }
    if (!fits || length > 0xFFFF) {
        Util::ReportDamagedField("model", modelId, "parameters", "the block does not fit its blob; not used");
        *size = 0;
        return nullptr;
    }
    if (length == 0) return nullptr;
    *size = static_cast<uint16_t>(WholeRecordBytes(blob + start, length, modelId));
    return *size > 0 ? reinterpret_cast<xModelAssetParam*>(blob + start) : nullptr;
}

xModelAssetParam* zParamGetNext(xModelAssetParam* p, uint16_t* size) {
    if (!p || *size == 0) return nullptr;
    if (*size < kParamFixedBytes || RecordBytes(p) > *size) {
        ReportBadRecord(p, *size);
        *size = 0;
        return nullptr;
    }
    *size = static_cast<uint16_t>(*size - RecordBytes(p));
    if (*size == 0) return nullptr;
    return reinterpret_cast<xModelAssetParam*>(reinterpret_cast<unsigned char*>(p) + RecordBytes(p));
}

const char* zParamGetString(xModelAssetParam* p, uint32_t size, const char* name, const char* def) {
    const char* value = FindValue(p, size, name);
    return value ? value : def;
}

int zParamGetInt(xModelAssetParam* p, uint32_t size, const char* name, int def) {
    char* value = FindValue(p, size, name);
    if (!value) return def;
    for (char* c = value; *c; ++c) *c = static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
    if (std::strcmp(value, "TRUE") == 0) return 1;
    // A number beyond an int is held at the nearest end, so that a large one still reads non-zero.
    const long number = std::strtol(value, nullptr, 10);
    return static_cast<int>(std::clamp<long>(number, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

float zParamGetFloat(xModelAssetParam* p, uint32_t size, const char* name, float def) {
    const char* value = FindValue(p, size, name);
    return value ? xStrParseFloat(value) : def;
}
