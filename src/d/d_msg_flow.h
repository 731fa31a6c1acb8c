#pragma once
// Message flows: a conversation as a graph of message, branch and event nodes kept beside the messages in
// the message file (blocks FLW1 and FLI1). An actor owns one flow, starts it with a flow number and steps
// it once per game step; the flow asks the message object for messages, watches its status word, asks
// branch queries of the game state and runs events.
#include "narwick/types.h"

class fopAc_ac_c;
class dMsgObject_c;

// A flow node as stored: 8 big-endian bytes, byte 0 the node type.
struct mesg_flow_node {
  u8 mData[8];

  u8 getType() const { return mData[0]; }
  u16 getU16(int at) const { return static_cast<u16>(mData[at] << 8 | mData[at + 1]); }
  // A message node's INF1 entry index and next node.
  u16 getMsgIndex() const { return getU16(2); }
  u16 getNext() const { return getU16(4); }
};

struct mesg_flow_node_branch : mesg_flow_node {
  u8 getBranchNum() const { return mData[1]; }
  u16 getQuery() const { return getU16(2); }
  u16 getParam() const { return getU16(4); }
  u16 getFirstEdge() const { return getU16(6); }
};

struct mesg_flow_node_event : mesg_flow_node {
  u8 getEvent() const { return mData[1]; }
  u16 getEdge() const { return getU16(2); }
};

class dMsgFlow_c {
 public:
  typedef u16 (dMsgFlow_c::*query_func)(mesg_flow_node_branch* node, fopAc_ac_c* actor, int run);
  typedef int (dMsgFlow_c::*event_func)(mesg_flow_node_event* node, fopAc_ac_c* actor);

  static constexpr int QUERY_NUM = 53;
  static constexpr int EVENT_NUM = 43;
  // Nodes one walk or one door probe visits at most.
  static constexpr int VISIT_MAX = 256;

  dMsgFlow_c();
  virtual ~dMsgFlow_c() {}

  void init(fopAc_ac_c* actor, int flowNo, int resume, fopAc_ac_c** actors);
  void initWord(fopAc_ac_c* actor, const char* word, u8 outputType, int resume, fopAc_ac_c** actors);
  // One step; non-zero when the flow is over and its window closed, or when `newFlow` restarted it.
  int doFlow(fopAc_ac_c* actor, fopAc_ac_c** actors, int newFlow);
  // Whether the flow would reach the door event without the player; the message nodes passed go to count.
  bool checkOpenDoor(fopAc_ac_c* actor, int* count);
  void remove();

  u16 getEventId(int* item);
  u32 getMsgNo() const { return mMsgNo; }
  u32 getNowMsgNo() const { return mNowMsgNo; }
  dMsgObject_c* getMsg() const;
  bool checkEventRender(int* camera, int* actor, int* anim, int* sound);

  void setInitValue(bool full);
  void setInitValueGroupChange(int flowNo, fopAc_ac_c** actors);
  u16 getInitNodeIndex(int flowNo);
  void setNodeIndex(u16 index, fopAc_ac_c** actors);
  void nodeProc(fopAc_ac_c* actor, fopAc_ac_c** actors);
  int messageNodeProc(mesg_flow_node* node, fopAc_ac_c* actor);
  int branchNodeProc(mesg_flow_node_branch* node, fopAc_ac_c* actor);
  int eventNodeProc(mesg_flow_node_event* node, fopAc_ac_c* actor, fopAc_ac_c** actors);
  int setNormalMsg(mesg_flow_node* node, fopAc_ac_c* actor);
  int setSelectMsg(mesg_flow_node* node, mesg_flow_node* options, fopAc_ac_c* actor);
  // A node parameter (bytes 4 to 7) as one u32, as two u16 or as four bytes.
  static void getParam(u32* param, const u8* bytes);
  static void getParam(u16* first, u16* second, const u8* bytes);
  static void getParam(u8* bytes4, const u8* bytes);

  // The tables of branch queries and events.
  static const query_func mQueryList[QUERY_NUM];
  static const event_func mEventList[EVENT_NUM];

  u16 query001(mesg_flow_node_branch*, fopAc_ac_c*, int);
  u16 query002(mesg_flow_node_branch*, fopAc_ac_c*, int);
  u16 query003(mesg_flow_node_branch*, fopAc_ac_c*, int);
  u16 query004(mesg_flow_node_branch*, fopAc_ac_c*, int);
  u16 query005(mesg_flow_node_branch*, fopAc_ac_c*, int);
  u16 query006(mesg_flow_node_branch*, fopAc_ac_c*, int);
  u16 query007(mesg_flow_node_branch*, fopAc_ac_c*, int);
  u16 query008(mesg_flow_node_branch*, fopAc_ac_c*, int);
  u16 query009(mesg_flow_node_branch*, fopAc_ac_c*, int);
  u16 query010(mesg_flow_node_branch*, fopAc_ac_c*, int);
  u16 query011(mesg_flow_node_branch*, fopAc_ac_c*, int);
  u16 query012(mesg_flow_node_branch*, fopAc_ac_c*, int);
  u16 query013(mesg_flow_node_branch*, fopAc_ac_c*, int);
  u16 query014(mesg_flow_node_branch*, fopAc_ac_c*, int);
  u16 query015(mesg_flow_node_branch*, fopAc_ac_c*, int);
  u16 query016(mesg_flow_node_branch*, fopAc_ac_c*, int);
  u16 query017(mesg_flow_node_branch*, fopAc_ac_c*, int);
  u16 query018(mesg_flow_node_branch*, fopAc_ac_c*, int);
  u16 query019(mesg_flow_node_branch*, fopAc_ac_c*, int);
  u16 query020(mesg_flow_node_branch*, fopAc_ac_c*, int);
  u16 query021(mesg_flow_node_branch*, fopAc_ac_c*, int);
  u16 query022(mesg_flow_node_branch*, fopAc_ac_c*, int);
  u16 query023(mesg_flow_node_branch*, fopAc_ac_c*, int);
  u16 query024(mesg_flow_node_branch*, fopAc_ac_c*, int);
  u16 query025(mesg_flow_node_branch*, fopAc_ac_c*, int);
  u16 query026(mesg_flow_node_branch*, fopAc_ac_c*, int);
  u16 query027(mesg_flow_node_branch*, fopAc_ac_c*, int);
  u16 query028(mesg_flow_node_branch*, fopAc_ac_c*, int);
  u16 query029(mesg_flow_node_branch*, fopAc_ac_c*, int);
  u16 query030(mesg_flow_node_branch*, fopAc_ac_c*, int);
  u16 query031(mesg_flow_node_branch*, fopAc_ac_c*, int);
  u16 query032(mesg_flow_node_branch*, fopAc_ac_c*, int);
  u16 query033(mesg_flow_node_branch*, fopAc_ac_c*, int);
  u16 query034(mesg_flow_node_branch*, fopAc_ac_c*, int);
  u16 query035(mesg_flow_node_branch*, fopAc_ac_c*, int);
  u16 query036(mesg_flow_node_branch*, fopAc_ac_c*, int);
  u16 query037(mesg_flow_node_branch*, fopAc_ac_c*, int);
  u16 query038(mesg_flow_node_branch*, fopAc_ac_c*, int);
  u16 query039(mesg_flow_node_branch*, fopAc_ac_c*, int);
  u16 query040(mesg_flow_node_branch*, fopAc_ac_c*, int);
  u16 query041(mesg_flow_node_branch*, fopAc_ac_c*, int);
  u16 query042(mesg_flow_node_branch*, fopAc_ac_c*, int);
  u16 query043(mesg_flow_node_branch*, fopAc_ac_c*, int);
  u16 query044(mesg_flow_node_branch*, fopAc_ac_c*, int);
  u16 query045(mesg_flow_node_branch*, fopAc_ac_c*, int);
  u16 query046(mesg_flow_node_branch*, fopAc_ac_c*, int);
  u16 query047(mesg_flow_node_branch*, fopAc_ac_c*, int);
  u16 query048(mesg_flow_node_branch*, fopAc_ac_c*, int);
  u16 query049(mesg_flow_node_branch*, fopAc_ac_c*, int);
  u16 query050(mesg_flow_node_branch*, fopAc_ac_c*, int);
  u16 query051(mesg_flow_node_branch*, fopAc_ac_c*, int);
  u16 query052(mesg_flow_node_branch*, fopAc_ac_c*, int);
  u16 query053(mesg_flow_node_branch*, fopAc_ac_c*, int);

  int event000(mesg_flow_node_event*, fopAc_ac_c*);
  int event001(mesg_flow_node_event*, fopAc_ac_c*);
  int event002(mesg_flow_node_event*, fopAc_ac_c*);
  int event003(mesg_flow_node_event*, fopAc_ac_c*);
  int event004(mesg_flow_node_event*, fopAc_ac_c*);
  int event005(mesg_flow_node_event*, fopAc_ac_c*);
  int event006(mesg_flow_node_event*, fopAc_ac_c*);
  int event007(mesg_flow_node_event*, fopAc_ac_c*);
  int event008(mesg_flow_node_event*, fopAc_ac_c*);
  int event009(mesg_flow_node_event*, fopAc_ac_c*);
  int event010(mesg_flow_node_event*, fopAc_ac_c*);
  int event011(mesg_flow_node_event*, fopAc_ac_c*);
  int event012(mesg_flow_node_event*, fopAc_ac_c*);
  int event013(mesg_flow_node_event*, fopAc_ac_c*);
  int event014(mesg_flow_node_event*, fopAc_ac_c*);
  int event015(mesg_flow_node_event*, fopAc_ac_c*);
  int event016(mesg_flow_node_event*, fopAc_ac_c*);
  int event017(mesg_flow_node_event*, fopAc_ac_c*);
  int event018(mesg_flow_node_event*, fopAc_ac_c*);
  int event019(mesg_flow_node_event*, fopAc_ac_c*);
  int event020(mesg_flow_node_event*, fopAc_ac_c*);
  int event021(mesg_flow_node_event*, fopAc_ac_c*);
  int event022(mesg_flow_node_event*, fopAc_ac_c*);
  int event023(mesg_flow_node_event*, fopAc_ac_c*);
  int event024(mesg_flow_node_event*, fopAc_ac_c*);
  int event025(mesg_flow_node_event*, fopAc_ac_c*);
  int event026(mesg_flow_node_event*, fopAc_ac_c*);
  int event027(mesg_flow_node_event*, fopAc_ac_c*);
  int event028(mesg_flow_node_event*, fopAc_ac_c*);
  int event029(mesg_flow_node_event*, fopAc_ac_c*);
  int event030(mesg_flow_node_event*, fopAc_ac_c*);
  int event031(mesg_flow_node_event*, fopAc_ac_c*);
  int event032(mesg_flow_node_event*, fopAc_ac_c*);
  int event033(mesg_flow_node_event*, fopAc_ac_c*);
  int event034(mesg_flow_node_event*, fopAc_ac_c*);
  int event035(mesg_flow_node_event*, fopAc_ac_c*);
  int event036(mesg_flow_node_event*, fopAc_ac_c*);
  int event037(mesg_flow_node_event*, fopAc_ac_c*);
  int event038(mesg_flow_node_event*, fopAc_ac_c*);
  int event039(mesg_flow_node_event*, fopAc_ac_c*);
  int event040(mesg_flow_node_event*, fopAc_ac_c*);
  int event041(mesg_flow_node_event*, fopAc_ac_c*);
  int event042(mesg_flow_node_event*, fopAc_ac_c*);

  // The flow and index blocks of the current group's message file, with their sizes.
  const u8* mFlowBlock;
  u32 mFlowBlockSize;
  const u8* mIndexBlock;
  u32 mIndexBlockSize;
  s16 mCurNode;
  u16 mFlowNo;
  s32 mMsgProcessID;
  u8 mSelectSetup;
  u8 mMsgPending;
  u8 mEnded;
  u8 mEventWait;
  u32 mMsgNo;
  u32 mNowMsgNo;
  u16 mEventItem;
  u16 mEventId;
  s32 mCameraInfo;
  u16 mSpeakerIdx;
  s16 mChoice;
  s32 mEventTimer;
  u8 mMsgShown;
  u8 mNewMsg;
  u8 mRender[4];  // camera, actor, animation, sound of event 18; 255 none
  u8 mSelectMode;  // 0 none, 1 the next message is a choice question, 2 it leads into a branch
  u8 mRenderSet;
  u8 mJumpContinue;

 private:
  // The node at an index through the flow service; false when it cannot be resolved.
  bool fetchNode(u16 index, mesg_flow_node* node) const;
  // The node an edge leads to, -1 when it cannot be resolved.
  u16 edgeTarget(u32 edge) const;
  // A message id from a node's message index; false when its entry cannot be resolved.
  bool messageId(u16 index, u32* id) const;
  // The flow's message object, or null.
  dMsgObject_c* flowMsg() const;
  fopAc_ac_c* speaker(fopAc_ac_c* actor, fopAc_ac_c** actors) const;
  // The bomb bag a selector names (0-2), or -1 for none.
  static int selectBombBag(u16 selector);
  void takeBlocks();
};
