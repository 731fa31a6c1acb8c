#include "J3DGraphLoader/J3DAnmLoader.h"

#include <cstring>
#include <new>

#include "J3DGraphAnimator/J3DAnimation.h"
#include "J3DGraphAnimator/J3DJointTree.h"
#include "J3DGraphBase/J3DAlloc.h"
#include "J3DGraphLoader/J3DLoaderBounds.h"
#include "JUtility/JUTNameTab.h"
#include "narwick/os.h"

namespace j3d_anm_loader {

// Written into header bytes 16-31 once a keyed joint transform's values are native.
constexpr u8 kNativeMark[16] = {'V', 'e', 'l', 'A', 'n', 'm', 'N', 'a', 't', 'i', 'v', 'e', 0, 0, 0, 1};

u32 anm_be32(const u8* p) { return J3DReadBE32(p); }
u16 anm_be16(const u8* p) { return J3DReadBE16(p); }

enum class Loader { Key, Full };

struct FileType {
  char type[5];
  char tag[5];
  Loader loader;
  u32 headerSize;
};

constexpr FileType kTypes[] = {
    {"bck1", "ANK1", Loader::Key, 36},  {"bca1", "ANF1", Loader::Full, 36}, {"bpk1", "PAK1", Loader::Key, 52},
    {"bpa1", "PAF1", Loader::Full, 52}, {"btk1", "TTK1", Loader::Key, 96},  {"btp1", "TPT1", Loader::Full, 32},
    {"brk1", "TRK1", Loader::Key, 88},  {"bva1", "VAF1", Loader::Full, 24}, {"bxk1", "VCK1", Loader::Key, 64},
    {"bxa1", "VCF1", Loader::Full, 64}, {"blk1", "CLK1", Loader::Key, 24},  {"bla1", "CLF1", Loader::Full, 24},
};

const FileType* file_type(const u8* image) {
  for (const FileType& t : kTypes) {
    if (std::memcmp(image + 4, t.type, 4) == 0) {
      return &t;
    }
  }
  return nullptr;
}

bool refuse(const char* why) {
  OSReport("J3DAnmLoader: %s\n", why);
  return false;
}

// The tables and value arrays of one block, checked against the block's size before anything reads them.
class BlockCheck {
 public:
  BlockCheck(const u8* block, u32 size) : b(block), size(size) {}

  u16 h(u32 field) const { return anm_be16(b + field); }
  u8 byte(u32 field) const { return b[field]; }

  // `count` elements of `elem` bytes at the offset in `field`, inside the block and aligned.
  bool array(u32 field, u32 elem, u32 count, u32 align) const {
    if (count == 0) {
      return true;
    }
    const u32 at = anm_be32(b + field);
    if (at < 8 || at >= size || at % align != 0) {
      return false;
    }
    return static_cast<u64>(count) * elem <= size - at;
  }

  // Elements of an array without a count: up to the next table of `fields` or the block's end.
  u32 extent(u32 field, const u32* fields, u32 fieldNum, u32 elem, u32 align) const {
    const u32 at = anm_be32(b + field);
    if (at < 8 || at % align != 0) {
      return 0;
    }
    return J3DTableExtent(b, fields, fieldNum, at) / elem;
  }

  const u8* at(u32 field) const { return b + anm_be32(b + field); }

  // A name table inside the block: entries and NUL-ended strings.
  bool names(u32 field) const {
    const u32 offset = anm_be32(b + field);
    if (offset == 0) {
      return true;
    }
    if (offset < 8 || offset >= size || size - offset < 4) {
      return false;
    }
    const u8* table = b + offset;
    const u32 room = size - offset;
    const u32 count = anm_be16(table);
    if (4 + 4 * count > room) {
      return false;
    }
    for (u32 i = 0; i < count; ++i) {
      const u32 name = anm_be16(table + 4 + 4 * i + 2);
      if (name >= room || std::memchr(table + name, 0, room - name) == nullptr) {
        return false;
      }
    }
    return true;
  }

 private:
  const u8* b;
  u32 size;
};

// A key table's values inside an array of `valueNum`: one value, or keys of three or four.
bool key_ok(const u8* table, u32 valueNum) {
  const u32 count = anm_be16(table);
  const u32 first = anm_be16(table + 2);
  const u32 mode = anm_be16(table + 4);
  const u32 need = count == 0 ? 0 : count == 1 ? 1 : count * (mode == 0 ? 3 : 4);
  return first + need <= valueNum;
}

// A full table reads one of its values, the first at least.
bool full_ok(const u8* table, u32 valueNum) {
  const u32 count = anm_be16(table);
  const u32 first = anm_be16(table + 2);
  return first + (count == 0 ? 1 : count) <= valueNum;
}

// Nine key tables per entry, by component: scale, rotation, translation.
bool srt_keys_ok(const u8* tables, u32 entries, const u32 (&valueNum)[3]) {
  for (u32 i = 0; i < entries * 9; ++i) {
    if (!key_ok(tables + 6 * i, valueNum[i % 3])) {
      return false;
    }
  }
  return true;
}

// Four tables (red, green, blue, alpha) per entry of `stride` bytes.
bool rgba_ok(const u8* tables, u32 entries, u32 stride, bool keyed, const u32 (&valueNum)[4]) {
  for (u32 i = 0; i < entries; ++i) {
    for (u32 c = 0; c < 4; ++c) {
      const u8* t = tables + stride * i + (keyed ? 6 : 4) * c;
      if (!(keyed ? key_ok(t, valueNum[c]) : full_ok(t, valueNum[c]))) {
        return false;
      }
    }
  }
  return true;
}

bool check_ank1(const BlockCheck& c) {
  const u32 joints = c.h(12);
  const u32 num[3] = {c.h(14), c.h(16), c.h(18)};
  if (c.byte(9) > 15) {
    return false;
  }
  return c.array(20, 54, joints, 2) && c.array(24, 4, num[0], 4) && c.array(28, 2, num[1], 2) &&
         c.array(32, 4, num[2], 4) && srt_keys_ok(c.at(20), joints, num);
}

bool check_anf1(const BlockCheck& c) {
  static constexpr u32 kFields[] = {20, 24, 28, 32};
  const u32 joints = c.h(12);
  const u32 num[3] = {c.extent(24, kFields, 4, 4, 4), c.extent(28, kFields, 4, 2, 2), c.extent(32, kFields, 4, 4, 4)};
  if (!c.array(20, 36, joints, 2)) {
    return false;
  }
  for (u32 i = 0; i < joints * 9; ++i) {
    if (!full_ok(c.at(20) + 4 * i, num[i % 3])) {
      return false;
    }
  }
  return true;
}

bool check_pa(const BlockCheck& c, bool keyed) {
  static constexpr u32 kFields[] = {24, 28, 32, 36, 40, 44, 48};
  const u32 n = c.h(14);
  u32 num[4];
  for (u32 i = 0; i < 4; ++i) {
    num[i] = keyed ? c.h(16 + 2 * i) : c.extent(36 + 4 * i, kFields, 7, 1, 1);
    if (keyed && !c.array(36 + 4 * i, 2, num[i], 2)) {
      return false;
    }
  }
  return c.array(24, keyed ? 24 : 16, n, 2) && c.array(28, 2, n, 2) && c.names(32) &&
         rgba_ok(c.at(24), n, keyed ? 24 : 16, keyed, num);
}

bool check_ttk1_set(const BlockCheck& c, u32 base) {
  const u32 n = c.h(base) / 3;
  const u32 num[3] = {c.h(base + 2), c.h(base + 4), c.h(base + 6)};
  const u32 o = base + 8;  // key tables, material numbers, names, matrix numbers, centres, values
  return c.array(o, 54, n, 2) && c.array(o + 4, 2, n, 2) && c.names(o + 8) && c.array(o + 12, 1, n, 1) &&
         c.array(o + 16, 12, n, 4) && c.array(o + 20, 4, num[0], 4) && c.array(o + 24, 2, num[1], 2) &&
         c.array(o + 28, 4, num[2], 4) && srt_keys_ok(c.at(o), n, num);
}

bool check_ttk1(const BlockCheck& c) {
  // The rotation exponent shifts a 16-bit value.
  return c.byte(9) <= 15 && check_ttk1_set(c, 12) && check_ttk1_set(c, 52);
}

bool check_trk1(const BlockCheck& c) {
  for (u32 set = 0; set < 2; ++set) {
    const u32 n = c.h(12 + 2 * set);
    u32 num[4];
    for (u32 i = 0; i < 4; ++i) {
      num[i] = c.h(16 + 8 * set + 2 * i);
      if (!c.array(56 + 16 * set + 4 * i, 2, num[i], 2)) {
        return false;
      }
    }
    if (!c.array(32 + 4 * set, 28, n, 2) || !c.array(40 + 4 * set, 2, n, 2) || !c.names(48 + 4 * set) ||
        !rgba_ok(c.at(32 + 4 * set), n, 28, true, num)) {
      return false;
    }
  }
  return true;
}

bool check_tpt1(const BlockCheck& c) {
  const u32 n = c.h(12);
  const u32 values = c.h(14);
  if (!c.array(16, 8, n, 2) || !c.array(20, 2, values, 2) || !c.array(24, 2, n, 2) || !c.names(28)) {
    return false;
  }
  for (u32 i = 0; i < n; ++i) {
    if (!full_ok(c.at(16) + 8 * i, values)) {
      return false;
    }
  }
  return true;
}

bool check_vaf1(const BlockCheck& c) {
  const u32 n = c.h(12);
  const u32 values = c.h(14);
  if (!c.array(16, 4, n, 2) || !c.array(20, 1, values, 1)) {
    return false;
  }
  for (u32 i = 0; i < n; ++i) {
    if (!full_ok(c.at(16) + 4 * i, values)) {
      return false;
    }
  }
  return true;
}

bool check_vc(const BlockCheck& c, bool keyed) {
  static constexpr u32 kFields[] = {24, 28, 32, 36, 40, 44, 48, 52, 56, 60};
  u32 num[4];
  for (u32 i = 0; i < 4; ++i) {
    num[i] = c.extent(48 + 4 * i, kFields, 10, keyed ? 2 : 1, keyed ? 2 : 1);
  }
  for (u32 set = 0; set < 2; ++set) {
    const u32 n = c.h(12 + 2 * set);
    const u32 stride = keyed ? 24 : 16;
    if (!c.array(24 + 4 * set, stride, n, 2) || !c.array(32 + 4 * set, 8, n, 4) ||
        !rgba_ok(c.at(24 + 4 * set), n, stride, keyed, num)) {
      return false;
    }
    const u32 indices = c.extent(40 + 4 * set, kFields, 10, 2, 2);
    for (u32 i = 0; i < n; ++i) {
      const u8* record = c.at(32 + 4 * set) + 8 * i;
      if (static_cast<u64>(anm_be32(record + 4)) + anm_be16(record) > indices) {
        return false;
      }
    }
  }
  return true;
}

bool check_cl(const BlockCheck& c, bool keyed) {
  static constexpr u32 kFields[] = {16, 20};
  const u32 tables = c.extent(16, kFields, 2, keyed ? 6 : 4, 2);
  const u32 weights = c.extent(20, kFields, 2, 4, 4);
  for (u32 i = 0; i < tables; ++i) {
    const u8* t = c.at(16) + (keyed ? 6 : 4) * i;
    if (!(keyed ? key_ok(t, weights) : full_ok(t, weights))) {
      return false;
    }
  }
  return true;
}

bool check_block(const FileType& type, const u8* block, u32 size) {
  if (size < type.headerSize) {
    return false;
  }
  const BlockCheck c(block, size);
  switch (type.tag[0] << 8 | type.tag[3]) {
    case 'A' << 8 | '1':
      return type.loader == Loader::Key ? check_ank1(c) : check_anf1(c);
    case 'P' << 8 | '1':
      return check_pa(c, type.loader == Loader::Key);
    case 'T' << 8 | '1':
      return type.tag[1] == 'T' ? check_ttk1(c) : type.tag[1] == 'R' ? check_trk1(c) : check_tpt1(c);
    case 'V' << 8 | '1':
      return type.tag[1] == 'A' ? check_vaf1(c) : check_vc(c, type.loader == Loader::Key);
    default:
      return check_cl(c, type.loader == Loader::Key);
  }
}

// The block walk inside `size`, and every block of the file's own kind checked; other blocks are skipped
// at load with a report.
bool check_file(const FileType& type, const u8* image, u32 size) {
  const u32 blocks = anm_be32(image + 12);
  u32 at = 32;
  for (u32 i = 0; i < blocks; ++i) {
    if (at > size || size - at < 8) {
      return refuse("block outside the file");
    }
    const u32 blockSize = anm_be32(image + at + 4);
    if (blockSize < 8 || blockSize % 4 != 0 || blockSize > size - at) {
      return refuse("bad block size");
    }
    if (std::memcmp(image + at, type.tag, 4) == 0 && !check_block(type, image + at, blockSize)) {
      return refuse("block refused");
    }
    at += blockSize;
  }
  return true;
}

// The image checked for `setResource` or `load`: its type, or null.
const FileType* checked_type(const void* image, u32 size) {
  if (image == nullptr || size < 32) {
    return nullptr;
  }
  const u8* p = static_cast<const u8*>(image);
  if (std::memcmp(p, "J3D1", 4) != 0) {
    return nullptr;
  }
  const FileType* type = file_type(p);
  if (type == nullptr) {
    OSReport("J3DAnmLoader: this is not a J3D Binary.\n");
    return nullptr;
  }
  return check_file(*type, p, size) ? type : nullptr;
}

template <typename T>
T* make() {
  void* memory = J3DNew(sizeof(T), 4);
  return memory != nullptr ? new (memory) T : nullptr;
}

JUTNameTab* make_names(const u8* block, u32 field) {
  const u32 offset = anm_be32(block + field);
  if (offset == 0) {
    return nullptr;
  }
  void* memory = J3DNew(sizeof(JUTNameTab), 4);
  return memory != nullptr ? new (memory) JUTNameTab(reinterpret_cast<const ResNTAB*>(block + offset)) : nullptr;
}

// A pointer to the table at the offset in `field`; null for an absent one.
template <typename T>
T* ptr(const void* block, u32 field) {
  u8* b = static_cast<u8*>(const_cast<void*>(block));
  const u32 offset = anm_be32(b + field);
  return offset != 0 ? reinterpret_cast<T*>(b + offset) : nullptr;
}

// Play mode, frame count and the current frame at 0.
void set_base(J3DAnmBase* anm, const u8* block, u32 frameField) {
  anm->mAttribute = block[8];
  anm->mFrameMax = static_cast<s16>(anm_be16(block + frameField));
  anm->setFrame(0.0f);
}

// The block loop: `read` gets each block with its tag.
template <typename Read>
void walk_blocks(const void* image, Read read) {
  const u8* p = static_cast<const u8*>(image);
  const u32 blocks = anm_be32(p + 12);
  const u8* block = p + 32;
  for (u32 i = 0; i < blocks; ++i) {
    read(block);
    block += anm_be32(block + 4);
  }
}

void unknown_block() { OSReport("Unknown data block\n"); }

bool tag_is(const void* block, const char* tag) { return std::memcmp(block, tag, 4) == 0; }

}  // namespace j3d_anm_loader


bool J3DAnmLoaderDataBase::isConverted(const void* image) {
  return image != nullptr &&
         std::memcmp(static_cast<const u8*>(image) + 16, j3d_anm_loader::kNativeMark, 16) == 0;
}

J3DAnmBase* J3DAnmLoaderDataBase::load(const void* image, u32 flags) {
  return image != nullptr ? load(image, j3d_anm_loader::anm_be32(static_cast<const u8*>(image) + 8), flags) : nullptr;
}

J3DAnmBase* J3DAnmLoaderDataBase::load(const void* image, u32 size, u32 flags) {
  using namespace j3d_anm_loader;
  const FileType* type = checked_type(image, size);
  if (type == nullptr) {
    return nullptr;
  }
  if (type->loader == Loader::Key) {
    J3DAnmKeyLoader_v15 loader;
    return loader.load(image);
  }
  J3DAnmFullLoader_v15 loader;
  if (std::memcmp(type->type, "bca1", 4) == 0 && (flags & 1) != 0) {
    loader.mAnm = make<J3DAnmTransformFullWithLerp>();
    if (loader.mAnm == nullptr) {
      return nullptr;
    }
    loader.setResource(loader.mAnm, image);
    return loader.mAnm;
  }
  return loader.load(image);
}

void J3DAnmLoaderDataBase::setResource(J3DAnmBase* anm, const void* image) {
  if (image != nullptr) {
    setResource(anm, image, j3d_anm_loader::anm_be32(static_cast<const u8*>(image) + 8));
  }
}

void J3DAnmLoaderDataBase::setResource(J3DAnmBase* anm, const void* image, u32 size) {
  using namespace j3d_anm_loader;
  if (anm == nullptr) {
    return;
  }
  const FileType* type = checked_type(image, size);
  if (type == nullptr) {
    return;
  }
  if (type->loader == Loader::Key) {
    J3DAnmKeyLoader_v15 loader;
    loader.setResource(anm, image);
  } else {
    J3DAnmFullLoader_v15 loader;
    loader.setResource(anm, image);
  }
}

// Keyed animations.

J3DAnmBase* J3DAnmKeyLoader_v15::load(const void* image) {
  using namespace j3d_anm_loader;
  const u8* p = static_cast<const u8*>(image);
  if (std::memcmp(p + 4, "bck1", 4) == 0) {
    mAnm = make<J3DAnmTransformKey>();
  } else if (std::memcmp(p + 4, "bpk1", 4) == 0) {
    mAnm = make<J3DAnmColorKey>();
  } else if (std::memcmp(p + 4, "btk1", 4) == 0) {
    mAnm = make<J3DAnmTextureSRTKey>();
  } else if (std::memcmp(p + 4, "brk1", 4) == 0) {
    mAnm = make<J3DAnmTevRegKey>();
  } else if (std::memcmp(p + 4, "bxk1", 4) == 0) {
    mAnm = make<J3DAnmVtxColorKey>();
  } else if (std::memcmp(p + 4, "blk1", 4) == 0) {
    mAnm = make<J3DAnmClusterKey>();
  }
  if (mAnm != nullptr) {
    setResource(mAnm, image);
  }
  return mAnm;
}

void J3DAnmKeyLoader_v15::setResource(J3DAnmBase* anm, const void* image) {
  using namespace j3d_anm_loader;
  mAnm = anm;
  mHeader = static_cast<u8*>(const_cast<void*>(image));
  const bool native = J3DAnmLoaderDataBase::isConverted(image);
  bool converted = false;
  walk_blocks(image, [&](const u8* block) {
    if (tag_is(block, "ANK1")) {
      if (dynamic_cast<J3DAnmTransformKey*>(mAnm) == nullptr) {
        unknown_block();
        return;
      }
      if (!native) {
        // Scale and translation values as 32-bit units, rotations as 16-bit units.
        u8* b = const_cast<u8*>(block);
        const u32 counts[3] = {anm_be16(b + 14), anm_be16(b + 16), anm_be16(b + 18)};
        for (u32 k = 0; k < 3; ++k) {
          u8* values = b + anm_be32(b + 24 + 4 * k);
          for (u32 i = 0; i < counts[k]; ++i) {
            if (k == 1) {
              const u16 v = anm_be16(values + 2 * i);
              std::memcpy(values + 2 * i, &v, 2);
            } else {
              const u32 v = anm_be32(values + 4 * i);
              std::memcpy(values + 4 * i, &v, 4);
            }
          }
        }
        converted = true;
      }
      readAnmTransform(block);
    } else if (tag_is(block, "PAK1")) {
      readAnmColor(block);
    } else if (tag_is(block, "TTK1")) {
      readAnmTextureSRT(block);
    } else if (tag_is(block, "TRK1")) {
      readAnmTevReg(block);
    } else if (tag_is(block, "VCK1")) {
      readAnmVtxColor(block);
    } else if (tag_is(block, "CLK1")) {
      readAnmCluster(block);
    } else {
      unknown_block();
    }
  });
  if (converted) {
    std::memcpy(mHeader + 16, kNativeMark, 16);
  }
}

void J3DAnmKeyLoader_v15::readAnmTransform(const void* block) {
  setAnmTransform(dynamic_cast<J3DAnmTransformKey*>(mAnm), block);
}

void J3DAnmKeyLoader_v15::setAnmTransform(J3DAnmTransformKey* anm, const void* block) {
  using namespace j3d_anm_loader;
  if (anm == nullptr) {
    return unknown_block();
  }
  const u8* b = static_cast<const u8*>(block);
  set_base(anm, b, 10);
  anm->mDecShift = b[9];
  anm->mJointNum = anm_be16(b + 12);
  anm->mScaleNum = anm_be16(b + 14);
  anm->mRotNum = anm_be16(b + 16);
  anm->mTransNum = anm_be16(b + 18);
  anm->mAnmTable = ptr<const J3DAnmKeyTable>(block, 20);
  anm->mScaleData = ptr<const f32>(block, 24);
  anm->mRotData = ptr<const s16>(block, 28);
  anm->mTransData = ptr<const f32>(block, 32);
}

void J3DAnmKeyLoader_v15::readAnmColor(const void* block) {
  setAnmColor(dynamic_cast<J3DAnmColorKey*>(mAnm), block);
}

void J3DAnmKeyLoader_v15::setAnmColor(J3DAnmColorKey* anm, const void* block) {
  using namespace j3d_anm_loader;
  if (anm == nullptr) {
    return unknown_block();
  }
  const u8* b = static_cast<const u8*>(block);
  set_base(anm, b, 12);
  anm->mUpdateMaterialNum = anm_be16(b + 14);
  for (u32 i = 0; i < 4; ++i) {
    anm->mAnmTableNum[i] = anm_be16(b + 16 + 2 * i);
  }
  anm->mAnmTable = ptr<const J3DAnmKeyTable>(block, 24);
  anm->mUpdateMaterialID = ptr<u16>(block, 28);
  anm->mUpdateMaterialName = make_names(b, 32);
  anm->mColorR = ptr<const s16>(block, 36);
  anm->mColorG = ptr<const s16>(block, 40);
  anm->mColorB = ptr<const s16>(block, 44);
  anm->mColorA = ptr<const s16>(block, 48);
}

void J3DAnmKeyLoader_v15::readAnmCluster(const void* block) {
  setAnmCluster(dynamic_cast<J3DAnmClusterKey*>(mAnm), block);
}

void J3DAnmKeyLoader_v15::setAnmCluster(J3DAnmClusterKey* anm, const void* block) {
  using namespace j3d_anm_loader;
  if (anm == nullptr) {
    return unknown_block();
  }
  set_base(anm, static_cast<const u8*>(block), 10);
  anm->mAnmTable = ptr<const J3DAnmKeyTable>(block, 16);
  anm->mWeight = ptr<const f32>(block, 20);
}

void J3DAnmKeyLoader_v15::readAnmTextureSRT(const void* block) {
  setAnmTextureSRT(dynamic_cast<J3DAnmTextureSRTKey*>(mAnm), block);
}

void J3DAnmKeyLoader_v15::setAnmTextureSRT(J3DAnmTextureSRTKey* anm, const void* block) {
  using namespace j3d_anm_loader;
  if (anm == nullptr) {
    return unknown_block();
  }
  const u8* b = static_cast<const u8*>(block);
  set_base(anm, b, 10);
  anm->mDecShift = b[9];
  anm->mTrackNum = anm_be16(b + 12);
  anm->mScaleNum = anm_be16(b + 14);
  anm->mRotNum = anm_be16(b + 16);
  anm->mTransNum = anm_be16(b + 18);
  anm->mAnmTable = ptr<const J3DAnmKeyTable>(block, 20);
  anm->mUpdateMaterialID = ptr<u16>(block, 24);
  anm->mUpdateMaterialName = make_names(b, 28);
  anm->mUpdateTexMtxID = ptr<const u8>(block, 32);
  anm->mSRTCenter = ptr<const Vec>(block, 36);
  anm->mScaleData = ptr<const f32>(block, 40);
  anm->mRotData = ptr<const s16>(block, 44);
  anm->mTransData = ptr<const f32>(block, 48);
  anm->mPostTrackNum = anm_be16(b + 52);
  anm->mPostScaleNum = anm_be16(b + 54);
  anm->mPostRotNum = anm_be16(b + 56);
  anm->mPostTransNum = anm_be16(b + 58);
  anm->mPostAnmTable = ptr<const J3DAnmKeyTable>(block, 60);
  anm->mPostUpdateMaterialID = ptr<u16>(block, 64);
  anm->mPostUpdateMaterialName = make_names(b, 68);
  anm->mPostUpdateTexMtxID = ptr<const u8>(block, 72);
  anm->mPostSRTCenter = ptr<const Vec>(block, 76);
  anm->mPostScaleData = ptr<const f32>(block, 80);
  anm->mPostRotData = ptr<const s16>(block, 84);
  anm->mPostTransData = ptr<const f32>(block, 88);
  const u32 mode = anm_be32(b + 92);
  anm->mTexMtxCalcType = mode <= 1 ? mode : 0;
}

void J3DAnmKeyLoader_v15::readAnmTevReg(const void* block) {
  setAnmTevReg(dynamic_cast<J3DAnmTevRegKey*>(mAnm), block);
}

void J3DAnmKeyLoader_v15::setAnmTevReg(J3DAnmTevRegKey* anm, const void* block) {
  using namespace j3d_anm_loader;
  if (anm == nullptr) {
    return unknown_block();
  }
  const u8* b = static_cast<const u8*>(block);
  set_base(anm, b, 10);
  anm->mCRegUpdateMaterialNum = anm_be16(b + 12);
  anm->mKRegUpdateMaterialNum = anm_be16(b + 14);
  for (u32 i = 0; i < 4; ++i) {
    anm->mCRegDataCount[i] = anm_be16(b + 16 + 2 * i);
    anm->mKRegDataCount[i] = anm_be16(b + 24 + 2 * i);
    anm->mAnmCRegData[i] = ptr<const s16>(block, 56 + 4 * i);
    anm->mAnmKRegData[i] = ptr<const s16>(block, 72 + 4 * i);
  }
  anm->mAnmCRegKeyTable = ptr<const J3DAnmCRegKeyTable>(block, 32);
  anm->mAnmKRegKeyTable = ptr<const J3DAnmCRegKeyTable>(block, 36);
  anm->mCRegUpdateMaterialID = ptr<u16>(block, 40);
  anm->mKRegUpdateMaterialID = ptr<u16>(block, 44);
  anm->mCRegUpdateMaterialName = make_names(b, 48);
  anm->mKRegUpdateMaterialName = make_names(b, 52);
}

void J3DAnmKeyLoader_v15::readAnmVtxColor(const void* block) {
  setAnmVtxColor(dynamic_cast<J3DAnmVtxColorKey*>(mAnm), block);
}

void J3DAnmKeyLoader_v15::setAnmVtxColor(J3DAnmVtxColorKey* anm, const void* block) {
  using namespace j3d_anm_loader;
  if (anm == nullptr) {
    return unknown_block();
  }
  const u8* b = static_cast<const u8*>(block);
  set_base(anm, b, 10);
  for (u32 set = 0; set < 2; ++set) {
    anm->mAnmTableNum[set] = anm_be16(b + 12 + 2 * set);
    anm->mpTable[set] = ptr<const J3DAnmKeyTable>(block, 24 + 4 * set);
    anm->mAnmVtxColorIndexData[set] = ptr<J3DAnmVtxColorIndexData>(block, 32 + 4 * set);
    anm->mVtxColorIndexPointer[set] = ptr<u16>(block, 40 + 4 * set);
  }
  anm->mColorR = ptr<const s16>(block, 48);
  anm->mColorG = ptr<const s16>(block, 52);
  anm->mColorB = ptr<const s16>(block, 56);
  anm->mColorA = ptr<const s16>(block, 60);
}

// Full animations.

J3DAnmBase* J3DAnmFullLoader_v15::load(const void* image) {
  using namespace j3d_anm_loader;
  const u8* p = static_cast<const u8*>(image);
  if (std::memcmp(p + 4, "bca1", 4) == 0) {
    mAnm = make<J3DAnmTransformFull>();
  } else if (std::memcmp(p + 4, "bpa1", 4) == 0) {
    mAnm = make<J3DAnmColorFull>();
  } else if (std::memcmp(p + 4, "btp1", 4) == 0) {
    mAnm = make<J3DAnmTexPattern>();
  } else if (std::memcmp(p + 4, "bva1", 4) == 0) {
    mAnm = make<J3DAnmVisibilityFull>();
  } else if (std::memcmp(p + 4, "bxa1", 4) == 0) {
    mAnm = make<J3DAnmVtxColorFull>();
  } else if (std::memcmp(p + 4, "bla1", 4) == 0) {
    mAnm = make<J3DAnmClusterFull>();
  }
  if (mAnm != nullptr) {
    setResource(mAnm, image);
  }
  return mAnm;
}

void J3DAnmFullLoader_v15::setResource(J3DAnmBase* anm, const void* image) {
  using namespace j3d_anm_loader;
  mAnm = anm;
  walk_blocks(image, [&](const u8* block) {
    if (tag_is(block, "ANF1")) {
      readAnmTransform(block);
    } else if (tag_is(block, "PAF1")) {
      readAnmColor(block);
    } else if (tag_is(block, "TPT1")) {
      readAnmTexPattern(block);
    } else if (tag_is(block, "VAF1")) {
      readAnmVisibility(block);
    } else if (tag_is(block, "VCF1")) {
      readAnmVtxColor(block);
    } else if (tag_is(block, "CLF1")) {
      readAnmCluster(block);
    } else {
      unknown_block();
    }
  });
}

void J3DAnmFullLoader_v15::readAnmTransform(const void* block) {
  setAnmTransform(dynamic_cast<J3DAnmTransformFull*>(mAnm), block);
}

void J3DAnmFullLoader_v15::setAnmTransform(J3DAnmTransformFull* anm, const void* block) {
  using namespace j3d_anm_loader;
  if (anm == nullptr) {
    return unknown_block();
  }
  const u8* b = static_cast<const u8*>(block);
  set_base(anm, b, 10);
  anm->mJointNum = anm_be16(b + 12);
  anm->mAnmTable = ptr<const J3DAnmFullTable>(block, 20);
  anm->mScaleData = ptr<const f32>(block, 24);
  anm->mRotData = ptr<const s16>(block, 28);
  anm->mTransData = ptr<const f32>(block, 32);
}

void J3DAnmFullLoader_v15::readAnmColor(const void* block) {
  setAnmColor(dynamic_cast<J3DAnmColorFull*>(mAnm), block);
}

void J3DAnmFullLoader_v15::setAnmColor(J3DAnmColorFull* anm, const void* block) {
  using namespace j3d_anm_loader;
  if (anm == nullptr) {
    return unknown_block();
  }
  const u8* b = static_cast<const u8*>(block);
  set_base(anm, b, 12);
  anm->mUpdateMaterialNum = anm_be16(b + 14);
  anm->mAnmTable = ptr<const J3DAnmFullTable>(block, 24);
  anm->mUpdateMaterialID = ptr<u16>(block, 28);
  anm->mUpdateMaterialName = make_names(b, 32);
  anm->mColorR = ptr<const u8>(block, 36);
  anm->mColorG = ptr<const u8>(block, 40);
  anm->mColorB = ptr<const u8>(block, 44);
  anm->mColorA = ptr<const u8>(block, 48);
}

void J3DAnmFullLoader_v15::readAnmTexPattern(const void* block) {
  setAnmTexPattern(dynamic_cast<J3DAnmTexPattern*>(mAnm), block);
}

void J3DAnmFullLoader_v15::setAnmTexPattern(J3DAnmTexPattern* anm, const void* block) {
  using namespace j3d_anm_loader;
  if (anm == nullptr) {
    return unknown_block();
  }
  const u8* b = static_cast<const u8*>(block);
  set_base(anm, b, 10);
  anm->mUpdateMaterialNum = anm_be16(b + 12);
  anm->mTexNoNum = anm_be16(b + 14);
  anm->mAnmTable = ptr<const J3DAnmTexPatternFullTable>(block, 16);
  anm->mTextureIndex = ptr<const u16>(block, 20);
  anm->mUpdateMaterialID = ptr<u16>(block, 24);
  anm->mUpdateMaterialName = make_names(b, 28);
}

void J3DAnmFullLoader_v15::readAnmCluster(const void* block) {
  setAnmCluster(dynamic_cast<J3DAnmClusterFull*>(mAnm), block);
}

void J3DAnmFullLoader_v15::setAnmCluster(J3DAnmClusterFull* anm, const void* block) {
  using namespace j3d_anm_loader;
  if (anm == nullptr) {
    return unknown_block();
  }
  set_base(anm, static_cast<const u8*>(block), 10);
  anm->mAnmTable = ptr<const J3DAnmFullTable>(block, 16);
  anm->mWeight = ptr<const f32>(block, 20);
}

void J3DAnmFullLoader_v15::readAnmVisibility(const void* block) {
  setAnmVisibility(dynamic_cast<J3DAnmVisibilityFull*>(mAnm), block);
}

void J3DAnmFullLoader_v15::setAnmVisibility(J3DAnmVisibilityFull* anm, const void* block) {
  using namespace j3d_anm_loader;
  if (anm == nullptr) {
    return unknown_block();
  }
  const u8* b = static_cast<const u8*>(block);
  set_base(anm, b, 10);
  anm->mUpdateMaterialNum = anm_be16(b + 12);
  anm->mVisibilityNum = anm_be16(b + 14);
  anm->mAnmTable = ptr<const J3DAnmFullTable>(block, 16);
  anm->mVisibility = ptr<const u8>(block, 20);
}

void J3DAnmFullLoader_v15::readAnmVtxColor(const void* block) {
  setAnmVtxColor(dynamic_cast<J3DAnmVtxColorFull*>(mAnm), block);
}

void J3DAnmFullLoader_v15::setAnmVtxColor(J3DAnmVtxColorFull* anm, const void* block) {
  using namespace j3d_anm_loader;
  if (anm == nullptr) {
    return unknown_block();
  }
  const u8* b = static_cast<const u8*>(block);
  set_base(anm, b, 10);
  for (u32 set = 0; set < 2; ++set) {
    anm->mAnmTableNum[set] = anm_be16(b + 12 + 2 * set);
    anm->mpTable[set] = ptr<const J3DAnmFullTable>(block, 24 + 4 * set);
    anm->mAnmVtxColorIndexData[set] = ptr<J3DAnmVtxColorIndexData>(block, 32 + 4 * set);
    anm->mVtxColorIndexPointer[set] = ptr<u16>(block, 40 + 4 * set);
  }
  anm->mColorR = ptr<const u8>(block, 48);
  anm->mColorG = ptr<const u8>(block, 52);
  anm->mColorB = ptr<const u8>(block, 56);
  anm->mColorA = ptr<const u8>(block, 60);
}
