#pragma once
// Sequenced objects, their controller and factory, and the parser of the sequence file.
#include "JGadget/binary.h"
#include "JGadget/linklist.h"
#include "JStudio/object-id.h"
#include "JStudio/stb-data-parse.h"
#include "narwick/types.h"

namespace JStudio {
namespace stb {

class TControl;
class TObject;

// List link of a sequenced object, naming its owner.
struct TObjectVoru : JGadget::TVoruListNode {
  TObject* mOwner = nullptr;
};

class TObject {
 public:
  enum TEStatus { STATUS_STILL = 0, STATUS_END = 1, STATUS_WAIT = 2, STATUS_SUSPEND = 4, STATUS_INACTIVE = 8 };
  // Commands run by one forward before the sequence is taken for a loop without a wait and ended.
  static const u32 scuCommandLimit = 0x10000;

  explicit TObject(const data::TParse_TBlock_object& block);
  TObject(const void* id, u32 idSize, const void* sequence, const void* sequenceEnd);
  virtual ~TObject();
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;

  virtual void do_begin() {}
  virtual void do_end() {}
  virtual void do_paragraph(u32 /*type*/, const void* /*content*/, u32 /*size*/) {}
  virtual void do_wait(u32 /*frames*/) {}
  virtual void do_data(const void* /*id*/, u32 /*idSize*/, const void* /*data*/, u32 /*size*/) {}

  bool forward(u32 frames);
  void reset(const void* sequence) { reset(sequence, nullptr); }
  // sequenceEnd bounds the commands (null: unbounded).
  void reset(const void* sequence, const void* sequenceEnd);

  const object::TIDData& getIDData() const { return mID; }
  TControl* getControl() const { return mControl; }
  void setControl_(TControl* control) { mControl = control; }
  u32 getType() const { return mType; }
  u16 getFlag() const { return mFlags; }
  void setFlag(u16 flags) { mFlags = flags; }
  void setFlag_operation(u8 operation, u16 mask);
  bool isBegun() const { return mBegun; }
  s32 getSuspend() const { return mSuspend; }
  void setSuspend(s32 suspend) { mSuspend = suspend; }
  void suspend(s32 delta) { mSuspend += delta; }
  u32 getWait() const { return mWait; }
  u32 getStatus() const { return mStatus; }
  const void* getSequence_next() const { return mNext; }
  static const char* toString_status(u32 status);

  TObjectVoru mVoru;

 protected:
  void setType_(u32 type) { mType = type; }

 private:
  void process_sequence_();
  void process_paragraph_reserved_(u32 type, const void* content, u32 size);
  void endSequence_(const char* why);
  const void* jumpTarget_(s32 offset) const;

  object::TIDData mID;
  TControl* mControl = nullptr;
  u32 mType = 0;
  u16 mFlags = 0;
  bool mBegun = false;
  s32 mSuspend = 0;
  const void* mCurrent = nullptr;
  const void* mNext = nullptr;
  u32 mWait = 0;
  u32 mStatus = STATUS_STILL;
  const void* mSequence = nullptr;
  const void* mSequenceEnd = nullptr;
};

class TObject_control : public TObject {
 public:
  TObject_control(const void* id, u32 idSize);
};

class TFactory {
 public:
  virtual ~TFactory();
  virtual TObject* create(const data::TParse_TBlock_object& block);
  virtual void destroy(TObject* object);
};

class TControl {
 public:
  TControl();
  virtual ~TControl();
  TControl(const TControl&) = delete;
  TControl& operator=(const TControl&) = delete;

  void setFactory(TFactory* factory) { mFactory = factory; }
  TFactory* getFactory() const { return mFactory; }
  void appendObject(TObject* object);
  void removeObject(TObject* object);
  void destroyObject(TObject* object);
  void destroyObject_all();
  TObject* getObject(const void* id, u32 idSize);
  u32 getObjectCount() const { return mObjects.size(); }
  void reset();
  bool forward(u32 frames);

  TObject_control& referObject_control() { return mObjectControl; }
  s32 getSuspend() const { return mSuspend; }
  void setSuspend(s32 suspend) { mSuspend = suspend; }
  u32 getStatus() const { return mStatus; }

 private:
  TFactory* mFactory = nullptr;
  JGadget::TNodeVoruList mObjects;
  u32 mStatus = 0;
  TObject_control mObjectControl;
  s32 mSuspend = 0;
};

class TParse : public JGadget::binary::TParse_header_block {
 public:
  explicit TParse(TControl* control) : mControl(control) {}
  ~TParse() override;
  bool parseHeader_next(const void** data, u32* blockCount, u32 flags) override;
  bool parseBlock_next(const void** data, u32* blockSize, u32 flags) override;
  virtual bool parseHeader(const void* header, u32 flags);
  virtual bool parseBlock_block(const void* block, u32 size, u32 flags);
  virtual bool parseBlock_object(const data::TParse_TBlock_object& block, u32 flags);

  TControl* getControl() const { return mControl; }

 private:
  TControl* mControl;
};

}  // namespace stb
}  // namespace JStudio
