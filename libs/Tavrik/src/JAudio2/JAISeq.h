#pragma once
// A music sequence: a root track with up to 32 reserved child tracks under two intermediate tracks, and
// a parameter block per child that the game uses to move single parts.
#include "JAudio2/JAISeqDataMgr.h"
#include "JAudio2/JAISound.h"
#include "JAudio2/JAISoundChild.h"
#include "JAudio2/JASMemPool.h"
#include "JAudio2/JASTrack.h"
#include "JSupport/JSUList.h"

class JAISeqMgr;

class JAISeq final : public JAISound, public JASPoolAllocObject<JAISeq> {
 public:
  static constexpr int kChildren = 32;

  explicit JAISeq(JAISeqMgr* mgr);
  ~JAISeq();

  void JAISeqMgr_startID_(JAISoundID id, const Vec* pos, JAIAudience* audience, int category, int childCount);
  void reserveChildTracks_(int count);
  void releaseChildTracks_();
  bool prepare_getSeqData_();
  bool prepare_(const JASSoundParams& params, JAISoundActivity activity);
  void playSeqData_(const JASSoundParams& params, JAISoundActivity activity);
  void mixOut_(const JASSoundParams& params, JAISoundActivity activity);
  void JAISeqMgr_calc_();
  void JAISeqMgr_mixOut_(const JASSoundParams& params, JAISoundActivity activity);
  void die_();

  s32 getNumChild() const override { return kChildren; }
  JAISoundChild* getChild(int index) override;
  void releaseChild(int index) override;
  JAISeq* asSeq() override { return this; }
  JASTrack* getTrack() override { return &mTrack; }
  JASTrack* getChildTrack(int index) override;
  JAITempoMgr* getTempoMgr() override { return &mTempoMgr; }
  bool JAISound_tryDie_() override;

  int getCategory() const { return mCategory; }
  bool isUsingSeqData(const JAISeqDataRegion& region) const { return region.intersects(mSeqData); }

  JSUVoru<JAISeq> mVoru;
  JASTrack mTrack;
  JAISoundChild* mSoundChild[kChildren] = {};
  JAITempoMgr mTempoMgr;
  JASSoundParams mOutput;
  JAISeqData mSeqData;
  int mCategory = -1;
  JAISeqMgr* mMgr;
};
