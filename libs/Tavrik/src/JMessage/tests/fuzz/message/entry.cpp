// libFuzzer entry point: the bytes parsed as a message file, message ids looked up, and every text read
// character by character with the set's reader.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "JMessage/resource.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) {
    return 0;
  }
  // An exact-size copy, so that any read past the end is caught.
  std::vector<uint8_t> image(data, data + size);
  JMessage::TResourceContainer container;
  {
    JMessage::TParse parse(&container);
    const void* at = image.data();
    parse.parse_next(&at, static_cast<u32>(size), 0x02 | 0x40);
  }
  const JMessage::TParseCharacter read = container.getParseCharacter();
  JMessage::TResourceContainer::TCResource& resources = container.getResourceContainer();
  for (JMessage::TResource* resource = resources.next(nullptr); resource != nullptr;
       resource = resources.next(resource)) {
    for (u32 id : {0u, 1u, 2u, 0x100u, 0xFFFFFFFFu}) {
      bool valid = false;
      resource->toMessageIndex_messageID(id, id & 0xFF, &valid);
    }
    const u32 count = resource->getMessageEntryNumber();
    for (u32 index = 0; index < count && index < 64; ++index) {
      const char* text = resource->getMessageText_messageIndex(index);
      const char* end = container.getTextDataEnd(text);
      while (read != nullptr && text != nullptr && read(&text, end) != 0) {
      }
    }
  }
  return 0;
}
