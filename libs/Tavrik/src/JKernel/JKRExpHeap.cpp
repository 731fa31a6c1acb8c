#include "JKernel/JKRExpHeap.h"

#include <absl/container/btree_set.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "JUtility/JUTConsole.h"
#include "JUtility/JUTException.h"
#include "narwick/os.h"

namespace {

using CMemBlock = JKRExpHeap::CMemBlock;

constexpr uintptr_t round_up(uintptr_t value, uintptr_t alignment) {
  return (value + alignment - 1) / alignment * alignment;
}

constexpr uintptr_t round_down(uintptr_t value, uintptr_t alignment) { return value / alignment * alignment; }

// The heap object sits in front of the memory it manages, padded to 16 bytes.
constexpr u32 kObjectSize = static_cast<u32>(round_up(sizeof(JKRExpHeap), 16));

uintptr_t addr(const void* p) { return reinterpret_cast<uintptr_t>(p); }

void init_free_block(CMemBlock* block, u32 size) {
  block->mSignature = 0;
  block->mFlags = 0;
  block->mGroupId = 0;
  block->mBlockSize = size;
  block->mPrev = nullptr;
  block->mNext = nullptr;
}

u16 read_signature(const CMemBlock* block) {
  u16 signature;
  std::memcpy(&signature, &block->mSignature, sizeof(signature));
  return signature;
}

}  // namespace

// Where a heap's blocks go depends on the heap object's size: it must not grow.
static_assert(sizeof(JKRExpHeap) == 296, "the heap object's size places every block");

// The free list again, indexed twice. By size: blocks under 4 KiB in bins of four byte sizes, each bin a
// short vector in (size, address) order, with a bitmap of the bins that hold any; larger blocks in an
// ordered set. By address: a bitmap of block starts (one bit per 4 bytes, as blocks start on multiples
// of 4) with two summary levels, so the free block below an address is a few word scans away. Blocks are
// named by their offset from the heap's start.
class JKRExpHeapFreeIndex {
 public:
  JKRExpHeapFreeIndex(u8* base, u32 size)
      : mBase(base), mStarts(size / 256 + 1), mWords(mStarts.size() / 64 + 1), mGroups(mWords.size() / 64 + 1) {}

  void* placedMemory = nullptr;

  void clear() {
    for (std::vector<u64>& bin : mBins) {
      bin.clear();
    }
    mBinsUsed.fill(0);
    mBinGroups = 0;
    mLarge.clear();
    std::fill(mStarts.begin(), mStarts.end(), 0);
    std::fill(mWords.begin(), mWords.end(), 0);
    std::fill(mGroups.begin(), mGroups.end(), 0);
  }

  void add(CMemBlock* block) {
    const u32 offset = offsetOf(block);
    const u64 k = key(block->mBlockSize, offset);
    if (block->mBlockSize < kSmallLimit) {
      const u32 b = block->mBlockSize / 4;
      std::vector<u64>& bin = mBins[b];
      bin.insert(std::lower_bound(bin.begin(), bin.end(), k), k);
      mBinsUsed[b / 64] |= 1ull << (b % 64);
      mBinGroups |= 1u << (b / 64);
    } else {
      mLarge.insert(k);
    }
    markStart(offset / 4);
  }

  // `block` must carry the size it was added with; a block whose header changed since is searched for.
  void remove(CMemBlock* block) {
    const u32 offset = offsetOf(block);
    if (!hasStart(offset / 4)) {
      return;
    }
    if (!removeKey(key(block->mBlockSize, offset))) {
      removeOffset(offset);
    }
    clearStart(offset / 4);
  }

  // The smallest block of at least `request` bytes, the lowest of equal ones.
  CMemBlock* bestFit(u64 request) const {
    CMemBlock* found = nullptr;
    forEachFrom(request, [&](u64 k) {
      found = blockAt(static_cast<u32>(k));
      return true;
    });
    return found;
  }

  // The same where the data must start on `alignment`, the gap in front counted in: the first block in
  // size order that holds both.
  CMemBlock* bestFitAligned(u64 request, u32 alignment, u32* gapOut) const {
    CMemBlock* found = nullptr;
    forEachFrom(request, [&](u64 k) {
      CMemBlock* block = blockAt(static_cast<u32>(k));
      const uintptr_t data = addr(block) + 32;
      const u64 gap = round_up(data, alignment) - data;
      if (block->mBlockSize < request + gap) {
        return false;
      }
      *gapOut = static_cast<u32>(gap);
      found = block;
      return true;
    });
    return found;
  }

  // The free block with the highest address below `at`, or null.
  CMemBlock* before(const void* at) const {
    if (at <= mBase) {
      return nullptr;
    }
    const u64 granule = (addr(at) - addr(mBase) + 3) / 4;
    const u64 found = previousStart(granule < mStarts.size() * 64 ? granule : mStarts.size() * 64);
    return found != kNone ? blockAt(static_cast<u32>(found * 4)) : nullptr;
  }

  // The free block that starts at `at`, or null.
  CMemBlock* startingAt(const void* at) const {
    if (at < mBase || (addr(at) - addr(mBase)) % 4 != 0) {
      return nullptr;
    }
    const u64 granule = (addr(at) - addr(mBase)) / 4;
    return granule < mStarts.size() * 64 && hasStart(granule) ? blockAt(static_cast<u32>(granule * 4)) : nullptr;
  }

 private:
  static constexpr u32 kSmallLimit = 4096;
  static constexpr u64 kNone = ~0ull;

  static u64 key(u32 size, u32 offset) { return (static_cast<u64>(size) << 32) | offset; }
  u32 offsetOf(const void* p) const { return static_cast<u32>(addr(p) - addr(mBase)); }
  CMemBlock* blockAt(u32 offset) const { return reinterpret_cast<CMemBlock*>(mBase + offset); }

  // Visits the blocks in (size, address) order from the first of at least `request` bytes until `visit`
  // answers true.
  template <typename Visit>
  void forEachFrom(u64 request, Visit visit) const {
    if (request > 0xFFFFFFFFu) {
      return;
    }
    const u64 first = key(static_cast<u32>(request), 0);
    if (request < kSmallLimit) {
      u32 b = static_cast<u32>(request / 4);
      const std::vector<u64>& bin = mBins[b];
      for (auto it = std::lower_bound(bin.begin(), bin.end(), first); it != bin.end(); ++it) {
        if (visit(*it)) {
          return;
        }
      }
      for (b = nextBin(b + 1); b < kBinCount; b = nextBin(b + 1)) {
        for (u64 k : mBins[b]) {
          if (visit(k)) {
            return;
          }
        }
      }
    }
    for (auto it = mLarge.lower_bound(first); it != mLarge.end(); ++it) {
      if (visit(*it)) {
        return;
      }
    }
  }

  // The first bin from `b` on that holds a block, or kBinCount.
  u32 nextBin(u32 b) const {
    while (b < kBinCount) {
      const u64 word = mBinsUsed[b / 64] & (~0ull << (b % 64));
      if (word != 0) {
        return (b / 64) * 64 + static_cast<u32>(__builtin_ctzll(word));
      }
      const u32 groups = mBinGroups & (~0u << (b / 64 + 1));
      if (groups == 0) {
        return kBinCount;
      }
      b = static_cast<u32>(__builtin_ctz(groups)) * 64;
    }
    return kBinCount;
  }

  bool removeKey(u64 k) {
    const u32 size = static_cast<u32>(k >> 32);
    if (size < kSmallLimit) {
      const u32 b = size / 4;
      std::vector<u64>& bin = mBins[b];
      auto it = std::lower_bound(bin.begin(), bin.end(), k);
      if (it == bin.end() || *it != k) {
        return false;
      }
      bin.erase(it);
      if (bin.empty()) {
        mBinsUsed[b / 64] &= ~(1ull << (b % 64));
        if (mBinsUsed[b / 64] == 0) {
          mBinGroups &= ~(1u << (b / 64));
        }
      }
      return true;
    }
    return mLarge.erase(k) != 0;
  }

  void removeOffset(u32 offset) {
    for (u32 b = 0; b < kBinCount; ++b) {
      for (u64 k : mBins[b]) {
        if (static_cast<u32>(k) == offset) {
          removeKey(k);
          return;
        }
      }
    }
    for (u64 k : mLarge) {
      if (static_cast<u32>(k) == offset) {
        mLarge.erase(k);
        return;
      }
    }
  }

  bool hasStart(u64 granule) const { return (mStarts[granule / 64] >> (granule % 64) & 1) != 0; }

  void markStart(u64 granule) {
    mStarts[granule / 64] |= 1ull << (granule % 64);
    mWords[granule / 4096] |= 1ull << (granule / 64 % 64);
    mGroups[granule / 262144] |= 1ull << (granule / 4096 % 64);
  }

  void clearStart(u64 granule) {
    u64& start = mStarts[granule / 64];
    start &= ~(1ull << (granule % 64));
    if (start != 0) {
      return;
    }
    u64& word = mWords[granule / 4096];
    word &= ~(1ull << (granule / 64 % 64));
    if (word != 0) {
      return;
    }
    mGroups[granule / 262144] &= ~(1ull << (granule / 4096 % 64));
  }

  static u64 below(u64 bits, u64 position) { return position % 64 == 0 ? 0 : bits & (~0ull >> (64 - position % 64)); }
  static u64 highest(u64 bits) { return 63 - static_cast<u64>(__builtin_clzll(bits)); }

  // The highest marked granule below `granule`, or kNone.
  u64 previousStart(u64 granule) const {
    const u64 w = granule / 64;
    if (w < mStarts.size()) {
      if (u64 bits = below(mStarts[w], granule); bits != 0) {
        return w * 64 + highest(bits);
      }
    }
    const u64 g = w / 64;
    u64 word = kNone;
    if (g < mWords.size()) {
      if (u64 bits = below(mWords[g], w); bits != 0) {
        word = g * 64 + highest(bits);
      }
    }
    if (word == kNone) {
      u64 group = kNone;
      const u64 top = g / 64;
      if (top < mGroups.size()) {
        if (u64 bits = below(mGroups[top], g); bits != 0) {
          group = top * 64 + highest(bits);
        }
      }
      for (u64 t = top; group == kNone && t > 0; --t) {
        if (mGroups[t - 1] != 0) {
          group = (t - 1) * 64 + highest(mGroups[t - 1]);
        }
      }
      if (group == kNone) {
        return kNone;
      }
      word = group * 64 + highest(mWords[group]);
    }
    return word * 64 + highest(mStarts[word]);
  }

  static constexpr u32 kBinCount = kSmallLimit / 4;

  u8* mBase;
  std::array<std::vector<u64>, kBinCount> mBins;
  std::array<u64, kBinCount / 64> mBinsUsed{};
  u32 mBinGroups = 0;
  absl::btree_set<u64> mLarge;
  std::vector<u64> mStarts;  // one bit per 4 bytes
  std::vector<u64> mWords;   // one bit per word of mStarts
  std::vector<u64> mGroups;  // one bit per word of mWords
};

JKRExpHeap* JKRExpHeap::createRoot(int maxHeaps, bool errorFlag) {
  if (sRootHeap != nullptr) {
    return static_cast<JKRExpHeap*>(sRootHeap);
  }
  char* area = nullptr;
  u32 size = 0;
  if (!initArena(&area, &size, maxHeaps) || size < kObjectSize + 32) {
    return nullptr;
  }
  JKRExpHeap* heap = new (area) JKRExpHeap(area + kObjectSize, size - kObjectSize, nullptr, errorFlag);
  sRootHeap = heap;
  heap->setName("Root");
  heap->mInPlace = true;
  return heap;
}

JKRExpHeap* JKRExpHeap::create(u32 size, JKRHeap* parent, bool errorFlag) {
  if (parent == nullptr) {
    parent = sRootHeap;
    if (parent == nullptr) {
      return nullptr;
    }
  }
  if (size == 0xFFFFFFFF) {
    size = parent->getMaxAllocatableSize(16);
  }
  // The host's heap object is larger than the console's: keep room for one block header.
  if (size < 336 || size < kObjectSize + 32) {
    return nullptr;
  }
  const u32 blockSize = size & ~15u;
  void* memory = JKRHeap::alloc(blockSize, 16, parent);
  if (memory == nullptr) {
    return nullptr;
  }
  JKRExpHeap* heap =
      new (memory) JKRExpHeap(static_cast<u8*>(memory) + kObjectSize, blockSize - kObjectSize, parent, errorFlag);
  heap->mInPlace = false;
  return heap;
}

JKRExpHeap* JKRExpHeap::create(void* memory, u32 size, JKRHeap* parent, bool errorFlag) {
  if (parent == nullptr) {
    parent = sRootHeap != nullptr ? sRootHeap->find(memory) : nullptr;
    if (parent == nullptr) {
      return nullptr;
    }
  }
  if (size < 304 || memory == nullptr) {
    return nullptr;
  }
  const uintptr_t start = round_up(addr(memory) + sizeof(JKRExpHeap), 16);
  const uintptr_t end = addr(memory) + size;
  if (end < start + 32) {
    return nullptr;
  }
  const u32 managed = static_cast<u32>(round_down(end - start, 16));
  JKRExpHeap* heap = new (memory) JKRExpHeap(reinterpret_cast<void*>(start), managed, parent, errorFlag);
  heap->mInPlace = true;
  heap->mFreeIndex->placedMemory = memory;
  heap->mPlacedSize = size;
  return heap;
}

JKRExpHeap::JKRExpHeap(void* start, u32 size, JKRHeap* parent, bool errorFlag)
    : JKRHeap(start, size, parent, errorFlag),
      mAllocMode(0),
      mCurrentGroupId(255),
      mInPlace(false),
      mFreeIndex(new JKRExpHeapFreeIndex(mStart, size)),
      mPlacedSize(0) {
  initFreeList();
}

void* JKRExpHeap::getPlacedMemory() const { return mFreeIndex != nullptr ? mFreeIndex->placedMemory : nullptr; }

JKRExpHeap::~JKRExpHeap() {
  dispose();
  delete mFreeIndex;
  mFreeIndex = nullptr;
}

void JKRExpHeap::initFreeList() {
  CMemBlock* block = reinterpret_cast<CMemBlock*>(mStart);
  init_free_block(block, mSize - 32);
  mFreeHead = block;
  mFreeTail = block;
  mUsedHead = nullptr;
  mUsedTail = nullptr;
  mFreeIndex->clear();
  mFreeIndex->add(block);
}

void* JKRExpHeap::do_alloc(u32 size, int alignment) {
  JKRHeapLock lock(this);
  if (size < 4) {
    size = 4;
  }
  void* result;
  if (alignment >= 0) {
    result = alignment <= 4 ? allocFromHead(size) : allocFromHead(size, static_cast<u32>(alignment));
  } else {
    const u32 align = static_cast<u32>(-static_cast<s64>(alignment));
    result = align <= 4 ? allocFromTail(size) : allocFromTail(size, align);
  }
  if (result == nullptr) {
    char message[256];
    std::snprintf(message, sizeof(message),
                  "Allocation failure in heap '%s' (req 0x%X, size 0x%X, used 0x%X, free 0x%X)!",
                  mName[0] != '\0' ? mName : "unnamed", size, mSize, getTotalUsedSize(), getFreeSize());
    OSPanic("libs/Tavrik/src/JKernel/JKRExpHeap", 253, "%s", message);
  }
  return result;
}

void* JKRExpHeap::allocFromHead(u32 size) {
  const u64 request = round_up(size, 4);
  CMemBlock* found = nullptr;
  if (mAllocMode == 0) {
    found = mFreeIndex->bestFit(request);
  } else {
    for (CMemBlock* block = mFreeHead; block != nullptr; block = block->mNext) {
      if (block->mBlockSize >= request) {
        found = block;
        break;
      }
    }
  }
  if (found == nullptr) {
    return nullptr;
  }
  const u32 r = static_cast<u32>(request);
  if (found->mBlockSize - r >= 33) {
    CMemBlock* rest = reinterpret_cast<CMemBlock*>(static_cast<u8*>(found->getContent()) + r);
    init_free_block(rest, found->mBlockSize - r - 32);
    replaceFreeBlock(found, rest);
    found->mBlockSize = r;
  } else {
    removeFreeBlock(found);
  }
  return takeUsed(found, 0)->getContent();
}

void* JKRExpHeap::allocFromHead(u32 size, u32 alignment) {
  const u64 request = round_up(size, 4);
  CMemBlock* found = nullptr;
  u32 foundGap = 0;
  if (mAllocMode == 0) {
    found = mFreeIndex->bestFitAligned(request, alignment, &foundGap);
  } else {
    for (CMemBlock* block = mFreeHead; block != nullptr; block = block->mNext) {
      const uintptr_t data = addr(block) + 32;
      const u64 gap = round_up(data, alignment) - data;
      if (block->mBlockSize >= request + gap) {
        found = block;
        foundGap = static_cast<u32>(gap);
        break;
      }
    }
  }
  if (found == nullptr) {
    return nullptr;
  }
  const u32 r = static_cast<u32>(request);
  const u32 gap = foundGap;
  const u32 size0 = found->mBlockSize;
  CMemBlock* used = reinterpret_cast<CMemBlock*>(reinterpret_cast<u8*>(found) + gap);
  if (gap >= 32) {
    // The gap is large enough to stay a free block of its own.
    resizeFreeBlock(found, gap - 32);
    u32 usedSize = size0 - gap;
    const u32 left = usedSize - r;
    if (left > 32) {
      CMemBlock* rest = reinterpret_cast<CMemBlock*>(reinterpret_cast<u8*>(used) + 32 + r);
      init_free_block(rest, left - 32);
      insertFreeAfter(found, rest);
      usedSize = r;
    }
    used->mBlockSize = usedSize;
    takeUsed(used, 0);
  } else if (gap > 0) {
    // The gap bytes belong to the used block, whose header overlaps the free one's.
    mFreeIndex->remove(found);
    CMemBlock* prev = found->mPrev;
    CMemBlock* next = found->mNext;
    u32 usedSize = size0 - gap;
    CMemBlock* replacement = nullptr;
    if (usedSize - r >= 33) {
      replacement = reinterpret_cast<CMemBlock*>(reinterpret_cast<u8*>(used) + 32 + r);
      init_free_block(replacement, usedSize - r - 32);
      usedSize = r;
    }
    if (replacement != nullptr) {
      replacement->mPrev = prev;
      replacement->mNext = next;
      mFreeIndex->add(replacement);
    }
    CMemBlock* linked = replacement != nullptr ? replacement : next;
    if (prev != nullptr) {
      prev->mNext = linked;
    } else {
      mFreeHead = linked;
    }
    CMemBlock* linkedBack = replacement != nullptr ? replacement : prev;
    if (next != nullptr) {
      next->mPrev = linkedBack;
    } else {
      mFreeTail = linkedBack;
    }
    used->mBlockSize = usedSize;
    takeUsed(used, static_cast<u8>(gap));
  } else {
    if (size0 - r >= 33) {
      CMemBlock* rest = reinterpret_cast<CMemBlock*>(static_cast<u8*>(found->getContent()) + r);
      init_free_block(rest, size0 - r - 32);
      replaceFreeBlock(found, rest);
      found->mBlockSize = r;
    } else {
      removeFreeBlock(found);
    }
    takeUsed(found, 0);
  }
  return used->getContent();
}

void* JKRExpHeap::allocFromTail(u32 size) {
  const u64 request = round_up(size, 4);
  CMemBlock* found = mFreeTail;
  while (found != nullptr && found->mBlockSize < request) {
    found = found->mPrev;
  }
  if (found == nullptr) {
    return nullptr;
  }
  const u32 r = static_cast<u32>(request);
  CMemBlock* used;
  if (found->mBlockSize >= request + 32) {
    used = reinterpret_cast<CMemBlock*>(found->getEnd() - r - 32);
    used->mBlockSize = r;
    resizeFreeBlock(found, found->mBlockSize - (r + 32));
  } else {
    removeFreeBlock(found);
    used = found;
  }
  return takeUsed(used, 0x80)->getContent();
}

void* JKRExpHeap::allocFromTail(u32 size, u32 alignment) {
  for (CMemBlock* block = mFreeTail; block != nullptr; block = block->mPrev) {
    const uintptr_t end = addr(block->getEnd());
    if (end - addr(block) < static_cast<u64>(size) + 32) {
      continue;
    }
    const uintptr_t data = round_down(end - size, alignment);
    const u64 usedSize = end - data;
    if (block->mBlockSize < usedSize) {
      continue;
    }
    CMemBlock* used = reinterpret_cast<CMemBlock*>(data - 32);
    if (block->mBlockSize - usedSize >= 32) {
      resizeFreeBlock(block, block->mBlockSize - (static_cast<u32>(usedSize) + 32));
      used->mBlockSize = static_cast<u32>(usedSize);
      takeUsed(used, 0x80);
    } else {
      const u32 gap = static_cast<u32>(addr(used) - addr(block));
      removeFreeBlock(block);
      used->mBlockSize = static_cast<u32>(usedSize);
      takeUsed(used, static_cast<u8>(0x80 | gap));
    }
    return reinterpret_cast<void*>(data);
  }
  return nullptr;
}

CMemBlock* JKRExpHeap::takeUsed(CMemBlock* block, u8 flags) {
  block->mFlags = flags;
  block->mGroupId = mCurrentGroupId;
  appendUsedList(block);
  return block;
}

void JKRExpHeap::appendUsedList(CMemBlock* block) {
  if (block == nullptr) {
    JUTException::panic_f("libs/Tavrik/src/JKernel/JKRExpHeap", __LINE__, "%s", "bad appendUsedList\n");
  }
  block->mSignature = CMemBlock::kSignature;
  block->mPrev = mUsedTail;
  block->mNext = nullptr;
  if (mUsedTail != nullptr) {
    mUsedTail->mNext = block;
  } else {
    mUsedHead = block;
  }
  mUsedTail = block;
}

void JKRExpHeap::removeUsedBlock(CMemBlock* block) {
  if (block->mPrev != nullptr) {
    block->mPrev->mNext = block->mNext;
  } else {
    mUsedHead = block->mNext;
  }
  if (block->mNext != nullptr) {
    block->mNext->mPrev = block->mPrev;
  } else {
    mUsedTail = block->mPrev;
  }
}

void JKRExpHeap::removeFreeBlock(CMemBlock* block) {
  mFreeIndex->remove(block);
  if (block->mPrev != nullptr) {
    block->mPrev->mNext = block->mNext;
  } else {
    mFreeHead = block->mNext;
  }
  if (block->mNext != nullptr) {
    block->mNext->mPrev = block->mPrev;
  } else {
    mFreeTail = block->mPrev;
  }
}

void JKRExpHeap::replaceFreeBlock(CMemBlock* oldBlock, CMemBlock* newBlock) {
  mFreeIndex->remove(oldBlock);
  mFreeIndex->add(newBlock);
  CMemBlock* prev = oldBlock->mPrev;
  CMemBlock* next = oldBlock->mNext;
  newBlock->mPrev = prev;
  newBlock->mNext = next;
  if (prev != nullptr) {
    prev->mNext = newBlock;
  } else {
    mFreeHead = newBlock;
  }
  if (next != nullptr) {
    next->mPrev = newBlock;
  } else {
    mFreeTail = newBlock;
  }
}

void JKRExpHeap::insertFreeAfter(CMemBlock* after, CMemBlock* block) {
  mFreeIndex->add(block);
  block->mPrev = after;
  block->mNext = after->mNext;
  if (after->mNext != nullptr) {
    after->mNext->mPrev = block;
  } else {
    mFreeTail = block;
  }
  after->mNext = block;
}

void JKRExpHeap::recycleFreeBlock(CMemBlock* block) {
  const u8 gap = block->getAlignment();
  u8* start = reinterpret_cast<u8*>(block) - gap;
  const u32 length = gap + block->mBlockSize;
  block->mSignature = 0;
  CMemBlock* freed = reinterpret_cast<CMemBlock*>(start);
  init_free_block(freed, length);

  if (mFreeHead == nullptr) {
    mFreeHead = freed;
    mFreeTail = freed;
    mFreeIndex->add(freed);
    return;
  }
  if (reinterpret_cast<u8*>(mFreeHead) >= start + length) {
    mFreeIndex->add(freed);
    freed->mNext = mFreeHead;
    mFreeHead->mPrev = freed;
    mFreeHead = freed;
    joinTwoBlocks(freed);
    return;
  }
  if (reinterpret_cast<u8*>(mFreeTail) <= start) {
    mFreeIndex->add(freed);
    CMemBlock* oldTail = mFreeTail;
    freed->mPrev = oldTail;
    oldTail->mNext = freed;
    mFreeTail = freed;
    joinTwoBlocks(oldTail);
    return;
  }
  // The list is in address order: only the free block right below can take it in.
  CMemBlock* f = mFreeIndex->before(freed);
  if (f != nullptr && f->mNext != nullptr && freed < f->mNext) {
    insertFreeAfter(f, freed);
    joinTwoBlocks(freed);
    joinTwoBlocks(f);
    return;
  }
  // No place in the free list: the block is dropped.
}

void JKRExpHeap::resizeFreeBlock(CMemBlock* block, u32 size) {
  mFreeIndex->remove(block);
  block->mBlockSize = size;
  mFreeIndex->add(block);
}

void JKRExpHeap::joinTwoBlocks(CMemBlock* block) {
  CMemBlock* next = block->mNext;
  if (next == nullptr) {
    return;
  }
  u8* nextStart = next->getSpanStart();
  u8* end = block->getEnd();
  if (end > nextStart) {
    JUTWarningConsole_f(":::Heap may be broken. (block = %p)", static_cast<void*>(block));
    if (JKRHeap* current = getCurrentHeap()) {
      current->dump();
    }
    JUTException::panic_f("libs/Tavrik/src/JKernel/JKRExpHeap", __LINE__, "%s", "Bad Block\n");
  }
  if (end == nextStart) {
    mFreeIndex->remove(next);
    resizeFreeBlock(block, block->mBlockSize + next->mBlockSize + next->getAlignment() + 32);
    block->mNext = next->mNext;
    if (next->mNext != nullptr) {
      next->mNext->mPrev = block;
    } else {
      mFreeTail = block;
    }
  }
}

void JKRExpHeap::do_free(void* ptr) {
  JKRHeapLock lock(this);
  u8* p = static_cast<u8*>(ptr);
  // A data address is never closer than one header to the start.
  if (p < mStart + 32 || p > mEnd) {
    return;
  }
  CMemBlock* block = CMemBlock::getHeapBlock(ptr);
  if (read_signature(block) != CMemBlock::kSignature) {
    return;
  }
  removeUsedBlock(block);
  recycleFreeBlock(block);
}

void JKRExpHeap::do_freeAll() {
  JKRHeapLock lock(this);
  callAllDisposer();
  initFreeList();
}

void JKRExpHeap::do_freeTail() {
  JKRHeapLock lock(this);
  // Rescan after each release: a destructor may free other tail blocks.
  for (;;) {
    CMemBlock* block = mUsedHead;
    while (block != nullptr && !block->isTempMemBlock()) {
      block = block->mNext;
    }
    if (block == nullptr) {
      break;
    }
    u8* data = static_cast<u8*>(block->getContent());
    dispose(data, data + block->mBlockSize);
    if (read_signature(block) == CMemBlock::kSignature) {
      do_free(data);
    }
  }
}

void JKRExpHeap::do_fillFreeArea() {}

s32 JKRExpHeap::do_resize(void* ptr, u32 size) {
  JKRHeapLock lock(this);
  u8* p = static_cast<u8*>(ptr);
  if (p < mStart + 32 || p > mEnd) {
    return -1;
  }
  CMemBlock* block = CMemBlock::getHeapBlock(ptr);
  if (read_signature(block) != CMemBlock::kSignature) {
    return -1;
  }
  const u64 request = round_up(size, 4);
  if (request > 0x7FFFFFFF) {
    return -1;
  }
  const u32 newSize = static_cast<u32>(request);
  const u32 oldSize = block->mBlockSize;
  if (newSize == oldSize) {
    return static_cast<s32>(oldSize);
  }
  if (newSize > oldSize) {
    CMemBlock* next = mFreeIndex->startingAt(block->getEnd());
    if (next == nullptr || static_cast<u64>(oldSize) + next->mBlockSize + 32 < newSize) {
      return -1;
    }
    removeFreeBlock(next);
    block->mBlockSize = oldSize + next->mBlockSize + 32;
  }
  if (static_cast<u64>(block->mBlockSize) >= static_cast<u64>(newSize) + 33) {
    CMemBlock* rest = reinterpret_cast<CMemBlock*>(static_cast<u8*>(block->getContent()) + newSize);
    init_free_block(rest, block->mBlockSize - newSize - 32);
    block->mBlockSize = newSize;
    recycleFreeBlock(rest);
  }
  return static_cast<s32>(block->mBlockSize);
}

s32 JKRExpHeap::do_getSize(void* ptr) {
  JKRHeapLock lock(this);
  u8* p = static_cast<u8*>(ptr);
  if (p < mStart + 32 || p > mEnd) {
    return -1;
  }
  CMemBlock* block = CMemBlock::getHeapBlock(ptr);
  if (read_signature(block) != CMemBlock::kSignature) {
    return -1;
  }
  return static_cast<s32>(block->mBlockSize);
}

s32 JKRExpHeap::do_getFreeSize() {
  JKRHeapLock lock(this);
  u32 largest = 0;
  for (CMemBlock* block = mFreeHead; block != nullptr; block = block->mNext) {
    if (block->mBlockSize > largest) {
      largest = block->mBlockSize;
    }
  }
  return static_cast<s32>(largest);
}

void* JKRExpHeap::do_getMaxFreeBlock() {
  JKRHeapLock lock(this);
  CMemBlock* largest = nullptr;
  for (CMemBlock* block = mFreeHead; block != nullptr; block = block->mNext) {
    if (largest == nullptr || block->mBlockSize > largest->mBlockSize) {
      largest = block;
    }
  }
  return largest;
}

s32 JKRExpHeap::do_getTotalFreeSize() {
  JKRHeapLock lock(this);
  u32 total = 0;
  for (CMemBlock* block = mFreeHead; block != nullptr; block = block->mNext) {
    total += block->mBlockSize;
  }
  return static_cast<s32>(total);
}

u8 JKRExpHeap::do_changeGroupID(u8 id) {
  JKRHeapLock lock(this);
  const u8 previous = mCurrentGroupId;
  mCurrentGroupId = id;
  return previous;
}

u8 JKRExpHeap::do_getCurrentGroupId() { return mCurrentGroupId; }

s32 JKRExpHeap::getTotalUsedSize() const {
  JKRHeapLock lock(const_cast<JKRExpHeap*>(this));
  u32 total = 0;
  for (CMemBlock* block = mUsedHead; block != nullptr; block = block->mNext) {
    total += 32 + block->mBlockSize;
  }
  return static_cast<s32>(total);
}

s32 JKRExpHeap::getUsedSize(u8 groupId) const {
  JKRHeapLock lock(const_cast<JKRExpHeap*>(this));
  u32 total = 0;
  for (CMemBlock* block = mUsedHead; block != nullptr; block = block->mNext) {
    if (block->mGroupId == groupId) {
      total += 32 + block->mBlockSize;
    }
  }
  return static_cast<s32>(total);
}

void JKRExpHeap::do_destroy() {
  if (mInPlace) {
    this->~JKRExpHeap();
    return;
  }
  JKRHeap* parent = getParent();
  if (parent != nullptr) {
    this->~JKRExpHeap();
    parent->free(this);
  }
}

bool JKRExpHeap::check() {
  JKRHeapLock lock(this);
  bool ok = true;
  u32 total = 0;
  for (CMemBlock* block = mUsedHead; block != nullptr; block = block->mNext) {
    const u16 signature = read_signature(block);
    if (signature != CMemBlock::kSignature) {
      JUTWarningConsole_f(":::addr %p: bad heap signature. (%c%c)\n", static_cast<void*>(block), signature >> 8,
                          signature & 0xFF);
      ok = false;
    }
    if (block->mNext != nullptr) {
      if (read_signature(block->mNext) != CMemBlock::kSignature) {
        JUTWarningConsole_f(":::addr %p: bad next pointer (%p)\nabort\n", static_cast<void*>(block),
                            static_cast<void*>(block->mNext));
        ok = false;
        break;
      }
      if (block->mNext->mPrev != block) {
        JUTWarningConsole_f(":::addr %p: bad previous pointer (%p)\n", static_cast<void*>(block->mNext),
                            static_cast<void*>(block->mNext->mPrev));
        ok = false;
      }
    } else if (mUsedTail != block) {
      JUTWarningConsole_f(":::addr %p: bad used list(REV) (%p)\n", static_cast<void*>(block),
                          static_cast<void*>(mUsedTail));
      ok = false;
    }
    total += block->getAlignment() + 32 + block->mBlockSize;
  }
  for (CMemBlock* block = mFreeHead; block != nullptr; block = block->mNext) {
    total += 32 + block->mBlockSize;
    if (block->mNext != nullptr) {
      if (block->mNext->mPrev != block) {
        JUTWarningConsole_f(":::addr %p: bad previous pointer (%p)\n", static_cast<void*>(block->mNext),
                            static_cast<void*>(block->mNext->mPrev));
        ok = false;
      }
      if (block->getEnd() > reinterpret_cast<u8*>(block->mNext)) {
        JUTWarningConsole_f(":::addr %p: bad block size (%08x)\n", static_cast<void*>(block), block->mBlockSize);
        ok = false;
      }
    } else if (mFreeTail != block) {
      JUTWarningConsole_f(":::addr %p: bad used list(REV) (%p)\n", static_cast<void*>(block),
                          static_cast<void*>(mFreeTail));
      ok = false;
    }
  }
  if (total != mSize) {
    JUTWarningConsole_f(":::bad total memory block size (%08X, %08X)\n", mSize, total);
    ok = false;
  }
  if (!ok) {
    JUTWarningConsole_f(":::there is some error in this heap!\n");
  }
  return ok;
}

void JKRExpHeap::printBlocks(bool sorted) {
  u32 usedBytes = 0;
  int usedCount = 0;
  int freeCount = 0;
  JUTReportConsole_f(" attr  address:   size    gid aln   prev_ptr next_ptr\n");
  JUTReportConsole_f("(Used Blocks)\n");
  if (mUsedHead == nullptr) {
    JUTReportConsole_f(" NONE\n");
  }
  const auto printUsed = [&](CMemBlock* block) {
    if (read_signature(block) != CMemBlock::kSignature) {
      JUTReportConsole_f("xxxxx %p: --------  --- ---  (-------- --------)\nabort\n", static_cast<void*>(block));
      return false;
    }
    JUTReportConsole_f("%s %p: %08x  %3d %3d  (%p %p)\n", block->isTempMemBlock() ? " temp" : "alloc",
                       block->getContent(), block->mBlockSize, block->mGroupId, block->getAlignment(),
                       static_cast<void*>(block->mPrev), static_cast<void*>(block->mNext));
    usedBytes += block->getAlignment() + 32 + block->mBlockSize;
    ++usedCount;
    return true;
  };
  if (sorted) {
    // Ascending addresses without allocating: pick the next larger address each round.
    CMemBlock* last = nullptr;
    for (;;) {
      CMemBlock* next = nullptr;
      for (CMemBlock* block = mUsedHead; block != nullptr; block = block->mNext) {
        if ((last == nullptr || block > last) && (next == nullptr || block < next)) {
          next = block;
        }
      }
      if (next == nullptr || !printUsed(next)) {
        break;
      }
      last = next;
    }
  } else {
    for (CMemBlock* block = mUsedHead; block != nullptr; block = block->mNext) {
      if (!printUsed(block)) {
        break;
      }
    }
  }
  JUTReportConsole_f("(Free Blocks)\n");
  if (mFreeHead == nullptr) {
    JUTReportConsole_f(" NONE\n");
  }
  for (CMemBlock* block = mFreeHead; block != nullptr; block = block->mNext) {
    JUTReportConsole_f("%s %p: %08x  %3d %3d  (%p %p)\n", " free", block->getContent(), block->mBlockSize,
                       block->mGroupId, block->getAlignment(), static_cast<void*>(block->mPrev),
                       static_cast<void*>(block->mNext));
    ++freeCount;
  }
  const float ratio = static_cast<float>(usedBytes) / static_cast<float>(mSize) * 100.0f;
  JUTReportConsole_f("%d / %d bytes (%6.2f%%) used (U:%d F:%d)\n", usedBytes, mSize, ratio, usedCount, freeCount);
}

bool JKRExpHeap::dump() {
  JKRHeapLock lock(this);
  const bool result = check();
  printBlocks(false);
  return result;
}

bool JKRExpHeap::dump_sort() {
  JKRHeapLock lock(this);
  const bool result = check();
  printBlocks(true);
  return result;
}

void JKRExpHeap::state_register(TState* state, u32 id) const {
  JKRHeapLock lock(const_cast<JKRExpHeap*>(this));
  state->mId = id;
  u32 checkCode = 0;
  for (CMemBlock* block = mUsedHead; block != nullptr; block = block->mNext) {
    if (id <= 255 && block->mGroupId != id) {
      continue;
    }
    checkCode += static_cast<u32>(addr(block)) * 3;
  }
  if (id <= 255) {
    state->mUsedSize = static_cast<u32>(getUsedSize(static_cast<u8>(id)));
  } else {
    state->mUsedSize = mSize - static_cast<u32>(const_cast<JKRExpHeap*>(this)->getTotalFreeSize());
  }
  state->mCheckCode = checkCode;
}

bool JKRExpHeap::state_compare(const TState& a, const TState& b) const {
  return a.mUsedSize == b.mUsedSize && a.mCheckCode == b.mCheckCode;
}
