// libFuzzer entry point: the bytes as a message file; every entry's id, its text read to the end of
// the text block, id searches, and the HUD's three text forms of the first entries.
#include <cstddef>
#include <cstdint>

#include "d/d_meter2_info.h"
#include "d/d_msg_data.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const u32 length = size > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<u32>(size);
  const dMsgData_c file(data, length);
  u32 sum = 0;
  for (u32 i = 0; i <= file.getEntryNum(); ++i) {
    sum += file.getEntryID(i);
    u32 textLength = 0;
    if (const char* text = file.getText(i, &textLength)) {
      for (u32 c = 0; c < textLength; ++c) {
        sum += static_cast<u8>(text[c]);
      }
    }
    if (const u8* entry = file.getEntry(i)) {
      sum += entry[file.getEntrySize() - 1];
    }
  }
  sum += file.searchID(sum & 0xFFFF);
  u32 blockSize = 0;
  if (const u8* block = file.getBlock("MID1", &blockSize)) {
    sum += block[blockSize - 1];
  }
  dMeter2Info_setMsgResource(data, length);
  for (u32 i = 0; i < file.getEntryNum() && i < 4; ++i) {
    char text[48];
    JMSMesgEntry_c entry{};
    dMeter2Info_getString(file.getEntryID(i), TextSpan(text), &entry);
    dMeter2Info_getStringKana(file.getEntryID(i), TextSpan(text), nullptr);
    sum += static_cast<u8>(text[0]);
    dMeter2Info_getStringKanji(file.getEntryID(i), TextSpan(text), nullptr);
    sum += static_cast<u8>(text[0]) + entry.mData[19];
  }
  dMeter2Info_setMsgResource(nullptr, 0);
  return sum == 0xFFFFFFFFu ? 1 : 0;
}
