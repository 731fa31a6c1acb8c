#include "JAudio2/JAISeqMgr.h"

#include "JAudio2/JAISoundInfo.h"

JAISeqMgr::JAISeqMgr(bool setInstance) : JASGlobalInstance<JAISeqMgr>(setInstance) { mParams.init(); }

JAISeqMgr::~JAISeqMgr() {
  resetSeqDataMgr();
  while (JSUVoru<JAISeq>* voru = mSeqList.getFirst()) {
    mSeqList.remove(voru);
    delete voru->getObject();
  }
}

bool JAISeqMgr::isUsingSeqData(const JAISeqDataRegion& region) {
  for (JSUVoru<JAISeq>* voru = mSeqList.getFirst(); voru != nullptr; voru = voru->getNext()) {
    if (voru->getObject()->isUsingSeqData(region)) {
      return true;
    }
  }
  return false;
}

int JAISeqMgr::releaseSeqData(const JAISeqDataRegion& region) {
  bool stopped = false;
  for (JSUVoru<JAISeq>* voru = mSeqList.getFirst(); voru != nullptr; voru = voru->getNext()) {
    if (voru->getObject()->isUsingSeqData(region)) {
      voru->getObject()->stop();
      stopped = true;
    }
  }
  return stopped ? 1 : 2;
}

void JAISeqMgr::setSeqDataMgr(JAISeqDataMgr* mgr) {
  resetSeqDataMgr();
  mSeqDataMgr = mgr;
  if (mgr != nullptr) {
    mgr->setSeqDataUser(this);
  }
}

void JAISeqMgr::resetSeqDataMgr() {
  if (mSeqDataMgr != nullptr) {
    mSeqDataMgr->setSeqDataUser(nullptr);
    mSeqDataMgr = nullptr;
  }
}

bool JAISeqMgr::startSound(JAISoundID id, JAISoundHandle* handle, const Vec* pos) {
  if (handle != nullptr && handle->isSoundAttached()) {
    handle->getSound()->stop();
  }
  const JAISoundInfo* info = JAISoundInfo::getInstance();
  const int category = info != nullptr ? static_cast<int>(info->getCategory(id)) : -1;
  JAISeqData data;
  if (mSeqDataMgr == nullptr || mSeqDataMgr->getSeqData(id, &data) == JAISeqDataMgr::SeqDataReturnValue_0) {
    return false;
  }
  JAISeq* seq = beginStartSeq_();
  if (seq == nullptr) {
    return false;
  }
  seq->JAISeqMgr_startID_(id, pos, mAudience, category, mChildTrackCount);
  if (!endStartSeq_(seq, handle)) {
    return false;
  }
  if (info != nullptr) {
    info->getSeqInfo(id, seq);
  }
  return true;
}

JAISeq* JAISeqMgr::beginStartSeq_() {
  JAISeq* seq = new JAISeq(this);
  return seq;
}

bool JAISeqMgr::endStartSeq_(JAISeq* seq, JAISoundHandle* handle) {
  if (seq->getState() == JAISoundStatus_::STATE_DEAD) {
    delete seq;
    return false;
  }
  mSeqList.append(&seq->mVoru);
  if (handle != nullptr) {
    seq->attachHandle(handle);
  }
  return true;
}

void JAISeqMgr::calc() {
  mParams.calc();
  for (JSUVoru<JAISeq>* voru = mSeqList.getFirst(); voru != nullptr; voru = voru->getNext()) {
    voru->getObject()->JAISeqMgr_calc_();
  }
  JSUVoru<JAISeq>* voru = mSeqList.getFirst();
  while (voru != nullptr) {
    JSUVoru<JAISeq>* next = voru->getNext();
    if (voru->getObject()->getState() == JAISoundStatus_::STATE_DEAD) {
      mSeqList.remove(voru);
      delete voru->getObject();
    }
    voru = next;
  }
}

void JAISeqMgr::mixOut() {
  for (JSUVoru<JAISeq>* voru = mSeqList.getFirst(); voru != nullptr; voru = voru->getNext()) {
    voru->getObject()->JAISeqMgr_mixOut_(mParams.mParams, mActivity);
  }
}

void JAISeqMgr::stop() {
  for (JSUVoru<JAISeq>* voru = mSeqList.getFirst(); voru != nullptr; voru = voru->getNext()) {
    voru->getObject()->stop();
  }
}

void JAISeqMgr::stop(u32 fadeFrames) {
  for (JSUVoru<JAISeq>* voru = mSeqList.getFirst(); voru != nullptr; voru = voru->getNext()) {
    voru->getObject()->JAISound::stop(fadeFrames);
  }
}

void JAISeqMgr::stopSoundID(JAISoundID id) {
  if (id.isAnonymous()) {
    return;
  }
  for (JSUVoru<JAISeq>* voru = mSeqList.getFirst(); voru != nullptr; voru = voru->getNext()) {
    if (voru->getObject()->getID() == id) {
      voru->getObject()->stop();
    }
  }
}
