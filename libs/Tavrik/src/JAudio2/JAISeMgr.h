#pragma once
// The sound-effect manager: sixteen categories, each ordering its effects by priority every frame and
// letting only the first few of them sound.
#include "JAudio2/JAISe.h"
#include "JAudio2/JAISeqDataMgr.h"
#include "JAudio2/JAISound.h"
#include "JAudio2/JAISoundInfo.h"
#include "JAudio2/JASGlobalInstance.h"
#include "JSupport/JSUList.h"

// Per category: maximum active, then maximum inactive.
struct JAISeCategoryArrangement {
  struct Item {
    u8 mMaxActiveSe;
    u8 mMaxInactiveSe;
  };
  Item mItems[16];
};

class JAISeCategoryMgr : public JAISeqDataUser {
 public:
  JAISeCategoryMgr();
  ~JAISeCategoryMgr() override;

  bool isUsingSeqData(const JAISeqDataRegion& region) override;
  // 1 when a sound was stopped, 2 otherwise.
  int releaseSeqData(const JAISeqDataRegion& region) override;

  void stop();
  void stop(u32 fadeFrames);
  void stopSoundID(JAISoundID id);
  void pause(bool paused);

  bool JAISeMgr_acceptsNewSe_(u32 priority) const;
  void JAISeMgr_calc_();
  void sortByPriority_();
  void JAISeMgr_freeDeadSe_();
  void JAISeMgr_mixOut_(const JAISoundParamsMove& mgrParams, JAISoundActivity activity);

  JAIAudience* getAudience() const { return mAudience; }
  void setAudience(JAIAudience* audience) { mAudience = audience; }
  JAISoundParamsMove& getParams() { return mParams; }
  int getMaxActiveSe() const { return mMaxActiveSe; }
  int getMaxInactiveSe() const { return mMaxInactiveSe; }
  void setMaxActiveSe(int count) { mMaxActiveSe = count; }
  void setMaxInactiveSe(int count) { mMaxInactiveSe = count; }
  int getNumSe() const { return static_cast<int>(mSeList.getNumVorus()); }
  JSUList<JAISe>& getSeList() { return mSeList; }

  JAIAudience* mAudience = nullptr;
  JAISoundParamsMove mParams;
  JSUList<JAISe> mSeList;
  int mMaxInactiveSe = 0;
  int mMaxActiveSe = 0;
};

class JAISeMgr : public JASGlobalInstance<JAISeMgr>, public JAISeqDataUser {
 public:
  static constexpr int kCategories = 16;

  explicit JAISeMgr(bool setInstance);
  ~JAISeMgr() override;

  void setCategoryArrangement(const JAISeCategoryArrangement& arrangement);
  void getCategoryArrangement(JAISeCategoryArrangement* arrangement) const;
  void setAudience(JAIAudience* audience) { mAudience = audience; }
  JAIAudience* getAudience() const { return mAudience; }
  void setSeqDataMgr(JAISeqDataMgr* mgr);
  void resetSeqDataMgr();
  JAISeqDataMgr* getSeqDataMgr() const { return mSeqDataMgr; }

  bool startSound(JAISoundID id, JAISoundHandle* handle, const Vec* pos,
                  const JAISoundEffectReplacementSlot& slot = nullptr);
  JAISe* newSe_(int category, u32 priority);
  void calc();
  void mixOut();
  void stop();
  void stopSoundID(JAISoundID id);
  void initParams();
  int getNumActiveSe() const;

  bool isUsingSeqData(const JAISeqDataRegion& region) override;
  // 1 when any category stopped a sound, else 0.
  int releaseSeqData(const JAISeqDataRegion& region) override;

  JAISeCategoryMgr* getCategory(int index) { return index >= 0 && index < kCategories ? &mCategoryMgrs[index] : nullptr; }
  JAISoundParamsMove& getParams() { return mParams; }
  JAISoundActivity& getActivity() { return mActivity; }

  JAISoundActivity mActivity;
  JAIAudience* mAudience = nullptr;
  JAISeqDataMgr* mSeqDataMgr = nullptr;
  JAISeCategoryMgr mCategoryMgrs[kCategories];
  JAISoundParamsMove mParams;
};
