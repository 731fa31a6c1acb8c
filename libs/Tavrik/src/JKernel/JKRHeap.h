#pragma once
// The engine's heap base: the heap tree with its root, system and per-thread current heap, the
// disposer lists, and the program-wide allocation operators that take a JKRHeapToken.
#include <cstddef>
#include <new>
#include <type_traits>

#include "JKernel/JKRDisposer.h"
#include "JSupport/JSUList.h"
#include "narwick/os_thread.h"
#include "narwick/types.h"

typedef void (*JKRErrorHandler)(void* heap, u32 size, int alignment);

// A heap kind's four-character code, first letter in the most significant byte.
constexpr u32 JKRHeapTypeCode(const char (&code)[5]) {
  return (static_cast<u32>(static_cast<u8>(code[0])) << 24) |
         (static_cast<u32>(static_cast<u8>(code[1])) << 16) |
         (static_cast<u32>(static_cast<u8>(code[2])) << 8) | static_cast<u32>(static_cast<u8>(code[3]));
}

class JKRHeap : public JKRDisposer {
 public:
  struct TState {
    u32 mUsedSize = 0;
    u32 mCheckCode = 0;
    u32 mId = 0;
  };

  // The child list knows its heap, so a child can name its parent.
  struct TChildList : JSUPtrList {
    explicit TChildList(JKRHeap* owner) : JSUPtrList(true), mOwner(owner) {}
    JKRHeap* mOwner;
  };

  JKRHeap(void* start, u32 size, JKRHeap* parent, bool errorFlag);
  ~JKRHeap() override;

  virtual void callAllDisposer();
  virtual u32 getHeapType() = 0;
  virtual bool check() = 0;
  virtual bool dump_sort();
  virtual bool dump() = 0;
  virtual void do_destroy() = 0;
  virtual void* do_alloc(u32 size, int alignment) = 0;
  virtual void do_free(void* ptr) = 0;
  virtual void do_freeAll() = 0;
  virtual void do_freeTail() = 0;
  virtual void do_fillFreeArea() = 0;
  virtual s32 do_resize(void* ptr, u32 size) = 0;
  virtual s32 do_getSize(void* ptr) = 0;
  virtual s32 do_getFreeSize() = 0;
  virtual void* do_getMaxFreeBlock() = 0;
  virtual s32 do_getTotalFreeSize() = 0;
  virtual u8 do_changeGroupID(u8 id);
  virtual u8 do_getCurrentGroupId();
  virtual void state_register(TState* state, u32 id) const;
  virtual bool state_compare(const TState& a, const TState& b) const;
  virtual void state_dump(const TState& state) const;

  void* alloc(u32 size, int alignment) { return do_alloc(size, alignment); }
  void free(void* ptr) { do_free(ptr); }
  void freeAll() { do_freeAll(); }
  void freeTail() { do_freeTail(); }
  s32 resize(void* ptr, u32 size) { return do_resize(ptr, size); }
  s32 getSize(void* ptr) { return do_getSize(ptr); }
  s32 getFreeSize() { return do_getFreeSize(); }
  void* getMaxFreeBlock() { return do_getMaxFreeBlock(); }
  s32 getTotalFreeSize() { return do_getTotalFreeSize(); }
  u8 changeGroupID(u8 id) { return do_changeGroupID(id); }
  u8 getCurrentGroupId() { return do_getCurrentGroupId(); }
  void destroy() { do_destroy(); }

  JKRHeap* becomeSystemHeap();
  JKRHeap* becomeCurrentHeap();
  u32 getMaxAllocatableSize(int alignment);
  JKRHeap* find(void* ptr) const;
  JKRHeap* findAllHeap(void* ptr) const;
  bool isSubHeap(JKRHeap* heap) const;
  bool dispose(void* ptr, u32 size);
  void dispose(void* begin, void* end);
  void dispose();
  bool setErrorFlag(bool flag);
  void setName(const char* name);
  void setNamef(const char* format, ...) __attribute__((format(printf, 2, 3)));
  const char* getName() const { return mName; }

  JKRHeap* getParent() const;
  u8* getStartAddr() const { return mStart; }
  u8* getEndAddr() const { return mEnd; }
  u32 getSize() const { return mSize; }
  bool getErrorFlag() const { return mErrorFlag; }
  JSUPtrList& getChildList() { return mChildList; }
  JSUList<JKRDisposer>& getDisposerList() { return mDisposerList; }
  // Objects join and leave from any thread (the DVD thread mounts archives): under the heap's mutex.
  void appendDisposer(JKRDisposer* disposer);
  void removeDisposer(JKRDisposer* disposer);
  void lock() { OSLockMutex(&mMutex); }
  void unlock() { OSUnlockMutex(&mMutex); }

  static void* alloc(u32 size, int alignment, JKRHeap* heap);
  static void free(void* ptr, JKRHeap* heap);
  static s32 resize(void* ptr, u32 size, JKRHeap* heap);
  static s32 getSize(void* ptr, JKRHeap* heap);
  static JKRHeap* findFromRoot(void* ptr);
  static JKRHeap* getCurrentHeap() { return sCurrentHeap; }
  static void setCurrentHeap(JKRHeap* heap) { sCurrentHeap = heap; }
  static JKRHeap* getSystemHeap() { return sSystemHeap; }
  static JKRHeap* getRootHeap() { return sRootHeap; }
  static JKRErrorHandler setErrorHandler(JKRErrorHandler handler);
  static bool initArena(char** start, u32* size, int maxHeaps);
  static void copyMemory(void* dst, void* src, u32 size);
  static void fillMemory(u8* dst, u32 size, u8 value);
  static bool checkMemoryFilled(u8* src, u32 size, u8 value);
  static u32 getAltAramStartAdr();

  OSMutex mMutex;
  u8* mStart;
  u8* mEnd;
  u32 mSize;
  u8 mFillFlag;
  TChildList mChildList;
  JSUPtrVoru mChildVoru;
  JSUList<JKRDisposer> mDisposerList;
  bool mErrorFlag;
  char mName[32];

  static JKRHeap* sRootHeap;
  // A second root of consoles with two memories; this platform has one arena, so it stays null
  // and heaps created under it go to the root heap.
  static JKRHeap* sRootHeap2;
  static JKRHeap* sSystemHeap;
  static thread_local JKRHeap* sCurrentHeap;
  static JKRErrorHandler mErrorHandler;
  static bool sDefaultFillFlag;
  static void* mCodeStart;
  static void* mCodeEnd;
  static void* mUserRamStart;
  static void* mUserRamEnd;
  static u32 mMemorySize;
};

// Holds a heap's recursive mutex for a scope.
class JKRHeapLock {
 public:
  explicit JKRHeapLock(JKRHeap* heap) : mHeap(heap) { mHeap->lock(); }
  ~JKRHeapLock() { mHeap->unlock(); }
  JKRHeapLock(const JKRHeapLock&) = delete;
  JKRHeapLock& operator=(const JKRHeapLock&) = delete;

 private:
  JKRHeap* mHeap;
};

void JKRDefaultMemoryErrorRoutine(void* heap, u32 size, int alignment);

extern u32 ARALT_AramStartAdr;
extern s32 fillcheck_dispcount;
extern bool data_8074A8D0_debug;

// Selects the program-wide allocation operators; callers pass 0.
enum JKRHeapToken { JKR_HEAP_TOKEN = 0 };

void* operator new(size_t size, JKRHeapToken);
void* operator new(size_t size, JKRHeapToken, int alignment);
void* operator new(size_t size, JKRHeapToken, JKRHeap* heap, int alignment);
void operator delete(void* ptr, JKRHeapToken);
void operator delete[](void* ptr, JKRHeapToken);
[[noreturn]] void* operator new[](size_t size, JKRHeapToken);
[[noreturn]] void* operator new[](size_t size, JKRHeapToken, int alignment);
[[noreturn]] void* operator new[](size_t size, JKRHeapToken, JKRHeap* heap, int alignment);

namespace jkr_detail {

template <typename T>
T* construct_array(void* block, size_t count) {
  if (block == nullptr) {
    return nullptr;
  }
  if constexpr (std::is_trivially_destructible_v<T>) {
    T* elements = static_cast<T*>(block);
    for (size_t i = 0; i < count; ++i) {
      new (&elements[i]) T;
    }
    return elements;
  } else {
    // The count rides in front of the elements so that delete knows how many to destroy.
    *static_cast<u64*>(block) = count;
    T* elements = reinterpret_cast<T*>(static_cast<u8*>(block) + 8);
    for (size_t i = 0; i < count; ++i) {
      new (&elements[i]) T;
    }
    return elements;
  }
}

template <typename T>
constexpr size_t array_bytes(size_t count) {
  return count * sizeof(T) + (std::is_trivially_destructible_v<T> ? 0 : 8);
}

}  // namespace jkr_detail

// Arrays of engine and game objects (the array operator new is forbidden).
template <typename T>
T* jkrNewArray(size_t count) {
  return jkr_detail::construct_array<T>(operator new(jkr_detail::array_bytes<T>(count), JKR_HEAP_TOKEN),
                                        count);
}

template <typename T>
T* jkrNewArray(size_t count, int alignment) {
  return jkr_detail::construct_array<T>(
      operator new(jkr_detail::array_bytes<T>(count), JKR_HEAP_TOKEN, alignment), count);
}

template <typename T>
T* jkrNewArray(size_t count, JKRHeap* heap, int alignment) {
  return jkr_detail::construct_array<T>(
      operator new(jkr_detail::array_bytes<T>(count), JKR_HEAP_TOKEN, heap, alignment), count);
}

template <typename T>
void jkrDeleteArray(T* ptr) {
  if (ptr == nullptr) {
    return;
  }
  if constexpr (std::is_trivially_destructible_v<T>) {
    operator delete(static_cast<void*>(ptr), JKR_HEAP_TOKEN);
  } else {
    u8* block = reinterpret_cast<u8*>(ptr) - 8;
    const u64 count = *reinterpret_cast<u64*>(block);
    for (u64 i = 0; i < count; ++i) {
      ptr[i].~T();
    }
    operator delete(static_cast<void*>(block), JKR_HEAP_TOKEN);
  }
}

template <typename T>
void jkrDelete(T* ptr) {
  if (ptr == nullptr) {
    return;
  }
  void* block = ptr;
  if constexpr (std::is_polymorphic_v<T>) {
    block = dynamic_cast<void*>(ptr);  // the start of the most derived object
  }
  ptr->~T();
  operator delete(block, JKR_HEAP_TOKEN);
}
