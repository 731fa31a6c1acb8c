// Item drops: the item and enemy drop tables read from a memory archive, the heart-drop boost, the item
// actors and their parameter words, and the boss rewards that mods may redirect.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "JKernel/JKRHeap.h"
#include "JKernel/JKRMemArchive.h"
#include "Morvex/SComponent/c_math.h"
#include "actor_mng_rig.hpp"
#include "d/d_com_inf_game.h"
#include "d/d_event.h"
#include "f_op/f_op_actor_mng.h"
#include "f_pc/f_pc_name.h"
#include "testing/heap_arena.hpp"
#include "testing/log_capture.hpp"
#include "testing/resource_archive.hpp"
#include "vesk/mods/svc/items.hpp"

namespace actor_mng_test {
namespace {

constexpr int kTables = 200;

// Entry t holds 16 copies of item t % 30 + 40, except the entries below.
std::string item_table() {
  std::string bytes(16 + kTables * 16, '\0');
  for (int t = 0; t < kTables; ++t) {
    for (int i = 0; i < 16; ++i) {
      bytes[16 + t * 16 + i] = static_cast<char>(t % 30 + 40);
    }
  }
  for (int i = 0; i < 16; ++i) {
    bytes[16 + 10 * 16 + i] = static_cast<char>(100 + i);  // sixteen different items
    bytes[16 + 20 * 16 + i] = static_cast<char>(fopAcM_ITEM_TRIPLE);
    bytes[16 + 21 * 16 + i] = static_cast<char>(fopAcM_ITEM_NONE);
  }
  for (int t = 150; t <= 154; ++t) {
    for (int i = 0; i < 16; ++i) {
      bytes[16 + t * 16 + i] = static_cast<char>(t - 149);  // 150 gives 1 ... 154 gives 5
    }
  }
  return bytes;
}

struct EnemyRow {
  u8 enemy;
  u8 table;
  const char* stage;
};

std::string enemy_table(const std::vector<EnemyRow>& rows, u32 count) {
  std::string bytes(8, '\0');
  bytes[4] = static_cast<char>(count >> 24);
  bytes[5] = static_cast<char>(count >> 16);
  bytes[6] = static_cast<char>(count >> 8);
  bytes[7] = static_cast<char>(count);
  for (const EnemyRow& row : rows) {
    char entry[10] = {};
    entry[0] = static_cast<char>(row.enemy);
    entry[1] = static_cast<char>(row.table);
    std::strncpy(entry + 2, row.stage, 8);
    bytes.append(entry, 10);
  }
  return bytes;
}

class ItemDrop : public ActorMngTest {
 protected:
  void SetUp() override {
    ActorMngTest::SetUp();
    player();
    set_life(80, 100);
    g_dComIfG_gameInfo.play.mStartStage.set("F_SP103", 0, 0, 0);
    mount(enemy_table({{7, 10, "#"}, {7, 150, "F_SP103"}, {7, 20, "#"}, {8, 20, "#"}, {8, 21, "#"}}, 5));
    vesk::mods::clear_item_check_overrides();
  }
  void TearDown() override {
    vesk::mods::clear_item_check_overrides();
    dComIfGp_setItemTable(nullptr);
    dComIfGp_setItemTableSize(0);
    dEnemyItem_c::setItemData(nullptr, 0);
    ActorMngTest::TearDown();
    TearDownArchive();
  }

  static void set_life(u16 life, u16 maxLife) {
    d_com_inf_game::statusA().mLife.set(life);
    d_com_inf_game::statusA().mMaxLife.set(maxLife);
  }

  // Builds the two tables into a memory archive and hands them over with the sizes their reads report.
  void mount(const std::string& enemies, const std::string& items = item_table()) {
    TearDownArchive();
    const std::string image = testing_support::ResourceArchive("ItemTable")
                                  .file("item_table.bin", items)
                                  .file("enemy_table.bin", enemies)
                                  .build();
    mImage = static_cast<u8*>(JKRHeap::alloc(static_cast<u32>(image.size()), 32, testing_support::root_heap()));
    std::memcpy(mImage, image.data(), image.size());
    mArchive = new (JKR_HEAP_TOKEN, testing_support::root_heap(), 0)
        JKRMemArchive(mImage, static_cast<u32>(image.size()), JKRMEMBREAK_FLAG_UNKNOWN1);
    void* itemData = mArchive->getResource("item_table.bin");
    void* enemyData = mArchive->getResource("enemy_table.bin");
    ASSERT_NE(itemData, nullptr);
    ASSERT_NE(enemyData, nullptr);
    dComIfGp_setItemTable(itemData);
    dComIfGp_setItemTableSize(mArchive->getResSize(itemData));
    dEnemyItem_c::setItemData(static_cast<const u8*>(enemyData), mArchive->getResSize(enemyData));
  }
  // The archive owns its image and frees it.
  void TearDownArchive() {
    if (mArchive != nullptr) {
      mArchive->unmount();
    }
    mArchive = nullptr;
    mImage = nullptr;
  }

  std::vector<Created> of(s16 name) const {
    std::vector<Created> out;
    for (const Created& c : created()) {
      if (c.name == name) {
        out.push_back(c);
      }
    }
    return out;
  }

  JKRMemArchive* mArchive = nullptr;
  u8* mImage = nullptr;
};

TEST_F(ItemDrop, PickedFromTheEntryAtTheRandomIndex) {
  cM_initRnd(7, 8, 9);
  const int index = static_cast<int>(cM_rndF(15.9999f));
  cM_initRnd(7, 8, 9);
  EXPECT_EQ(fopAcM_getItemNoFromTableNo(10), 100 + index);
  EXPECT_EQ(fopAcM_getItemNoFromTableNo(3), 43);
  EXPECT_EQ(fopAcM_getItemNoFromTableNo(255), 255);
}

TEST_F(ItemDrop, HeartTablesGrowWithMissingHealth) {
  struct Case {
    u16 life;
    u16 maxLife;
    u8 table;
    u8 item;  // 1 for the table itself ... 5 for four further
  };
  const Case cases[] = {
      {80, 100, 150, 1},   // full: 80 quarter hearts of 20 hearts
      {64, 100, 150, 1},   // 80 %
      {63, 100, 150, 2},   // 78 %
      {48, 100, 150, 2},   // 60 %
      {40, 100, 150, 3},   // 50 %
      {16, 100, 150, 4},   // 20 %
      {8, 100, 150, 5},    // 10 %
      {0, 100, 150, 5},
      {8, 0, 150, 1},      // no maximum life: counts as full health
      {8, 4, 150, 1},      // below one heart container's worth: the same
      {8, 320, 150, 1},    // 64 x 4 = 256 kept as a byte is 0: the same
      {8, 325, 150, 1},    // 65 x 4 = 260 is 4 as a byte: 200 %
  };
  for (const Case& c : cases) {
    set_life(c.life, c.maxLife);
    EXPECT_EQ(fopAcM_getItemNoFromTableNo(c.table), c.item) << c.life << "/" << c.maxLife;
  }
  set_life(8, 100);
  EXPECT_EQ(fopAcM_getItemNoFromTableNo(3), 43) << "other tables are not boosted";
}

TEST_F(ItemDrop, TablesPastTheFileEndGiveNothingWithALogLine) {
  testing_support::LogCapture log;
  EXPECT_EQ(fopAcM_getItemNoFromTableNo(199), 199 % 30 + 40) << "the last entry in the file";
  EXPECT_EQ(fopAcM_getItemNoFromTableNo(200), 255);
  EXPECT_EQ(log.count("lies past the end of item_table.bin"), 1u);

  mount(enemy_table({{7, 3, "#"}}, 1), item_table().substr(0, 16 + 4 * 16 - 1));
  EXPECT_EQ(fopAcM_getItemNoFromTableNo(2), 42);
  EXPECT_EQ(fopAcM_getItemNoFromTableNo(3), 255) << "its entry is one byte short";
}

TEST_F(ItemDrop, EnemyTableStageEntriesWinAndTheCountIsBoundedByTheFile) {
  EXPECT_EQ(fopAcM_getEnemyTableNo(7), 150) << "the stage entry ends the walk";
  EXPECT_EQ(fopAcM_getEnemyTableNo(8), 21) << "the last '#' entry wins";
  EXPECT_EQ(fopAcM_getEnemyTableNo(9), 255);
  g_dComIfG_gameInfo.play.mStartStage.set("D_MN01", 0, 0, 0);
  EXPECT_EQ(fopAcM_getEnemyTableNo(7), 20);

  testing_support::LogCapture log;
  mount(enemy_table({{7, 10, "#"}, {7, 11, "#"}}, 1000));
  EXPECT_EQ(fopAcM_getEnemyTableNo(7), 11) << "both entries in the file are read";
  EXPECT_EQ(log.count("enemy_table.bin names 1000 entries"), 1u);
  mount(enemy_table({{7, 10, "#"}, {7, 11, "#"}}, 1));
  EXPECT_EQ(fopAcM_getEnemyTableNo(7), 10) << "the count ends the walk";
  mount(enemy_table({}, 0));
  EXPECT_EQ(fopAcM_getEnemyTableNo(7), 255);
  mount(std::string("\0\0\0", 3));
  EXPECT_EQ(fopAcM_getEnemyTableNo(7), 255) << "shorter than the header";
}

TEST_F(ItemDrop, EnemyDropsAnItemActorOrIsCollectedWhileRiding) {
  const cXyz pos(1.0f, 2.0f, 3.0f);
  set_life(8, 100);
  const u32 id = fopAcM_createItemFromEnemyID(7, &pos, 0x21, 4, nullptr, nullptr, nullptr, nullptr);
  ASSERT_EQ(of(fpcNm_ITEM_e).size(), 1u);
  const Created item = of(fpcNm_ITEM_e)[0];
  EXPECT_EQ(id, item.id) << "made at once";
  EXPECT_EQ(item.params, 5u | 0x21u << 8 | 0xFF0000u) << "heart table 150 at 10 %: item 5, type 0";
  EXPECT_EQ(item.room, 4);
  EXPECT_EQ(item.angle.z, 0xFF);

  created().clear();
  player().horse = 1;
  f32 speedF = 3.0f;
  const u32 direct = fopAcM_createItemFromEnemyID(7, &pos, 0x21, 4, nullptr, nullptr, &speedF, nullptr);
  ASSERT_EQ(of(fpcNm_ITEM_e).size(), 1u);
  EXPECT_EQ(direct, of(fpcNm_ITEM_e)[0].id);
  EXPECT_EQ(of(fpcNm_ITEM_e)[0].params, 5u | 0xFFu << 8 | 0xFF0000u | 7u << 24) << "a direct get, no item bit";
  EXPECT_EQ(fopAcM_createItemFromEnemyID(9, &pos, 0, 4, nullptr, nullptr, nullptr, nullptr), 0xFFFFFFFFu);
}

TEST_F(ItemDrop, HeartsFlyTwiceAsFastAndTheTripleMakesThree) {
  const cXyz pos(0.0f, 0.0f, 0.0f);
  f32 speedF = 5.0f;
  f32 speedY = 20.0f;
  fopAc_ac_c* heart = fopAcM_fastCreateItem(&pos, 0, 0, nullptr, nullptr, &speedF, &speedY, 3, 0, nullptr);
  ASSERT_NE(heart, nullptr);
  EXPECT_FLOAT_EQ(speedF, 10.0f) << "the caller's variable is doubled";
  EXPECT_FLOAT_EQ(heart->speed_f, 10.0f);
  EXPECT_FLOAT_EQ(heart->speed.y, 20.0f);

  created().clear();
  speedF = 4.0f;
  const csXyz angle(0, 0x1000, 0);
  cM_initRnd(1, 2, 3);
  fopAc_ac_c* main = fopAcM_fastCreateItem(&pos, fopAcM_ITEM_TRIPLE, 0, &angle, nullptr, &speedF, &speedY, 3, 0,
                                           nullptr);
  ASSERT_NE(main, nullptr);
  const std::vector<Created> items = of(fpcNm_ITEM_e);
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[2].id, main->id) << "the main one comes last";
  EXPECT_FLOAT_EQ(speedF, 8.0f) << "the triple counts as a heart";
  EXPECT_FLOAT_EQ(main->speed_f, 8.0f) << "only the main one gets the exact speeds";
  EXPECT_FLOAT_EQ(main->speed.y, 20.0f);
  EXPECT_EQ(main->current.angle.y, 0x1000);
  for (const Created& c : items) {
    EXPECT_EQ(c.params & 0xFF, 0u) << "three single hearts";
    EXPECT_EQ(c.angle.z, 0xFF);
  }
  // The draws in order: angle, forward factor, vertical factor, for each extra.
  cM_initRnd(1, 2, 3);
  const s16 turn0 = static_cast<s16>(cM_rndFX(8192.0f));
  const f32 f0 = 1.0f + cM_rndFX(0.3f);
  const f32 y0 = 1.0f + cM_rndFX(0.2f);
  fop_test::step();
  fopAc_ac_c* first = nullptr;
  ASSERT_EQ(fopAcM_SearchByID(items[0].id, &first), 1);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(items[0].angle.y, static_cast<s16>(0x1000 + turn0));
  EXPECT_FLOAT_EQ(first->speed_f, 8.0f * f0);
  EXPECT_FLOAT_EQ(first->speed.y, 20.0f * y0);
}

TEST_F(ItemDrop, FairiesAndHeartContainersAreActorsOfTheirOwn) {
  const cXyz pos(0.0f, 0.0f, 0.0f);
  EXPECT_NE(fopAcM_fastCreateItem(&pos, fopAcM_ITEM_FAIRY, 0, nullptr, nullptr, nullptr, nullptr, 3, 0, nullptr),
            nullptr);
  EXPECT_NE(fopAcM_fastCreateItem2(&pos, fopAcM_ITEM_HEART_CONTAINER_A, 9, 0, 6, nullptr, nullptr), nullptr);
  EXPECT_NE(fopAcM_fastCreateItem(&pos, fopAcM_ITEM_HEART_CONTAINER_B, 0, nullptr, nullptr, nullptr, nullptr, 3, 0,
                                  nullptr),
            nullptr);
  ASSERT_EQ(of(fpcNm_Obj_Yousei_e).size(), 1u);
  EXPECT_EQ(of(fpcNm_Obj_Yousei_e)[0].params, 0xFFFFFFFFu);
  ASSERT_EQ(of(fpcNm_Obj_LifeContainer_e).size(), 2u);
  EXPECT_EQ(of(fpcNm_Obj_LifeContainer_e)[0].params, 33u | 9u << 8 | 0xFF0000u | 6u << 24);
  EXPECT_EQ(of(fpcNm_ITEM_e).size(), 0u);
  EXPECT_EQ(fopAcM_fastCreateItem(&pos, 255, 0, nullptr, nullptr, nullptr, nullptr, 3, 0, nullptr), nullptr);
}

TEST_F(ItemDrop, QueuedDropsAndTheTableForms) {
  const cXyz pos(0.0f, 0.0f, 0.0f);
  EXPECT_NE(fopAcM_createItem(&pos, fopAcM_ITEM_TRIPLE, 5, 2, nullptr, nullptr, 0), 0xFFFFFFFFu);
  EXPECT_EQ(fopAcM_createItem(&pos, 255, 5, 2, nullptr, nullptr, 0), 0xFFFFFFFFu);
  const csXyz ignored(0x100, 0x200, 0x300);
  EXPECT_NE(fopAcM_createItemForMidBoss(&pos, 44, 2, &ignored, nullptr, 0, 7), 0xFFFFFFFFu);
  fop_test::step();
  const std::vector<Created> items = of(fpcNm_ITEM_e);
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(items[3].params, 44u | 7u << 8 | 0xFF0000u | 6u << 24);
  EXPECT_EQ(items[3].angle.x, 0);
  EXPECT_EQ(items[3].angle.y, 0) << "the mid-boss's item ignores the angle";

  created().clear();
  EXPECT_EQ(fopAcM_createItemFromTable(&pos, 255, 0, 0, nullptr, 0, nullptr, nullptr, nullptr, false), 0xFFFFFFFFu);
  EXPECT_EQ(fopAcM_createItemFromTable(&pos, 21, 0, 0, nullptr, 0, nullptr, nullptr, nullptr, false), 0xFFFFFFFFu)
      << "the entry gives no item";
  const u32 id = fopAcM_createItemFromTable(&pos, 3, 2, 0, nullptr, 0, nullptr, nullptr, nullptr, false);
  ASSERT_EQ(of(fpcNm_ITEM_e).size(), 1u);
  EXPECT_EQ(id, of(fpcNm_ITEM_e)[0].id) << "made at once";
  f32 speedY = 2.0f;
  fopAcM_createItemFromTable(&pos, 3, 2, 0, nullptr, 0, nullptr, nullptr, &speedY, true);
  ASSERT_EQ(of(fpcNm_ITEM_e).size(), 2u);
  EXPECT_EQ(of(fpcNm_ITEM_e)[1].params >> 24, 7u) << "direct";
}

TEST_F(ItemDrop, BossRewardsFollowTheModsChecks) {
  const cXyz pos(0.0f, 0.0f, 0.0f);
  const u32 id = fopAcM_createItemForBoss(&pos, fopAcM_ITEM_HEART_CONTAINER_B, 3, nullptr, nullptr, 4.0f, 9.0f, -1,
                                          nullptr);
  ASSERT_EQ(of(fpcNm_Obj_LifeContainer_e).size(), 1u);
  const Created container = of(fpcNm_Obj_LifeContainer_e)[0];
  EXPECT_EQ(id, container.id);
  EXPECT_EQ(container.params, 34u | 159u << 8 | 0xFFFF0000u) << "no item bit: 159";
  EXPECT_EQ(container.vanilla, 34);
  fop_test::step();
  fopAc_ac_c* actor = nullptr;
  ASSERT_EQ(fopAcM_SearchByID(id, &actor), 1);
  ASSERT_NE(actor, nullptr);
  EXPECT_FLOAT_EQ(actor->speed_f, 4.0f);
  EXPECT_FLOAT_EQ(actor->speed.y, 9.0f);

  // A mod gives another item for the check: the mods' actor is queued with the speeds handed over.
  created().clear();
  vesk::mods::override_item_check("boss_dungeon_1", 0x50);
  const u32 tag = vesk::mods::item_give_tag("boss_dungeon_1");
  const u32 queued = fopAcM_createItemForBoss(&pos, 34, 3, nullptr, nullptr, 1.5f, 2.5f, 12, "boss_dungeon_1");
  EXPECT_NE(queued, 0xFFFFFFFFu);
  f32 f = 0.0f, y = 0.0f;
  vesk::mods::get_boss_item_actor_speeds(&f, &y);
  EXPECT_FLOAT_EQ(f, 1.5f);
  EXPECT_FLOAT_EQ(y, 2.5f);
  fop_test::step();
  ASSERT_EQ(of(fpcNm_Obj_LifeContainer_e).size(), 1u);
  EXPECT_EQ(of(fpcNm_Obj_LifeContainer_e)[0].params, 0x50u | 12u << 8 | 0xFFFF0000u);
  EXPECT_EQ(of(fpcNm_Obj_LifeContainer_e)[0].tag, tag);
  EXPECT_EQ(of(fpcNm_Obj_LifeContainer_e)[0].vanilla, 34);

  // A check that gives nothing: the item bit is marked taken and no actor is made.
  created().clear();
  vesk::mods::override_item_check("boss_dungeon_2", 255);
  const u64 completed = vesk::mods::item_check_completed_count();
  EXPECT_EQ(fopAcM_createItemForBoss(&pos, 34, 5, nullptr, nullptr, 0.0f, 0.0f, 40, "boss_dungeon_2"), 0xFFFFFFFFu);
  EXPECT_EQ(vesk::mods::item_check_completed_count(), completed + 1);
  EXPECT_TRUE(g_dComIfG_gameInfo.info.isItem(40, 5));
  fop_test::step();
  EXPECT_TRUE(created().empty());
}

TEST_F(ItemDrop, PresentedItemsAndSmallSpawns) {
  const cXyz pos(0.0f, 0.0f, 0.0f);
  dComIfGp_event_setGtItm(0);
  EXPECT_NE(fopAcM_createItemForPresentDemo(&pos, 0x40, 3, 0x85, 1, nullptr, nullptr, 77), 0xFFFFFFFFu);
  EXPECT_EQ(dComIfGp_getEvent().mGtItm, 0x40) << "the event's got item";
  EXPECT_NE(fopAcM_createItemForTrBoxDemo(&pos, 0x41, 2, 1, nullptr, nullptr, 0), 0xFFFFFFFFu);
  EXPECT_EQ(fopAcM_createDemoItem(&pos, 255, 2, nullptr, 1, nullptr, 0, 0), 0xFFFFFFFFu);
  EXPECT_NE(fopAcM_createWarpHole(&pos, nullptr, 1, 0x12, 3, 255), 0xFFFFFFFFu);
  EXPECT_NE(fopAcM_createWarpHole(&pos, nullptr, 1, 0x12, 3, 0x34), 0xFFFFFFFFu);
  EXPECT_NE(fopAcM_createBokkuri(0x55, &pos, 0x1FF, 2, 1, nullptr, 5, 1), 0xFFFFFFFFu);
  fop_test::step();
  const std::vector<Created> demos = of(fpcNm_Demo_Item_e);
  ASSERT_EQ(demos.size(), 2u);
  EXPECT_EQ(demos[0].params, 0x40u | 0x05u << 8 | 3u << 16) << "the item bit keeps 7 bits";
  EXPECT_EQ(demos[0].tag, 77u);
  EXPECT_EQ(demos[0].vanilla, 255);
  EXPECT_EQ(demos[1].params, 0x41u | 2u << 8);
  const std::vector<Created> warps = of(fpcNm_Obj_BossWarp_e);
  ASSERT_EQ(warps.size(), 2u);
  EXPECT_EQ(warps[0].params, 0x170000FFu | 0x12u << 8 | 0x12u << 16 | 3u << 27);
  EXPECT_EQ(warps[1].params, 0x170000FFu | 0x12u << 8 | 0x34u << 16 | 3u << 27);
  const std::vector<Created> carries = of(fpcNm_Obj_Carry_e);
  ASSERT_EQ(carries.size(), 1u);
  EXPECT_EQ(carries[0].angle.x, static_cast<s16>(0x2FF));
  EXPECT_EQ(carries[0].angle.y, 0);
  EXPECT_EQ(carries[0].angle.z, static_cast<s16>(1 << 13 | 5 | 0xC));

  fopAc_ac_c* source = spawn(cXyz(0.0f, 0.0f, 0.0f), 6);
  source->current.angle.set(1, 2, 3);
  const u32 gone = fopAcM_createDisappear(source, &pos, 1, 2, 3);
  const std::vector<Created> puffs = of(fpcNm_DISAPPEAR_e);
  ASSERT_EQ(puffs.size(), 1u);
  EXPECT_EQ(gone, puffs[0].id);
  EXPECT_EQ(puffs[0].params, 2u | 1u << 8 | 3u << 16);
  EXPECT_EQ(puffs[0].room, 6);
  EXPECT_EQ(puffs[0].angle.z, 3);
}

}  // namespace
}  // namespace actor_mng_test
