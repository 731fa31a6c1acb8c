#include "JAudio2/JAIStreamMgr.h"

#include "JAudio2/JAIStreamDataMgr.h"
#include "JAudio2/JAUSoundReplacement.h"

JAIStreamMgr::JAIStreamMgr(bool setInstance) : JASGlobalInstance<JAIStreamMgr>(setInstance) { mParams.init(); }

JAIStreamMgr::~JAIStreamMgr() {
  while (JSUVoru<JAIStream>* voru = mStreamList.getFirst()) {
    JAIStream* stream = voru->getObject();
    mStreamList.remove(voru);
    if (stream->mStreamAram != 0 && mStreamAramMgr != nullptr) {
      mStreamAramMgr->deleteStreamAram(stream->mStreamAram);
    }
    delete stream;
  }
}

bool JAIStreamMgr::startSound(JAISoundID id, JAISoundHandle* handle, const Vec* pos,
                              const JAIStreamReplacementSlot& slot) {
  if (handle != nullptr && handle->isSoundAttached()) {
    handle->getSound()->stop();
  }
  const s32 entry = mStreamDataMgr != nullptr ? mStreamDataMgr->getStreamFileEntry(id, slot) : -1;
  if (entry < 0) {
    return false;
  }
  JAIStream* stream = newStream_();
  const JAISoundInfo* info = JAISoundInfo::getInstance();
  const s32 category = info != nullptr ? static_cast<s32>(info->getCategory(id)) : -1;
  if (stream == nullptr) {
    return false;
  }
  stream->JAIStreamMgr_startID_(id, entry, pos, mAudience, category, slot);
  if (info != nullptr) {
    info->getStreamInfo(id, stream, slot);
  }
  if (handle != nullptr) {
    stream->attachHandle(handle);
  }
  return false;
}

JAIStream* JAIStreamMgr::newStream_() {
  if (mStreamAramMgr == nullptr) {
    return nullptr;
  }
  JAIStream* stream = new JAIStream(this);
  if (stream == nullptr) {
    return nullptr;
  }
  mStreamList.append(&stream->mVoru);
  return stream;
}

void JAIStreamMgr::calc() {
  mParams.calc();
  for (JSUVoru<JAIStream>* voru = mStreamList.getFirst(); voru != nullptr; voru = voru->getNext()) {
    voru->getObject()->JAIStreamMgr_calc_();
  }
  freeDeadStream_();
}

void JAIStreamMgr::mixOut() {
  for (JSUVoru<JAIStream>* voru = mStreamList.getFirst(); voru != nullptr; voru = voru->getNext()) {
    voru->getObject()->JAIStreamMgr_mixOut_(mParams, mActivity);
  }
}

void JAIStreamMgr::stop() {
  for (JSUVoru<JAIStream>* voru = mStreamList.getFirst(); voru != nullptr; voru = voru->getNext()) {
    voru->getObject()->stop();
  }
}

void JAIStreamMgr::stop(u32 fadeFrames) {
  for (JSUVoru<JAIStream>* voru = mStreamList.getFirst(); voru != nullptr; voru = voru->getNext()) {
    voru->getObject()->JAISound::stop(fadeFrames);
  }
}

void JAIStreamMgr::stopSoundID(JAISoundID id) {
  if (id.isAnonymous()) {
    return;
  }
  for (JSUVoru<JAIStream>* voru = mStreamList.getFirst(); voru != nullptr; voru = voru->getNext()) {
    if (voru->getObject()->getID() == id) {
      voru->getObject()->stop();
    }
  }
}

void JAIStreamMgr::freeDeadStream_() {
  JSUVoru<JAIStream>* voru = mStreamList.getFirst();
  while (voru != nullptr) {
    JSUVoru<JAIStream>* next = voru->getNext();
    JAIStream* stream = voru->getObject();
    if (stream->getState() == JAISoundStatus_::STATE_DEAD) {
      mStreamList.remove(voru);
      if (stream->mStreamAram != 0 && mStreamAramMgr != nullptr) {
        mStreamAramMgr->deleteStreamAram(stream->mStreamAram);
        stream->mStreamAram = 0;
      }
      stream->mReplacementSlot.reset();
      delete stream;
    }
    voru = next;
  }
}
