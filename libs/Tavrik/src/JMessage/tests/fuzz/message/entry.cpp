// libFuzzer entry point: the bytes parsed as a message file, message ids looked up, every text read
// character by character with the set's reader, and every message run through a control with both
// processors.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "JMessage/control.h"
#include "JMessage/processor.h"
#include "JMessage/resource.h"

namespace message_fuzz {

class Reference : public JMessage::TReference {
 public:
  explicit Reference(JMessage::TResourceContainer* container) : JMessage::TReference(container) {}
  // Ends with a code 0 in every encoding, as the program's own texts must.
  const char* do_word(u32 wordId) const override { return (wordId & 1) != 0 ? "word\0\0\0" : nullptr; }
};

// Answers branch queries in turn with waits, goes-ons and picks; waits now and then.
class Sequence : public JMessage::TSequenceProcessor {
 public:
  Sequence(const JMessage::TReference* reference, JMessage::TControl* control)
      : JMessage::TSequenceProcessor(reference, control) {}
  s32 do_branch_queryResult() override {
    static const s32 answers[] = {-1, 0, -3, 1, -2, 2};
    return answers[mTurn++ % 6];
  }
  bool do_isReady() override { return (++mSteps % 97) != 0; }
  bool do_jump_isReady() override { return (mSteps % 5) != 0; }

  u32 mTurn = 0;
  u32 mSteps = 0;
};

void run_message(JMessage::TResourceContainer& container, u16 group, u16 index) {
  Reference reference(&container);
  JMessage::TControl control;
  Sequence sequence(&reference, &control);
  JMessage::TRenderingProcessor rendering(&reference);
  control.setSequenceProcessor(&sequence);
  control.setRenderingProcessor(&rendering);
  if (!control.setMessageCode(group, index)) {
    return;
  }
  for (int step = 0; step < 8 && control.update(); ++step) {
    control.render();
  }
  control.render();
  control.reset();
}

}  // namespace message_fuzz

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
  JMessage::TResourceContainer::TCResource& resources = container.getResourceContainer();
  for (JMessage::TResource* resource = resources.next(nullptr); resource != nullptr;
       resource = resources.next(resource)) {
    for (u32 id : {0u, 1u, 2u, 0x100u, 0xFFFFFFFFu}) {
      bool valid = false;
      resource->toMessageIndex_messageID(id, id & 0xFF, &valid);
    }
    const JMessage::TParseCharacter read = container.getParseCharacter();
    const u32 count = resource->getMessageEntryNumber();
    for (u32 index = 0; index < count && index < 32; ++index) {
      const char* text = resource->getMessageText_messageIndex(index);
      const char* end = container.getTextDataEnd(text);
      while (read != nullptr && text != nullptr && read(&text, end) != 0) {
      }
      message_fuzz::run_message(container, resource->getGroupID(), static_cast<u16>(index));
    }
  }
  return 0;
}
