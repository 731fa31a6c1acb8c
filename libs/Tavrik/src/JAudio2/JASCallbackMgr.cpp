#include "JAudio2/JASCallbackMgr.h"

#include "JAudio2/JASCriticalSection.h"

JASCallbackMgr::JASCallbackMgr() {
  for (TCallback& slot : mSlots) {
    slot = {nullptr, nullptr};
  }
}

bool JASCallbackMgr::regist(Callback fn, void* argument) {
  JASCriticalSection section;
  for (TCallback& slot : mSlots) {
    if (slot.mFunction == nullptr) {
      slot = {fn, argument};
      return true;
    }
  }
  return false;
}

int JASCallbackMgr::reject(Callback fn, void* argument) {
  JASCriticalSection section;
  int removed = 0;
  for (TCallback& slot : mSlots) {
    if (slot.mFunction == fn && slot.mArgument == argument && slot.mFunction != nullptr) {
      slot = {nullptr, nullptr};
      ++removed;
    }
  }
  return removed;
}

void JASCallbackMgr::callback() {
  for (TCallback& slot : mSlots) {
    if (slot.mFunction != nullptr && slot.mFunction(slot.mArgument) < 0) {
      slot = {nullptr, nullptr};
    }
  }
}
