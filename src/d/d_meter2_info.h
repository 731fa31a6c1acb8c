#pragma once
// The HUD meter as other parts of the game see it.
#include <cstddef>

#include "f_op/f_op_msg.h"
#include "helpers/text_span.h"
#include "narwick/types.h"

class J2DTextBox;
class JUTFont;

// A message's 20-byte information entry as the message file stores it (big-endian): the text offset,
// the message number, then its attributes.
struct JMSMesgEntry_c {
  u8 mData[20];

  u32 getStringOffset() const;
  u16 getMessageNo() const;
};

class dMeter2_c : public msg_class {
 public:
  // Removes the emphasised button and releases the play state's button lock.
  void emphasisButtonDelete();

  u8 mEmphasisButton;  // the emphasised button, 0 for none
};

// The stage name the HUD keeps for the save menu ("" for none); names are cut to 7 characters.
const char* dMeter2Info_getSaveStageName();
void dMeter2Info_setSaveStageName(const char* name);

// The HUD process, or null; the meter registers itself while it exists.
dMeter2_c* dMeter2Info_getMeterClass();
void dMeter2Info_setMeterClass(dMeter2_c* meter);

// The display switched to or from wide-screen: the HUD tuning record follows.
void dMeter2Info_onWide2D();
void dMeter2Info_offWide2D();

// Resets the HUD's shared information record.
void dMeter2Info_Initialize();
// Starts the hot-water cooling timer of a bottle slot.
void dMeter2Info_setHotSpringTimer(u8 slot);
// The cooling timer of a bottle slot (11-14), 0 when none runs.
s16 dMeter2Info_getHotSpringTimer(u8 slot);
// The message files of group 0, of the stage's group and of the units, with the sizes the archive
// knows for them: every reader of a message file stays inside that size.
void dMeter2Info_setMsgResource(const void* data, u32 size);
const void* dMeter2Info_getMsgResource();
u32 dMeter2Info_getMsgResourceSize();
void dMeter2Info_setStageMsgResource(const void* data, u32 size);
const void* dMeter2Info_getStageMsgResource();
u32 dMeter2Info_getStageMsgResourceSize();
void dMeter2Info_setMsgUnitResource(const void* data, u32 size);
const void* dMeter2Info_getMsgUnitResource();
u32 dMeter2Info_getMsgUnitResourceSize();

// The message key-wait timer in steps (0 when keys are accepted).
s16 dMeter2Info_getMsgKeyWaitTimer();
void dMeter2Info_setMsgKeyWaitTimer(s16 timer);
void dMeter2Info_decMsgKeyWaitTimer();

// The floating message: id 0xFFFF and flow -1 when none is up.
u16 dMeter2Info_getFloatingMessageID();
s16 dMeter2Info_getFloatingFlowID();
bool dMeter2Info_isFloatingMessageVisible();
void dMeter2Info_setFloatingMessage(u16 id, s16 flow, bool visible);
void dMeter2Info_resetFloatingMessage();

// Set while a shop talk takes a number input.
bool dMeter2Info_isShopTalkFlag();
void dMeter2Info_onShopTalkFlag();
void dMeter2Info_offShopTalkFlag();

// The timers and counts that message texts print: the message timer and the HUD timer in
// milliseconds, the minigame count on the HUD and the new letters. The HUD keeps them.
s32 dMeter2Info_getMsgTimeMs();
void dMeter2Info_setMsgTimeMs(s32 ms);
s32 dMeter2Info_getTimeMs();
void dMeter2Info_setTimeMs(s32 ms);
s16 dMeter2Info_getNowCount();
void dMeter2Info_setNowCount(s16 count);
u8 dMeter2Info_getNewLetterNum();
void dMeter2Info_setNewLetterNum(u8 count);

// The texture name of a HUD number digit (0-9); none until the HUD's number textures are known.
const char* dMeter2Info_getNumberTextureName(int digit);

// Rumble of 2D screens; this program has none.
void dMeter2Info_set2DVibration();

// The text of a HUD message, written into the span: as stored, with ruby words replaced by their
// readings, or without control sequences. The span gets an empty string when no message file is
// loaded or the number is not in it; a text longer than the span is cut at the span's end. The
// information entry is copied when `entry` is given and the message exists.
void dMeter2Info_getString(u32 messageNo, TextSpan out, JMSMesgEntry_c* entry = nullptr);
void dMeter2Info_getStringKana(u32 messageNo, TextSpan out, JMSMesgEntry_c* entry = nullptr);
void dMeter2Info_getStringKanji(u32 messageNo, TextSpan out, JMSMesgEntry_c* entry = nullptr);
// The width of the widest line of the text in the font (lines end at '\n').
f32 dMeter2Info_getStringLength(J2DTextBox* box, const char* text);
f32 dMeter2Info_getStringLength(JUTFont* font, f32 fontSizeX, f32 charSpace, const char* text);

// The HUD's sword after a sword change: 0x28, 0x29, 0x3F, 0x49 or 0xFF (anything else becomes 0xFF), written to
// the save and the play copy; with `dropFirstBit` the sword it replaces loses its first-get bit.
void dMeter2Info_setSword(u8 item, bool dropFirstBit);

// The kind of game over shown: 0 the normal one, 1 and 2 the two story kinds.
void dMeter2Info_setGameOverType(u8 type);
u8 dMeter2Info_getGameOverType();
// The lantern oil a cut-scene saved, restored on continuing.
void dMeter2Info_setOilGaugeBackUp(u16 oil);
u16 dMeter2Info_getOilGaugeBackUp();
// Hot spring water of a bottle slot (11-14) cools to water; item 109 does not cool.
void dMeter2Info_changeWater(u8 slot);
// The minigame item lent to the player (0 none).
void dMeter2Info_setMiniGameItem(u8 kind);
u8 dMeter2Info_getMiniGameItemSetFlag();
// Takes the lent minigame item back; without `keep` the lent bomb bag is returned too.
void dMeter2Info_resetMiniGameItem(bool keep);
// The mini-game counter's maximum on the HUD.
void dMeter2Info_setMaxCount(u8 count);
u8 dMeter2Info_getMaxCount();
// The bomb bag (0-2) lent to a minigame, 0xFF for none.
u8 dMeter2Info_getRentalBombBag();
void dMeter2Info_setRentalBombBag(u8 bag);
// The region a map table shows, 0xFF for none.
void dMeter2Info_setTableMapRegionNo(u8 region);
u8 dMeter2Info_getTableMapRegionNo();
// The light-drop state of a vessel (0-2): 0 none, 1 just gained, 2 shown complete, 255 gained before.
void dMeter2Info_setLightDropGetFlag(int vessel, u8 flag);
u8 dMeter2Info_getLightDropGetFlag(int vessel);
// The only new letter's sender goes to the message object; until the letters are kept the HUD only
// counts the requests. Answers 0.
int dMeter2Info_setNewLetterSender();
int dMeter2Info_getNewLetterSenderAsked();
// The new letters become received ones; whether any was.
int dMeter2Info_recieveLetter();
u8 dMeter2Info_getRecieveLetterNum();
