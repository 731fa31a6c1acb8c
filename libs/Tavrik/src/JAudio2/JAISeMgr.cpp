#include "JAudio2/JAISeMgr.h"

#include "JAudio2/JASReport.h"
#include "JAudio2/JAUSoundReplacement.h"

namespace jai_se_mgr {

// Alive for the category's limit: no stop requested, or a fade-out still running.
bool countsAsLive(JAISe* se) {
  const JAISoundStatus_& status = se->getStatus();
  if (!status.isStopRequested()) {
    return true;
  }
  return (status.mStop & JAISoundStatus_::STOP_FADING) != 0 && !se->mFader.isOut();
}

}  // namespace jai_se_mgr

JAISeCategoryMgr::JAISeCategoryMgr() { mParams.init(); }

JAISeCategoryMgr::~JAISeCategoryMgr() {
  while (JSUVoru<JAISe>* voru = mSeList.getFirst()) {
    mSeList.remove(voru);
    delete voru->getObject();
  }
}

bool JAISeCategoryMgr::isUsingSeqData(const JAISeqDataRegion& region) {
  for (JSUVoru<JAISe>* voru = mSeList.getFirst(); voru != nullptr; voru = voru->getNext()) {
    if (voru->getObject()->isUsingSeqData(region)) {
      return true;
    }
  }
  return false;
}

int JAISeCategoryMgr::releaseSeqData(const JAISeqDataRegion& region) {
  bool stopped = false;
  for (JSUVoru<JAISe>* voru = mSeList.getFirst(); voru != nullptr; voru = voru->getNext()) {
    if (voru->getObject()->isUsingSeqData(region)) {
      voru->getObject()->stop();
      stopped = true;
    }
  }
  return stopped ? 1 : 2;
}

void JAISeCategoryMgr::stop() {
  for (JSUVoru<JAISe>* voru = mSeList.getFirst(); voru != nullptr; voru = voru->getNext()) {
    voru->getObject()->stop();
  }
}

void JAISeCategoryMgr::stop(u32 fadeFrames) {
  for (JSUVoru<JAISe>* voru = mSeList.getFirst(); voru != nullptr; voru = voru->getNext()) {
    voru->getObject()->JAISound::stop(fadeFrames);
  }
}

void JAISeCategoryMgr::stopSoundID(JAISoundID id) {
  if (id.isAnonymous()) {
    return;
  }
  for (JSUVoru<JAISe>* voru = mSeList.getFirst(); voru != nullptr; voru = voru->getNext()) {
    if (voru->getObject()->getID() == id) {
      voru->getObject()->stop();
    }
  }
}

void JAISeCategoryMgr::pause(bool paused) {
  for (JSUVoru<JAISe>* voru = mSeList.getFirst(); voru != nullptr; voru = voru->getNext()) {
    voru->getObject()->pause(paused);
  }
}

bool JAISeCategoryMgr::JAISeMgr_acceptsNewSe_(u32 priority) const {
  const int limit = mMaxActiveSe != 0 ? mMaxActiveSe + mMaxInactiveSe : 0;
  if (limit <= 0) {
    return true;
  }
  int live = 0;
  for (JSUVoru<JAISe>* voru = mSeList.getFirst(); voru != nullptr; voru = voru->getNext()) {
    JAISe* se = voru->getObject();
    if (se->getProperPriority() > priority) {
      return true;
    }
    if (jai_se_mgr::countsAsLive(se)) {
      ++live;
    }
  }
  return live < limit;
}

void JAISeCategoryMgr::JAISeMgr_calc_() {
  mParams.calc();
  for (JSUVoru<JAISe>* voru = mSeList.getFirst(); voru != nullptr; voru = voru->getNext()) {
    voru->getObject()->JAISeCategoryMgr_calc_();
  }
  sortByPriority_();
}

void JAISeCategoryMgr::sortByPriority_() {
  const u32 count = mSeList.getNumVorus();
  for (u32 pass = 0; pass < count; ++pass) {
    JSUVoru<JAISe>* smallest = mSeList.getFirst();
    JSUVoru<JAISe>* voru = smallest;
    for (u32 i = 0; i < count - pass && voru != nullptr; ++i, voru = voru->getNext()) {
      if (voru->getObject()->getPriorityEff() < smallest->getObject()->getPriorityEff()) {
        smallest = voru;
      }
    }
    mSeList.remove(smallest);
    mSeList.append(smallest);
  }
}

void JAISeCategoryMgr::JAISeMgr_freeDeadSe_() {
  JSUVoru<JAISe>* voru = mSeList.getFirst();
  while (voru != nullptr) {
    JSUVoru<JAISe>* next = voru->getNext();
    JAISe* se = voru->getObject();
    if (se->getState() == JAISoundStatus_::STATE_DEAD) {
      mSeList.remove(voru);
      delete se;
    }
    voru = next;
  }
}

void JAISeCategoryMgr::JAISeMgr_mixOut_(const JAISoundParamsMove& mgrParams, JAISoundActivity activity) {
  JASSoundParams combined;
  combined.combine(mgrParams.mParams, mParams.mParams);
  if (mMaxActiveSe <= 0) {
    bool active = true;
    for (JSUVoru<JAISe>* voru = mSeList.getFirst(); voru != nullptr; voru = voru->getNext()) {
      JAISe* se = voru->getObject();
      if (se->getPriorityEff() == 0xFFFFFFFFu) {
        active = false;
      }
      se->JAISeCategoryMgr_mixOut_(active, combined, activity);
    }
    return;
  }
  int granted = 0;
  for (JSUVoru<JAISe>* voru = mSeList.getFirst(); voru != nullptr; voru = voru->getNext()) {
    JAISe* se = voru->getObject();
    const bool active = granted < mMaxActiveSe && se->getPriorityEff() != 0xFFFFFFFFu;
    if (active) {
      ++granted;
    } else {
      granted = mMaxActiveSe;
    }
    se->JAISeCategoryMgr_mixOut_(active, combined, activity);
  }
}

JAISeMgr::JAISeMgr(bool setInstance) : JASGlobalInstance<JAISeMgr>(setInstance) { mParams.init(); }

JAISeMgr::~JAISeMgr() { resetSeqDataMgr(); }

void JAISeMgr::setCategoryArrangement(const JAISeCategoryArrangement& arrangement) {
  for (int i = 0; i < kCategories; ++i) {
    mCategoryMgrs[i].setMaxActiveSe(arrangement.mItems[i].mMaxActiveSe);
    mCategoryMgrs[i].setMaxInactiveSe(arrangement.mItems[i].mMaxInactiveSe);
  }
}

void JAISeMgr::getCategoryArrangement(JAISeCategoryArrangement* arrangement) const {
  for (int i = 0; i < kCategories; ++i) {
    arrangement->mItems[i].mMaxActiveSe = static_cast<u8>(mCategoryMgrs[i].getMaxActiveSe());
    arrangement->mItems[i].mMaxInactiveSe = static_cast<u8>(mCategoryMgrs[i].getMaxInactiveSe());
  }
}

void JAISeMgr::setSeqDataMgr(JAISeqDataMgr* mgr) {
  resetSeqDataMgr();
  mSeqDataMgr = mgr;
  if (mgr != nullptr) {
    mgr->setSeqDataUser(this);
  }
}

void JAISeMgr::resetSeqDataMgr() {
  if (mSeqDataMgr != nullptr) {
    mSeqDataMgr->setSeqDataUser(nullptr);
    mSeqDataMgr = nullptr;
  }
}

bool JAISeMgr::startSound(JAISoundID id, JAISoundHandle* handle, const Vec* pos,
                          const JAISoundEffectReplacementSlot& slot) {
  if (handle != nullptr && handle->isSoundAttached()) {
    handle->getSound()->stop();
  }
  const JAISoundInfo* info = JAISoundInfo::getInstance();
  int category = id.getGroup();
  u32 priority = 0;
  if (info != nullptr) {
    category = static_cast<int>(info->getCategory(id));
    priority = info->getPriority(id, JAISoundReplacementSlot(slot));
  }
  JAISe* se = newSe_(category, priority);
  if (se == nullptr) {
    JASReport("cannot new Se %08x.", static_cast<unsigned>(id.get()));
    return false;
  }
  JAIAudience* audience = mAudience;
  if (category <= 15 && mCategoryMgrs[category < 0 ? 0 : category].getAudience() != nullptr) {
    audience = mCategoryMgrs[category < 0 ? 0 : category].getAudience();
  }
  se->JAISeMgr_startID_(id, pos, audience, slot);
  if (info != nullptr) {
    info->getSeInfo(id, se, slot);
  }
  if (handle != nullptr) {
    se->attachHandle(handle);
  }
  return true;
}

JAISe* JAISeMgr::newSe_(int category, u32 priority) {
  if (category < 0) {
    category = 0;
  }
  if (category >= kCategories) {
    return nullptr;
  }
  JAISeCategoryMgr& mgr = mCategoryMgrs[category];
  if (!mgr.JAISeMgr_acceptsNewSe_(priority)) {
    return nullptr;
  }
  JAISe* se = new JAISe(this, static_cast<s32>(priority));
  if (se == nullptr) {
    return nullptr;
  }
  mgr.getSeList().append(&se->mVoru);
  return se;
}

void JAISeMgr::calc() {
  mParams.calc();
  for (JAISeCategoryMgr& category : mCategoryMgrs) {
    category.JAISeMgr_calc_();
  }
  for (JAISeCategoryMgr& category : mCategoryMgrs) {
    category.JAISeMgr_freeDeadSe_();
  }
}

void JAISeMgr::mixOut() {
  for (JAISeCategoryMgr& category : mCategoryMgrs) {
    category.JAISeMgr_mixOut_(mParams, mActivity);
  }
}

void JAISeMgr::stop() {
  for (JAISeCategoryMgr& category : mCategoryMgrs) {
    category.stop();
  }
}

void JAISeMgr::stopSoundID(JAISoundID id) {
  if (id.isAnonymous()) {
    return;
  }
  for (JAISeCategoryMgr& category : mCategoryMgrs) {
    category.stopSoundID(id);
  }
}

void JAISeMgr::initParams() {
  for (JAISeCategoryMgr& category : mCategoryMgrs) {
    category.getParams().init();
  }
}

int JAISeMgr::getNumActiveSe() const {
  int count = 0;
  for (const JAISeCategoryMgr& category : mCategoryMgrs) {
    count += category.getNumSe();
  }
  return count;
}

bool JAISeMgr::isUsingSeqData(const JAISeqDataRegion& region) {
  for (JAISeCategoryMgr& category : mCategoryMgrs) {
    if (category.isUsingSeqData(region)) {
      return true;
    }
  }
  return false;
}

int JAISeMgr::releaseSeqData(const JAISeqDataRegion& region) {
  bool stopped = false;
  for (JAISeCategoryMgr& category : mCategoryMgrs) {
    if (category.releaseSeqData(region) == 1) {
      stopped = true;
    }
  }
  return stopped ? 1 : 0;
}
