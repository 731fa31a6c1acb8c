// libFuzzer entry point: one THP picture decoded into planes of a fixed size, and the same bytes as one
// audio block in both channel orders. Exact-size copies, so a read past the end is a read past the copy.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "narwick/thp.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 0x100000) {
    return 0;
  }
  static const bool ready = (THPInit(), true);
  (void)ready;
  const std::vector<u8> frame(data, data + size);
  const u32 luma = THPVideoPlaneSize(640, 480);
  const u32 chroma = THPVideoPlaneSize(320, 240);
  std::vector<u8> y(luma);
  std::vector<u8> u(chroma);
  std::vector<u8> v(chroma);
  THPVideoDecodeSized(frame.data(), static_cast<u32>(frame.size()), y.data(), luma, u.data(), chroma, v.data(),
                      chroma);
  std::vector<s16> samples(0x10000);
  for (s32 flag : {0, 1}) {
    THPAudioDecodeSized(samples.data(), static_cast<u32>(samples.size()), frame.data(), static_cast<u32>(frame.size()),
                        flag);
  }
  return 0;
}
