// libFuzzer entry point: the bytes as an audio archive; every piece of data a command hands on must lie
// inside the bytes, and the stream file tables, sound tables and collections it names are read through.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "JAudio2/JAUAudioArcInterpreter.h"
#include "JAudio2/JAUSeqCollection.h"
#include "JAudio2/JAUSoundTable.h"
#include "JAudio2/JAUStreamFileTable.h"

namespace jaudio2_arc_fuzz {

constexpr size_t kMaxInput = 0x10000;

class Walker : public JAUAudioArcInterpreter {
 public:
  void readWS(u32, const void* data, u32 size, u32) override { touch(data, size); }
  void readBNK(u32, const void* data, u32 size) override { touch(data, size); }
  void readBSC(const void* data, u32 size) override {
    touch(data, size);
    JAUSeqCollection collection;
    collection.init(data, size);
    JAISeqData seq;
    if (collection.getSeqData(0, 0, &seq)) {
      sink = sink + static_cast<const u8*>(seq.mBase)[seq.mOffset];
    }
  }
  void readBST(const void* data, u32 size) override {
    touch(data, size);
    JAUSoundTable table(false);
    table.init(data, size);
    sink = sink + table.getTypeID(0x00000000);
  }
  void readBSTN(const void* data, u32 size) override { touch(data, size); }
  void readBMS(JAISoundID, const void* data, u32 size) override { touch(data, size); }
  void readBMS_fromArchive(JAISoundID) override {}
  void newVoiceBank(u32, u32) override {}
  void newDynamicSeqBlock(u32) override {}
  void readBSFT(const void* data, u32 size) override {
    touch(data, size);
    JAUStreamFileTable table;
    table.init(data, size);
    const u32 count = table.getNumFiles();
    for (u32 i = 0; i < count && i < 256; ++i) {
      if (const char* path = table.getFilePath(static_cast<int>(i))) {
        sink = sink + static_cast<u32>(std::strlen(path));
      }
    }
  }
  void readMaxSeCategory(int category, int, int) override {
    if (category < 0 || category > 15) {
      __builtin_trap();
    }
  }
  void beginBNKList(u32, u32 count) override {
    if (count > kMaxBankTableCount) {
      __builtin_trap();
    }
  }
  void endBNKList() override {}

  void touch(const void* data, u32 size) {
    if (size != 0) {
      const u8* bytes = static_cast<const u8*>(data);
      sink = sink + bytes[0] + bytes[size - 1];
    }
  }

  volatile u32 sink = 0;
};

}  // namespace jaudio2_arc_fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > jaudio2_arc_fuzz::kMaxInput) {
    return 0;
  }
  // An exact-size copy: a read past the end leaves the block.
  const std::vector<u8> bytes(data, data + size);
  jaudio2_arc_fuzz::Walker walker;
  walker.parse(bytes.data(), static_cast<u32>(bytes.size()));
  return 0;
}
