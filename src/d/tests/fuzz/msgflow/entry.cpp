// libFuzzer entry point: the bytes as a message file with flow blocks. The flow and index blocks are taken
// as the file's reader finds them; every flow of the index, and a few numbers it may lack, is probed for
// its door the way a door asks, which walks nodes, edges and queries without a message object.
#include <cstddef>
#include <cstdint>

#include "d/d_msg_data.h"
#include "d/d_msg_flow.h"
#include "narwick/os.h"
#include "vesk/config/config.hpp"
#include "vesk/settings/settings.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  OSReportDisable();
  // The queries read these settings (items owned through the HD content, the purse, transforming anywhere);
  // those the program has not registered are registered for this input only.
  vesk::config::ConfigVarBase* const settings[] = {
      &vesk::getSettings().backend.hdContentPath, &vesk::getSettings().game.canTransformAnywhere,
      &vesk::getSettings().game.biggerWallets, &vesk::getSettings().game.language};
  bool registered[4] = {};
  for (int i = 0; i < 4; ++i) {
    registered[i] = settings[i]->isRegistered();
    if (!registered[i]) {
      vesk::config::Register(*settings[i]);
    }
  }
  const u32 length = size > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<u32>(size);
  const dMsgData_c file(data, length);
  dMsgFlow_c flow;
  flow.mFlowBlock = file.getBlock("FLW1", &flow.mFlowBlockSize);
  flow.mIndexBlock = file.getBlock("FLI1", &flow.mIndexBlockSize);
  if (flow.mFlowBlock == nullptr) {
    flow.mFlowBlockSize = 0;
  }
  if (flow.mIndexBlock == nullptr) {
    flow.mIndexBlockSize = 0;
  }
  u32 sum = 0;
  u16 numbers[8] = {0, 1, 100, 101, 4900, 0x7FFF, 0x8000, 0xFFFF};
  if (flow.mIndexBlock != nullptr && flow.mIndexBlockSize >= 24) {
    numbers[0] = static_cast<u16>(flow.mIndexBlock[16] << 8 | flow.mIndexBlock[17]);
  }
  for (u16 number : numbers) {
    flow.mFlowNo = number;
    sum += flow.getInitNodeIndex(number);
    int count = 0;
    sum += flow.checkOpenDoor(nullptr, &count) ? 1u : 0u;
    sum += static_cast<u32>(count);
  }
  for (int i = 0; i < 4; ++i) {
    if (!registered[i]) {
      vesk::config::unregister(*settings[i]);
    }
  }
  OSReportEnable();
  return sum == 0xFFFFFFFFu ? 1 : 0;
}
