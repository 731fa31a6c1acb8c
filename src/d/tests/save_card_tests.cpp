#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Q4AudioLib/Q4AudioMgr.h"
#include "d/d_com_inf_game.h"
#include "d/d_meter2_info.h"
#include "f_op/f_op_actor.h"
#include "narwick/os_time.h"
#include "save_test_support.h"
#include "testing/log_capture.hpp"

namespace {

constexpr u32 kCardSize = 8124;
constexpr u32 kSlot = 0xA94;
constexpr u32 kImage = 2392;

class SaveCard : public save_test::SaveTest {
 protected:
  void SetUp() override {
    SaveTest::SetUp();
    vesk::config::Register(vesk::getSettings().game.heroMode);
    vesk::config::Register(vesk::getSettings().game.enableMirrorMode);
    card.assign(kCardSize, 0);
  }
  void TearDown() override {
    dComIfGp_setPlayerInfo(0, nullptr, 0);
    SaveTest::TearDown();
  }

  const u8* slot(int i) const { return card.data() + i * kSlot; }
  dSv_save_c& slotImage(int i) { return *reinterpret_cast<dSv_save_c*>(card.data() + i * kSlot); }
  static u16 label(int index) { return dSv_event_flag_c::saveBitLabels[index]; }
  static bool flagIn(const dSv_save_c& image, u16 flag) { return image.getEvent().isEventBit(flag) != 0; }

  std::vector<u8> card;
  char* buffer() { return reinterpret_cast<char*>(card.data()); }
};

TEST_F(SaveCard, LabelsOfTheDungeonFlagsAreTheGivenCodes) {
  EXPECT_EQ(label(224), 0x1B20);
  EXPECT_EQ(label(225), 0x1B10);
  EXPECT_EQ(label(226), 0x1B08);
  EXPECT_EQ(label(458), 0x3820);
  EXPECT_EQ(label(694), 0x5510);
}

TEST_F(SaveCard, WritingCopiesTheImageIntoItsSlotAndNothingElse) {
  std::memset(card.data(), 0xCC, card.size());
  dComIfGs_setLife(40);
  ASSERT_EQ(dComIfGs_setMemoryToCard(buffer(), 1, kCardSize), 0);
  EXPECT_EQ(std::memcmp(slot(1), &info().mSavedata, kImage), 0);
  for (u32 i = 0; i < kCardSize; ++i) {
    if (i < kSlot || i >= kSlot + kImage) {
      ASSERT_EQ(card[i], 0xCC) << "byte " << i;
    }
  }
}

TEST_F(SaveCard, DungeonFlagsAreLeftOutUnlessKept) {
  dComIfGs_onEventBit(label(224));
  dComIfGs_onEventBit(label(225));
  ASSERT_EQ(dComIfGs_setMemoryToCard(buffer(), 0, kCardSize), 0);
  EXPECT_FALSE(flagIn(slotImage(0), label(224)));
  EXPECT_FALSE(flagIn(slotImage(0), label(225)));
  EXPECT_TRUE(dComIfGs_isEventBit(label(224))) << "the running game keeps them";
  EXPECT_TRUE(dComIfGs_isEventBit(label(225)));

  dComIfGs_offEventBit(label(225));
  dComIfGs_setMemoryToCard(buffer(), 0, kCardSize);
  EXPECT_TRUE(dComIfGs_isEventBit(label(224)));
  EXPECT_FALSE(dComIfGs_isEventBit(label(225))) << "a clear flag is not set again";

  dComIfGs_onEventBit(label(226));
  dComIfGs_onEventBit(label(225));
  dComIfGs_setMemoryToCard(buffer(), 0, kCardSize);
  EXPECT_TRUE(flagIn(slotImage(0), label(224)));
  EXPECT_TRUE(flagIn(slotImage(0), label(225)));
}

TEST_F(SaveCard, AnOwnedLanternOutOfItsSlotIsSavedWithTheBackedUpOil) {
  dComIfGs_onItemFirstBit(0x48);
  dComIfGs_setItem(1, dSv_ITEM_NONE);
  dComIfGs_setOil(5);
  dMeter2Info_setOilGaugeBackUp(2100);
  dComIfGs_setMemoryToCard(buffer(), 2, kCardSize);
  EXPECT_EQ(slotImage(2).mPlayer.mItem.mItems[1], 0x48);
  EXPECT_EQ(slotImage(2).mPlayer.mPlayerStatusA.mOil.get(), 2100);
  EXPECT_EQ(dComIfGs_getItem(1, false), dSv_ITEM_NONE);
  EXPECT_EQ(dComIfGs_getOil(), 5);

  dComIfGs_setItem(1, 0x48);
  dComIfGs_setMemoryToCard(buffer(), 2, kCardSize);
  EXPECT_EQ(slotImage(2).mPlayer.mPlayerStatusA.mOil.get(), 5) << "a lantern in its slot keeps its own oil";
}

TEST_F(SaveCard, PlayTimeAddsTheSessionUpToTheCap) {
  constexpr s64 kTicksPerSecond = 40500000;
  const s64 session = 90 * kTicksPerSecond;
  dComIfGs_setSaveTotalTime(1000);
  dComIfGs_setSaveStartTime(OSGetTime() - session);
  const s64 before = OSGetSystemTime();
  dComIfGs_setMemoryToCard(buffer(), 0, kCardSize);
  const u64 stored = slotImage(0).mPlayer.mPlayerInfo.mTotalTime.get();
  EXPECT_GE(stored, static_cast<u64>(1000 + session));
  EXPECT_LT(stored, static_cast<u64>(1000 + session + 60 * kTicksPerSecond));
  EXPECT_EQ(dComIfGs_getSaveTotalTime(), 1000) << "the running totals are not touched";
  EXPECT_GE(static_cast<s64>(slotImage(0).mPlayer.mPlayerStatusB.mDateIpl.get()), before);

  info().mSavedata.mPlayer.mPlayerInfo.mTotalTime.set(777);
  dComIfGs_setSaveTotalTime(0x849A245E747F + 1);
  dComIfGs_setMemoryToCard(buffer(), 0, kCardSize);
  EXPECT_EQ(slotImage(0).mPlayer.mPlayerInfo.mTotalTime.get(), 777u) << "above the cap the stored time stays";
}

TEST_F(SaveCard, LoadingRepairsLifeKeysAndHookshots) {
  struct Case {
    u16 life;
    u16 loaded;
  } cases[] = {{8, 12}, {11, 12}, {12, 12}, {40, 40}};
  for (const Case& c : cases) {
    slotImage(1) = info().mSavedata;
    slotImage(1).mPlayer.mPlayerStatusA.mLife.set(c.life);
    ASSERT_EQ(dComIfGs_setCardToMemory(buffer(), 1, kCardSize), 0);
    EXPECT_EQ(dComIfGs_getLife(), c.loaded) << "life " << c.life;
  }

  slotImage(0) = info().mSavedata;
  slotImage(0).mSave[6].getBit().setKeyNum(3);
  slotImage(0).mPlayer.mItem.mItems[9] = 0x47;
  slotImage(0).mPlayer.mItem.mItems[10] = dSv_ITEM_NONE;
  dComIfGs_setCardToMemory(buffer(), 0, kCardSize);
  EXPECT_EQ(info().mSavedata.mSave[6].getBit().getKeyNum(), 0);
  EXPECT_EQ(dComIfGs_getItem(9, false), dSv_ITEM_NONE);
  EXPECT_EQ(dComIfGs_getItem(10, false), 0x47);

  slotImage(0).mPlayer.mItem.mItems[9] = 0x44;
  slotImage(0).mPlayer.mItem.mItems[10] = 0x47;
  dComIfGs_setCardToMemory(buffer(), 0, kCardSize);
  EXPECT_EQ(dComIfGs_getItem(9, false), dSv_ITEM_NONE);
  EXPECT_EQ(dComIfGs_getItem(10, false), 0x47);

  slotImage(0).mPlayer.mItem.mItems[9] = 0x44;
  slotImage(0).mPlayer.mItem.mItems[10] = dSv_ITEM_NONE;
  dComIfGs_setCardToMemory(buffer(), 0, kCardSize);
  EXPECT_EQ(dComIfGs_getItem(9, false), 0x44) << "a single hookshot stays";
}

TEST_F(SaveCard, LoadingSetsSoundVibrationAndTheSaveStageName) {
  // The host reports a stereo-capable machine: option 2 stays, anything else becomes 1.
  for (u8 option : {u8{0}, u8{1}, u8{2}, u8{7}}) {
    slotImage(0) = info().mSavedata;
    slotImage(0).mPlayer.mConfig.mSoundMode = option;
    slotImage(0).mPlayer.mConfig.mVibration = 0;
    dComIfGs_setCardToMemory(buffer(), 0, kCardSize);
    const u8 expected = option == 2 ? 2 : 1;
    EXPECT_EQ(info().mSavedata.mPlayer.mConfig.mSoundMode, expected);
    EXPECT_EQ(Q4AudioMgr::getOutputMode(), expected);
    EXPECT_EQ(g_dComIfG_gameInfo.play.getNowVibration(), 0);
  }
  std::memcpy(slotImage(0).mPlayer.mPlayerReturnPlace.mName, "R_SP01\0", 8);
  dComIfGs_setCardToMemory(buffer(), 0, kCardSize);
  EXPECT_STREQ(dMeter2Info_getSaveStageName(), "R_SP01");
}

TEST_F(SaveCard, LoadedStageNamesEndAtSevenCharacters) {
  slotImage(2) = info().mSavedata;
  dSv_player_c& image = slotImage(2).mPlayer;
  std::memcpy(image.mPlayerReturnPlace.mName, "ABCDEFGH", 8);
  std::memcpy(image.mHorsePlace.mName, "ABCDEFGH", 8);
  std::memcpy(image.mPlayerFieldLastStayInfo.mName, "ABCDEFGH", 8);
  std::memcpy(image.mPlayerLastMarkInfo.mName, "ABCDEFGH", 8);
  dComIfGs_setCardToMemory(buffer(), 2, kCardSize);
  const dSv_player_c& loaded = player();
  EXPECT_STREQ(loaded.mPlayerReturnPlace.mName, "ABCDEFG");
  EXPECT_STREQ(loaded.mHorsePlace.mName, "ABCDEFG");
  EXPECT_STREQ(loaded.mPlayerFieldLastStayInfo.mName, "ABCDEFG");
  EXPECT_STREQ(loaded.mPlayerLastMarkInfo.mName, "ABCDEFG");
  EXPECT_STREQ(dMeter2Info_getSaveStageName(), "ABCDEFG");
}

TEST_F(SaveCard, SlotsOutsideTheBufferAreRefusedWithOneLine) {
  testing_support::LogCapture log;
  dComIfGs_setLife(40);
  slotImage(0) = info().mSavedata;
  slotImage(0).mPlayer.mPlayerStatusA.mLife.set(80);
  struct Case {
    int slot;
    u32 size;
  } refused[] = {{-1, kCardSize}, {3, kCardSize}, {2, 2 * kSlot + kImage - 1}, {0, 100}};
  for (const Case& c : refused) {
    EXPECT_EQ(dComIfGs_setCardToMemory(buffer(), c.slot, c.size), -1) << c.slot << " " << c.size;
  }
  EXPECT_EQ(dComIfGs_getLife(), 40) << "nothing was loaded";
  EXPECT_EQ(log.count("save not loaded"), 4u);
  EXPECT_EQ(dComIfGs_setCardToMemory(buffer(), 2, 2 * kSlot + kImage), 0) << "an image that just fits loads";

  const std::vector<u8> before = card;
  EXPECT_EQ(dComIfGs_setMemoryToCard(buffer(), 3, kCardSize), -1);
  EXPECT_EQ(dComIfGs_setInitDataToCard(buffer(), -2, kCardSize), -1);
  EXPECT_EQ(card, before);
}

TEST_F(SaveCard, ANewFileHasNoNamesWhileMemoryKeepsItsOwn) {
  std::memset(card.data(), 0xEE, card.size());
  dComIfGs_setPlayerName("Hero");
  dComIfGs_setHorseName("Mare");
  ASSERT_EQ(dComIfGs_setInitDataToCard(buffer(), 1, kCardSize), 0);
  const dSv_save_c& image = slotImage(1);
  EXPECT_STREQ(image.mPlayer.mPlayerInfo.mPlayerName, "");
  EXPECT_STREQ(image.mPlayer.mPlayerInfo.mHorseName, "");
  for (char c : image.mPlayer.mPlayerInfo.mPlayerName) {
    EXPECT_EQ(c, '\0');
  }
  EXPECT_EQ(image.mPlayer.mPlayerStatusA.mLife.get(), 12);
  EXPECT_STREQ(image.mPlayer.mPlayerReturnPlace.mName, "F_SP108");
  EXPECT_EQ(image.mPlayer.mPlayerStatusA.mUnset22[0], 0) << "bytes the initialisation leaves are zero";
  EXPECT_EQ(card[kSlot - 1], 0xEE);
  EXPECT_EQ(card[kSlot + kImage], 0xEE);

  EXPECT_STREQ(player().mPlayerInfo.mPlayerName, "Hero");
  EXPECT_STREQ(player().mPlayerInfo.mHorseName, "Mare");
}

class SaveCardHd : public SaveCard {
 protected:
  void SetUp() override {
    SaveCard::SetUp();
    makeHdActive();
  }
};

TEST_F(SaveCardHd, WritingRecordsWhereTheFileWasSaved) {
  auto actor = std::make_unique<fopAc_ac_c>();
  actor->current.room_no = -2;
  g_dComIfG_gameInfo.play.mStartStage.set("D_MN05", 4, 0x123, 6);
  dComIfGp_setPlayerInfo(0, actor.get(), 0);
  vesk::getSettings().game.heroMode.setValue(true);
  std::memset(info().mSavedata.mReserve.mReserve, 0x77, 0x18);
  dComIfGs_setMemoryToCard(buffer(), 0, kCardSize);
  const u8* r = slot(0) + 0x8F0;
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(r)), "D_MN05");
  for (int i = 6; i < 16; ++i) {
    EXPECT_EQ(r[i], 0) << i;
  }
  EXPECT_EQ(r[0x10], 0xFF);
  EXPECT_EQ(r[0x11], 0xFE) << "room -2, sign-extended";
  EXPECT_EQ(r[0x12], 6);
  EXPECT_EQ(r[0x13], 0);
  EXPECT_EQ(r[0x14], 0x01);
  EXPECT_EQ(r[0x15], 0x23);
  EXPECT_EQ(r[0x16], 0) << "no stage information";
  EXPECT_EQ(r[0x17], 0);
  EXPECT_EQ(slot(0)[0x1D7], 1);

  dComIfGp_setPlayerInfo(0, nullptr, 0);
  std::memset(info().mSavedata.mReserve.mReserve, 0x77, 0x18);
  dComIfGs_setMemoryToCard(buffer(), 1, kCardSize);
  EXPECT_EQ(slot(1)[0x8F0], 0x77) << "without a player nothing is recorded";
  vesk::getSettings().game.heroMode.setValue(false);
}

TEST_F(SaveCardHd, LoadingTakesHeroModeAndTheGhostLantern) {
  slotImage(0) = info().mSavedata;
  slotImage(0).mPlayer.mPlayerInfo.mHeroMode = 1;
  slotImage(0).mPlayer.mItem.mItems[7] = dSv_ITEM_NONE;
  slotImage(0).getEvent().onEventBit(label(458));
  dComIfGs_setCardToMemory(buffer(), 0, kCardSize);
  EXPECT_TRUE(vesk::getSettings().game.heroMode.getValue());
  EXPECT_TRUE(vesk::getSettings().game.enableMirrorMode.getValue());
  EXPECT_EQ(dComIfGs_getItem(7, false), 0xE8);
  EXPECT_TRUE(dComIfGs_isItemFirstBit(0xE8));

  slotImage(0).mPlayer.mPlayerInfo.mHeroMode = 0;
  slotImage(0).getEvent().offEventBit(label(458));
  dComIfGs_setCardToMemory(buffer(), 0, kCardSize);
  EXPECT_FALSE(vesk::getSettings().game.heroMode.getValue());
  EXPECT_FALSE(vesk::getSettings().game.enableMirrorMode.getValue());
  EXPECT_EQ(dComIfGs_getItem(7, false), dSv_ITEM_NONE);
}

u64 stampsOf(const dSv_save_c& save) {
  u64 v = 0;
  for (int i = 0; i < 8; ++i) {
    v = v << 8 | save.mReserve.mReserve[0x48 + i];
  }
  return v;
}

TEST_F(SaveCardHd, OpenedChestsGrantTheirStampsAndTheLastOne) {
  struct Row {
    int stage;
    int box;
    int stamp;
  };
  const Row rows[] = {
      {16, 26, 0},  {20, 1, 1},   {27, 6, 2},   {19, 30, 3},  {6, 4, 4},    {6, 7, 5},    {22, 25, 6},
      {17, 21, 7},  {26, 14, 9},  {18, 16, 10}, {21, 46, 11}, {27, 4, 12},  {16, 1, 13},  {25, 61, 14},
      {27, 19, 15}, {20, 23, 16}, {10, 7, 17},  {27, 5, 18},  {21, 47, 19}, {17, 14, 20}, {6, 13, 21},
      {4, 5, 22},   {7, 2, 23},   {18, 11, 24}, {22, 12, 25}, {26, 13, 27}, {26, 61, 28}, {27, 7, 30},
      {27, 0, 31},  {27, 16, 32}, {23, 25, 36}, {27, 14, 37}, {19, 3, 38},  {22, 22, 39}, {24, 16, 40},
      {24, 11, 42}, {6, 14, 43},  {23, 29, 44}, {4, 2, 47},
  };
  // One chest: its stamp only.
  slotImage(0) = info().mSavedata;
  slotImage(0).mSave[6].getBit().onTbox(13);
  dComIfGs_setCardToMemory(buffer(), 0, kCardSize);
  EXPECT_EQ(stampsOf(info().mSavedata), u64{1} << 21);

  // Every chest open and the stamps that no chest gives already owned: all 49, so bit 49 too.
  slotImage(0) = info().mSavedata;
  u64 owned = 0;
  for (int bit : {8, 26, 29, 33, 34, 35, 41, 45, 46, 48}) {
    owned |= u64{1} << bit;
  }
  for (int i = 0; i < 8; ++i) {
    slotImage(0).mReserve.mReserve[0x48 + i] = static_cast<u8>(owned >> (56 - 8 * i));
  }
  for (const Row& row : rows) {
    slotImage(0).mSave[row.stage].getBit().onTbox(row.box);
  }
  dComIfGs_setCardToMemory(buffer(), 0, kCardSize);
  EXPECT_EQ(stampsOf(info().mSavedata), (u64{1} << 50) - 1);

  // Nothing newly opened: bit 49 is not looked at.
  slotImage(0) = info().mSavedata;
  for (int i = 0; i < 8; ++i) {
    slotImage(0).mReserve.mReserve[0x48 + i] = static_cast<u8>(((u64{1} << 49) - 1) >> (56 - 8 * i));
  }
  for (int stage = 0; stage < dSv_save_c::STAGE_MAX; ++stage) {
    slotImage(0).mSave[stage].init();
  }
  dComIfGs_setCardToMemory(buffer(), 0, kCardSize);
  EXPECT_EQ(stampsOf(info().mSavedata), (u64{1} << 49) - 1);
}

TEST_F(SaveCard, OutsideTheHdEditionNoStampsOrHeroMode) {
  slotImage(0) = info().mSavedata;
  slotImage(0).mSave[6].getBit().onTbox(13);
  slotImage(0).mPlayer.mPlayerInfo.mHeroMode = 1;
  dComIfGs_setCardToMemory(buffer(), 0, kCardSize);
  EXPECT_EQ(stampsOf(info().mSavedata), 0u);
  EXPECT_FALSE(vesk::getSettings().game.heroMode.getValue());
}

}  // namespace
