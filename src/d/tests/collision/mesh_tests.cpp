#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Morvex/SComponent/c_bg_s.h"
#include "Morvex/SComponent/c_bg_s_poly_info.h"
#include "Morvex/SComponent/c_bg_w_dzb.h"
#include "d/d_bg_pc.h"
#include "d/d_bg_plc.h"
#include "d/d_bg_s.h"
#include "d/d_bg_w.h"
#include "d/d_debug_viewer.h"
#include "testing/dzb_writer.hpp"
#include "testing/heap_arena.hpp"
#include "testing/log_capture.hpp"

using testing_support::DzbLayout;
using testing_support::DzbWriter;

namespace {

using V3 = std::array<float, 3>;

// A triangle whose plane has the given unit normal, through `at`.
void addTriWithNormal(DzbWriter& w, const V3& n, const V3& at, uint16_t inf = 0) {
  V3 u = std::fabs(n[1]) < 0.9f ? V3{-n[2], 0.0f, n[0]} : V3{0.0f, -n[2], n[1]};
  const float ul = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
  for (float& c : u) c = c / ul * 10.0f;
  // v = n x u: then u x v points along n.
  const V3 v = {n[1] * u[2] - n[2] * u[1], n[2] * u[0] - n[0] * u[2], n[0] * u[1] - n[1] * u[0]};
  w.add_tri(at, {at[0] + u[0], at[1] + u[1], at[2] + u[2]}, {at[0] + v[0], at[1] + v[1], at[2] + v[2]}, inf);
}

// A floor square of two triangles at height y.
DzbWriter floorMesh(float y = 0.0f) {
  DzbWriter w;
  w.add_tri({-50, y, -50}, {-50, y, 50}, {50, y, -50});
  w.add_tri({50, y, 50}, {50, y, -50}, {-50, y, 50});
  w.finish_simple();
  return w;
}

class Mesh : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::root_heap();
    testing_support::reset_heaps();
  }
  // Converts a written image in place, as the loader does.
  std::vector<uint8_t>& convert(std::vector<uint8_t>& image) {
    EXPECT_TRUE(cBgS::ConvDzb(image.data(), u32(image.size()), "test.dzb"));
    return image;
  }
  bool set(dBgW& bgw, std::vector<uint8_t>& image, u32 flags = 0x20, Mtx* mtx = nullptr) {
    return bgw.Set(image.data(), u32(image.size()), flags, mtx);
  }
  static cBgS_PolyInfo poly(int index) {
    cBgS_PolyInfo p;
    p.SetPolyIndex(index);
    return p;
  }
};

TEST_F(Mesh, ConvertingTwiceChangesNothingTheSecondTime) {
  std::vector<uint8_t> image = floorMesh(5.0f).write();
  convert(image);
  const std::vector<uint8_t> once = image;
  EXPECT_TRUE(cBgS::ConvDzb(image.data(), u32(image.size()), "test.dzb"));
  EXPECT_EQ(image, once);
  cBgS::ConvDzb(image.data());
  EXPECT_EQ(image, once);
  cBgD_View view;
  ASSERT_TRUE(view.Bind(image.data()));
  EXPECT_EQ(view.mVtxNum, 6u);
  EXPECT_EQ(view.mpVtx[0].y, 5.0f) << "vertices in native order after conversion";
  EXPECT_STREQ(reinterpret_cast<const char*>(view.GrpName(1)), "room");
}

TEST_F(Mesh, SetByFlagWord) {
  std::vector<uint8_t> image = floorMesh(2.0f).write();
  convert(image);
  Mtx mtx;
  C_MTXIdentity(mtx);
  mtx[0][3] = 100.0f;

  dBgW plain;
  ASSERT_FALSE(set(plain, image, 0, &mtx));
  cBgD_View view;
  view.Bind(image.data());
  EXPECT_EQ(plain.mVtxTbl, view.mpVtx) << "0 reads the data's own vertices";
  EXPECT_FALSE(plain.ChkMoveBg());
  EXPECT_LT(plain.mMoveCounter, 128);

  dBgW moving;
  ASSERT_FALSE(set(moving, image, 0x01, &mtx));
  EXPECT_NE(moving.mVtxTbl, view.mpVtx);
  EXPECT_EQ(moving.mVtxTbl[0].x, -50.0f + 100.0f) << "own copy placed by the base matrix";
  EXPECT_TRUE(moving.ChkMoveBg());
  EXPECT_EQ(moving.mBaseMtx, &mtx);

  dBgW global;
  ASSERT_FALSE(set(global, image, 0x20, &mtx));
  EXPECT_EQ(global.mBaseMtx, nullptr);
  EXPECT_EQ(global.mCurMtx[0][3], 0.0f);
  EXPECT_EQ(global.mPrevMtx[0][0], 1.0f);

  dBgW zeroed;
  ASSERT_FALSE(set(zeroed, image, 0x61, &mtx));
  EXPECT_EQ(zeroed.mVtxTbl[0].x, 0.0f) << "zero-filled, and no matrix places anything";

  dBgW locked;
  ASSERT_FALSE(set(locked, image, 0xA0, nullptr));
  EXPECT_TRUE(locked.ChkLock());
  locked.Move();
  EXPECT_EQ(locked.ChkMoveFlag(), 0u);

  EXPECT_EQ(dBgW_NewSet(nullptr, 0x20, nullptr), nullptr);
  EXPECT_EQ(dBgW_NewSet(nullptr, 64, 0x20, nullptr), nullptr);
  dBgW* made = dBgW_NewSet(image.data(), u32(image.size()), 0x20, nullptr);
  ASSERT_NE(made, nullptr);
  EXPECT_FALSE(made->ChkMemoryError());
  jkrDelete(made);
}

TEST_F(Mesh, ClassifiesByNormalIntoAscendingChains) {
  DzbWriter w;
  addTriWithNormal(w, {0, 0.5f, 0.866f}, {0, 0, 0});     // 0 ground
  addTriWithNormal(w, {0, -0.8f, 0.6f}, {0, 0, 0});      // 1 wall
  addTriWithNormal(w, {0, -0.81f, 0.586f}, {0, 0, 0});   // 2 roof
  w.add_tri({1, 1, 1}, {2, 2, 2}, {3, 3, 3});            // 3 degenerate
  addTriWithNormal(w, {0, 1, 0}, {0, 5, 0});              // 4 ground
  addTriWithNormal(w, {1, 0, 0}, {0, 0, 0});              // 5 wall
  w.finish_simple();
  std::vector<uint8_t> image = w.write();
  convert(image);
  dBgW bgw;
  ASSERT_FALSE(set(bgw, image));
  const auto chain = [&bgw](u16 head) {
    std::vector<int> out;
    for (u16 i = head; i != 0xFFFF && out.size() < 10; i = bgw.mRwgElms[i].mNext) out.push_back(i);
    return out;
  };
  EXPECT_EQ(chain(bgw.mBlkElms[0].mGround), (std::vector<int>{0, 4}));
  EXPECT_EQ(chain(bgw.mBlkElms[0].mWall), (std::vector<int>{1, 5}));
  EXPECT_EQ(chain(bgw.mBlkElms[0].mRoof), (std::vector<int>{2}));

  bgw.mOptFlags |= cBgW::OPT_NO_ROOF_e;
  bgw.ClassifyPlane();
  EXPECT_EQ(bgw.mBlkElms[0].mRoof, 0xFFFF);
  EXPECT_EQ(chain(bgw.mBlkElms[0].mGround), (std::vector<int>{0, 4}));
}

TEST_F(Mesh, BlockNodeAndGroupBounds) {
  DzbWriter w;
  w.add_tri({0, 0, 0}, {0, 0, 10}, {10, 0, 0});          // block 0, group 3
  w.add_tri({20, 5, 20}, {20, 5, 30}, {30, 5, 20}, 0, 4);  // block 1, group 4 (under group 3)
  w.finish_simple();
  w.blk = {0, 1};
  testing_support::DzbNode inner, leaf0, leaf1, empty;
  leaf0.flags = leaf1.flags = empty.flags = 1;
  leaf0.child[0] = 0;
  leaf1.child[0] = 1;
  empty.child[0] = 0xFFFF;
  inner.child[0] = 1;
  inner.child[1] = 3;
  w.node = {inner, leaf0, leaf1, empty};
  w.grp[3].tree = 0;
  w.grp[3].child = 4;
  testing_support::DzbGroup deeper;
  deeper.name = "deeper";
  deeper.parent = 3;
  deeper.tree = 2;
  w.grp.push_back(deeper);
  std::vector<uint8_t> image = w.write();
  convert(image);
  dBgW bgw;
  ASSERT_FALSE(set(bgw, image));
  const cM3dGAab& leaf = bgw.mNodeTree[1].mAab;
  EXPECT_EQ(leaf.min, cXyz(-1, -1, -1));
  EXPECT_EQ(leaf.max, cXyz(11, 1, 11));
  EXPECT_EQ(bgw.mNodeTree[3].mAab.min.x, 1e9f) << "an empty leaf keeps its cleared box";
  EXPECT_EQ(bgw.mNodeTree[3].mAab.max.x, -1e9f);
  const cM3dGAab* all = bgw.GetBnd();
  ASSERT_NE(all, nullptr);
  EXPECT_EQ(all->min, cXyz(-1, -1, -1));
  EXPECT_EQ(all->max, cXyz(31, 6, 31)) << "the root covers every descendant";
  EXPECT_EQ(bgw.mGrpElms[2].mAab.max, cXyz(31, 6, 31));
  f32 top, under;
  bgw.GetTopUnder(&top, &under);
  EXPECT_EQ(top, 6.0f);
  EXPECT_EQ(under, -1.0f);
}

TEST_F(Mesh, WithoutARootGroupNothingIsBuilt) {
  DzbWriter w = floorMesh();
  w.grp[0].parent = 1;  // no group without a parent
  std::vector<uint8_t> image = w.write();
  convert(image);
  dBgW bgw;
  ASSERT_FALSE(set(bgw, image));
  EXPECT_EQ(bgw.mRootGrpIdx, 0xFFFF);
  EXPECT_EQ(bgw.GetBnd(), nullptr);
}

TEST_F(Mesh, RoomOfATriangleIsItsGrandparentsRoom) {
  DzbWriter w;
  for (uint16_t g : {0, 1, 2, 3, 6}) {
    w.add_tri({0, 0, 0}, {0, 0, 10}, {10, 0, 0}, 0, g);
  }
  w.finish_simple(7);
  testing_support::DzbGroup big, sub, polys;
  big.parent = 0;
  big.room = 300;
  big.child = 5;
  sub.parent = 4;
  sub.child = 6;
  polys.parent = 5;
  w.grp[1].next = 4;
  w.grp.push_back(big);
  w.grp.push_back(sub);
  w.grp.push_back(polys);
  std::vector<uint8_t> image = w.write();
  convert(image);
  dBgW bgw;
  ASSERT_FALSE(set(bgw, image));
  EXPECT_EQ(bgw.GetGrpRoomIndex(poly(0)), 255) << "the root";
  EXPECT_EQ(bgw.GetGrpRoomIndex(poly(1)), 255) << "a child of the root";
  EXPECT_EQ(bgw.GetGrpRoomIndex(poly(2)), 0) << "the root's own room id";
  EXPECT_EQ(bgw.GetGrpRoomIndex(poly(3)), 7);
  EXPECT_EQ(bgw.GetGrpRoomIndex(poly(4)), 255) << "300, capped";
  EXPECT_EQ(bgw.GetGrpRoomIndex(poly(9)), 255) << "out of range";
}

// Polygon codes, read the same from the mesh's polygon infos and from a code table.
struct CodeCase {
  const char* what;
  u32 w0, w1, w2, group;
  int exitId, color, special, magnet, monkey, wall, att0, att1, ground, voru;
  u32 objThrough;
  bool shdw;
  u32 cam, roomCam, path, pathPnt;
  int sound;
  u32 water;
};

class PolygonCodes : public Mesh, public ::testing::WithParamInterface<CodeCase> {};

TEST_P(PolygonCodes, BothStoragesAnswerTheSameBits) {
  const CodeCase& c = GetParam();
  DzbWriter w;
  w.add_tri({0, 0, 0}, {0, 0, 10}, {10, 0, 0});
  w.finish_simple();
  w.inf[0].word = {c.w0, c.w1, c.w2, 0xFFFFFFFF};
  w.grp[3].info = c.group;
  std::vector<uint8_t> image = w.write();
  convert(image);
  dBgW bgw;
  ASSERT_FALSE(set(bgw, image));
  const cBgS_PolyInfo p = poly(0);
  EXPECT_EQ(bgw.GetExitId(p), c.exitId);
  EXPECT_EQ(bgw.GetPolyColor(p), c.color);
  EXPECT_EQ(bgw.GetSpecialCode(p), c.special);
  EXPECT_EQ(bgw.GetSpecialCode(0), c.special);
  EXPECT_EQ(bgw.GetMagnetCode(p), c.magnet);
  EXPECT_EQ(bgw.GetMonkeyBarsCode(p), c.monkey);
  EXPECT_EQ(bgw.GetWallCode(p), c.wall);
  EXPECT_EQ(bgw.GetPolyAtt0(p), c.att0);
  EXPECT_EQ(bgw.GetPolyAtt1(p), c.att1);
  EXPECT_EQ(bgw.GetGroundCode(p), c.ground);
  EXPECT_EQ(bgw.GetVoruNo(p), c.voru);
  EXPECT_EQ(bgw.GetPolyObjThrough(0), c.objThrough);
  EXPECT_EQ(bgw.GetShdwThrough(0), c.shdw);
  EXPECT_EQ(bgw.GetCamMoveBG(p), c.cam);
  EXPECT_EQ(bgw.GetRoomCamId(p), c.roomCam);
  EXPECT_EQ(bgw.GetRoomPathId(p), c.path);
  EXPECT_EQ(bgw.GetRoomPathPntNo(p), c.pathPnt);
  EXPECT_EQ(bgw.GetGrpSoundId(p), c.sound);
  EXPECT_EQ(bgw.GetGrpInf(p) & 0x100, c.water);

  std::vector<uint8_t> table = testing_support::write_plc({{0, 0, 0, 0, 0}, {c.w0, c.w1, c.w2, 0xFFFFFFFF, c.group}});
  dBgPlc plc;
  plc.setBase(table.data(), u32(table.size()));
  sBgPc entry;
  plc.getCode(1, &entry);
  dBgPc pc;
  pc.setCode(entry);
  EXPECT_EQ(pc.getExit(), c.exitId);
  EXPECT_EQ(pc.getPolyCol(), c.color);
  EXPECT_EQ(pc.getSpl(), c.special);
  EXPECT_EQ(pc.getMagnet(), c.magnet);
  EXPECT_EQ(pc.getMonkeyBars(), c.monkey);
  EXPECT_EQ(pc.getWallCode(), c.wall);
  EXPECT_EQ(pc.getAtt0Code(), c.att0);
  EXPECT_EQ(pc.getAtt1Code(), c.att1);
  EXPECT_EQ(pc.getGroundCode(), c.ground);
  EXPECT_EQ(pc.getVoruNo(), c.voru);
  EXPECT_EQ(pc.getObjThrough(), c.objThrough);
  EXPECT_EQ(pc.getShdwThrough(), c.shdw);
  EXPECT_EQ(pc.getCamMoveBG(), c.cam);
  EXPECT_EQ(pc.getRoomCam(), c.roomCam);
  EXPECT_EQ(pc.getRoomPath(), c.path);
  EXPECT_EQ(pc.getRoomPathPnt(), c.pathPnt);
  EXPECT_EQ(pc.getSnd(), c.sound);
  EXPECT_EQ(pc.getWtr(), c.water);
  EXPECT_EQ(plc.getGrpCode(1), c.group);
}

INSTANTIATE_TEST_SUITE_P(
    Table, PolygonCodes,
    ::testing::Values(
        CodeCase{"all ones", 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 63, 255, 15, 3, 1, 15, 15, 7, 31, 255,
                 0x4000, true, 255, 255, 255, 255, 255, 0x100},
        CodeCase{"object pass only", 0x4000, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x4000, false, 0, 0, 0, 0, 0, 0},
        CodeCase{"high bits of word 1 read by nobody", 0x00400000, 0xFC000000, 0x12345678, 0x00000100 | (9u << 11),
                 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, true, 0x78, 0x56, 0x34, 0x12, 9, 0x100},
        CodeCase{"fields", (5u << 24) | (2u << 28) | (17u << 6) | 9u, (3u << 8) | (4u << 12) | (5u << 16) | (6u << 19) | 42u,
                 0, 0, 9, 17, 5, 2, 0, 3, 4, 5, 6, 42, 0, false, 0, 0, 0, 0, 0, 0}),
    [](const auto& info) {
      std::string name = info.param.what;
      for (char& ch : name) {
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      }
      return name;
    });

TEST_F(Mesh, CodeTableOutOfRangeGivesAZeroCode) {
  std::vector<uint8_t> table = testing_support::write_plc({{0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF}});
  dBgPlc plc;
  plc.setBase(table.data(), u32(table.size()));
  EXPECT_EQ(plc.getEntryNum(), 1u);
  EXPECT_EQ(plc.getGrpCode(0), 0xFFFFFFFFu);
  EXPECT_EQ(plc.getGrpCode(1), 0u);
  EXPECT_EQ(plc.getGrpCode(-1), 0u);
  plc.setBase(table.data(), 27);
  EXPECT_EQ(plc.getGrpCode(0), 0u) << "a cut entry is not read";
}

TEST_F(Mesh, StaleReferencesPastTheMeshAnswerTheDefaults) {
  std::vector<uint8_t> image = floorMesh().write();
  convert(image);
  dBgW bgw;
  ASSERT_FALSE(set(bgw, image));
  const cBgS_PolyInfo p = poly(2);  // the mesh has two triangles
  EXPECT_EQ(bgw.GetExitId(p), 63);
  EXPECT_EQ(bgw.GetPolyColor(p), 255);
  EXPECT_EQ(bgw.GetSpecialCode(p), 0);
  EXPECT_EQ(bgw.GetWallCode(p), 0);
  EXPECT_EQ(bgw.GetCamMoveBG(p), 255u);
  EXPECT_EQ(bgw.GetRoomCamId(p), 255u);
  EXPECT_EQ(bgw.GetGrpSoundId(p), 255);
  EXPECT_EQ(bgw.GetGrpInf(p), 0xFFFFFFFFu);
  cXyz a, b, c;
  EXPECT_FALSE(bgw.GetTriPnt(p, &a, &b, &c));
  EXPECT_EQ(bgw.GetTriPla(p).normal, cXyz(0, 0, 0));
}

TEST_F(Mesh, ARegisteredMeshAnswersTheRegistry) {
  std::vector<uint8_t> image = floorMesh().write();
  convert(image);
  dBgW bgw;
  ASSERT_FALSE(set(bgw, image));
  dBgS bgs;
  bgs.Ct();
  ASSERT_FALSE(bgs.Regist(&bgw, nullptr));
  cBgS_PolyInfo p;
  p.SetActorInfo(bgw.mId, &bgw, 0xFFFFFFFF);
  p.SetPolyIndex(1);
  EXPECT_EQ(bgs.GetRoomId(p), 3);
  EXPECT_EQ(bgs.GetExitId(p), 0);
  cXyz a, b, c;
  EXPECT_TRUE(bgs.GetTriPnt(p, &a, &b, &c));
  EXPECT_EQ(a, cXyz(50, 0, 50));
  bgs.Release(&bgw);
  bgs.Dt();
}

TEST_F(Mesh, DebugDrawingBySurfaceKind) {
  DzbWriter w;
  addTriWithNormal(w, {0, 1, 0}, {0, 0, 0});
  addTriWithNormal(w, {1, 0, 0}, {0, 0, 0});
  addTriWithNormal(w, {0, -1, 0}, {0, 0, 0});
  w.finish_simple();
  std::vector<uint8_t> image = w.write();
  convert(image);
  dBgW bgw;
  ASSERT_FALSE(set(bgw, image));
  dDbVw_deleteDrawPacketList();
  bgw.DebugDraw();
  int count = 0;
  const dDbVw_Primitive* prims = dDbVw_getDrawPacketList(&count);
  ASSERT_EQ(count, 3);
  const u8 colors[3][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(prims[i].kind, dDbVw_TRIANGLE_e);
    EXPECT_EQ(prims[i].color.r, colors[i][0]) << i;
    EXPECT_EQ(prims[i].color.g, colors[i][1]) << i;
    EXPECT_EQ(prims[i].color.b, colors[i][2]) << i;
    EXPECT_EQ(prims[i].color.a, 128);
  }
  EXPECT_EQ(prims[0].points[0], cXyz(0, 1, 0)) << "moved out along the normal";
  dDbVw_deleteDrawPacketList();
  bgw.DrawBox();
  prims = dDbVw_getDrawPacketList(&count);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(prims[0].kind, dDbVw_CUBE8P_e);
  EXPECT_EQ(prims[0].color.g, 255);
  EXPECT_EQ(prims[0].color.a, 100);
  dDbVw_deleteDrawPacketList();
}

// Malformed images: each is refused with one log line and left as it was; a mesh is not built from it.
struct Malformed {
  const char* what;
  void (*spoil)(std::vector<uint8_t>& image, const DzbLayout& l);
};

class MalformedImages : public Mesh, public ::testing::WithParamInterface<Malformed> {};

TEST_P(MalformedImages, AreRefusedAndLeftUntouched) {
  DzbWriter w = floorMesh();
  std::vector<uint8_t> image = w.write();
  GetParam().spoil(image, w.layout());
  const std::vector<uint8_t> before = image;
  {
    testing_support::LogCapture log;
    EXPECT_FALSE(cBgS::ConvDzb(image.data(), u32(image.size()), "bad.dzb"));
    EXPECT_EQ(log.count("bad.dzb"), 1u);
  }
  EXPECT_EQ(image, before) << "nothing converted";
  dBgW bgw;
  EXPECT_TRUE(set(bgw, image));
  EXPECT_TRUE(bgw.ChkMemoryError());
  dBgS bgs;
  bgs.Ct();
  EXPECT_TRUE(bgs.Regist(&bgw, nullptr));
  bgs.Dt();
  EXPECT_EQ(dBgW_NewSet(image.data(), u32(image.size()), 0x20, nullptr), nullptr);
}

using testing_support::put_be16;
using testing_support::put_be32;

INSTANTIATE_TEST_SUITE_P(
    Table, MalformedImages,
    ::testing::Values(
        Malformed{"truncated_header", [](std::vector<uint8_t>& i, const DzbLayout&) { i.resize(40); }},
        Malformed{"count_past_end", [](std::vector<uint8_t>& i, const DzbLayout&) { put_be32(i, 0, 0x10000000); }},
        Malformed{"offset_outside", [](std::vector<uint8_t>& i, const DzbLayout&) { put_be32(i, 12, 0x7FFFFF00); }},
        Malformed{"vertex_index", [](std::vector<uint8_t>& i, const DzbLayout& l) { put_be16(i, l.at[1] + 2, 6); }},
        Malformed{"info_index", [](std::vector<uint8_t>& i, const DzbLayout& l) { put_be16(i, l.at[1] + 6, 9); }},
        Malformed{"group_index", [](std::vector<uint8_t>& i, const DzbLayout& l) { put_be16(i, l.at[1] + 8, 4); }},
        Malformed{"node_cycle", [](std::vector<uint8_t>& i, const DzbLayout& l) {
                    put_be16(i, l.at[3], 0);      // the leaf becomes an inner node
                    put_be16(i, l.at[3] + 4, 0);  // that names itself
                  }},
        Malformed{"group_cycle", [](std::vector<uint8_t>& i, const DzbLayout& l) {
                    put_be16(i, l.at[4] + 3 * 52 + 40, 1);  // the polys' child is the room again
                  }},
        Malformed{"blocks_out_of_order", [](std::vector<uint8_t>& i, const DzbLayout& l) {
                    put_be32(i, 16, 2);
                    put_be16(i, l.at[2], 1);
                    put_be16(i, l.at[2] + 2, 0);
                  }},
        Malformed{"block_past_triangles", [](std::vector<uint8_t>& i, const DzbLayout& l) { put_be16(i, l.at[2], 3); }},
        Malformed{"name_outside", [](std::vector<uint8_t>& i, const DzbLayout& l) {
                    put_be32(i, l.at[4] + 52, u32(i.size()) + 4);
                  }},
        Malformed{"name_unterminated", [](std::vector<uint8_t>& i, const DzbLayout& l) {
                    put_be32(i, l.at[4] + 52, u32(i.size()) - 1);
                    i.back() = 'x';
                  }},
        Malformed{"too_many_triangles", [](std::vector<uint8_t>& i, const DzbLayout&) {
                    const u32 at = u32(i.size());
                    i.resize(at + 0x10000 * 10);
                    put_be32(i, 8, 0x10000);
                    put_be32(i, 12, at);
                  }},
        Malformed{"raw_marked_converted", [](std::vector<uint8_t>& i, const DzbLayout&) {
                    put_be32(i, 48, 0x80000000);
                  }}),
    [](const auto& info) { return std::string(info.param.what); });

}  // namespace
