// The view-volume clipper, the projection of world positions to the screen and to camera space, and the
// binding of texture headers to GX texture objects.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "JUtility/ResTIMG.h"
#include "d/d_com_inf_game.h"
#include "f_op/f_op_view.h"
#include "m_Do/m_Do_graphic.h"
#include "m_Do/m_Do_lib.h"
#include "vesk/config/config.hpp"
#include "vesk/settings/settings.hpp"

namespace lib_tests {
namespace {

class Projection : public ::testing::Test {
 protected:
  void SetUp() override {
    vesk::config::Register(vesk::getSettings().game.enableMirrorMode);
    vesk::getSettings().game.enableMirrorMode.setValue(false);
    view = view_class{};
    dComIfGd_setView(&view);
    dComIfGd_setViewport(nullptr);
    mDoLib_setProjectView(nullptr);
    mDoGph_gInf_c::m_minXF = 0.0f;
    mDoGph_gInf_c::m_widthF = 608.0f;
  }
  void TearDown() override {
    vesk::getSettings().game.enableMirrorMode.setValue(false);
    dComIfGd_setView(nullptr);
    dComIfGd_setViewport(nullptr);
    vesk::config::shutdown();
  }
  // An orthographic-like projection: x and y pass, w is given by the row 3 coefficients.
  void setProjection(f32 wz, f32 w1) {
    const Mtx44 m = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, wz, w1}};
    std::memcpy(view.mProjViewMtx, m, sizeof(m));
  }
  static Vec project(f32 x, f32 y, f32 z) {
    const Vec world{x, y, z};
    Vec screen{-1, -1, -1};
    mDoLib_project(&world, &screen);
    return screen;
  }

  view_class view;
};

TEST(Clipper, SetupKeepsTheFarDistanceAndTheCotangentOfTheWholeFieldOfView) {
  mDoLib_clipper::setup(60.0f, 1.5f, 10.0f, 5000.0f);
  EXPECT_FLOAT_EQ(mDoLib_clipper::mSystemFar, 5000.0f);
  EXPECT_FLOAT_EQ(mDoLib_clipper::mClipper.getFovy(), 60.0f);
  EXPECT_FLOAT_EQ(mDoLib_clipper::mClipper.getAspect(), 1.5f);
  EXPECT_NEAR(mDoLib_clipper::mFovyRate, 0.5774f, 0.001f);
}

TEST_F(Projection, WithoutAViewEveryPointLandsAtTheOrigin) {
  dComIfGd_setView(nullptr);
  const Vec screen = project(0.5f, 0.5f, -1.0f);
  EXPECT_FLOAT_EQ(screen.x, 0.0f);
  EXPECT_FLOAT_EQ(screen.y, 0.0f);
  EXPECT_FLOAT_EQ(screen.z, 0.0f);
}

TEST_F(Projection, PointsMapOntoTheVirtualScreen) {
  setProjection(0.0f, 1.0f);
  struct Case {
    f32 x, y, z;
    f32 sx, sy, sz;
  } cases[] = {
      {0.0f, 0.0f, -0.5f, 304.0f, 224.0f, -0.25f},
      {1.0f, 1.0f, -0.5f, 608.0f, 0.0f, -0.25f},
      {-1.0f, -1.0f, 0.5f, 0.0f, 448.0f, 0.0f},  // in front of the near plane: z pulled to 0
  };
  for (const Case& c : cases) {
    const Vec s = project(c.x, c.y, c.z);
    EXPECT_FLOAT_EQ(s.x, c.sx) << c.x;
    EXPECT_FLOAT_EQ(s.y, c.sy) << c.y;
    EXPECT_FLOAT_EQ(s.z, c.sz) << c.z;
  }
}

TEST_F(Projection, APointOnTheCameraPlaneLandsFarOffScreenWithoutDividingByZero) {
  setProjection(0.0f, 0.0f);
  const Vec s = project(0.1f, 0.0f, -1.0f);
  EXPECT_TRUE(std::isfinite(s.x));
  EXPECT_FLOAT_EQ(s.x, (0.1f * 500000.0f + 0.5f) * 608.0f);
  EXPECT_FLOAT_EQ(s.z, -500000.0f);
}

TEST_F(Projection, BehindTheCameraTheScaleIsLargeAndTheDepthKeepsItsSign) {
  setProjection(0.0f, -2.0f);
  const Vec s = project(0.0f, 0.0f, -1.0f);
  EXPECT_FLOAT_EQ(s.z, -1.0f * (0.5f / -2.0f));
  EXPECT_FLOAT_EQ(s.x, 304.0f);
}

TEST_F(Projection, MirrorModeReportsTheLeftThirdInTheRightThird) {
  setProjection(0.0f, 1.0f);
  const Vec left = project(-0.6f, 0.0f, -1.0f);
  ASSERT_LT(left.x, 608.0f / 3.0f);
  vesk::getSettings().game.enableMirrorMode.setValue(true);
  const Vec mirrored = project(-0.6f, 0.0f, -1.0f);
  EXPECT_GT(mirrored.x, 608.0f * 2.0f / 3.0f);
  EXPECT_FLOAT_EQ(mirrored.x, 608.0f - left.x);
}

TEST_F(Projection, AViewportOffTheOriginCentresOnItsMiddle) {
  setProjection(0.0f, 1.0f);
  view_port_class viewport{100.0f, 50.0f, 200.0f, 100.0f, 0.0f, 1.0f, {100.0f, 50.0f, 200.0f, 100.0f}};
  dComIfGd_setViewport(&viewport);
  const Vec centre = project(0.0f, 0.0f, -1.0f);
  // left = (2 x 100 + 200) / 2 - 304 = -104; top = (2 x 50 + 100) / 2 - 224 = -124.
  EXPECT_FLOAT_EQ(centre.x, 0.5f * 608.0f - 104.0f);
  EXPECT_FLOAT_EQ(centre.y, 0.5f * 448.0f - 124.0f);
  // A viewport at the origin takes the screen's own width and the viewport's height.
  view_port_class origin{0.0f, 0.0f, 608.0f, 300.0f, 0.0f, 1.0f, {0.0f, 0.0f, 608.0f, 300.0f}};
  dComIfGd_setViewport(&origin);
  const Vec top = project(0.0f, 1.0f, -1.0f);
  EXPECT_FLOAT_EQ(top.y, 0.0f);
  EXPECT_FLOAT_EQ(project(0.0f, -1.0f, -1.0f).y, 300.0f);
}

TEST_F(Projection, CameraSpaceUsesTheViewMatrix) {
  const Mtx m = {{1, 0, 0, 10}, {0, 1, 0, 20}, {0, 0, 1, 30}};
  std::memcpy(view.mViewMtx, m, sizeof(m));
  const Vec world{1.0f, 2.0f, 3.0f};
  Vec out{};
  mDoLib_pos2camera(&world, &out);
  EXPECT_FLOAT_EQ(out.x, 11.0f);
  EXPECT_FLOAT_EQ(out.y, 22.0f);
  EXPECT_FLOAT_EQ(out.z, 33.0f);
  dComIfGd_setView(nullptr);
  mDoLib_pos2camera(&world, &out);
  EXPECT_FLOAT_EQ(out.x, 0.0f);
  EXPECT_FLOAT_EQ(out.z, 0.0f);
}

// A texture header followed by its image (and a palette when asked), as stored in the game's files.
std::vector<u8> textureFile(u8 format, u16 width, u16 height, u8 mipmaps, bool palette) {
  std::vector<u8> file(32 + 64 + 32, 0);
  file[0] = format;
  file[2] = static_cast<u8>(width >> 8);
  file[3] = static_cast<u8>(width);
  file[4] = static_cast<u8>(height >> 8);
  file[5] = static_cast<u8>(height);
  file[6] = 1;  // wrap S: repeat
  file[7] = 2;  // wrap T: mirror
  if (palette) {
    file[8] = 1;
    file[9] = 2;   // palette format
    file[11] = 16;  // entries
    file[15] = 96;  // palette offset
  }
  file[20] = 1;  // linear
  file[21] = 1;
  file[22] = 8;   // min LOD 1.0
  file[23] = 16;  // max LOD 2.0
  file[24] = mipmaps;
  file[31] = 32;  // image offset
  return file;
}

TEST(TextureBinding, ADirectTextureWithOneLevelHasNoMipmaps) {
  std::vector<u8> file = textureFile(6, 8, 4, 1, false);
  GXTexObj obj{};
  GXTlutObj tlut{};
  EXPECT_EQ(mDoLib_setResTimgObj(reinterpret_cast<const ResTIMG*>(file.data()), &obj, 0, &tlut), 0u);
  EXPECT_EQ(GXGetTexObjMipMap(&obj), 0);
  EXPECT_EQ(GXGetTexObjWidth(&obj), 8);
  EXPECT_EQ(GXGetTexObjHeight(&obj), 4);
  EXPECT_EQ(GXGetTexObjData(&obj), file.data() + 32);
  EXPECT_EQ(GXGetTexObjWrapS(&obj), GX_REPEAT);
  EXPECT_EQ(GXGetTexObjWrapT(&obj), GX_MIRROR);
  EXPECT_EQ(obj.mode1 & 0xFF, 16u);         // min LOD 1.0 in sixteenths
  EXPECT_EQ((obj.mode1 >> 8) & 0xFF, 32u);  // max LOD 2.0
  EXPECT_EQ(tlut.objId, 0u) << "no palette made";
  GXDestroyTexObj(&obj);
}

TEST(TextureBinding, APaletteTextureBindsItsPaletteAndMipmaps) {
  std::vector<u8> file = textureFile(9, 8, 8, 2, true);
  GXTexObj obj{};
  GXTlutObj tlut{};
  EXPECT_EQ(mDoLib_setResTimgObj(reinterpret_cast<const ResTIMG*>(file.data()), &obj, 3, &tlut), 1u);
  EXPECT_EQ(GXGetTexObjMipMap(&obj), 1);
  EXPECT_EQ(GXGetTexObjTlut(&obj), 3u);
  EXPECT_EQ(tlut.count, 16);
  EXPECT_EQ(tlut.format, 2u);
  EXPECT_EQ(tlut.data, file.data() + 96);
  // Binding again replaces the previous renderer texture.
  const u32 first = obj.objId;
  mDoLib_setResTimgObj(reinterpret_cast<const ResTIMG*>(file.data()), &obj, 3, &tlut);
  EXPECT_NE(obj.objId, first);
  GXDestroyTexObj(&obj);
  GXDestroyTlutObj(&tlut);
}

}  // namespace
}  // namespace lib_tests
