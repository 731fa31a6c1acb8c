// The console SDK's heap allocator: a table of heap descriptors at the start of a caller's range, then up
// to that many first-fit heaps over address-ordered free lists, with 32-byte block headers.
#include <algorithm>
#include <cstdint>
#include <limits>

#include "dadaza/logging.hpp"
#include "narwick/os_alloc.h"

namespace dadaza::os {
namespace {

const Module AllocLog("dadaza::os::alloc");

struct HeapDesc;

struct Cell {
  Cell* prev;
  Cell* next;
  s32 size;  // whole block, header included
  u32 reserved;
  HeapDesc* owner;  // set while allocated
};

struct HeapDesc {
  s32 size;  // total bytes of the heap's blocks; -1 = descriptor free
  u32 reserved;
  Cell* freeList;       // address order
  Cell* allocatedList;  // newest first
};

static_assert(sizeof(Cell) == 32);
static_assert(sizeof(HeapDesc) == 24);

constexpr uintptr_t kAlignment = 32;
constexpr uintptr_t kHeaderSize = sizeof(Cell);
constexpr uintptr_t kMinimumBlock = kHeaderSize + 32;
// The largest request whose rounded size still fits a signed 32-bit block size.
constexpr u32 kLargestRequest = 0x7FFFFFFF - 63;

HeapDesc* sHeapArray = nullptr;
s32 sNumHeaps = 0;
uintptr_t sArenaStart = 0;
uintptr_t sArenaEnd = 0;

uintptr_t round_up(uintptr_t value) { return (value + kAlignment - 1) & ~(kAlignment - 1); }
uintptr_t round_down(uintptr_t value) { return value & ~(kAlignment - 1); }
uintptr_t addr(const void* p) { return reinterpret_cast<uintptr_t>(p); }
Cell* cell_at(uintptr_t address) { return reinterpret_cast<Cell*>(address); }
uintptr_t end_of(const Cell* cell) { return addr(cell) + static_cast<uintptr_t>(cell->size); }

bool set_up() { return sHeapArray != nullptr; }

HeapDesc* valid_heap(OSHeapHandle heap) {
  if (!set_up() || heap < 0 || heap >= sNumHeaps || sHeapArray[heap].size < 0) {
    return nullptr;
  }
  return &sHeapArray[heap];
}

bool validateBlockRange(uintptr_t start, uintptr_t end) {
  return start < end && sArenaStart != 0 && sArenaEnd != 0 && start >= sArenaStart && end <= sArenaEnd &&
         end - start >= kMinimumBlock && end - start <= static_cast<uintptr_t>(std::numeric_limits<s32>::max());
}

Cell* make_free_cell(uintptr_t start, uintptr_t end) {
  Cell* cell = cell_at(start);
  cell->prev = nullptr;
  cell->next = nullptr;
  cell->size = static_cast<s32>(end - start);
  cell->reserved = 0;
  cell->owner = nullptr;
  return cell;
}

void unlink(Cell*& head, Cell* cell) {
  if (cell->prev != nullptr) {
    cell->prev->next = cell->next;
  } else {
    head = cell->next;
  }
  if (cell->next != nullptr) {
    cell->next->prev = cell->prev;
  }
  cell->prev = nullptr;
  cell->next = nullptr;
}

// Puts `replacement` where `cell` is in the list.
void replace(Cell*& head, Cell* cell, Cell* replacement) {
  replacement->prev = cell->prev;
  replacement->next = cell->next;
  if (cell->prev != nullptr) {
    cell->prev->next = replacement;
  } else {
    head = replacement;
  }
  if (cell->next != nullptr) {
    cell->next->prev = replacement;
  }
}

void insert_after(Cell* cell, Cell* added) {
  added->prev = cell;
  added->next = cell->next;
  if (cell->next != nullptr) {
    cell->next->prev = added;
  }
  cell->next = added;
}

void insertAndCoalesce(Cell*& head, Cell* cell) {
  Cell* prev = nullptr;
  Cell* next = head;
  while (next != nullptr && addr(next) < addr(cell)) {
    prev = next;
    next = next->next;
  }
  cell->prev = prev;
  cell->next = next;
  if (prev != nullptr) {
    prev->next = cell;
  } else {
    head = cell;
  }
  if (next != nullptr) {
    next->prev = cell;
  }
  if (next != nullptr && end_of(cell) == addr(next)) {
    cell->size += next->size;
    cell->next = next->next;
    if (next->next != nullptr) {
      next->next->prev = cell;
    }
  }
  if (prev != nullptr && end_of(prev) == addr(cell)) {
    prev->size += cell->size;
    prev->next = cell->next;
    if (cell->next != nullptr) {
      cell->next->prev = prev;
    }
  }
}

// A piece too small to be a block leaves the heap altogether.
void dropTinyCell(HeapDesc& heap, uintptr_t bytes) { heap.size -= static_cast<s32>(bytes); }

void carveRangeFromHeap(HeapDesc& heap, uintptr_t start, uintptr_t end) {
  Cell* cell = heap.freeList;
  while (cell != nullptr) {
    Cell* next = cell->next;
    uintptr_t blockStart = addr(cell);
    uintptr_t blockEnd = end_of(cell);
    if (blockEnd <= start || blockStart >= end) {
      cell = next;
      continue;
    }
    uintptr_t overlap = std::min(blockEnd, end) - std::max(blockStart, start);
    heap.size -= static_cast<s32>(overlap);
    uintptr_t head = start > blockStart ? start - blockStart : 0;
    uintptr_t tail = blockEnd > end ? blockEnd - end : 0;
    bool keepHead = head >= kMinimumBlock;
    bool keepTail = tail >= kMinimumBlock;
    if (head != 0 && !keepHead) {
      dropTinyCell(heap, head);
    }
    if (tail != 0 && !keepTail) {
      dropTinyCell(heap, tail);
    }
    if (keepHead && keepTail) {
      cell->size = static_cast<s32>(head);
      insert_after(cell, make_free_cell(end, blockEnd));
    } else if (keepHead) {
      cell->size = static_cast<s32>(head);
    } else if (keepTail) {
      replace(heap.freeList, cell, make_free_cell(end, blockEnd));
    } else {
      unlink(heap.freeList, cell);
    }
    cell = next;
  }
}

// Walks one list of a heap; false when anything is out of place.
bool check_list(const HeapDesc& heap, const Cell* head, bool allocated, s64& total, s64& freePayload) {
  if (head != nullptr && head->prev != nullptr) {
    return false;
  }
  // A list can hold no more blocks than fit in the arena; more means a cycle.
  uintptr_t limit = (sArenaEnd - sArenaStart) / kMinimumBlock;
  uintptr_t count = 0;
  for (const Cell* cell = head; cell != nullptr; cell = cell->next) {
    if (++count > limit) {
      return false;
    }
    uintptr_t a = addr(cell);
    if (a % kAlignment != 0 || a < sArenaStart || a >= sArenaEnd) {
      return false;
    }
    if (cell->size < static_cast<s32>(kMinimumBlock) || cell->size % static_cast<s32>(kAlignment) != 0) {
      return false;
    }
    if (allocated ? cell->owner != &heap : cell->owner != nullptr) {
      return false;
    }
    if (cell->next != nullptr) {
      if (cell->next->prev != cell) {
        return false;
      }
      if (!allocated && addr(cell->next) < end_of(cell)) {
        return false;
      }
    }
    total += cell->size;
    if (total <= 0 || total > heap.size) {
      return false;
    }
    if (!allocated) {
      freePayload += cell->size - static_cast<s64>(kHeaderSize);
    }
  }
  return true;
}

// The block header of a caller's pointer, when the pointer can be one at all.
Cell* header_of(const void* ptr) {
  uintptr_t p = addr(ptr);
  if (ptr == nullptr || p % kAlignment != 0 || p < sArenaStart + kHeaderSize || p >= sArenaEnd) {
    return nullptr;
  }
  return cell_at(p - kHeaderSize);
}

}  // namespace
}  // namespace dadaza::os

using namespace dadaza::os;

extern "C" {

volatile OSHeapHandle __OSCurrHeap = -1;

void* OSInitAlloc(void* arenaStart, void* arenaEnd, s32 maxHeaps) {
  if (maxHeaps <= 0 || arenaStart == nullptr || arenaEnd == nullptr || addr(arenaStart) >= addr(arenaEnd)) {
    return nullptr;
  }
  // The table is kept at pointer alignment so its records are read safely.
  uintptr_t table = (addr(arenaStart) + alignof(HeapDesc) - 1) & ~(alignof(HeapDesc) - 1);
  uintptr_t tableBytes = static_cast<uintptr_t>(maxHeaps) * sizeof(HeapDesc);
  if (addr(arenaEnd) - addr(arenaStart) < tableBytes + kMinimumBlock || table + tableBytes > addr(arenaEnd)) {
    return nullptr;
  }
  auto* heaps = reinterpret_cast<HeapDesc*>(table);
  for (s32 i = 0; i < maxHeaps; ++i) {
    heaps[i] = HeapDesc{-1, 0, nullptr, nullptr};
  }
  __OSCurrHeap = -1;
  uintptr_t start = round_up(table + tableBytes);
  uintptr_t end = round_down(addr(arenaEnd));
  if (end <= start || end - start < kMinimumBlock) {
    sHeapArray = nullptr;
    sNumHeaps = 0;
    sArenaStart = sArenaEnd = 0;
    return nullptr;
  }
  sHeapArray = heaps;
  sNumHeaps = maxHeaps;
  sArenaStart = start;
  sArenaEnd = end;
  return reinterpret_cast<void*>(sArenaStart);
}

OSHeapHandle OSCreateHeap(void* start, void* end) {
  if (!set_up()) {
    return -1;
  }
  uintptr_t s = round_up(addr(start));
  uintptr_t e = round_down(addr(end));
  if (!validateBlockRange(s, e)) {
    return -1;
  }
  for (s32 i = 0; i < sNumHeaps; ++i) {
    HeapDesc& heap = sHeapArray[i];
    if (heap.size < 0) {
      heap.freeList = make_free_cell(s, e);
      heap.allocatedList = nullptr;
      heap.size = static_cast<s32>(e - s);
      return i;
    }
  }
  return -1;
}

void OSDestroyHeap(OSHeapHandle heap) {
  HeapDesc* desc = valid_heap(heap);
  if (desc == nullptr) {
    return;
  }
  desc->size = -1;
  desc->freeList = nullptr;
  desc->allocatedList = nullptr;
  if (__OSCurrHeap == heap) {
    __OSCurrHeap = -1;
  }
}

void OSAddToHeap(OSHeapHandle heap, void* start, void* end) {
  HeapDesc* desc = valid_heap(heap);
  if (desc == nullptr) {
    return;
  }
  uintptr_t s = round_up(addr(start));
  uintptr_t e = round_down(addr(end));
  if (!validateBlockRange(s, e) ||
      static_cast<s64>(desc->size) + static_cast<s64>(e - s) > std::numeric_limits<s32>::max()) {
    return;
  }
  insertAndCoalesce(desc->freeList, make_free_cell(s, e));
  desc->size += static_cast<s32>(e - s);
}

void* OSAllocFromHeap(OSHeapHandle heap, u32 size) {
  HeapDesc* desc = valid_heap(heap);
  // Larger requests would not fit a signed 32-bit block size once rounded.
  if (desc == nullptr || size == 0 || size > kLargestRequest) {
    return nullptr;
  }
  auto need = static_cast<s32>(round_up(static_cast<uintptr_t>(size) + kHeaderSize));
  Cell* cell = desc->freeList;
  while (cell != nullptr && cell->size < need) {
    cell = cell->next;
  }
  if (cell == nullptr) {
    return nullptr;
  }
  if (cell->size - need >= static_cast<s32>(kMinimumBlock)) {
    Cell* rest = make_free_cell(addr(cell) + static_cast<uintptr_t>(need), end_of(cell));
    replace(desc->freeList, cell, rest);
    cell->size = need;
  } else {
    unlink(desc->freeList, cell);
  }
  cell->owner = desc;
  cell->prev = nullptr;
  cell->next = desc->allocatedList;
  if (desc->allocatedList != nullptr) {
    desc->allocatedList->prev = cell;
  }
  desc->allocatedList = cell;
  return reinterpret_cast<void*>(addr(cell) + kHeaderSize);
}

void OSFreeToHeap(OSHeapHandle heap, void* ptr) {
  HeapDesc* desc = valid_heap(heap);
  Cell* cell = desc != nullptr ? header_of(ptr) : nullptr;
  if (cell == nullptr || cell->owner != desc) {
    return;
  }
  Cell* found = desc->allocatedList;
  while (found != nullptr && found != cell) {
    found = found->next;
  }
  if (found == nullptr) {
    return;
  }
  unlink(desc->allocatedList, cell);
  cell->owner = nullptr;
  insertAndCoalesce(desc->freeList, cell);
}

OSHeapHandle OSSetCurrentHeap(OSHeapHandle heap) {
  OSHeapHandle previous = __OSCurrHeap;
  if (heap == -1 || valid_heap(heap) != nullptr) {
    __OSCurrHeap = heap;
  }
  return previous;
}

void* OSAllocFixed(void* start, void* end) {
  if (start == nullptr || end == nullptr || !set_up()) {
    return nullptr;
  }
  for (s32 i = 0; i < sNumHeaps; ++i) {
    if (sHeapArray[i].size >= 0 && sHeapArray[i].allocatedList != nullptr) {
      return nullptr;
    }
  }
  uintptr_t s = round_down(addr(start));
  uintptr_t e = round_up(addr(end));
  if (!(s < e && s >= sArenaStart && e <= sArenaEnd)) {
    return nullptr;
  }
  for (s32 i = 0; i < sNumHeaps; ++i) {
    if (sHeapArray[i].size >= 0) {
      carveRangeFromHeap(sHeapArray[i], s, e);
    }
  }
  return reinterpret_cast<void*>(s);
}

s32 OSCheckHeap(OSHeapHandle heap) {
  HeapDesc* desc = valid_heap(heap);
  if (desc == nullptr) {
    return -1;
  }
  s64 total = 0;
  s64 freePayload = 0;
  if (!check_list(*desc, desc->allocatedList, true, total, freePayload) ||
      !check_list(*desc, desc->freeList, false, total, freePayload) || total != desc->size) {
    return -1;
  }
  return static_cast<s32>(freePayload);
}

s32 OSReferentSize(void* ptr) {
  Cell* cell = header_of(ptr);
  if (cell == nullptr || cell->owner == nullptr) {
    return 0;
  }
  return cell->size - static_cast<s32>(kHeaderSize);
}

void OSDumpHeap(OSHeapHandle heap) {
  AllocLog.report(DADAZA_LOG_INFO, "OSDumpHeap({})", heap);
  HeapDesc* desc = valid_heap(heap);
  if (desc == nullptr) {
    AllocLog.report(DADAZA_LOG_INFO, "--------Invalid");
    return;
  }
  if (OSCheckHeap(heap) < 0) {
    AllocLog.report(DADAZA_LOG_INFO, "--------Broken");
    return;
  }
  auto dump = [](const Cell* cell) {
    AllocLog.report(DADAZA_LOG_INFO, "{}\t{}\t{}\t{}\t{}", static_cast<const void*>(cell), cell->size,
               reinterpret_cast<const void*>(end_of(cell)), static_cast<const void*>(cell->prev),
               static_cast<const void*>(cell->next));
  };
  AllocLog.report(DADAZA_LOG_INFO, "addr\tsize\t\tend\t\tprev\t\tnext");
  AllocLog.report(DADAZA_LOG_INFO, "--------Allocated");
  for (const Cell* cell = desc->allocatedList; cell != nullptr; cell = cell->next) {
    dump(cell);
  }
  AllocLog.report(DADAZA_LOG_INFO, "--------Free");
  for (const Cell* cell = desc->freeList; cell != nullptr; cell = cell->next) {
    dump(cell);
  }
}

void OSVisitAllocated(OSAllocVisitor visitor) {
  if (!set_up() || visitor == nullptr) {
    return;
  }
  for (s32 i = 0; i < sNumHeaps; ++i) {
    if (sHeapArray[i].size < 0) {
      continue;
    }
    for (const Cell* cell = sHeapArray[i].allocatedList; cell != nullptr; cell = cell->next) {
      visitor(reinterpret_cast<void*>(addr(cell) + kHeaderSize),
              static_cast<u32>(cell->size - static_cast<s32>(kHeaderSize)));
    }
  }
}

}  // extern "C"
