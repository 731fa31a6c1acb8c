#pragma once
// The sequence manager: starts music sequences by id, steps and mixes them out every frame.
#include "JAudio2/JAISeq.h"
#include "JAudio2/JAISeqDataMgr.h"
#include "JAudio2/JAISound.h"
#include "JAudio2/JASGlobalInstance.h"
#include "JSupport/JSUList.h"

class JAISeqMgr : public JASGlobalInstance<JAISeqMgr>, public JAISeqDataUser {
 public:
  explicit JAISeqMgr(bool setInstance);
  ~JAISeqMgr() override;

  bool isUsingSeqData(const JAISeqDataRegion& region) override;
  // 1 when a sequence was stopped, else 2.
  int releaseSeqData(const JAISeqDataRegion& region) override;

  void setAudience(JAIAudience* audience) { mAudience = audience; }
  JAIAudience* getAudience() const { return mAudience; }
  void setSeqDataMgr(JAISeqDataMgr* mgr);
  void resetSeqDataMgr();
  JAISeqDataMgr* getSeqDataMgr() const { return mSeqDataMgr; }

  bool startSound(JAISoundID id, JAISoundHandle* handle, const Vec* pos);
  JAISeq* beginStartSeq_();
  bool endStartSeq_(JAISeq* seq, JAISoundHandle* handle);
  void calc();
  void mixOut();
  void stop();
  void stop(u32 fadeFrames);
  void stopSoundID(JAISoundID id);
  int getNumActiveSeqs() const { return static_cast<int>(mSeqList.getNumVorus()); }
  JSUList<JAISeq>& getSeqList() { return mSeqList; }
  JAISoundParamsMove& getParams() { return mParams; }
  JAISoundActivity& getActivity() { return mActivity; }
  void setChildTrackCount(int count) { mChildTrackCount = count; }

  JAISoundActivity mActivity;
  JAIAudience* mAudience = nullptr;
  JAISeqDataMgr* mSeqDataMgr = nullptr;
  JAISoundParamsMove mParams;
  JSUList<JAISeq> mSeqList;
  int mChildTrackCount = 16;
};
