#pragma once
// Curve objects of a function-value file, their control, factory and parser.
#include <vector>

#include "JGadget/binary.h"
#include "JGadget/linklist.h"
#include "JStudio/functionvalue.h"
#include "JStudio/object-id.h"
#include "narwick/types.h"

namespace JStudio {
namespace fvb {

class TControl;
class TObject;

struct TObjectVoru : JGadget::TVoruListNode {
  TObject* mOwner = nullptr;
};

namespace data {

// One block of a function-value file, size already checked against the image.
class TParse_TBlock {
 public:
  TParse_TBlock(const void* block, u32 size) : mBlock(static_cast<const u8*>(block)), mSize(size) {}
  bool isValid() const;
  u16 get_type() const;
  u16 get_IDSize() const;
  const void* get_ID() const;
  const void* getContent() const;
  const void* getBlockEnd() const { return mBlock + mSize; }

 private:
  const u8* mBlock;
  u32 mSize;
};

}  // namespace data

class TObject {
 public:
  TObject(const data::TParse_TBlock& block, TFunctionValue* function);
  virtual ~TObject();
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;

  // Reads the block's paragraphs into the curve and prepares it; false for data the curve cannot take.
  bool prepare(const data::TParse_TBlock& block, TControl* control);
  const object::TIDData& getIDData() const { return mID; }
  TFunctionValue* referFunctionValue() { return mFunction; }
  // Curves one evaluation of this curve runs, itself included; referring curves add it up.
  u32 getEvaluationCost() const { return mEvaluationCost; }
  static const u32 scuEvaluationCostLimit = 0x10000;

  TObjectVoru mVoru;

 protected:
  virtual bool prepare_data_(const void* content, u32 size, TControl* control) = 0;

 private:
  bool refer_append_(TFunctionValueAttribute_refer* refer, TObject* found);

  object::TIDData mID;
  TFunctionValue* mFunction;
  u32 mEvaluationCost = 1;
};

class TObject_composite : public TObject {
 public:
  explicit TObject_composite(const data::TParse_TBlock& block) : TObject(block, &mValue) {}
  TFunctionValue_composite mValue;

 protected:
  bool prepare_data_(const void* content, u32 size, TControl* control) override;
};

class TObject_constant : public TObject {
 public:
  explicit TObject_constant(const data::TParse_TBlock& block) : TObject(block, &mValue) {}
  TFunctionValue_constant mValue;

 protected:
  bool prepare_data_(const void* content, u32 size, TControl* control) override;
};

class TObject_transition : public TObject {
 public:
  explicit TObject_transition(const data::TParse_TBlock& block) : TObject(block, &mValue) {}
  TFunctionValue_transition mValue;

 protected:
  bool prepare_data_(const void* content, u32 size, TControl* control) override;
};

class TObject_list : public TObject {
 public:
  explicit TObject_list(const data::TParse_TBlock& block) : TObject(block, &mValue) {}
  TFunctionValue_list mValue;

 protected:
  bool prepare_data_(const void* content, u32 size, TControl* control) override;

 private:
  std::vector<f32> mData;
};

class TObject_list_parameter : public TObject {
 public:
  explicit TObject_list_parameter(const data::TParse_TBlock& block) : TObject(block, &mValue) {}
  TFunctionValue_list_parameter mValue;

 protected:
  bool prepare_data_(const void* content, u32 size, TControl* control) override;

 private:
  std::vector<f32> mData;
};

class TObject_hermite : public TObject {
 public:
  explicit TObject_hermite(const data::TParse_TBlock& block) : TObject(block, &mValue) {}
  TFunctionValue_hermite mValue;

 protected:
  bool prepare_data_(const void* content, u32 size, TControl* control) override;

 private:
  std::vector<f32> mData;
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

}  // namespace fvb
}  // namespace JStudio
