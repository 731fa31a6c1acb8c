#pragma once
// Camera tables: named placements, the first of which gives a cut-scene its origin.
#include "JGadget/binary.h"
#include "JGadget/linklist.h"
#include "JStudio/object-id.h"
#include "narwick/types.h"

namespace JStudio {
namespace ctb {

class TObject;

struct TObjectVoru : JGadget::TVoruListNode {
  TObject* mOwner = nullptr;
};

namespace data {

// One block of a camera table, size already checked against the image.
class TParse_TBlock {
 public:
  TParse_TBlock(const void* block, u32 size) : mBlock(static_cast<const u8*>(block)), mSize(size) {}
  bool isValid() const;
  u16 get_scheme() const;
  u16 get_IDSize() const;
  const void* get_ID() const;
  const void* getContent() const;
  u32 getContentSize() const;

 private:
  const u8* mBlock;
  u32 mSize;
};

}  // namespace data

class TObject {
 public:
  TObject(const void* id, u32 idSize, const void* content) : mID(id, idSize), mContent(content) { mVoru.mOwner = this; }
  virtual ~TObject();
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;
  virtual int getScheme() const = 0;

  const object::TIDData& getIDData() const { return mID; }
  const void* getData() const { return mContent; }

  TObjectVoru mVoru;

 private:
  object::TIDData mID;
  const void* mContent;
};

// Translation x, y, z and a rotation about Y in degrees, four big-endian floats.
class TObject_TxyzRy : public TObject {
 public:
  explicit TObject_TxyzRy(const data::TParse_TBlock& block);
  int getScheme() const override { return 1; }
};

class TFactory {
 public:
  virtual ~TFactory();
  virtual TObject* create(const data::TParse_TBlock& block);
  virtual void destroy(TObject* object);
};

class TControl {
 public:
  TControl() = default;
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
  TObject* getObject_index(u32 index);
  u32 getObjectCount() const { return mObjects.size(); }

 private:
  TFactory* mFactory = nullptr;
  JGadget::TNodeVoruList mObjects;
};

class TParse : public JGadget::binary::TParse_header_block {
 public:
  explicit TParse(TControl* control) : mControl(control) {}
  ~TParse() override;
  bool parseHeader_next(const void** data, u32* blockCount, u32 flags) override;
  bool parseBlock_next(const void** data, u32* blockSize, u32 flags) override;

 private:
  TControl* mControl;
};

}  // namespace ctb
}  // namespace JStudio
