// libFuzzer entry point: the bytes as a sound table, a sequence collection, a sound name table and an
// animation's sound list; every look-up must stay inside the bytes.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "JAudio2/JAUSeqCollection.h"
#include "JAudio2/JAUSoundTable.h"

namespace jaudio2_tables_fuzz {

constexpr size_t kMaxInput = 0x10000;

u32 be32(const u8* bytes) {
  return (static_cast<u32>(bytes[0]) << 24) | (static_cast<u32>(bytes[1]) << 16) |
         (static_cast<u32>(bytes[2]) << 8) | bytes[3];
}

void walkTable(const std::vector<u8>& bytes) {
  JAUSoundTable table(false);
  table.init(bytes.data(), static_cast<u32>(bytes.size()));
  volatile u32 sink = 0;
  for (u32 section = 0; section < 4; ++section) {
    for (u32 group = 0; group < 4; ++group) {
      for (u32 index = 0; index < 4; ++index) {
        const JAISoundID id = (section << 24) | (group << 16) | index;
        const u8 type = table.getTypeID(id);
        const u8* item = table.getData(id);
        if (item == nullptr) {
          continue;
        }
        const u32 needs = type == 0x51 ? 12 : ((type >> 4) == 0x6 ? 4 : ((type >> 4) == 0x7 ? 8 : 1));
        for (u32 i = 0; i < needs; ++i) {
          sink = sink + item[i];
        }
        if ((type >> 4) == 0x7) {
          if (const char* path = table.getString(be32(item + 4))) {
            sink = sink + static_cast<u32>(std::strlen(path));
          }
        }
      }
    }
  }
}

void walkCollection(const std::vector<u8>& bytes) {
  JAUSeqCollection collection;
  collection.init(bytes.data(), static_cast<u32>(bytes.size()));
  volatile u32 sink = 0;
  for (int group = 0; group < 4; ++group) {
    for (int index = 0; index < 4; ++index) {
      JAISeqData data;
      if (collection.getSeqData(group, index, &data)) {
        if (data.mSize > bytes.size() || data.mOffset >= data.mSize) {
          __builtin_trap();
        }
        sink = sink + static_cast<const u8*>(data.mBase)[data.mOffset];
      }
    }
  }
}

void walkAnimation(const std::vector<u8>& bytes) {
  const JAUSoundAnimation animation(bytes.data(), static_cast<u32>(bytes.size()));
  volatile u32 sink = 0;
  for (f32 frame : {-1.0f, 0.0f, 10.0f, 1000.0f}) {
    sink = sink + animation.getStartSoundIndex(frame) + animation.getEndSoundIndex(frame);
  }
  JAUSoundNameTable names(false);
  names.init(bytes.data(), static_cast<u32>(bytes.size()));
}

}  // namespace jaudio2_tables_fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > jaudio2_tables_fuzz::kMaxInput) {
    return 0;
  }
  // An exact-size copy: a read past the end leaves the block.
  const std::vector<u8> bytes(data, data + size);
  jaudio2_tables_fuzz::walkTable(bytes);
  jaudio2_tables_fuzz::walkCollection(bytes);
  jaudio2_tables_fuzz::walkAnimation(bytes);
  return 0;
}
