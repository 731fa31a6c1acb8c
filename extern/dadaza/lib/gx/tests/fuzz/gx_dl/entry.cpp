// libFuzzer entry point: a model display list walked by the reader (with a vertex stride, and with a vertex
// descriptor and attribute formats taken from the input), every attribute and index read back, and the list
// re-packed by the optimiser, whose output must read back whole.
//
// Input: u8 stride, u8 descriptor pairs (attr, type), u8 format records (attr, cnt, type, frac), the list.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "dadaza/config.h"
#include "gx/dl.hpp"

namespace gx_dl_fuzz {

// Malformed lists are expected: only a fatal line is worth printing.
void quiet_sink(DadazaLogLevel, const char*, const char*, uint32_t) {}

uint32_t touch(dadaza::gx::dl::Reader& reader) {
  uint32_t sum = 0;
  while (const auto cmd = reader.next()) {
    const auto& draw = cmd->draw;
    if (cmd->kind == dadaza::gx::dl::kCommandRaw) {
      sum += cmd->bytes[0] + cmd->bytes[cmd->byteSize - 1];
      continue;
    }
    // A zero stride frames any count in no bytes: nothing to read.
    const uint32_t vertices = draw.layout->stride == 0 ? 0 : draw.vertexCount;
    for (uint32_t v = 0; v < vertices; ++v) {
      for (uint32_t attr = 0; attr < GX_VA_MAX_ATTR; ++attr) {
        sum += draw.attr_idx(v, static_cast<GXAttr>(attr));
      }
    }
    for (uint32_t i = 0; i < draw.indexCount; ++i) {
      sum += draw.index(i);
    }
  }
  return sum;
}

}  // namespace gx_dl_fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace dl = dadaza::gx::dl;
  if (size < 3 || size > 0x10000) {
    return 0;
  }
  size_t at = 0;
  const uint8_t stride = data[at++];
  const size_t pairs = data[at++] % 9;
  std::vector<GXVtxDescList> desc;
  for (size_t i = 0; i < pairs && at + 2 <= size; ++i, at += 2) {
    GXVtxDescList pair{static_cast<GXAttr>(data[at]), GX_NONE};
    const uint32_t type = data[at + 1];
    std::memcpy(&pair.type, &type, sizeof(type));  // any bits, as a file may hold
    desc.push_back(pair);
  }
  desc.push_back({GX_VA_NULL, GX_NONE});
  if (at >= size) {
    return 0;
  }
  const size_t records = data[at++] % 9;
  std::vector<GXVtxAttrFmtList> fmt;
  for (size_t i = 0; i < records && at + 4 <= size; ++i, at += 4) {
    GXVtxAttrFmtList rec{static_cast<GXAttr>(data[at]), GX_POS_XYZ, GX_F32, data[at + 3]};
    const uint32_t cnt = data[at + 1];
    const uint32_t type = data[at + 2];
    std::memcpy(&rec.cnt, &cnt, sizeof(cnt));
    std::memcpy(&rec.type, &type, sizeof(type));
    fmt.push_back(rec);
  }
  fmt.push_back({GX_VA_NULL, GX_POS_XYZ, GX_F32, 0});
  const dl::VtxFmtLists fmts = {fmt.data(), fmt.data(), fmt.data(), fmt.data(),
                                fmt.data(), fmt.data(), fmt.data(), nullptr};
  const dl::VtxFmtLists* fmtsOrNone = records == 0 ? nullptr : &fmts;
  // The list in a buffer of its own size, so a read past it is caught.
  const std::vector<uint8_t> list(data + at, data + size);
  const auto length = static_cast<uint32_t>(list.size());

  const DadazaLogCallback sink = dadaza::g_config.logSink;
  dadaza::g_config.logSink = &gx_dl_fuzz::quiet_sink;
  dl::Reader byStride(list.data(), length, stride);
  volatile uint32_t sum = gx_dl_fuzz::touch(byStride);
  dl::Reader byLayout(list.data(), length, desc.data(), fmtsOrNone);
  sum = sum + gx_dl_fuzz::touch(byLayout);
  if (const auto packed = dl::optimize(list.data(), length, desc.data(), fmtsOrNone)) {
    const std::vector<uint8_t> out(*packed);
    dl::Reader again(out.data(), static_cast<uint32_t>(out.size()), desc.data(), fmtsOrNone);
    sum = sum + gx_dl_fuzz::touch(again);
    if (again.failed || again.pos != out.size()) {
      std::abort();  // the optimiser wrote a list it cannot read
    }
  }
  dadaza::g_config.logSink = sink;
  return 0;
}
