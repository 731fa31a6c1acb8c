#pragma once
// Vertex attribute sizes and component counts, the rasterised-colour slot of a channel, and readable names of
// the GX enumerations for messages. A value outside the tables is a malformed stream: StreamError.
#include <cstdint>
#include <string>

#include <fmt/format.h>

#include "narwick/gx_enum.h"

namespace dadaza::gx {

// Bytes of one component (of a whole colour for colours).
uint8_t comp_type_size(GXAttr attr, GXCompType type);
// Components of an attribute.
uint8_t comp_cnt_count(GXAttr attr, GXCompCnt cnt);
// 0 for COLOR0, ALPHA0 and COLOR0A0; 1 for COLOR1, ALPHA1 and COLOR1A1.
uint8_t color_channel(GXChannelID id);

std::string comp_type_name(GXCompType type);
std::string comp_cnt_name(GXCompCnt cnt);

}  // namespace dadaza::gx

// Names for messages; the formatters below print them (this fmt maps format_as only to integers).
std::string format_as(const GXAttr& attr);
std::string format_as(const GXChannelID& id);

template <>
struct fmt::formatter<GXAttr> : fmt::formatter<std::string_view> {
  template <typename Context>
  auto format(GXAttr attr, Context& ctx) const {
    std::string name = format_as(attr);
    return fmt::formatter<std::string_view>::format(name, ctx);
  }
};

template <>
struct fmt::formatter<GXChannelID> : fmt::formatter<std::string_view> {
  template <typename Context>
  auto format(GXChannelID id, Context& ctx) const {
    std::string name = format_as(id);
    return fmt::formatter<std::string_view>::format(name, ctx);
  }
};

template <>
struct fmt::formatter<GXCompType> : fmt::formatter<std::string_view> {
  template <typename Context>
  auto format(GXCompType type, Context& ctx) const {
    std::string name = dadaza::gx::comp_type_name(type);
    return fmt::formatter<std::string_view>::format(name, ctx);
  }
};

template <>
struct fmt::formatter<GXCompCnt> : fmt::formatter<std::string_view> {
  template <typename Context>
  auto format(GXCompCnt cnt, Context& ctx) const {
    std::string name = dadaza::gx::comp_cnt_name(cnt);
    return fmt::formatter<std::string_view>::format(name, ctx);
  }
};
