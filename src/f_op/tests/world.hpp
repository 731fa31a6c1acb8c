#pragma once
// A small world for the process kind tests: the framework started once, kinds published through
// the mod profile hook, an event log and one game step's passes with the kinds' managers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "f_pc/f_pc_base.h"

namespace fop_test {

// Process names above the built-in list: only the hook knows them.
constexpr s16 kSceneA = 950;
constexpr s16 kSceneB = 951;
constexpr s16 kChildScene = 952;
constexpr s16 kFade = 960;
constexpr s16 kBrokenFade = 961;  // published without a create (its create fails)
constexpr s16 kMissing = 999;     // never published

struct World {
  std::vector<std::string> events;
  int fadeCoverSteps = 2;  // executes of the fade before it reports the screen covered
  int fadeOpenSteps = 2;   // executes after the open command before it reports open
  s32 sceneCreateResult = 4;
  s16 childOf = 0;  // a scene of this name files a child scene in its layer when first created
};

World& world();
void start_framework();
// Deletion, priority changes, creation, execution in line order, then the scene and overlap
// managers.
void step();
// Runs steps until the predicate holds; false after the bound.
template <class Pred>
bool step_until(Pred pred, int bound = 200) {
  for (int i = 0; i < bound; ++i) {
    if (pred()) {
      return true;
    }
    step();
  }
  return pred();
}
void draw_all();
// Deletes every placed process and runs steps until every queue is empty.
void clear();
base_process_class* find(s16 name);

// Registers the settings record with the configuration in a temporary folder for one test.
class SettingsScope {
 public:
  SettingsScope();
  ~SettingsScope();
  SettingsScope(const SettingsScope&) = delete;
  SettingsScope& operator=(const SettingsScope&) = delete;

 private:
  struct Impl;
  Impl* mImpl;
};

class KindTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
};

}  // namespace fop_test
