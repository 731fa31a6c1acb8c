#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>

#include "dadaza/config.h"

TEST(SdkConfig, OnlyAppNameGivesPreferenceAndExecutableFolders) {
  DadazaConfig config{};
  config.appName = "VellumireTest";
  dadaza::apply_config(config);
  char* pref = SDL_GetPrefPath(nullptr, "VellumireTest");
  char* base = SDL_GetBasePath();
  ASSERT_NE(pref, nullptr);
  EXPECT_STREQ(dadaza::g_config.appName, "VellumireTest");
  EXPECT_NE(dadaza::g_config.appName, config.appName);
  EXPECT_STREQ(dadaza::g_config.configDir, pref);
  EXPECT_STREQ(dadaza::g_config.cacheDir, pref);
  EXPECT_STREQ(dadaza::g_config.resourceDir, base);
  EXPECT_EQ(dadaza::g_config.sampleCount, 1u);
  EXPECT_EQ(dadaza::g_config.maxAnisotropy, 16);
  EXPECT_EQ(dadaza::g_config.mem2Size, 0u);
  SDL_free(pref);
  SDL_free(base);
}

TEST(SdkConfig, NullAppNameBecomesDadazaAndGivenFoldersAreCopied) {
  DadazaConfig config{};
  char folder[] = "/tmp/cfg";
  config.configDir = folder;
  config.cacheDir = folder;
  config.resourceDir = folder;
  config.sampleCount = 4;
  dadaza::apply_config(config);
  folder[1] = 'X';
  EXPECT_STREQ(dadaza::g_config.appName, "Dadaza");
  EXPECT_STREQ(dadaza::g_config.configDir, "/tmp/cfg");
  EXPECT_EQ(dadaza::g_config.sampleCount, 4u);
}

TEST(SdkConfig, WindowSizesCompareAllSevenFields) {
  DadazaWindowSize a{640, 480, 640, 480, 1280, 960, 2.0f};
  DadazaWindowSize b = a;
  EXPECT_TRUE(a == b);
  b.scale = 1.0f;
  EXPECT_FALSE(a == b);
}
