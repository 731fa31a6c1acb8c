#include <gtest/gtest.h>

#include <vector>

#include "gfx/texture_replacement.hpp"
#include "vesk/dev_views/hq_minimap.hpp"

namespace hq = vesk::hq_minimap;

namespace {

bool g_hd = false;
bool hd_query() { return g_hd; }

// The pixel at (x, y) of a tiled I8 64x64 texture.
uint8_t pixel(const uint8_t* texture, int x, int y) {
  const int tile = (y / 4) * 8 + x / 8;
  return texture[tile * 32 + (y % 4) * 8 + x % 8];
}

class HqMinimap : public ::testing::Test {
 protected:
  void SetUp() override {
    g_hd = false;
    hq::detail::set_hd_query(hd_query);
    hq::detail::reset();
  }
  void TearDown() override {
    hq::detail::reset();
    hq::detail::set_hd_query(nullptr);
  }

  // Stand-ins for the game's icon image data; only their addresses matter.
  uint8_t images[7][32] = {};
  const int ids[7] = {79, 80, 77, 78, 76, 81, 82};

  void register_all() {
    for (int i = 0; i < 7; i++) {
      hq::register_pointer(ids[i], images[i]);
    }
  }
  const uint8_t* image_of(int id) {
    for (int i = 0; i < 7; i++) {
      if (ids[i] == id) {
        return images[i];
      }
    }
    return nullptr;
  }
};

}  // namespace

TEST(HqMinimapPaint, TiledLayoutOrdersPixelsByTile) {
  std::vector<uint8_t> texture(hq::detail::kIconBytes);
  // A painter that writes a pixel's own coordinates.
  hq::detail::paint_i8(texture.data(), [](uint64_t x, uint64_t y) { return static_cast<uint8_t>(y * 64 + x); });
  EXPECT_EQ(texture[0], 0);               // (0, 0)
  EXPECT_EQ(texture[7], 7);               // (7, 0)
  EXPECT_EQ(texture[8], 64);              // (0, 1)
  EXPECT_EQ(texture[32], 8);              // (8, 0)
  EXPECT_EQ(texture[256], (4 * 64) & 0xFF);  // (0, 4)
  EXPECT_EQ(texture[4095], (63 * 64 + 63) & 0xFF);
}

TEST(HqMinimapPaint, IconShapesAtCornerAndCentre) {
  struct Case {
    int id;
    uint8_t centre;
  } cases[] = {{82, 17}, {76, 34}, {78, 17}, {77, 51}, {81, 34}};
  for (const auto& c : cases) {
    auto painter = hq::detail::painter_for(c.id);
    ASSERT_NE(painter, nullptr) << c.id;
    EXPECT_EQ(painter(0, 0), 0) << c.id;
    EXPECT_EQ(painter(32, 32), c.centre) << c.id;
    EXPECT_EQ(painter(63, 63), 0) << c.id;
  }
  EXPECT_EQ(hq::detail::painter_for(79), nullptr);
  EXPECT_EQ(hq::detail::painter_for(80), nullptr);
}

TEST(HqMinimapPaint, ShapesBands) {
  auto disc = hq::detail::painter_for(82);
  EXPECT_EQ(disc(32, 0), 17);  // r^2 = 0.5^2 + 31.5^2 = 992.5
  EXPECT_EQ(disc(9, 9), 17);   // r^2 = 2 * 22.5^2 = 1012.5; just outside:
  EXPECT_EQ(disc(8, 9), 0);    // 23.5^2 + 22.5^2 = 1058.5
  auto ringed = hq::detail::painter_for(76);
  EXPECT_EQ(ringed(32, 9), 34);   // v = -22.5: r^2 = 506.5
  EXPECT_EQ(ringed(32, 7), 17);   // v = -24.5: r^2 = 600.5
  auto rings = hq::detail::painter_for(78);
  // Bands by trunc(r * 12 / 64): 17, 34, 17, 17, 34, 34.
  EXPECT_EQ(rings(32 + 6, 32), 34);   // r = 6.52: k = 1
  EXPECT_EQ(rings(32 + 11, 32), 17);  // r = 11.5: k = 2
  EXPECT_EQ(rings(32 + 22, 32), 34);  // r = 22.5: k = 4
  EXPECT_EQ(rings(32 + 31, 32), 34);  // r = 31.5: k = 5
  auto octagon = hq::detail::painter_for(77);
  EXPECT_EQ(octagon(32 + 22, 32), 34);  // d = 22.5 + 0.5 - 32 = -9
  EXPECT_EQ(octagon(32 + 10, 32), 51);
  auto triangle = hq::detail::painter_for(81);
  EXPECT_EQ(triangle(32, 32 + 20), 51);  // below the triangle, inside the inner disc
  EXPECT_EQ(triangle(32, 32 + 28), 34);  // the outer ring
}

TEST_F(HqMinimap, PaintsAndRegistersTheFiveIconsOnce) {
  const size_t before = dadaza::texture::registered_replacement_count();
  hq::set_active(true);
  register_all();
  hq::initialize_if_needed();
  EXPECT_TRUE(hq::detail::initialized());
  EXPECT_EQ(dadaza::texture::registered_replacement_count(), before + 5);
  for (int id : {82, 76, 78, 77, 81}) {
    ASSERT_NE(hq::detail::icon_pixels(id), nullptr) << id;
    EXPECT_TRUE(hq::detail::icon_registered(id)) << id;
    EXPECT_TRUE(dadaza::texture::selected_replacement_id(dadaza::texture::TexturePointerKey{image_of(id)}).has_value());
    EXPECT_EQ(pixel(hq::detail::icon_pixels(id), 0, 0), 0);
  }
  EXPECT_EQ(pixel(hq::detail::icon_pixels(82), 32, 32), 17);
  EXPECT_EQ(pixel(hq::detail::icon_pixels(76), 32, 32), 34);
  EXPECT_EQ(pixel(hq::detail::icon_pixels(78), 32, 32), 17);
  EXPECT_EQ(pixel(hq::detail::icon_pixels(77), 32, 32), 51);
  EXPECT_EQ(pixel(hq::detail::icon_pixels(81), 32, 32), 34);
  // The two icons without a painter keep the game's own pixels.
  EXPECT_EQ(hq::detail::icon_pixels(79), nullptr);
  EXPECT_FALSE(hq::detail::icon_registered(80));

  // Later reports and initialisations change nothing.
  uint8_t other[32] = {};
  hq::register_pointer(82, other);
  hq::initialize_if_needed();
  EXPECT_EQ(hq::detail::icon_source(82), image_of(82));
  EXPECT_EQ(dadaza::texture::registered_replacement_count(), before + 5);
}

TEST_F(HqMinimap, SettingOffPaintsButRegistersNothing) {
  const size_t before = dadaza::texture::registered_replacement_count();
  register_all();
  hq::initialize_if_needed();
  EXPECT_TRUE(hq::detail::initialized());
  EXPECT_NE(hq::detail::icon_pixels(82), nullptr);
  EXPECT_FALSE(hq::detail::icon_registered(82));
  EXPECT_EQ(dadaza::texture::registered_replacement_count(), before);
  // Switching on later waits for the next start.
  hq::set_active(true);
  hq::initialize_if_needed();
  EXPECT_FALSE(hq::detail::icon_registered(82));
}

TEST_F(HqMinimap, HdContentPaintsAndRegistersNothing) {
  g_hd = true;
  hq::set_active(true);
  register_all();
  hq::initialize_if_needed();
  EXPECT_FALSE(hq::detail::initialized());
  EXPECT_EQ(hq::detail::icon_pixels(82), nullptr);
  EXPECT_FALSE(hq::detail::icon_registered(82));
}

TEST_F(HqMinimap, IconsPaintedBeforeTheirImageIsKnownStayUnregistered) {
  hq::set_active(true);
  hq::register_pointer(82, image_of(82));
  hq::initialize_if_needed();
  EXPECT_TRUE(hq::detail::icon_registered(82));
  EXPECT_NE(hq::detail::icon_pixels(76), nullptr);
  EXPECT_FALSE(hq::detail::icon_registered(76));
}
