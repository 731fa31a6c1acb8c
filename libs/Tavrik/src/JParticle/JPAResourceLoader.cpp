#include "JParticle/JPAResourceLoader.h"

#include <new>

#include "JKernel/JKRHeap.h"
#include "JParticle/JPABaseShape.h"
#include "JParticle/JPAByteOrder.h"
#include "JParticle/JPAChildShape.h"
#include "JParticle/JPADynamicsBlock.h"
#include "JParticle/JPAExTexShape.h"
#include "JParticle/JPAExtraShape.h"
#include "JParticle/JPAFieldBlock.h"
#include "JParticle/JPAKeyBlock.h"
#include "JParticle/JPAResource.h"
#include "JParticle/JPAResourceManager.h"
#include "JParticle/JPATexture.h"
#include "JUtility/ResTIMG.h"
#include "narwick/gx.h"

namespace jpa_loader {

constexpr u32 kTagBEM1 = 0x42454D31;
constexpr u32 kTagBSP1 = 0x42535031;
constexpr u32 kTagESP1 = 0x45535031;
constexpr u32 kTagSSP1 = 0x53535031;
constexpr u32 kTagETX1 = 0x45545831;
constexpr u32 kTagFLD1 = 0x464C4431;
constexpr u32 kTagKFA1 = 0x4B464131;
constexpr u32 kTagTDB1 = 0x54444231;
constexpr u32 kVersion = 0x322D3130;  // "2-10"

template <typename T, typename... Args>
T* make(JKRHeap* heap, Args... args) {
  void* at = JKRHeap::alloc(sizeof(T), 4, heap);
  return at != nullptr ? new (at) T(args...) : nullptr;
}

// The blocks of one effect as found in its entry, before anything is built.
struct EntryBlocks {
  const u8* bem = nullptr;
  const u8* bsp = nullptr;
  const u8* esp = nullptr;
  const u8* ssp = nullptr;
  const u8* etx = nullptr;
  const u8* tdb = nullptr;
  u32 bemSize = 0;
  u32 bspSize = 0;
  u32 espSize = 0;
  u32 sspSize = 0;
  u32 etxSize = 0;
  u32 tdbSize = 0;
  u32 fields = 0;
  u32 keys = 0;
};

// Walks the blocks of the entry at `at`; false when a block frame leaves [at, end) or is under 8 bytes.
// `entrySize` receives the bytes of the head and its blocks.
bool walk_entry(const u8* at, u32 avail, EntryBlocks* out, u32* entrySize) {
  if (avail < JPAResourceLoader::kEntryHeadSize) {
    return false;
  }
  const u16 blockCount = jpa_bytes::u16_at(at, 2);
  u32 offset = JPAResourceLoader::kEntryHeadSize;
  for (u16 i = 0; i < blockCount; ++i) {
    if (avail - offset < JPAResourceLoader::kBlockHeadSize) {
      return false;
    }
    const u8* block = at + offset;
    const u32 size = jpa_bytes::u32_at(block, 4);
    if (size < JPAResourceLoader::kBlockHeadSize || size > avail - offset) {
      return false;
    }
    if (out != nullptr) {
      switch (jpa_bytes::u32_at(block, 0)) {
        case kTagBEM1: out->bem = block; out->bemSize = size; break;
        case kTagBSP1: out->bsp = block; out->bspSize = size; break;
        case kTagESP1: out->esp = block; out->espSize = size; break;
        case kTagSSP1: out->ssp = block; out->sspSize = size; break;
        case kTagETX1: out->etx = block; out->etxSize = size; break;
        case kTagTDB1: out->tdb = block; out->tdbSize = size; break;
        case kTagFLD1: ++out->fields; break;
        case kTagKFA1: ++out->keys; break;
        default: break;
      }
    }
    offset += size;
  }
  *entrySize = offset;
  return true;
}

// The console's texture formats, wrap modes, filters, anisotropies and palette formats; the texture
// object takes these as its enumerations.
bool sampling_known(const ResTIMG& image) {
  static constexpr u8 kFormats[] = {0, 1, 2, 3, 4, 5, 6, 8, 9, 10, 14};
  bool format = false;
  for (u8 known : kFormats) {
    format = format || image.format == known;
  }
  return format && image.wrapS <= 2 && image.wrapT <= 2 && image.minFilter <= 5 && image.magFilter <= 5 &&
         image.maxAnisotropy <= 2 && (image.numColors() == 0 || image.colorFormat <= 2);
}

// A texture block holds its name and image header, and the header's image and palette lie inside it.
bool texture_fits(const u8* block, u32 avail) {
  if (avail < JPAResourceLoader::kTextureHeadSize + sizeof(ResTIMG)) {
    return false;
  }
  const u32 size = jpa_bytes::u32_at(block, 4);
  if (size < JPAResourceLoader::kTextureHeadSize + sizeof(ResTIMG) || size > avail) {
    return false;
  }
  const auto* image = reinterpret_cast<const ResTIMG*>(block + JPAResourceLoader::kTextureHeadSize);
  if (!sampling_known(*image)) {
    return false;
  }
  const u64 room = size - JPAResourceLoader::kTextureHeadSize;
  const auto imageOffset = static_cast<s32>(image->imageOffset());
  const s64 imageStart = imageOffset == 0 ? static_cast<s64>(sizeof(ResTIMG)) : imageOffset;
  const u32 levels = image->mipmapEnabled != 0 && image->mipmapCount > 1 ? image->mipmapCount : 1;
  const u64 imageBytes =
      GXGetTexBufferSize(image->width(), image->height(), image->format, levels > 1 ? 1 : 0, static_cast<u8>(levels));
  if (imageStart < 0 || static_cast<u64>(imageStart) + imageBytes > room) {
    return false;
  }
  if (image->numColors() != 0 && static_cast<u64>(image->paletteOffset()) + image->numColors() * 2ull > room) {
    return false;
  }
  return true;
}

bool tex_number_ok(u8 number, u32 tableEntries) { return number < tableEntries; }

// What a built effect needs of its blocks: sizes that hold every field read, colour keys, texture frames
// and texture numbers inside their blocks and tables, and only kinds that have routines.
bool entry_sound(const EntryBlocks& b, u8 fieldCount, u8 keyCount, u16 textureCount) {
  if (b.bem == nullptr || b.bsp == nullptr || b.fields > fieldCount || b.keys > keyCount) {
    return false;
  }
  if (b.bemSize < JPADynamicsBlock::kSize || JPADynamicsBlock(b.bem).getVolumeType() >= JPADynamicsBlock::kVolumeTypes) {
    return false;
  }
  u32 tableEntries = 0;
  if (b.tdb != nullptr) {
    tableEntries = (b.tdbSize - JPAResourceLoader::kBlockHeadSize) / 2;
    for (u32 i = 0; i < tableEntries; ++i) {
      if (jpa_bytes::u16_at(b.tdb, JPAResourceLoader::kBlockHeadSize + i * 2) >= textureCount) {
        return false;
      }
    }
  }
  if (b.bspSize < JPABaseShape::kSize) {
    return false;
  }
  const u8* bsp = b.bsp;
  const u32 bspFlag = jpa_bytes::u32_at(bsp, 8);
  if ((bspFlag & 0xF) > JPABaseShape::kMaxShape) {
    return false;
  }
  const u32 texFrames = (bspFlag & (1u << 24)) != 0 ? JPABaseShape::kSize + JPABaseShape::kTexCrdAnmSize
                                                    : JPABaseShape::kSize;
  if (texFrames > b.bspSize) {
    return false;
  }
  const u8 texFlag = bsp[30];
  if ((texFlag & 1) != 0) {
    const u8 frameCount = bsp[31];
    if (((texFlag >> 2) & 7) > JPABaseShape::kMaxAnmKind || frameCount == 0 || texFrames + frameCount > b.bspSize) {
      return false;
    }
    for (u32 i = 0; i < frameCount; ++i) {
      if (!tex_number_ok(bsp[texFrames + i], tableEntries)) {
        return false;
      }
    }
  } else if (!tex_number_ok(bsp[32], tableEntries)) {
    return false;
  }
  const u8 clrFlag = bsp[33];
  if ((clrFlag & 0x0A) != 0 && ((clrFlag >> 4) & 7) > JPABaseShape::kMaxAnmKind) {
    return false;
  }
  for (u32 which = 0; which < 2; ++which) {
    if ((clrFlag & (which == 0 ? 0x02 : 0x08)) == 0) {
      continue;
    }
    const s16 keyOffset = jpa_bytes::s16_at(bsp, 12 + which * 2);
    const u8 keys = bsp[34 + which];
    if (keyOffset < 0 || keys == 0 ||
        static_cast<u32>(keyOffset) + keys * JPABaseShape::kColorKeySize > b.bspSize) {
      return false;
    }
  }
  if (b.esp != nullptr) {
    if (b.espSize < JPAExtraShape::kSize) {
      return false;
    }
    const u32 espFlag = jpa_bytes::u32_at(b.esp, 8);
    if ((espFlag & 1) != 0 && (((espFlag >> 8) & 3) == 3 || ((espFlag >> 10) & 3) == 3)) {
      return false;
    }
  }
  if (b.ssp != nullptr) {
    if (b.sspSize < JPAChildShape::kSize) {
      return false;
    }
    const JPAChildShape child(b.ssp);
    if (child.getType() > JPABaseShape::kMaxShape || !tex_number_ok(child.getTexIdx(), tableEntries)) {
      return false;
    }
  }
  if (b.etx != nullptr) {
    if (b.etxSize < JPAExTexShape::kSize) {
      return false;
    }
    const JPAExTexShape extex(b.etx);
    if ((extex.isUseIndirect() && !tex_number_ok(extex.getIndTexIdx(), tableEntries)) ||
        (extex.isUseSecTex() && !tex_number_ok(extex.getSecTexIdx(), tableEntries))) {
      return false;
    }
  }
  return true;
}

// Field and key blocks are checked as they are met: sizes, kinds and key counts.
bool field_sound(const u8* block, u32 size) {
  return size >= JPAFieldBlock::kSize && (jpa_bytes::u32_at(block, 8) & 0xF) <= JPAFieldBlock::kMaxKind;
}

bool key_sound(const u8* block, u32 size) {
  const u8 keys = block[9];
  return size >= JPAKeyBlock::kHeadSize && keys != 0 &&
         JPAKeyBlock::kHeadSize + keys * JPAKeyBlock::kKeySize <= size;
}

// Builds one effect whose frame and blocks were checked; none when a block is unsound or the heap is full.
JPAResource* build_entry(const u8* entry, const EntryBlocks& found, JKRHeap* heap, u16 textureCount) {
  const u8 fieldCount = entry[4];
  const u8 keyCount = entry[5];
  if (!entry_sound(found, fieldCount, keyCount, textureCount)) {
    return nullptr;
  }
  auto* resource = make<JPAResource>(heap);
  if (resource == nullptr) {
    return nullptr;
  }
  resource->mUsrIdx = jpa_bytes::u16_at(entry, 0);
  resource->mTDB1Num = entry[6];
  if (fieldCount != 0) {
    resource->mppFieldBlock = static_cast<JPAFieldBlock**>(JKRHeap::alloc(fieldCount * sizeof(void*), 4, heap));
    if (resource->mppFieldBlock == nullptr) {
      return nullptr;
    }
  }
  if (keyCount != 0) {
    resource->mppKeyBlock = static_cast<JPAKeyBlock**>(JKRHeap::alloc(keyCount * sizeof(void*), 4, heap));
    if (resource->mppKeyBlock == nullptr) {
      return nullptr;
    }
  }
  const u16 blockCount = jpa_bytes::u16_at(entry, 2);
  u32 offset = JPAResourceLoader::kEntryHeadSize;
  for (u16 i = 0; i < blockCount; ++i) {
    const u8* block = entry + offset;
    const u32 size = jpa_bytes::u32_at(block, 4);
    offset += size;
    bool made = true;
    switch (jpa_bytes::u32_at(block, 0)) {
      case kTagFLD1:
        if (!field_sound(block, size)) {
          return nullptr;
        }
        {
          JPAFieldBlock* field = make<JPAFieldBlock>(heap, block, heap);
          resource->mppFieldBlock[resource->mFieldBlockNum] = field;
          made = field != nullptr && field->isValid();
        }
        ++resource->mFieldBlockNum;
        break;
      case kTagKFA1:
        if (!key_sound(block, size)) {
          return nullptr;
        }
        made = (resource->mppKeyBlock[resource->mKeyBlockNum] = make<JPAKeyBlock>(heap, block)) != nullptr;
        ++resource->mKeyBlockNum;
        break;
      default: break;
    }
    if (!made) {
      return nullptr;
    }
  }
  // Of each single kind only the last block counts, and only it was checked.
  resource->mpDynamicsBlock = make<JPADynamicsBlock>(heap, found.bem);
  resource->mpBaseShape = make<JPABaseShape>(heap, found.bsp, heap);
  if (resource->mpDynamicsBlock == nullptr || resource->mpBaseShape == nullptr || !resource->mpBaseShape->isValid()) {
    return nullptr;
  }
  if ((found.esp != nullptr && (resource->mpExtraShape = make<JPAExtraShape>(heap, found.esp)) == nullptr) ||
      (found.ssp != nullptr && (resource->mpChildShape = make<JPAChildShape>(heap, found.ssp)) == nullptr) ||
      (found.etx != nullptr && (resource->mpExTexShape = make<JPAExTexShape>(heap, found.etx)) == nullptr)) {
    return nullptr;
  }
  if (found.tdb != nullptr) {
    resource->mpTDB1 = found.tdb + JPAResourceLoader::kBlockHeadSize;
    resource->mTexIdxNum = (found.tdbSize - JPAResourceLoader::kBlockHeadSize) / 2;
  }
  return resource->init(heap) ? resource : nullptr;
}

}  // namespace jpa_loader

JPAResourceLoader::JPAResourceLoader(const u8* data, JPAResourceManager* manager) { load_jpc(data, manager); }

JPAResourceLoader::JPAResourceLoader(const u8* data, u32 size, JPAResourceManager* manager) {
  load_jpc(data, size, manager);
}

bool JPAResourceLoader::load_jpc(const u8* data, JPAResourceManager* manager) {
  return load_jpc(data, 0xFFFFFFFFu, manager);
}

bool JPAResourceLoader::load_jpc(const u8* data, u32 size, JPAResourceManager* manager) {
  manager->mLoaded = false;
  if (data == nullptr || size < kHeaderSize || jpa_bytes::u32_at(data, 4) != jpa_loader::kVersion) {
    return false;
  }
  const u16 resourceCount = jpa_bytes::u16_at(data, 8);
  const u16 textureCount = jpa_bytes::u16_at(data, 10);
  const u32 textureOffset = jpa_bytes::u32_at(data, 12);

  // The whole frame first: entries and their blocks, then the texture blocks.
  u32 offset = kHeaderSize;
  for (u16 i = 0; i < resourceCount; ++i) {
    u32 entrySize = 0;
    if (!jpa_loader::walk_entry(data + offset, size - offset, nullptr, &entrySize)) {
      return false;
    }
    offset += entrySize;
  }
  offset = textureOffset;
  for (u16 i = 0; i < textureCount; ++i) {
    if (offset > size || !jpa_loader::texture_fits(data + offset, size - offset)) {
      return false;
    }
    offset += jpa_bytes::u32_at(data + offset, 4);
  }

  JKRHeap* heap = manager->mpHeap;
  if (resourceCount != 0) {
    manager->mpResArr = static_cast<JPAResource**>(JKRHeap::alloc(resourceCount * sizeof(void*), 4, heap));
    if (manager->mpResArr == nullptr) {
      return false;
    }
  }
  if (textureCount != 0) {
    manager->mpTexArr = static_cast<JPATexture**>(JKRHeap::alloc(textureCount * sizeof(void*), 4, heap));
    if (manager->mpTexArr == nullptr) {
      return false;
    }
  }
  manager->mResMax = resourceCount;
  manager->mTexMax = textureCount;

  // Textures before effects, so that every texture an effect's table names exists once it is registered.
  bool complete = true;
  offset = textureOffset;
  for (u16 i = 0; i < textureCount; ++i) {
    auto* texture = jpa_loader::make<JPATexture>(heap, data + offset);
    if (texture == nullptr) {
      manager->mResMax = 0;
      return false;
    }
    manager->registTex(texture);
    offset += jpa_bytes::u32_at(data + offset, 4);
  }

  offset = kHeaderSize;
  for (u16 i = 0; i < resourceCount; ++i) {
    jpa_loader::EntryBlocks found;
    u32 entrySize = 0;
    jpa_loader::walk_entry(data + offset, size - offset, &found, &entrySize);
    JPAResource* resource = jpa_loader::build_entry(data + offset, found, heap, textureCount);
    if (resource != nullptr) {
      manager->registRes(resource);
    } else {
      complete = false;
    }
    offset += entrySize;
  }
  manager->mLoaded = complete;
  return complete;
}
