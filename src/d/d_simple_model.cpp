#include "d/d_simple_model.h"

bool dSmplMdl_draw_c::addModel(const void* modelData, int room, u8 flags) {
  for (Entry& entry : mModels) {
    if (entry.mModelData == nullptr) {
      entry.mModelData = modelData;
      entry.mRoomNo = room;
      entry.mFlags = flags;
      entry.mEntryCount = 0;
      return true;
    }
  }
  return false;
}

void dSmplMdl_draw_c::removeModel(const void* modelData, int room) {
  for (Entry& entry : mModels) {
    if (entry.mModelData == modelData && entry.mRoomNo == room) {
      entry = Entry{};
    }
  }
}

void dSmplMdl_draw_c::entry(const void* model, int room) {
  for (Entry& slot : mModels) {
    if (slot.mModelData == model && slot.mRoomNo == room) {
      ++slot.mEntryCount;
    }
  }
}
