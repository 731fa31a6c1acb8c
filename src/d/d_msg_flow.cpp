#include "d/d_msg_flow.h"

#include <cstring>

#include "d/actor/d_a_player.h"
#include "d/actor/d_a_vodoz.h"
#include "d/d_com_inf_game.h"
#include "d/d_meter2_info.h"
#include "d/d_msg_data.h"
#include "d/d_msg_object.h"
#include "d/d_stage.h"
#include "f_op/f_op_msg_mng.h"
#include "vesk/mods/svc/flow.hpp"
#include "zuzuvavi/log.hpp"

namespace d_msg_flow {
namespace {

const zuzuvavi::Log flowLog("dMsgFlow");

// Actors a multi-speaker talk can name: the message camera's.
constexpr u16 kSpeakerMax = 10;

// The group of a flow number: 0 for the common flows 3000 to 32767, else the stage's.
s16 flow_group(int flowNo) { return flowNo >= 3000 && flowNo <= 32767 ? 0 : dMsgObject_getGroupID(); }

// A message id from the two big-endian bytes at entry offset 4.
u32 message_id(const u8* entry) { return static_cast<u32>(entry[4] << 8 | entry[5]); }

bool is_timed_event(u8 event) { return event == 21 || event == 32 || event == 33; }

void clear_duvuz_numbers() {
  daPy_py_c::setDuvuzMotionNum(0);
  daPy_py_c::setDuvuzFaceNum(0);
}

}  // namespace
}  // namespace d_msg_flow

dMsgFlow_c::dMsgFlow_c() {
  mJumpContinue = 0;
  setInitValue(true);
}

void dMsgFlow_c::setInitValue(bool full) {
  if (full) {
    mFlowBlock = nullptr;
    mFlowBlockSize = 0;
    mIndexBlock = nullptr;
    mIndexBlockSize = 0;
    mMsgProcessID = -1;
    mMsgNo = 0;
    mNowMsgNo = 0;
  }
  mCurNode = -1;
  mFlowNo = 0;
  mSelectMode = 0;
  mRenderSet = 0;
  mEventItem = 0;
  mEventId = 0;
  mSelectSetup = 0;
  mMsgPending = 0;
  mEnded = 0;
  mEventWait = 0;
  mCameraInfo = 91;
  mSpeakerIdx = 0;
  mChoice = -1;
  mEventTimer = 0;
  mMsgShown = 0;
  mNewMsg = 0;
  for (u8& value : mRender) {
    value = 255;
  }
}

void dMsgFlow_c::takeBlocks() {
  const dMsgData_c data(dMsgObject_c::getMsgDtPtr(), dMsgObject_c::getMsgDtSize());
  mFlowBlock = data.getBlock("FLW1", &mFlowBlockSize);
  if (mFlowBlock == nullptr) {
    mFlowBlockSize = 0;
  }
  mIndexBlock = data.getBlock("FLI1", &mIndexBlockSize);
  if (mIndexBlock == nullptr) {
    mIndexBlockSize = 0;
  }
}

bool dMsgFlow_c::fetchNode(u16 index, mesg_flow_node* node) const {
  u64 value = 0;
  if (!vesk::flow::resolve_node(dMsgObject_c::getMsgDtPtr(), {mFlowBlock, mFlowBlockSize}, index, &value)) {
    return false;
  }
  for (int i = 0; i < 8; ++i) {
    node->mData[i] = static_cast<u8>(value >> (56 - 8 * i));
  }
  return true;
}

u16 dMsgFlow_c::edgeTarget(u32 edge) const {
  if (edge > 0xFFFF) {
    return 0xFFFF;
  }
  s16 next = -1;
  vesk::flow::resolve_edge(dMsgObject_c::getMsgDtPtr(), {mFlowBlock, mFlowBlockSize}, static_cast<u16>(edge), &next);
  return static_cast<u16>(next);
}

bool dMsgFlow_c::messageId(u16 index, u32* id) const {
  const dMsgData_c data(dMsgObject_c::getMsgDtPtr(), dMsgObject_c::getMsgDtSize());
  const u8* entry = nullptr;
  if (!vesk::flow::resolve_message_entry(dMsgObject_c::getMsgDtPtr(), index, data.getEntry(index), &entry) ||
      entry == nullptr) {
    return false;
  }
  *id = d_msg_flow::message_id(entry);
  return true;
}

dMsgObject_c* dMsgFlow_c::flowMsg() const {
  if (mMsgProcessID == -1) {
    return nullptr;
  }
  return static_cast<dMsgObject_c*>(fopMsgM_SearchByID(static_cast<u32>(mMsgProcessID)));
}

dMsgObject_c* dMsgFlow_c::getMsg() const { return flowMsg(); }

fopAc_ac_c* dMsgFlow_c::speaker(fopAc_ac_c* actor, fopAc_ac_c** actors) const {
  if (actors != nullptr && mSpeakerIdx < d_msg_flow::kSpeakerMax) {
    return actors[mSpeakerIdx];
  }
  return actor;
}

void dMsgFlow_c::getParam(u32* param, const u8* bytes) {
  *param = u32(bytes[4]) << 24 | u32(bytes[5]) << 16 | u32(bytes[6]) << 8 | bytes[7];
}

void dMsgFlow_c::getParam(u16* first, u16* second, const u8* bytes) {
  *first = static_cast<u16>(bytes[4] << 8 | bytes[5]);
  *second = static_cast<u16>(bytes[6] << 8 | bytes[7]);
}

void dMsgFlow_c::getParam(u8* bytes4, const u8* bytes) { std::memcpy(bytes4, bytes + 4, 4); }

u16 dMsgFlow_c::getInitNodeIndex(int flowNo) {
  if ((flowNo & 0x8000) != 0) {
    return static_cast<u16>(flowNo);
  }
  if (mIndexBlock == nullptr || mIndexBlockSize < 16) {
    return 0xFFFF;
  }
  const u32 entries = static_cast<u16>(mIndexBlock[8] << 8 | mIndexBlock[9]);
  // An index whose entries would run past its block has none.
  if (16 + 8 * entries > mIndexBlockSize) {
    return 0xFFFF;
  }
  u16 node = 0xFFFF;
  for (u32 i = 0; i < entries; ++i) {
    const u8* entry = mIndexBlock + 16 + 8 * i;
    if (static_cast<u16>(entry[0] << 8 | entry[1]) == static_cast<u16>(flowNo)) {
      node = static_cast<u16>(entry[4] << 8 | entry[5]);
    }
  }
  return node;
}

void dMsgFlow_c::init(fopAc_ac_c* actor, int flowNo, int resume, fopAc_ac_c** actors) {
  if (dComIfGp_getMsgObjectClass() != nullptr && dMsgObject_c::getStatus() != dMsgObject_c::STATUS_WAIT) {
    return;
  }
  if (actors == nullptr) {
    dComIfGp_setMesgCameraInfoActor(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                    nullptr);
  }
  int f = flowNo;
  if (!resume && g_MsgObject_HIO_c.mTestMode == 2) {
    f = g_MsgObject_HIO_c.mTestFlowNo;
  }
  dMsgObject_c::changeFlowGroup(f);
  vesk::flow::bind_resource(dMsgObject_c::getMsgDtPtr(), d_msg_flow::flow_group(f));
  u16 node;
  if (resume) {
    node = static_cast<u16>(mCurNode);
    setInitValue(false);
    if (actor != nullptr) {
      dMsgObject_c::setTalkPartner(actor);
    }
  } else {
    setInitValue(true);
    takeBlocks();
    mFlowNo = static_cast<u16>(f);
    if (actor != nullptr) {
      dMsgObject_c::setTalkPartner(actor);
    }
    node = getInitNodeIndex(f);
  }
  setNodeIndex(node, actors);
  dMsgObject_c::setSelectWordFlag(0);
}

void dMsgFlow_c::initWord(fopAc_ac_c* actor, const char* word, u8 outputType, int resume, fopAc_ac_c** actors) {
  dMsgObject_c::setWord(word);
  for (int i = 0; i < 3; ++i) {
    dMsgObject_c::setSelectWord(i, "");
  }
  if (outputType != 255) {
    dMsgObject_c::setMsgOutputType(outputType);
  }
  init(actor, 4900, resume, actors);
}

void dMsgFlow_c::setInitValueGroupChange(int flowNo, fopAc_ac_c** actors) {
  dMsgObject_c::changeFlowGroup(flowNo);
  vesk::flow::bind_resource(dMsgObject_c::getMsgDtPtr(), d_msg_flow::flow_group(flowNo));
  setInitValue(false);
  takeBlocks();
  mFlowNo = static_cast<u16>(flowNo);
  setNodeIndex(getInitNodeIndex(flowNo), actors);
}

void dMsgFlow_c::setNodeIndex(u16 index, fopAc_ac_c** actors) {
  dMsgObject_c* m = flowMsg();
  mesg_flow_node node;
  if (index == 0xFFFF || !fetchNode(index, &node)) {
    if (m != nullptr) {
      m->mStatus = dMsgObject_c::STATUS_FINISH;
    }
    dMsgObject_c::endFlowGroup();
    mEnded = 1;
    mCurNode = -1;
    return;
  }
  if (node.getType() == 1) {
    mMsgPending = 1;
  } else if (node.getType() == 3) {
    u16 first = 0;
    u16 second = 0;
    getParam(&first, &second, node.mData);
    const u8 event = node.mData[1];
    if (event == 9) {
      mEventWait = 1;
    } else if (event == 19) {
      mSpeakerIdx = second;
      if (actors != nullptr && mSpeakerIdx < d_msg_flow::kSpeakerMax) {
        dMsgObject_c::setTalkPartner(actors[mSpeakerIdx]);
      }
    } else if (d_msg_flow::is_timed_event(event)) {
      if (event == 21) {
        u32 steps = 0;
        getParam(&steps, node.mData);
        mEventTimer = static_cast<s32>(steps);
      } else {
        mEventTimer = second + 1;
      }
      if (m != nullptr) {
        m->mStatus = dMsgObject_c::STATUS_FINISH;
      }
      dMsgObject_c::endFlowGroup();
      mEventWait = 1;
    }
  }
  mCurNode = static_cast<s16>(index);
}

void dMsgFlow_c::nodeProc(fopAc_ac_c* actor, fopAc_ac_c** actors) {
  mRenderSet = 0;
  for (u8& value : mRender) {
    value = 255;
  }
  if (mEnded) {
    return;
  }
  for (int visits = 0;; ++visits) {
    if (visits == VISIT_MAX) {
      d_msg_flow::flowLog.warn("flow {} visited {} nodes in one step; ending it", mFlowNo, VISIT_MAX);
      setNodeIndex(0xFFFF, actors);
      return;
    }
    mesg_flow_node node;
    if (!fetchNode(static_cast<u16>(mCurNode), &node)) {
      setNodeIndex(0xFFFF, actors);
      return;
    }
    fopAc_ac_c* talker = speaker(actor, actors);
    int result;
    switch (node.getType()) {
      case 1:
        result = messageNodeProc(&node, talker);
        break;
      case 2: {
        mesg_flow_node_branch branch;
        std::memcpy(branch.mData, node.mData, 8);
        branchNodeProc(&branch, talker);
        result = 1;
        break;
      }
      case 3: {
        mesg_flow_node_event event;
        std::memcpy(event.mData, node.mData, 8);
        result = eventNodeProc(&event, talker, actors);
        break;
      }
      default:
        // Only message, branch and event nodes exist; anything else ends the flow.
        setNodeIndex(0xFFFF, actors);
        return;
    }
    if (result == 0 || mEnded) {
      return;
    }
  }
}

int dMsgFlow_c::messageNodeProc(mesg_flow_node* node, fopAc_ac_c* actor) {
  if (mMsgPending) {
    if (mSelectMode == 0) {
      if (setNormalMsg(node, actor)) {
        mMsgPending = 0;
      }
      return 0;
    }
    mesg_flow_node next;
    if (!fetchNode(node->getNext(), &next)) {
      setNodeIndex(0xFFFF, nullptr);
      return 1;
    }
    int set;
    if (mSelectMode == 1 && next.getType() == 1) {
      set = setSelectMsg(node, &next, actor);
      if (set) {
        mCurNode = static_cast<s16>(node->getNext());
      }
    } else if (mSelectMode == 2 && next.getType() == 2) {
      set = setNormalMsg(node, actor);
    } else {
      setNodeIndex(0xFFFF, nullptr);
      return 1;
    }
    if (set) {
      mSelectMode = 0;
      mMsgPending = 0;
    }
    return 0;
  }
  dMsgObject_c* m = flowMsg();
  if (m == nullptr) {
    mMsgPending = 1;
    return 0;
  }
  mCameraInfo = dComIfGp_getMesgCameraInfo()->mBasicID;
  switch (m->mStatus) {
    case dMsgObject_c::STATUS_FLOW_WAIT:
    case dMsgObject_c::STATUS_CLOSED: {
      const u16 next = node->getNext();
      setNodeIndex(next, nullptr);
      if (next == 0xFFFF) {
        return 1;
      }
      mesg_flow_node after;
      if (fetchNode(next, &after) && d_msg_flow::is_timed_event(after.mData[1])) {
        return 0;
      }
      return 1;
    }
    case dMsgObject_c::STATUS_OUTNOW:
      mMsgShown = mNewMsg;
      if (mNewMsg) {
        const u8 anime = dComIfGp_getMesgAnimeAttrInfo();
        if (anime > 30) {
          daPy_py_c::setDuvuzMotionNum(anime);
        }
        const u8 face = dComIfGp_getMesgFaceAnimeAttrInfo();
        if (face > 30) {
          daPy_py_c::setDuvuzFaceNum(face);
        }
      }
      mNewMsg = 0;
      mNowMsgNo = m->msg_no;
      return 0;
    case dMsgObject_c::STATUS_OPEN:
      mNewMsg = 1;
      mNowMsgNo = m->msg_no;
      return 0;
    default:
      return 0;
  }
}

int dMsgFlow_c::setNormalMsg(mesg_flow_node* node, fopAc_ac_c* actor) {
  u32 id = 0;
  if (!messageId(node->getMsgIndex(), &id)) {
    return 0;
  }
  if (dMsgObject_c* m = flowMsg()) {
    m->mStatus = dMsgObject_c::STATUS_CONTINUE;
    fopMsgM_messageSet(id, 1000);
  } else if (dMeter2Info_getFloatingFlowID() == -1) {
    const u32 process = fopMsgM_messageSet(id, actor, 1000);
    // 0: no message object is ready; -1: refused. Both are asked again next step.
    if (process == 0 || process == 0xFFFFFFFF) {
      return 0;
    }
    mMsgProcessID = static_cast<s32>(process);
    dMsgObject_c::setNowTalkFlowNo(static_cast<s16>(mFlowNo));
  }
  mMsgNo = id;
  mNewMsg = 1;
  return 1;
}

int dMsgFlow_c::setSelectMsg(mesg_flow_node* node, mesg_flow_node* options, fopAc_ac_c* actor) {
  u32 id = 0;
  u32 second = 0;
  if (!messageId(node->getMsgIndex(), &id) || !messageId(options->getMsgIndex(), &second)) {
    return 0;
  }
  if (dMsgObject_c* m = flowMsg()) {
    m->mStatus = dMsgObject_c::STATUS_CONTINUE;
    fopMsgM_messageSet(id, second);
  } else if (dMeter2Info_getFloatingFlowID() == -1) {
    const u32 process = fopMsgM_messageSet(id, actor, second);
    if (process == 0 || process == 0xFFFFFFFF) {
      return 0;
    }
    mMsgProcessID = static_cast<s32>(process);
    dMsgObject_c::setNowTalkFlowNo(static_cast<s16>(mFlowNo));
  }
  mMsgNo = id;
  mNewMsg = 1;
  return 1;
}

int dMsgFlow_c::branchNodeProc(mesg_flow_node_branch* node, fopAc_ac_c* actor) {
  const u16 query = node->getQuery();
  u16 answer;
  if ((query & 0x8000) != 0) {
    answer = vesk::flow::dispatch_query(query, actor, node->getParam(), node->getBranchNum(), 1,
                                        static_cast<u16>(mCurNode));
  } else if (query >= QUERY_NUM) {
    setNodeIndex(0xFFFF, nullptr);
    return 1;
  } else {
    answer = (this->*mQueryList[query])(node, actor, 1);
  }
  setNodeIndex(edgeTarget(u32(node->getFirstEdge()) + answer), nullptr);
  return 1;
}

int dMsgFlow_c::eventNodeProc(mesg_flow_node_event* node, fopAc_ac_c* actor, fopAc_ac_c** actors) {
  const u8 event = node->getEvent();
  if ((event & 0x80) != 0) {
    u8 params[4];
    getParam(params, node->mData);
    vesk::flow::dispatch_event(event, actor, params);
    setNodeIndex(edgeTarget(node->getEdge()), actors);
    return 1;
  }
  if (event >= EVENT_NUM) {
    setNodeIndex(0xFFFF, actors);
    return 1;
  }
  (this->*mEventList[event])(node, actor);
  switch (event) {
    case 8: {
      u16 id = 0;
      u16 item = 0;
      getParam(&id, &item, node->mData);
      mEventId = id;
      mEventItem = item;
      const u16 next = edgeTarget(node->getEdge());
      setNodeIndex(next, actors);
      if (!mEnded) {
        setNodeIndex(0xFFFF, actors);
        mCurNode = static_cast<s16>(next);
      }
      return 1;
    }
    case 9: {
      u32 flow = 0;
      getParam(&flow, node->mData);
      if (flow != 0) {
        setInitValue(false);
        mFlowNo = static_cast<u16>(flow);
        setNodeIndex(getInitNodeIndex(static_cast<int>(flow)), actors);
        dMsgObject_c* global = static_cast<dMsgObject_c*>(dComIfGp_getMsgObjectClass());
        return mJumpContinue || (global != nullptr && global->isDavovaMessage()) ? 1 : 0;
      }
      int next = -1;
      if (daVodoz_c* player = dComIfGp_getDiveVizode()) {
        next = player->getDuvuzMsgFlowNo();
        if (next != -1) {
          player->setDuvuzMsg();
        }
      }
      if (next == -1) {
        const dStage_roomDt_c* room = dStage_roomControl_c::getStatusRoomDt(dStage_roomControl_c::getStayNo());
        const dStage_FileList_dt_c* list = room != nullptr ? room->getFileListInfo() : nullptr;
        if (list == nullptr) {
          setNodeIndex(0xFFFF, actors);
          return 1;
        }
        next = list->mData[28] << 8 | list->mData[29];
      }
      setInitValueGroupChange(next, actors);
      return 1;
    }
    case 21:
    case 32:
    case 33:
      if (mEventTimer != 0) {
        return 0;
      }
      break;
    default:
      break;
  }
  setNodeIndex(edgeTarget(node->getEdge()), actors);
  return 1;
}

int dMsgFlow_c::doFlow(fopAc_ac_c* actor, fopAc_ac_c** actors, int newFlow) {
  dMsgObject_c::changeFlowGroup(mFlowNo);
  int result = 0;
  if (dMsgObject_c::isKillMessageFlag()) {
    mEnded = 1;
    mEventWait = 1;
  } else {
    if (mEnded && newFlow != 0) {
      setInitValue(false);
      mFlowNo = static_cast<u16>(newFlow);
      setNodeIndex(getInitNodeIndex(newFlow), actors);
      result = 1;
    }
    if (!mEnded && !mEventWait) {
      nodeProc(actor, actors);
      return result;
    }
  }
  if (dMsgObject_c* m = flowMsg()) {
    if (m->mStatus != dMsgObject_c::STATUS_CLOSED) {
      return 0;
    }
    m->mStatus = dMsgObject_c::STATUS_DELETE;
    mMsgProcessID = -1;
  }
  mEventWait = 0;
  if (mEnded) {
    d_msg_flow::clear_duvuz_numbers();
    return 1;
  }
  nodeProc(actor, actors);
  return result;
}

void dMsgFlow_c::remove() {
  mEnded = 1;
  mEventWait = 0;
  if (flowMsg() != nullptr) {
    dMsgObject_c::onKillMessageFlag();
    mMsgProcessID = -1;
  }
  d_msg_flow::clear_duvuz_numbers();
}

u16 dMsgFlow_c::getEventId(int* item) {
  if (item != nullptr) {
    *item = mEventItem;
  }
  return mEventId;
}

bool dMsgFlow_c::checkEventRender(int* camera, int* actor, int* anim, int* sound) {
  if (!mRenderSet) {
    return false;
  }
  int* const out[4] = {camera, actor, anim, sound};
  for (int i = 0; i < 4; ++i) {
    if (out[i] != nullptr) {
      *out[i] = mRender[i] == 255 ? -1 : mRender[i];
    }
  }
  return true;
}

bool dMsgFlow_c::checkOpenDoor(fopAc_ac_c* actor, int* count) {
  if (dComIfGp_getMsgObjectClass() != nullptr && dMsgObject_c::getStatus() != dMsgObject_c::STATUS_WAIT) {
    return false;
  }
  u16 index = getInitNodeIndex(mFlowNo);
  int messages = 0;
  bool answer = false;
  mesg_flow_node node;
  for (int visits = 0; index != 0xFFFF && fetchNode(index, &node); ++visits) {
    if (visits == VISIT_MAX) {
      d_msg_flow::flowLog.warn("door probe of flow {} visited {} nodes; answering no", mFlowNo, VISIT_MAX);
      break;
    }
    if (node.getType() == 1) {
      ++messages;
      index = node.getNext();
      continue;
    }
    if (node.getType() == 3) {
      const u8 event = node.mData[1];
      if (event == 12) {
        answer = true;
        break;
      }
      if (event == 8 || event == 9 || event == 13 || event == 16 || event == 19 || event == 29) {
        break;
      }
      index = edgeTarget(node.getU16(2));
      continue;
    }
    if (node.getType() != 2) {
      break;
    }
    mesg_flow_node_branch branch;
    std::memcpy(branch.mData, node.mData, 8);
    const u16 query = branch.getQuery();
    u16 outcome;
    if (query == 0 || query == 4 || query == 7 || query == 8 || query == 9 || query == 25) {
      break;
    }
    if ((query & 0x8000) != 0) {
      outcome = vesk::flow::dispatch_query(query, actor, branch.getParam(), branch.getBranchNum(), 0, index);
    } else if (query < QUERY_NUM) {
      outcome = (this->*mQueryList[query])(&branch, actor, 0);
    } else {
      break;
    }
    index = edgeTarget(u32(branch.getFirstEdge()) + outcome);
  }
  if (count != nullptr) {
    *count = messages;
  }
  return answer;
}
