#pragma once
// The game's message object: the one message process of a play scene. It owns the text engine of the
// talk, opens one window for the message being shown and drives it through its status word.
#include "f_op/f_op_msg.h"
#include "helpers/text_span.h"
#include "narwick/types.h"

class COutFont_c;
class J2DTextBox;
class JUTFont;
class JKRExpHeap;
class JKRHeap;
class dMsgScrnBase_c;
class fopAc_ac_c;
class jmessage_tControl;
class jmessage_tReference;
class jmessage_tRenderingProcessor;
class jmessage_tSequenceProcessor;
class mDoDvdThd_mountXArchive_c;
namespace JMessage {
class TParse;
class TResourceContainer;
}  // namespace JMessage

// The howling window's tuning values.
struct dMsgObject_HowlHIO_c {};

// The message system's tuning record.
struct dMsgObject_HIO_c {
  f32 mTextBoxScale = 1.2f;
  s16 mWindowRaiseThreshold = 240;  // screen height below which a talk window stays low
  s16 mOpenFrameTalk = 10;          // talk windows and signs
  s16 mOpenFramePlace = 10;         // place titles and the staff roll
  s16 mOpenFrameBoss = 10;
  s16 mCloseFrameKanban = 5;
  s16 mCloseFramePlace = 10;
  s16 mCloseFrameBoss = 10;
  s16 mTestMessageNo = 0;
  s16 mTestFlowNo = 0;
  // 1: a message set for a talking actor shows the test message; 2: flows start at the test flow.
  u8 mTestMode = 0;
  // Set: a message code left in the reference is loaded into the control at the next step.
  u8 mTestControl = 0;
  // Steps between a character's typing and its drawing (negative) or its glint (positive), for window
  // kind 8 and for the others.
  s16 mCharDelayKind8 = 0;
  s16 mCharDelay = 0;
  // Page fade-in frames of glint modes 8 and 9.
  s16 mGlintFadeFrame8 = 10;
  s16 mGlintFadeFrame9 = 30;
  // The three-choice box: colour of the rows not chosen, and steps before it takes input.
  u8 mSelectUnselColor[3] = {150, 150, 150};
  s16 mSelectWait = 10;
  // Steps between typed characters in window kind 8 and in the others; output type 5's wait; page
  // fade-in frames of output type 3.
  s16 mCharWaitKind8 = 4;
  s16 mCharWait = 1;
  s16 mCharWaitType5 = 3;
  s16 mPageFadeFrame3 = 30;
  // Size of the pulsing backlight behind the portal icon, relative to the icon.
  f32 mIconBacklightScale = 1.7f;
  dMsgObject_HowlHIO_c mHowlHIO;
};

extern dMsgObject_HIO_c g_MsgObject_HIO_c;

class dMsgObject_c : public msg_class {
 public:
  // Status words.
  enum {
    STATUS_WAIT = 1,
    STATUS_OPEN = 2,
    STATUS_OUTWAIT = 5,
    STATUS_OUTNOW = 6,
    STATUS_SELECT2 = 8,
    STATUS_SELECT3 = 9,
    STATUS_STRING = 11,
    STATUS_FLOW_WAIT = 14,
    STATUS_CONTINUE = 15,
    STATUS_FINISH = 16,
    STATUS_END = 17,
    STATUS_CLOSED = 18,
    STATUS_DELETE = 19,
    STATUS_SELECT_OTHER = 20,
    STATUS_INPUT = 21,
    STATUS_SELECT_END = 24,
  };

  // Process methods.
  int _create();
  int _execute();
  int _draw();
  int _delete();

  // Step procedures, one per status.
  void waitProc();
  void openProc();
  void outwaitProc();
  void outnowProc();
  void selectProc();
  void continueProc();
  void finishProc();
  void endProc();
  void deleteProc();
  void inputProc();
  void selectEndProc();

  // Window handling.
  void talkStartInit();
  void presentAnims();
  void fukiPosCalc(bool keep);
  // 0 not yet, 1 send without a button, 2 sent by the player's button.
  u8 isSend();
  void setButtonStatusLocal();
  void delete_screen(bool full);
  // The display-rate record of the open and close fades: a fade from `from` to `length` at one unit per
  // step; ending it holds the current frame, and hands the record to the status that follows.
  void startAnimation(u16 status, f32 from, f32 length);
  void endAnimation(u16 nextStatus);
  bool hasAnimationRecord() const;
  // Steps of the opening and the closing for the current window kind.
  f32 openLength();
  f32 closeLength();
  bool isDraw();
  bool isTalkMessage();
  bool isKanbanMessage();
  bool isPlaceMessage();
  bool isStaffMessage();
  bool isBossMessage();
  bool isBookMessage();
  bool isHowlMessage();
  bool isGetItemMessage();
  bool isSaveMessage();
  bool isDavovaMessage();
  bool isDavovaNormalTalkWait();
  bool isDavovaTalkWait();
  bool isShopItemMessage();

  // Message selection.
  static int readMessageGroup(mDoDvdThd_mountXArchive_c** command);
  static void changeGroup(s16 group);
  void changeGroupLocal(s16 group);
  static void changeFlowGroup(int flowNo);
  static void demoMessageGroup();
  static void endFlowGroup();
  s16 getMessageGroup(u32 id);
  u32 getMessageIndex(u32 id);
  u32 getMessageIndexAlways(u32 id);
  u32 getMessageIDAlways(u32 index);
  u32 getPlimmMessageIndex(u32 id);
  void setMessageIndex(u32 id, u32 selectId, bool now);
  void setMessageIndexDemo(u32 id, bool now);
  static void setDemoMessage(u32 index);
  static bool getString(u32 id, J2DTextBox* box, J2DTextBox* rubyBox, JUTFont* font, COutFont_c* outFont,
                        TextSpan text, TextSpan ruby, TextSpan copy, s16* charCount);
  static const void* getMsgDtPtr();
  // The size of the current message file as its loader knows it.
  static u32 getMsgDtSize();

  // Status and identity.
  static u16 getStatus();
  static void setStatus(u16 status);
  static msg_class* getActor();
  static dMsgScrnBase_c* getScrnDrawPtr();
  static u32 getMessageID();
  static void setProcessID(u32 id);
  static s32 getIdx() { return 0; }
  static u16 getNodeIdx() { return 255; }

  // Talk partners, heap and flow number.
  static void setTalkActor(fopAc_ac_c* actor);
  static fopAc_ac_c* getpTalkActor();
  static void setTalkPartner(fopAc_ac_c* actor);
  static void setTalkHeap(void* heap);
  static void* getTalkHeap();
  static void setNowTalkFlowNo(s16 flowNo);
  static s16 getNowTalkFlowNo();

  // Flags and sending.
  static void onKillMessageFlag();
  static bool isKillMessageFlag();
  static void setKillMessageFlag();
  static void onCameraCancelFlag();
  static void offCameraCancelFlag();
  static bool isCameraCancelFlag();
  static void onMsgSendControl();
  static void offMsgSendControl();
  static bool isMsgSendControl();
  static void onMsgSend();
  static void offMsgSend();
  static bool isMsgSend();
  static void setShopWaitTimer(u8 timer);
  static bool isHowlHearingMode();

  // Choices and words.
  static u8 getSelectCursorPos();
  static void setSelectCursorPos(u8 pos);
  static void setSelectCancelPos(u8 pos);
  static void setMsgOutputType(u8 type);
  static u8 getMsgOutputType();
  static const char* getWord();
  static const char* getSelectWord(int index);
  // Words inserted into message text; this program stores none.
  static void setWord(const char* word);
  static void setSelectWord(int index, const char* word);
  static void setSelectWordFlag(u8 flag);
  static u8 getSelectWordFlag();
  // Whether the speaker's mouth moves with the typing.
  static bool isMouthCheck();
  static u8 getItemEquipButton() { return 0; }

  // Shop and items.
  static void resetSelectBomBag();
  static void addSelectBomBag(u8 bag);
  static void setEquipBombInfo();
  void updateEquipBombInfoLocal();
  static u8 getSelectBombBagID();
  static u8 getSelectBombNum();
  static s16 getSelectBombPrice();
  static int getBombBuyPriceLocal(u8 item);
  static void setArrowNum(u8 num);

  // Plays a system sound of the message windows.
  static void seStart(u32 id);

  u16 mStatus;        // the status word
  u8 mSelectNum;      // the chosen option, read by the flow
  bool mFlowGroupActive;
  msg_class* mActor;
  dMsgScrnBase_c* mScrnDraw;
  COutFont_c* mOutFont;
  JMessage::TResourceContainer* mResContainer;
  jmessage_tControl* mControl;
  jmessage_tReference* mReference;
  jmessage_tSequenceProcessor* mSeqProcessor;
  jmessage_tRenderingProcessor* mRenderProcessor;
  JMessage::TParse* mParse;
  const void* mCommonMsgData;
  u32 mCommonMsgDataSize;
  const void* mMsgData;
  u32 mMsgDataSize;
  fopAc_ac_c* mTalkActor;
  fopAc_ac_c* mLastTalkPartner;
  fopAc_ac_c* mTalkPartner;
  JKRExpHeap* mTalkHeap;
  JKRHeap* mSavedHeap;
  u32 mProcessID;
  u32 mMessageID;
  u32 mRequestID;
  u32 mSelectMessageID;  // 1000: none
  u16 mStatusAtStep;
  u16 mLastStatus;
  f32 mFrame;
  s16 mGroup;
  s16 mNowTalkFlowNo;
  s16 mPageCount;
  s16 mInputNumber;
  s16 mFundGoal;
  s16 mTotalPrice;
  s16 mTotalPayment;
  s16 mWaitCount;
  u16 mPortalMessageID;
  u16 mBombItemNo[3];
  u16 mLetterNameID;
  u8 mBombNum[3];
  u8 mBombBagID[3];
  u8 mSelectBombBag[3];
  u8 mSelectBombBagNum;
  u8 mInsectItemNo;
  u8 mSendFlags;  // 1 send under caller control, 2 send
  u8 mDecided;
  u8 mOutputType;  // window kind of the current window, 255 none
  u8 mCameraCancel;
  u8 mNumberInput;
  u8 mSmellType;
  u8 mSelectCancelPos;
  u8 mSelectResult;  // 1 by A or pointer, 2 by B
  u8 mSelectState;   // 1 option confirmed, 2 cancel option taken
  u8 mArrowNum;
  char mWord[200];
  char mSelectWord[3][200];
  u8 mSelectWordFlag;
  u8 mOutputTypeRequest;
  u8 mSendBlock;
  bool mControlReady;
  bool mTalkRequested;
  bool mDemoRequested;
  bool mStringMode;
  bool mTalkIn;
  bool mWaitTag;
  bool mShopPaid;
  bool mKillFlag;
  bool mEquipBombDirty;
  bool mDemoMessage;
  s16 mLastTextCount;  // typed characters last handed to the speech sound
  f32 mTextOffsetY;    // vertical offset of the rendered text, from the window's placement
};

// The shop and donation totals, kept in event registers of the save.
u16 dMsgObject_getTotalPrice();
void dMsgObject_setTotalPrice(u16 value);
void dMsgObject_addTotalPrice(s16 amount);
u16 dMsgObject_getTotalPayment();
void dMsgObject_setTotalPayment(u16 value);
void dMsgObject_addTotalPayment(s16 amount);
u16 dMsgObject_getFundRaising();
void dMsgObject_setFundRaising(u16 value);
void dMsgObject_addFundRaising(s16 amount);
u16 dMsgObject_getOffering();
void dMsgObject_addOffering(s16 amount);

// The process methods of the message object's profile.
s32 dMsgObject_Create(void* process);
s32 dMsgObject_Delete(void* process);
s32 dMsgObject_Execute(void* process);
s32 dMsgObject_IsDelete(void* process);
s32 dMsgObject_Draw(void* process);

struct msg_process_profile_definition;
extern msg_process_profile_definition g_profile_MSG_OBJECT;

// The stage's message group.
s16 dMsgObject_getGroupID();
// Finds the shop items sold to the player (process searcher).
void* dMsgObject_searchSSItem(void* process, void* data);
