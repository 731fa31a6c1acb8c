#include "vesk/dev_views/hq_minimap.hpp"

#include <cmath>
#include <memory>
#include <string>
#include <unordered_map>

#include <fmt/format.h>

#include "gfx/texture_replacement.hpp"
#include "vesk/content/hd_content.hpp"

namespace vesk::hq_minimap {
namespace {

struct Icon {
  const uint8_t* source = nullptr;
  std::unique_ptr<uint8_t[]> pixels;
  std::string name;
  dadaza::texture::ReplacementRegistration registration;
  bool registered = false;
};

bool s_active = false;
bool s_initialized = false;
std::unordered_map<int, Icon> s_icons;
bool (*s_hdQuery)() = nullptr;

constexpr float kSqrt2 = 1.4142135f;
constexpr float kSqrt3 = 1.7320508f;

bool hd_active() { return s_hdQuery != nullptr ? s_hdQuery() : vesk::avhd_active(); }

// Pixel centre relative to the texture centre.
float centred(uint64_t c) { return static_cast<float>(c) + 0.5f - 32.0f; }

uint8_t paint_disc(uint64_t x, uint64_t y) {
  const float u = centred(x), v = centred(y);
  const float r2 = u * u + v * v;
  return r2 < 1024.0f ? 17 : 0;
}

uint8_t paint_ringed(uint64_t x, uint64_t y) {
  const float u = centred(x), v = centred(y);
  const float r2 = u * u + v * v;
  if (r2 < 576.0f) {
    return 34;
  }
  return r2 < 1024.0f ? 17 : 0;
}

uint8_t paint_rings(uint64_t x, uint64_t y) {
  static constexpr uint8_t kBands[6] = {17, 34, 17, 17, 34, 34};
  const float u = centred(x), v = centred(y);
  const float r2 = u * u + v * v;
  if (!(r2 < 1024.0f)) {
    return 0;
  }
  int k = static_cast<int>(std::sqrt(r2) * 12.0f / 64.0f);
  if (k > 5) {
    k = 5;
  }
  return kBands[k];
}

uint8_t paint_octagon(uint64_t x, uint64_t y) {
  const float a = std::fabs(centred(x)), b = std::fabs(centred(y));
  const float d = std::fmin(kSqrt2 * std::fmax(a, b), a + b) - 32.0f;
  if (d <= -10.666667f) {
    return 51;
  }
  return d <= 0.0f ? 34 : 0;
}

uint8_t paint_triangle_disc(uint64_t x, uint64_t y) {
  const float u = centred(x), v = centred(y);
  if (std::fmax((kSqrt3 * std::fabs(u) - v) / 2.0f, v) < 13.333333f) {
    return 34;  // an upright triangle
  }
  const float r2 = u * u + v * v;
  if (r2 < 711.11108f) {
    return 51;
  }
  return r2 < 1024.0f ? 34 : 0;
}

struct Replacement {
  int id;
  detail::Painter painter;
};

constexpr Replacement kReplacements[] = {
    {82, paint_disc}, {76, paint_ringed}, {78, paint_rings}, {77, paint_octagon}, {81, paint_triangle_disc},
};

void draw_all_replacements() {
  for (const Replacement& replacement : kReplacements) {
    auto pixels = std::make_unique<uint8_t[]>(detail::kIconBytes);
    detail::paint_i8(pixels.get(), replacement.painter);
    Icon& icon = s_icons[replacement.id];
    icon.pixels = std::move(pixels);
    icon.name = fmt::format("hq minimap icon {}", replacement.id);
  }
}

}  // namespace

void register_pointer(int id, const uint8_t* data) {
  if (s_initialized) {
    return;
  }
  s_icons[id].source = data;
}

void set_active(bool active) { s_active = active; }

void initialize_if_needed() {
  if (s_initialized || hd_active()) {
    return;
  }
  draw_all_replacements();
  s_initialized = true;
  update();
}

void update() {
  const bool hd = hd_active();
  for (auto& [id, icon] : s_icons) {
    const bool wanted = s_active && !hd && icon.source != nullptr && icon.pixels != nullptr;
    if (wanted && !icon.registered) {
      dadaza::texture::RawTextureReplacement texture;
      texture.data = reinterpret_cast<const std::byte*>(icon.pixels.get());
      texture.size = detail::kIconBytes;
      texture.width = detail::kIconSize;
      texture.height = detail::kIconSize;
      texture.mipCount = 1;
      texture.format = 1;  // I8
      texture.label = icon.name;
      dadaza::texture::ReplacementOptions options;
      options.priority = -1000001;
      icon.registration =
          dadaza::texture::register_replacement(dadaza::texture::TexturePointerKey{icon.source}, texture, options);
      icon.registered = true;
    } else if (!wanted && icon.registered) {
      dadaza::texture::unregister_replacement(icon.registration);
      icon.registered = false;
    }
  }
}

namespace detail {

void paint_i8(uint8_t* buffer, Painter painter) {
  for (uint64_t i = 0; i < kIconBytes; i++) {
    const uint64_t tile = i / 32;
    const uint64_t x = (tile % 8) * 8 + (i % 8);
    const uint64_t y = (tile / 8) * 4 + ((i / 8) % 4);
    buffer[i] = painter(x, y);
  }
}

Painter painter_for(int id) {
  for (const Replacement& replacement : kReplacements) {
    if (replacement.id == id) {
      return replacement.painter;
    }
  }
  return nullptr;
}

const uint8_t* icon_pixels(int id) {
  auto it = s_icons.find(id);
  return it == s_icons.end() ? nullptr : it->second.pixels.get();
}

const uint8_t* icon_source(int id) {
  auto it = s_icons.find(id);
  return it == s_icons.end() ? nullptr : it->second.source;
}

bool icon_registered(int id) {
  auto it = s_icons.find(id);
  return it != s_icons.end() && it->second.registered;
}

bool initialized() { return s_initialized; }

void reset() {
  for (auto& [id, icon] : s_icons) {
    if (icon.registered) {
      dadaza::texture::unregister_replacement(icon.registration);
    }
  }
  s_icons.clear();
  s_active = false;
  s_initialized = false;
}

void set_hd_query(bool (*query)()) { s_hdQuery = query; }

}  // namespace detail

}  // namespace vesk::hq_minimap
