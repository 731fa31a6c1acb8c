#include <gtest/gtest.h>

#include <cstring>

#include "f_pc/f_pc_name.h"
#include "f_pc/f_pc_profile.h"
#include "vesk/mods/svc/actor.hpp"

extern leaf_process_profile_definition g_profile_TAG_BTLITM;

TEST(fpcPf, ModHookIsAskedFirst) {
  process_profile_definition modded = {};
  EXPECT_EQ(fpcPf_Get(792), nullptr);
  EXPECT_EQ(fpcPf_Get(-1), nullptr);
  vesk::mods::svc::actor_impl::publish_profile(792, &modded);
  vesk::mods::svc::actor_impl::publish_profile(-1, &modded);
  EXPECT_EQ(fpcPf_Get(792), &modded);
  EXPECT_EQ(fpcPf_Get(-1), &modded);
  vesk::mods::svc::actor_impl::publish_profile(291, &modded);  // a mod replaces a built-in profile
  EXPECT_EQ(fpcPf_Get(291), &modded);
  for (s16 name : {792, -1, 291}) {
    vesk::mods::svc::actor_impl::publish_profile(name, nullptr);
  }
  EXPECT_EQ(fpcPf_Get(792), nullptr);
  EXPECT_EQ(fpcPf_Get(-1), nullptr);
}

TEST(fpcPf, DefinedProfilesFillTheirSlotAndOthersStayNull) {
  // The profile comes from an object library, as every process module's does.
  EXPECT_EQ(g_fpcPfLst_ProfileList[291], &g_profile_TAG_BTLITM.base);
  EXPECT_EQ(fpcPf_Get(291), &g_profile_TAG_BTLITM.base);
  EXPECT_EQ(fpcPf_Get(291)->proc_name, 290);  // shares its sibling's name
  EXPECT_EQ(g_fpcPfLst_ProfileList[84], nullptr);  // no test-cube module in this program
  EXPECT_EQ(fpcPf_Get(84), nullptr);
  EXPECT_EQ(g_fpcPfLst_ProfileList[792], nullptr);
}

TEST(fpcNm, NamesAndTheirTexts) {
  EXPECT_EQ(fpcNm_KANKYO_e, 19);
  EXPECT_EQ(fpcNm_TAG_BTLITM_e, 291);
  EXPECT_EQ(fpcNm_GAMEOVER_e, 791);
  EXPECT_EQ(fpcNm_LOGO_SCENE_e, 9);
  EXPECT_STREQ(getProcName(19), "fpcNm_KANKYO_e");
  EXPECT_STREQ(getProcName(0), "fpcNm_OVERLAP0_e");
  EXPECT_STREQ(getProcName(791), "fpcNm_GAMEOVER_e");
  EXPECT_EQ(getProcName(900), nullptr);
  EXPECT_EQ(getProcName(-1), nullptr);
  for (int i = 0; i < 792; ++i) {
    ASSERT_EQ(procNames[i].id, i);
    ASSERT_EQ(std::strncmp(procNames[i].name, "fpcNm_", 6), 0);
  }
}
