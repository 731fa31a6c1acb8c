#pragma once
// Simple models: static room models drawn in batches.
#include "narwick/types.h"

class dSmplMdl_draw_c {
 public:
  static constexpr int MODEL_MAX = 32;

  void draw() { ++mDrawCount; }
  // False when the table is full.
  bool addModel(const void* modelData, int room, u8 flags);
  void removeModel(const void* modelData, int room);
  void entry(const void* model, int room);

  struct Entry {
    const void* mModelData = nullptr;
    int mRoomNo = -1;
    u8 mFlags = 0;
    int mEntryCount = 0;
  };
  Entry mModels[MODEL_MAX];
  u32 mDrawCount = 0;
};
