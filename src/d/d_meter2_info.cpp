#include "d/d_meter2_info.h"

#include <cstring>

#include "J2DGraph/J2DTextBox.h"
#include "JKernel/JKRArchive.h"
#include "JUtility/JUTFont.h"
#include "d/d_com_inf_game.h"
#include "d/d_meter_HIO.h"
#include "d/d_msg_data.h"
#include "vesk/content/version.hpp"

namespace d_meter2_info {
namespace {
dMeter2_c* l_meter = nullptr;
// The hot-water timers of the four bottle slots.
s16 l_hotSpringTimer[4] = {};
constexpr s16 kHotSpringTime = 900;

struct MsgResource {
  const void* data = nullptr;
  u32 size = 0;
};
MsgResource l_msgResource;
MsgResource l_stageMsgResource;
MsgResource l_msgUnitResource;
s16 l_msgKeyWaitTimer = 0;
u16 l_floatingMessageID = 0xFFFF;
s16 l_floatingFlowID = -1;
bool l_floatingMessageVisible = false;
bool l_shopTalkFlag = false;
s32 l_msgTimeMs = 0;
s32 l_timeMs = 0;
s16 l_nowCount = 0;
u8 l_newLetterNum = 0;
u8 l_rentalBombBag = 0xFF;
u8 l_tableMapRegionNo = 0xFF;
u8 l_lightDropGetFlag[3] = {};
int l_letterSenderAsked = 0;
u8 l_recieveLetterNum = 0;
}  // namespace
}  // namespace d_meter2_info

dMeter2_c* dMeter2Info_getMeterClass() { return d_meter2_info::l_meter; }

void dMeter2Info_onWide2D() { g_drawHIO.updateOnWide(); }

void dMeter2Info_offWide2D() { g_drawHIO.updateOffWide(); }

void dMeter2Info_setMeterClass(dMeter2_c* meter) { d_meter2_info::l_meter = meter; }

void dMeter2_c::emphasisButtonDelete() {
  mEmphasisButton = 0;
  if (dComIfGp_isHeapLockFlag() == 8) {
    dComIfGp_offHeapLockFlag();
  }
}

namespace d_meter2_info {
char l_saveStageName[8] = {};
}  // namespace d_meter2_info

const char* dMeter2Info_getSaveStageName() { return d_meter2_info::l_saveStageName; }
void dMeter2Info_setSaveStageName(const char* name) {
  std::memset(d_meter2_info::l_saveStageName, 0, sizeof(d_meter2_info::l_saveStageName));
  if (name != nullptr) {
    std::memcpy(d_meter2_info::l_saveStageName, name, strnlen(name, 7));
  }
}

void dMeter2Info_Initialize() {
  for (s16& timer : d_meter2_info::l_hotSpringTimer) {
    timer = 0;
  }
  d_meter2_info::l_msgKeyWaitTimer = 0;
  dMeter2Info_resetFloatingMessage();
  d_meter2_info::l_shopTalkFlag = false;
  d_meter2_info::l_msgTimeMs = 0;
  d_meter2_info::l_timeMs = 0;
  d_meter2_info::l_nowCount = 0;
  d_meter2_info::l_newLetterNum = 0;
  d_meter2_info::l_rentalBombBag = 0xFF;
  d_meter2_info::l_tableMapRegionNo = 0xFF;
  for (u8& flag : d_meter2_info::l_lightDropGetFlag) {
    flag = 0;
  }
  d_meter2_info::l_letterSenderAsked = 0;
  d_meter2_info::l_recieveLetterNum = 0;
}

const char* dMeter2Info_getNumberTextureName(int) { return nullptr; }

s32 dMeter2Info_getMsgTimeMs() { return d_meter2_info::l_msgTimeMs; }
void dMeter2Info_setMsgTimeMs(s32 ms) { d_meter2_info::l_msgTimeMs = ms; }
s32 dMeter2Info_getTimeMs() { return d_meter2_info::l_timeMs; }
void dMeter2Info_setTimeMs(s32 ms) { d_meter2_info::l_timeMs = ms; }
s16 dMeter2Info_getNowCount() { return d_meter2_info::l_nowCount; }
void dMeter2Info_setNowCount(s16 count) { d_meter2_info::l_nowCount = count; }
u8 dMeter2Info_getNewLetterNum() { return d_meter2_info::l_newLetterNum; }
void dMeter2Info_setNewLetterNum(u8 count) { d_meter2_info::l_newLetterNum = count; }

void dMeter2Info_setMsgResource(const void* data, u32 size) {
  d_meter2_info::l_msgResource = {data, data != nullptr ? size : 0};
}
const void* dMeter2Info_getMsgResource() { return d_meter2_info::l_msgResource.data; }
u32 dMeter2Info_getMsgResourceSize() { return d_meter2_info::l_msgResource.size; }
void dMeter2Info_setStageMsgResource(const void* data, u32 size) {
  d_meter2_info::l_stageMsgResource = {data, data != nullptr ? size : 0};
}
const void* dMeter2Info_getStageMsgResource() { return d_meter2_info::l_stageMsgResource.data; }
u32 dMeter2Info_getStageMsgResourceSize() { return d_meter2_info::l_stageMsgResource.size; }
void dMeter2Info_setMsgUnitResource(const void* data, u32 size) {
  d_meter2_info::l_msgUnitResource = {data, data != nullptr ? size : 0};
}
const void* dMeter2Info_getMsgUnitResource() { return d_meter2_info::l_msgUnitResource.data; }
u32 dMeter2Info_getMsgUnitResourceSize() { return d_meter2_info::l_msgUnitResource.size; }

s16 dMeter2Info_getMsgKeyWaitTimer() { return d_meter2_info::l_msgKeyWaitTimer; }
void dMeter2Info_setMsgKeyWaitTimer(s16 timer) { d_meter2_info::l_msgKeyWaitTimer = timer; }
void dMeter2Info_decMsgKeyWaitTimer() {
  if (d_meter2_info::l_msgKeyWaitTimer > 0) {
    --d_meter2_info::l_msgKeyWaitTimer;
  }
}

u16 dMeter2Info_getFloatingMessageID() { return d_meter2_info::l_floatingMessageID; }
s16 dMeter2Info_getFloatingFlowID() { return d_meter2_info::l_floatingFlowID; }
bool dMeter2Info_isFloatingMessageVisible() { return d_meter2_info::l_floatingMessageVisible; }
void dMeter2Info_setFloatingMessage(u16 id, s16 flow, bool visible) {
  d_meter2_info::l_floatingMessageID = id;
  d_meter2_info::l_floatingFlowID = flow;
  d_meter2_info::l_floatingMessageVisible = visible;
}
void dMeter2Info_resetFloatingMessage() { dMeter2Info_setFloatingMessage(0xFFFF, -1, false); }

bool dMeter2Info_isShopTalkFlag() { return d_meter2_info::l_shopTalkFlag; }
void dMeter2Info_onShopTalkFlag() { d_meter2_info::l_shopTalkFlag = true; }
void dMeter2Info_offShopTalkFlag() { d_meter2_info::l_shopTalkFlag = false; }

void dMeter2Info_set2DVibration() {}

void dMeter2Info_setHotSpringTimer(u8 slot) {
  if (slot >= 11 && slot < 15) {
    d_meter2_info::l_hotSpringTimer[slot - 11] = d_meter2_info::kHotSpringTime;
  }
}

s16 dMeter2Info_getHotSpringTimer(u8 slot) {
  return slot >= 11 && slot < 15 ? d_meter2_info::l_hotSpringTimer[slot - 11] : 0;
}

u32 JMSMesgEntry_c::getStringOffset() const {
  return (u32(mData[0]) << 24) | (u32(mData[1]) << 16) | (u32(mData[2]) << 8) | mData[3];
}

u16 JMSMesgEntry_c::getMessageNo() const { return u16((mData[4] << 8) | mData[5]); }

namespace d_meter2_info {
namespace {
enum class TextForm { Raw, Kana, Kanji };

// The escape byte that starts a control sequence: escape, total length, group, 16-bit tag.
constexpr u8 kControlEscape = 0x1A;
constexpr u8 kRubyGroup = 0xFF;
constexpr u16 kRubyTag = 0x0002;
// Message text read per look-up (readings and plain texts).
constexpr u32 kMaxTextRead = 512;
// The resource type "ROOT".
constexpr u32 kRootResourceType = 0x524F4F54;

// Writes into a span, cutting the text where the span ends and always closing it with a zero.
class SpanWriter {
 public:
  explicit SpanWriter(TextSpan span) : mSpan(span) {}
  void put(char c) {
    if (mUsed + 1 < mSpan.size()) {
      mSpan.data()[mUsed++] = c;
    }
  }
  void finish() {
    if (!mSpan.empty()) {
      mSpan.data()[mUsed] = '\0';
    }
  }

 private:
  TextSpan mSpan;
  size_t mUsed = 0;
};

void produceText(const u8* text, u32 length, TextForm form, SpanWriter& out) {
  u32 limit = form == TextForm::Raw || length < kMaxTextRead ? length : kMaxTextRead;
  u32 i = 0;
  while (i < limit && text[i] != 0) {
    if (text[i] != kControlEscape) {
      out.put(char(text[i]));
      ++i;
      continue;
    }
    s8 sequenceLength = i + 1 < limit ? s8(text[i + 1]) : 0;
    if (sequenceLength < 5) {
      // Too short to hold its own frame: the text ends here rather than stepping back or in place.
      break;
    }
    bool ruby = form == TextForm::Kana && sequenceLength >= 7 && i + 5 < limit && text[i + 2] == kRubyGroup &&
                u16((text[i + 3] << 8) | text[i + 4]) == kRubyTag;
    if (ruby) {
      s8 annotated = s8(text[i + 5]);
      for (u32 k = 6; k < u32(sequenceLength) && i + k < limit; ++k) {
        if (text[i + k] == 0) {
          return;
        }
        out.put(char(text[i + k]));
      }
      i += u32(sequenceLength);
      if (annotated > 0) {
        i += 2 * u32(annotated);
      }
      continue;
    }
    if (form == TextForm::Raw) {
      // As stored: the sequence's own bytes may hold zeros.
      for (u32 k = 0; k < u32(sequenceLength) && i + k < limit; ++k) {
        out.put(char(text[i + k]));
      }
    }
    i += u32(sequenceLength);
  }
}

void lookUpString(u32 messageNo, TextSpan span, JMSMesgEntry_c* entry, TextForm form) {
  SpanWriter out(span);
  out.finish();
  const void* data = l_msgResource.data;
  u32 size = l_msgResource.size;
  JKRArchive* archive = nullptr;
  if (data == nullptr) {
    archive = dComIfGp_getMsgDtArchive(0);
    if (archive == nullptr) {
      return;
    }
    data = archive->getResource(kRootResourceType, "yel_00.bmg");
    if (data == nullptr) {
      return;
    }
    size = archive->getResSize(data);
  }
  dMsgData_c file(data, size);
  for (u32 index = 0; index < file.getEntryNum(); ++index) {
    if (file.getEntryID(index) != messageNo) {
      continue;
    }
    u32 length = 0;
    const char* text = file.getText(index, &length);
    if (text != nullptr) {
      produceText(reinterpret_cast<const u8*>(text), length, form, out);
    }
    out.finish();
    if (entry != nullptr) {
      std::memcpy(entry->mData, file.getEntry(index), sizeof(entry->mData));
    }
    return;
  }
  if (archive != nullptr) {
    archive->removeResourceAll();
  }
}

// Widest line of the text: each glyph adds its width over the cell width times the font size, plus
// the spacing.
f32 widestLine(JUTFont* font, f32 fontSizeX, f32 charSpace, const char* text) {
  if (font == nullptr || text == nullptr) {
    return 0.0f;
  }
  int cellWidth = font->getCellWidth();
  bool japanese = vesk::language::is_japanese();
  f32 widest = 0.0f;
  f32 line = 0.0f;
  for (const u8* p = reinterpret_cast<const u8*>(text); *p != 0; ++p) {
    if (*p == '\n') {
      widest = line > widest ? line : widest;
      line = 0.0f;
      continue;
    }
    int code = *p;
    if (japanese && ((code >= 0x81 && code <= 0x9F) || (code >= 0xE0 && code <= 0xFC)) && p[1] != 0) {
      code = code * 256 + p[1];
      ++p;
    }
    JUTFont::TWidth width{};
    font->getWidthEntry(code, &width);
    f32 glyph = cellWidth != 0 ? f32(width.mWidth) / f32(cellWidth) : 0.0f;
    line += glyph * fontSizeX + charSpace;
  }
  return line > widest ? line : widest;
}
}  // namespace
}  // namespace d_meter2_info

void dMeter2Info_getString(u32 messageNo, TextSpan out, JMSMesgEntry_c* entry) {
  d_meter2_info::lookUpString(messageNo, out, entry, d_meter2_info::TextForm::Raw);
}

void dMeter2Info_getStringKana(u32 messageNo, TextSpan out, JMSMesgEntry_c* entry) {
  d_meter2_info::lookUpString(messageNo, out, entry, d_meter2_info::TextForm::Kana);
}

void dMeter2Info_getStringKanji(u32 messageNo, TextSpan out, JMSMesgEntry_c* entry) {
  d_meter2_info::lookUpString(messageNo, out, entry, d_meter2_info::TextForm::Kanji);
}

f32 dMeter2Info_getStringLength(J2DTextBox* box, const char* text) {
  if (box == nullptr) {
    return 0.0f;
  }
  return d_meter2_info::widestLine(box->getFont(), box->mFontSizeX, box->mCharSpace, text);
}

f32 dMeter2Info_getStringLength(JUTFont* font, f32 fontSizeX, f32 charSpace, const char* text) {
  return d_meter2_info::widestLine(font, fontSizeX, charSpace, text);
}

void dMeter2Info_setSword(u8 item, bool dropFirstBit) {
  const bool valid = item == 0x28 || item == 0x29 || item == 0x3F || item == 0x49 || item == 0xFF;
  if (!valid) {
    item = 0xFF;
  }
  const u8 current = dComIfGs_getSelectEquipSword();
  if (valid && dropFirstBit && current != 0xFF) {
    dComIfGs_offItemFirstBit(current);
  }
  d_com_inf_game::statusA().mSelectEquip[1] = item;
  dComIfGp_setSelectEquipSword(item);
}

namespace d_meter2_info {
u8 l_gameOverType = 0;
u16 l_oilGaugeBackUp = 0;
u8 l_miniGameItemSetFlag = 0;
}  // namespace d_meter2_info

void dMeter2Info_changeWater(u8 slot) {
  constexpr u8 kHotSpringWater = 107;
  constexpr u8 kWater = 103;
  if (slot >= 11 && slot <= 14 && dComIfGs_getItem(slot, false) == kHotSpringWater) {
    dComIfGs_setItem(slot, kWater);
  }
}

void dMeter2Info_setGameOverType(u8 type) { d_meter2_info::l_gameOverType = type; }
u8 dMeter2Info_getGameOverType() { return d_meter2_info::l_gameOverType; }
void dMeter2Info_setOilGaugeBackUp(u16 oil) { d_meter2_info::l_oilGaugeBackUp = oil; }
u16 dMeter2Info_getOilGaugeBackUp() { return d_meter2_info::l_oilGaugeBackUp; }
void dMeter2Info_setMiniGameItem(u8 kind) { d_meter2_info::l_miniGameItemSetFlag = kind; }
u8 dMeter2Info_getMiniGameItemSetFlag() { return d_meter2_info::l_miniGameItemSetFlag; }

namespace d_meter2_info {
u8 l_maxCount = 0;
}  // namespace d_meter2_info

void dMeter2Info_setMaxCount(u8 count) { d_meter2_info::l_maxCount = count; }
u8 dMeter2Info_getMaxCount() { return d_meter2_info::l_maxCount; }

void dMeter2Info_resetMiniGameItem(bool keep) {
  d_meter2_info::l_miniGameItemSetFlag = 0;
  if (!keep) {
    d_meter2_info::l_rentalBombBag = 0xFF;
  }
}

u8 dMeter2Info_getRentalBombBag() { return d_meter2_info::l_rentalBombBag; }
void dMeter2Info_setRentalBombBag(u8 bag) { d_meter2_info::l_rentalBombBag = bag; }
void dMeter2Info_setTableMapRegionNo(u8 region) { d_meter2_info::l_tableMapRegionNo = region; }
u8 dMeter2Info_getTableMapRegionNo() { return d_meter2_info::l_tableMapRegionNo; }

void dMeter2Info_setLightDropGetFlag(int vessel, u8 flag) {
  if (vessel >= 0 && vessel < 3) {
    d_meter2_info::l_lightDropGetFlag[vessel] = flag;
  }
}
u8 dMeter2Info_getLightDropGetFlag(int vessel) {
  return vessel >= 0 && vessel < 3 ? d_meter2_info::l_lightDropGetFlag[vessel] : 0;
}

int dMeter2Info_setNewLetterSender() {
  ++d_meter2_info::l_letterSenderAsked;
  return 0;
}
int dMeter2Info_getNewLetterSenderAsked() { return d_meter2_info::l_letterSenderAsked; }

int dMeter2Info_recieveLetter() {
  const u8 count = d_meter2_info::l_newLetterNum;
  d_meter2_info::l_recieveLetterNum = static_cast<u8>(d_meter2_info::l_recieveLetterNum + count);
  d_meter2_info::l_newLetterNum = 0;
  return count != 0 ? 1 : 0;
}
u8 dMeter2Info_getRecieveLetterNum() { return d_meter2_info::l_recieveLetterNum; }
