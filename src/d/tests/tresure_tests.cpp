// The treasure list: TRES chunks grouped by type, the 64-entry limit, box placement on paths and the boss icon.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "d/d_com_inf_game.h"
#include "d/d_map_path_dmap.h"
#include "d/d_tresure.h"
#include "helpers/offset_ptr.h"
#include "save_test_support.h"
#include "testing/log_capture.hpp"

namespace {

void put32(u8* p, u32 v) {
  p[0] = static_cast<u8>(v >> 24);
  p[1] = static_cast<u8>(v >> 16);
  p[2] = static_cast<u8>(v >> 8);
  p[3] = static_cast<u8>(v);
}
void putF(u8* p, f32 v) { put32(p, __builtin_bit_cast(u32, v)); }

struct Treasure {
  u8 no = 0;
  u8 path = 0xFF;
  f32 x = 0.0f, y = 0.0f, z = 0.0f;
  u8 sw = 0xFF;
  u8 type = 0x00;
  u8 pathEnd = 0;
};

// A TRES chunk: its 8-byte info, linked to the 20-byte records that follow it.
class TresChunk {
 public:
  explicit TresChunk(const std::vector<Treasure>& list) : m_bytes(8 + list.size() * 20, 0) {
    put32(m_bytes.data(), static_cast<u32>(list.size()));
    for (size_t i = 0; i < list.size(); ++i) {
      u8* r = m_bytes.data() + 8 + i * 20;
      const Treasure& t = list[i];
      r[0] = t.no;
      r[1] = 0x55;  // replaced by the room
      r[2] = 0x66;  // replaced by the cleared status
      r[3] = t.path;
      putF(r + 4, t.x);
      putF(r + 8, t.y);
      putF(r + 12, t.z);
      r[16] = t.sw;
      r[17] = t.type;
      r[18] = t.pathEnd;
    }
    put32(m_bytes.data() + 4, 8);
    OffsetPtr::setBase(m_bytes.data() + 4, m_bytes.data());
  }
  dTres_c::list_class* list() { return reinterpret_cast<dTres_c::list_class*>(m_bytes.data()); }

 private:
  std::vector<u8> m_bytes;
};

// The stage's path list with one path of two points.
class PathList {
 public:
  PathList(cXyz first, cXyz last) : m_bytes(8 + 12 + 32, 0) {
    u8* file = m_bytes.data();
    put32(file, 1);
    put32(file + 4, 8);
    OffsetPtr::setBase(file + 4, file);
    u8* path = file + 8;
    path[1] = 2;
    path[2] = 0xFF;
    path[3] = 0xFF;
    path[6] = 0xFF;
    put32(path + 8, 20);
    OffsetPtr::setBase(path + 8, file);
    for (int i = 0; i < 2; ++i) {
      const cXyz& p = i == 0 ? first : last;
      u8* point = file + 20 + i * 16;
      putF(point + 4, p.x);
      putF(point + 8, p.y);
      putF(point + 12, p.z);
    }
  }
  dStage_dPath_c* list() { return reinterpret_cast<dStage_dPath_c*>(m_bytes.data()); }

 private:
  std::vector<u8> m_bytes;
};

class Tresure : public save_test::SaveTest {
 protected:
  void SetUp() override {
    save_test::SaveTest::SetUp();
    std::memset(m_stag, 0, sizeof(m_stag));
    dComIfGp_getStage().setStagInfo(reinterpret_cast<const stage_stag_info_class*>(m_stag));
    dTres_c::createWork();
    dTres_c::remove();
    dTres_c::create();
  }
  void TearDown() override {
    dComIfGp_getStage().setStagInfo(nullptr);
    dComIfGp_getStage().setPath2Info(nullptr);
    dTres_c::remove();
    save_test::SaveTest::TearDown();
  }
  u8 m_stag[64] = {};
};

TEST_F(Tresure, EntriesAreGroupedByTypeWithTheirRoom) {
  TresChunk chunk({{.no = 1, .type = 0x00}, {.no = 2, .type = 0x80}, {.no = 3, .type = 0x00}});
  dTres_c::addData(chunk.list(), 5);
  EXPECT_EQ(dTres_c::getNum(), 3);
  const dTres_c::typeGroupData_c* e = dTres_c::getFirstData(1);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->getNo(), 1);
  EXPECT_EQ(e->getRoomNo(), 5);
  EXPECT_EQ(e->getStatus(), 0);
  e = dTres_c::getNextData(const_cast<dTres_c::typeGroupData_c*>(e));
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->getNo(), 3);
  EXPECT_EQ(dTres_c::getNextData(const_cast<dTres_c::typeGroupData_c*>(e)), nullptr);
  ASSERT_NE(dTres_c::getFirstData(9), nullptr);
  EXPECT_EQ(dTres_c::getFirstData(9)->getNo(), 2);

  dTres_c::onStatus(1, 3, 0x05);
  dTres_c::offStatus(1, 3, 0x01);
  EXPECT_EQ(dTres_c::getNextData(dTres_c::getFirstData(1))->getStatus(), 0x04);

  const Vec moved = {1.0f, 2.0f, 3.0f};
  dTres_c::setPosition(2, 9, &moved, -1);
  EXPECT_EQ(dTres_c::getFirstData(9)->getPosY(), 2.0f);
  EXPECT_EQ(dTres_c::getFirstData(9)->getRoomNo(), 5);
  dTres_c::setPosition(2, 9, &moved, 7);
  EXPECT_EQ(dTres_c::getFirstData(9)->getRoomNo(), 7);
}

TEST_F(Tresure, TheSixtyFifthEntryIsDroppedWithAWarning) {
  testing_support::LogCapture log;
  std::vector<Treasure> many(60, Treasure{.type = 0x01});
  TresChunk first(many);
  TresChunk second(std::vector<Treasure>(5, Treasure{.type = 0x01}));
  dTres_c::addData(first.list(), 0);
  EXPECT_FALSE(log.contains("overflow"));
  dTres_c::addData(second.list(), 1);
  EXPECT_EQ(dTres_c::getNum(), 64);
  EXPECT_EQ(log.count("dTres_c::addData: treasure data overflow, skipping remaining entries"), 1u);
  int linked = 0;
  for (auto* e = dTres_c::getFirstData(2); e != nullptr; e = dTres_c::getNextData(e)) {
    ++linked;
  }
  EXPECT_EQ(linked, 64);
}

TEST_F(Tresure, UnknownTypesAreSkippedButUseAPlace) {
  testing_support::LogCapture log;
  TresChunk chunk({{.no = 4, .type = 0x86}, {.no = 5, .type = 0x87}});
  dTres_c::addData(chunk.list(), 0);
  EXPECT_TRUE(log.contains("dTres_c::addData: unknown treasure type 0x86, skipping"));
  EXPECT_EQ(dTres_c::getNum(), 2);
  EXPECT_EQ(dTres_c::getTypeToTypeGroupNo(0x86), dTres_c::kGroupNum);
  ASSERT_NE(dTres_c::getFirstData(15), nullptr);
  EXPECT_EQ(dTres_c::getFirstData(15)->getNo(), 5);
  EXPECT_EQ(dTres_c::getTypeGroupNoToType(3), 0x02);
  EXPECT_EQ(dTres_c::getTypeGroupNoToType(17), 0x08);
}

TEST_F(Tresure, ChunksWithoutEntriesAndBossStagesAddNothing) {
  TresChunk none({});
  dTres_c::addData(none.list(), 0);
  EXPECT_EQ(dTres_c::getNum(), 0);
  m_stag[13] = 3;
  TresChunk chunk(std::vector<Treasure>{{.type = 0x00}});
  dTres_c::addData(chunk.list(), 0);
  EXPECT_EQ(dTres_c::getNum(), 0);
}

TEST_F(Tresure, ANewStageStartsAFreshList) {
  TresChunk chunk(std::vector<Treasure>{{.type = 0x00}});
  dTres_c::addData(chunk.list(), 0);
  dTres_c::create();
  EXPECT_EQ(dTres_c::getNum(), 1) << "the list lives until the stage is removed";
  dTres_c::remove();
  dTres_c::create();
  EXPECT_EQ(dTres_c::getNum(), 0);
  EXPECT_EQ(dTres_c::getFirstData(1), nullptr);
}

TEST_F(Tresure, BoxesStandOnTheirPathByTheirSwitches) {
  PathList paths(cXyz(0.0f, 0.0f, 0.0f), cXyz(100.0f, 50.0f, 0.0f));
  dComIfGp_getStage().setPath2Info(paths.list());
  struct Case {
    int setSwitches;  // bits for switches 10 to 13
    u8 pathEnd;
    f32 x, y, z;
  };
  const f32 s36 = 100.0f * std::sin(36.0f * 3.14159265f / 180.0f);
  const f32 c36 = 100.0f * std::cos(36.0f * 3.14159265f / 180.0f);
  const Case cases[] = {
      {0, 0, 0.0f, 0.0f, 0.0f},   // g = 0: the first point
      {2, 0, s36, 50.0f, c36},    // g = 2: 36 degrees on the circle, at the last point's height
      {0, 1, 0.0f, 0.0f, 0.0f},   // path end, switch clear: the first point
      {1, 1, 100.0f, 50.0f, 0.0f},  // path end, switch set: the last point
  };
  for (const Case& c : cases) {
    dComIfGs_getSaveInfo().init();
    for (int bit = 0; bit < 4; ++bit) {
      if ((c.setSwitches >> bit & 1) != 0) {
        dComIfGs_onSwitch(10 + bit, 0);
      }
    }
    dTres_c::remove();
    dTres_c::create();
    TresChunk chunk({{.no = 1, .path = 0, .x = -7.0f, .y = -7.0f, .z = -7.0f, .sw = 10, .type = 0xFF, .pathEnd = c.pathEnd}});
    dTres_c::addData(chunk.list(), 0);
    const dTres_c::typeGroupData_c* box = dTres_c::getFirstData(0);
    ASSERT_NE(box, nullptr);
    EXPECT_NEAR(box->getPosX(), c.x, 0.05f) << c.setSwitches << "/" << int(c.pathEnd);
    EXPECT_NEAR(box->getPosY(), c.y, 0.05f);
    EXPECT_NEAR(box->getPosZ(), c.z, 0.05f);
  }
}

TEST_F(Tresure, BoxesWithoutSwitchOrPathKeepTheirPlace) {
  TresChunk chunk({{.path = 0, .x = 3.0f, .sw = 0xFF, .type = 0xFF}, {.path = 4, .x = 5.0f, .sw = 1, .type = 0xFF}});
  dTres_c::addData(chunk.list(), 0);
  const dTres_c::typeGroupData_c* box = dTres_c::getFirstData(0);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->getPosX(), 3.0f);
  EXPECT_EQ(dTres_c::getNextData(const_cast<dTres_c::typeGroupData_c*>(box))->getPosX(), 5.0f) << "no such path";
}

TEST_F(Tresure, TheBossIconNeedsTheCompassAndAStandingBoss) {
  int floor = -1;
  EXPECT_FALSE(dTres_c::getBossIconFloorNo(nullptr));
  EXPECT_FALSE(dTres_c::getBossIconFloorNo(&floor)) << "no boss entry";
  EXPECT_EQ(floor, 0);
  TresChunk chunk({{.y = 800.0f, .sw = 0xFF, .type = 0x02}});
  dTres_c::addData(chunk.list(), 2);
  EXPECT_FALSE(dTres_c::getBossIconFloorNo(&floor)) << "no compass";
  dComIfGs_onDungeonItemCompass();
  ASSERT_TRUE(dTres_c::getBossIconFloorNo(&floor));
  EXPECT_EQ(floor, dMapInfo_c::calcFloorNo(800.0f, true, 2));
  dComIfGs_onStageBossEnemy();
  EXPECT_FALSE(dTres_c::getBossIconFloorNo(&floor)) << "the boss is defeated";
}

}  // namespace
