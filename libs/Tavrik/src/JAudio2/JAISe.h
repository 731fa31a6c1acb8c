#pragma once
// A sound effect: one track playing the effect's sequence, kept in its category's list by the
// sound-effect manager.
#include "JAudio2/JAISeqDataMgr.h"
#include "JAudio2/JAISound.h"
#include "JAudio2/JAISoundInfo.h"
#include "JAudio2/JASMemPool.h"
#include "JAudio2/JASTrack.h"
#include "JSupport/JSUList.h"

class JAISeMgr;

class JAISe final : public JAISound, public JASPoolAllocObject<JAISe> {
 public:
  JAISe(JAISeMgr* mgr, s32 priority);
  ~JAISe();

  void JAISeMgr_startID_(JAISoundID id, const Vec* pos, JAIAudience* audience,
                         const JAISoundEffectReplacementSlot& slot);
  bool prepare_getSeqData_();
  void prepare_();
  void startTrack_(const JASSoundParams& combined);
  void stopTrack_();
  void mixOut_(const JASSoundParams& combined);
  void JAISeCategoryMgr_calc_();
  void JAISeCategoryMgr_mixOut_(bool active, const JASSoundParams& combined, JAISoundActivity activity);

  s32 getNumChild() const override { return 0; }
  JAISoundChild* getChild(int) override { return nullptr; }
  void releaseChild(int) override {}
  JAISe* asSe() override { return this; }
  JASTrack* getTrack() override { return &mTrack; }
  JASTrack* getChildTrack(int index) override {
    return index >= 0 ? mTrack.getChild(static_cast<u32>(index)) : nullptr;
  }
  JAITempoMgr* getTempoMgr() override { return &mTempoMgr; }
  bool JAISound_tryDie_() override;

  u32 getProperPriority() const { return static_cast<u32>(mProperPriority); }
  u32 getPriorityEff() const { return mPriorityEff; }
  bool isUsingSeqData(const JAISeqDataRegion& region) const { return region.intersects(mSeqData); }

  JSUVoru<JAISe> mVoru;
  s32 mProperPriority;
  u32 mPriorityEff = 0xFFFFFFFF;
  JASSoundParams mOutput;
  JASTrack mTrack;
  JAISeqData mSeqData;
  bool mTrackStarted = false;
  JAISeMgr* mMgr;
  JAITempoMgr mTempoMgr;
};
