#pragma once
// A small world for the process framework tests: test kinds published through the mod profile
// hook, per-process records and one game step's passes.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "f_pc/f_pc_base.h"
#include "f_pc/f_pc_leaf.h"
#include "f_pc/f_pc_node.h"
#include "f_pc/f_pc_profile.h"

namespace fpc_test {

// Process names of the test kinds: above the built-in list, so only the hook knows them.
constexpr s16 kLeaf = 900;
constexpr s16 kNode = 901;

struct Record {
  int creates = 0;
  int executes = 0;
  int draws = 0;
  int deletes = 0;
};

struct World {
  std::map<u32, Record> records;
  std::vector<std::string> events;  // "execute:<id>", "draw:<id>", "delete:<id>"
  std::vector<s32> createResults;   // consumed per create call; 4 when empty
  s32 deleteResult = 1;
  std::function<void(base_process_class*)> onCreate;
  std::function<void(base_process_class*)> onExecute;
};

World& world();

// Framework state shared by the whole test program; created once.
void start_framework();
// Publishes the test kinds (leaf in list `list`, node) through the mod profile hook.
void publish_kinds();
leaf_process_profile_definition& leaf_profile();
process_profile_definition& node_profile();

// One step: deletion, priority changes, creation, execution in line order.
void step();
// Deletes every placed process and runs steps until every queue is empty.
void clear();
// Drawing of the root layer's processes through their draw method.
void draw_all();

class FrameworkTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
};

}  // namespace fpc_test
