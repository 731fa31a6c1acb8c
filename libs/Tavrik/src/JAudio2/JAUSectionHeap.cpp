#include "JAudio2/JAUSectionHeap.h"

#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <utility>

#include "JAudio2/JASBNKParser.h"
#include "JAudio2/JASBank.h"
#include "JAudio2/JASByteReader.h"
#include "JAudio2/JASChannel.h"
#include "JAudio2/JASCriticalSection.h"
#include "JAudio2/JASDSPChannel.h"
#include "JAudio2/JASKernel.h"
#include "JAudio2/JASResArcLoader.h"
#include "JAudio2/JASTrack.h"
#include "JAudio2/JASWSParser.h"
#include "JAudio2/JASWaveBank.h"
#include "JAudio2/JAUSeqCollection.h"
#include "JAudio2/JAUSoundInfo.h"
#include "JAudio2/JAUSoundTable.h"
#include "JAudio2/JAUStreamFileTable.h"
#include "JAudio2/JAIStreamDataMgr.h"
#include "JAudio2/JAUSoundReplacement.h"
#include "JKernel/JKRSolidHeap.h"
#include "narwick/dvd.h"

namespace jau_section_heap {

// The section heap is current while a section builds, as the parsers' own allocations expect.
class CurrentHeap {
 public:
  explicit CurrentHeap(JKRHeap* heap) : mPrevious(JKRHeap::getCurrentHeap()) { JKRHeap::setCurrentHeap(heap); }
  ~CurrentHeap() { JKRHeap::setCurrentHeap(mPrevious); }
  CurrentHeap(const CurrentHeap&) = delete;
  CurrentHeap& operator=(const CurrentHeap&) = delete;

 private:
  JKRHeap* mPrevious;
};

// Voices of a bank whose memory is about to go stop now, under the audio lock; the bank's identifier is
// also queued so that the next sub-frame's list names it.
void stopBankChannels(const JASBank* bank) {
  if (bank == nullptr) {
    return;
  }
  JASCriticalSection section;
  JASChannel::sendBankDisposeMsg(bank);
  for (u32 i = 0; i < JASDSPChannel::kChannels; ++i) {
    JASDSPChannel* dsp = JASDSPChannel::getHandle(i);
    if (dsp == nullptr) {
      return;
    }
    if (dsp->mCallback == &JASChannel::dspUpdateCallback && dsp->mUser != nullptr &&
        static_cast<JASChannel*>(dsp->mUser)->mBank == bank) {
      dsp->drop();
    }
  }
}

s32 freeSize(JKRSolidHeap* heap) { return heap != nullptr ? heap->getFreeSize() : 0; }

}  // namespace jau_section_heap

// ---------------------------------------------------------------------------------------------------------
// Sections

JAUSection::JAUSection(JAUSectionHeap* heap, u32 number, s32 bytes)
    : mVoru(this), mNumber(number), mSectionHeap(heap), mBytes(bytes) {
  if (heap != nullptr && static_cast<JAUSection*>(heap) != this) {
    mSectionData.mStaticSeqDataBlocks.setSeqDataArchive(heap->mData.mSeqDataBlocks.getSeqDataArchive());
  }
}

JAUSection::~JAUSection() { dispose(); }

JKRSolidHeap* JAUSection::solidHeap() const { return mSectionHeap != nullptr ? mSectionHeap->mHeap : nullptr; }

void* JAUSection::allocInHeap(u32 size, int alignment) {
  JKRSolidHeap* heap = solidHeap();
  return heap != nullptr ? JKRHeap::alloc(size, alignment, heap) : nullptr;
}

template <typename T, typename... Args>
T* JAUSection::make(Args&&... args) {
  void* memory = allocInHeap(sizeof(T), static_cast<int>(alignof(T) > 4 ? alignof(T) : 4));
  return memory != nullptr ? new (memory) T(std::forward<Args>(args)...) : nullptr;
}

void JAUSection::finishBuild() {
  JKRSolidHeap* heap = solidHeap();
  mBytes -= jau_section_heap::freeSize(heap);
  if (heap != nullptr) {
    heap->freeTail();
  }
  mBuilding = false;
}

void JAUSection::dispose() {
  if (mDisposed) {
    return;
  }
  mDisposed = true;
  JAUSectionHeap* heap = mSectionHeap;
  if (heap == nullptr) {
    return;
  }
  JAUSectionHeap::TSectionHeapData& shared = heap->mData;
  if (mSectionData.mSoundTable != nullptr && shared.mSoundTable == mSectionData.mSoundTable) {
    shared.mSoundTable = nullptr;
  }
  if (mSectionData.mSoundTable != nullptr && JAUSoundTable::getInstance() == mSectionData.mSoundTable) {
    JAUSoundTable::sInstance = nullptr;
  }
  if (mSectionData.mSoundNameTable != nullptr && shared.mSoundNameTable == mSectionData.mSoundNameTable) {
    shared.mSoundNameTable = nullptr;
  }
  if (mSectionData.mSoundNameTable != nullptr && JAUSoundNameTable::getInstance() == mSectionData.mSoundNameTable) {
    JAUSoundNameTable::sInstance = nullptr;
  }
  if (mSectionData.mSeSeqDataMgr != nullptr && shared.mSeSeqDataMgr == mSectionData.mSeSeqDataMgr) {
    shared.mSeSeqDataMgr = nullptr;
  }
  // The banks, wave banks and their archive records live in this memory: nothing may use them after.
  JASDefaultBankTable* defaults = JASDefaultBankTable::getInstance();
  for (u32 number = 0; number < kTableSize; ++number) {
    if (!mSectionData.mRegisteredBanks[number] || defaults == nullptr) {
      continue;
    }
    JASBank* bank = defaults->getBank(number);
    jau_section_heap::stopBankChannels(bank);
    defaults->registBank(number, nullptr);
  }
  for (JSUVoru<JAUBankTable>* voru = mSectionData.mBankTables.getFirst(); voru != nullptr; voru = voru->getNext()) {
    for (u32 i = 0; i < voru->getObject()->mCount; ++i) {
      jau_section_heap::stopBankChannels(voru->getObject()->getBank(i));
    }
  }
  for (u32 number = 0; number < kTableSize; ++number) {
    if (!mSectionData.mRegisteredWaveBanks[number]) {
      continue;
    }
    if (JASWaveBank* waveBank = shared.mWaveBankTable[number]) {
      for (u32 i = 0; i < waveBank->getArcCount(); ++i) {
        if (JASWaveArc* arc = waveBank->getWaveArc(static_cast<int>(i))) {
          arc->erase();
        }
      }
    }
    shared.mWaveBankTable[number] = nullptr;
  }
  mSectionData.mRegisteredBanks.reset();
  mSectionData.mRegisteredWaveBanks.reset();
  if (heap != this) {
    heap->mSectionList.remove(&mVoru);
  }
}

void* JAUSection::newCopy(const void* data, u32 size, int alignment) {
  void* copy = allocInHeap(size != 0 ? size : 1, alignment);
  if (copy != nullptr && size != 0) {
    std::memcpy(copy, data, size);
  }
  return copy;
}

JAUSoundTable* JAUSection::newSoundTable(const void* data, u32 size, bool setGlobal) {
  jau_section_heap::CurrentHeap current(solidHeap());
  if (size != 0) {
    data = newCopy(data, size, 4);
    if (data == nullptr) {
      return nullptr;
    }
  }
  JAUSoundTable* table = make<JAUSoundTable>(setGlobal);
  if (table == nullptr) {
    return nullptr;
  }
  if (size != 0) {
    table->init(data, size);
  } else {
    table->init(data);
  }
  mSectionHeap->mData.mSoundTable = table;
  mSectionData.mSoundTable = table;
  return table;
}

JAUSoundNameTable* JAUSection::newSoundNameTable(const void* data, u32 size, bool setGlobal) {
  jau_section_heap::CurrentHeap current(solidHeap());
  if (size != 0) {
    data = newCopy(data, size, 4);
    if (data == nullptr) {
      return nullptr;
    }
  }
  JAUSoundNameTable* table = make<JAUSoundNameTable>(setGlobal);
  if (table == nullptr) {
    return nullptr;
  }
  if (size != 0) {
    table->init(data, size);
  } else {
    table->init(data);
  }
  mSectionHeap->mData.mSoundNameTable = table;
  mSectionData.mSoundNameTable = table;
  return table;
}

namespace jau_section_heap {

// Every path of the table converted to its entry number once; replacements are not served (-1).
class TStreamDataMgr : public JAIStreamDataMgr {
 public:
  TStreamDataMgr(s32* entries, u32 count) : mEntries(entries), mCount(count) {}
  s32 getStreamFileEntry(JAISoundID id, const std::shared_ptr<vesk::mods::svc::audio_res::bst::StreamReplacementSlot>&
                                            slot) override {
    if (slot) {
      return -1;
    }
    const u32 index = id.getIndex();
    return index < mCount ? mEntries[index] : -1;
  }

  s32* mEntries;
  u32 mCount;
};

}  // namespace jau_section_heap

JAIStreamDataMgr* JAUSection::newStreamFileTable(const void* data, bool precompute) {
  return newStreamFileTable(data, std::numeric_limits<u32>::max(), precompute);
}

JAIStreamDataMgr* JAUSection::newStreamFileTable(const void* data, u32 size, bool precompute) {
  jau_section_heap::CurrentHeap current(solidHeap());
  JAIStreamDataMgr* result = nullptr;
  if (precompute) {
    JAUStreamFileTable table;
    table.init(data, size);
    const u32 count = table.getNumFiles();
    s32* entries = count != 0 ? static_cast<s32*>(allocInHeap(count * sizeof(s32), 4)) : nullptr;
    if (entries != nullptr) {
      for (u32 i = 0; i < count; ++i) {
        const char* path = table.getFilePath(static_cast<int>(i));
        entries[i] = JAUStreamFileTable::convertPathToEntrynum(path);
      }
      result = make<jau_section_heap::TStreamDataMgr>(entries, count);
    }
  } else {
    auto* mgr = make<JAUStreamDataMgr_StreamFileTable>();
    if (mgr != nullptr) {
      mgr->init(data, size);
      result = mgr;
    }
  }
  if (mSectionHeap != nullptr) {
    mSectionHeap->mData.mStreamDataMgr = result;
  }
  return result;
}

JAUSeqDataMgr_SeqCollection* JAUSection::newSeSeqCollection(const void* data, u32 size) {
  jau_section_heap::CurrentHeap current(solidHeap());
  if (size != 0) {
    data = newCopy(data, size, 4);
    if (data == nullptr) {
      return nullptr;
    }
  }
  JAUSeqDataMgr_SeqCollection* mgr = make<JAUSeqDataMgr_SeqCollection>();
  if (mgr == nullptr) {
    return nullptr;
  }
  if (size != 0) {
    mgr->init(data, size);
  } else {
    mgr->init(data);
  }
  mSectionHeap->mData.mSeSeqDataMgr = mgr;
  mSectionData.mSeSeqDataMgr = mgr;
  return mgr;
}

void* JAUSection::newStaticSeqDataBlock_(JAISoundID id, u32 size) {
  jau_section_heap::CurrentHeap current(solidHeap());
  JAUSeqDataBlock* block = make<JAUSeqDataBlock>();
  if (block == nullptr) {
    return nullptr;
  }
  JSUPtrVoru* link = make<JSUPtrVoru>(block);
  void* memory = link != nullptr ? allocInHeap(size != 0 ? size : 1, 32) : nullptr;
  if (memory == nullptr) {
    return nullptr;
  }
  block->mRegion = JAISeqDataRegion(memory, size);
  block->mSoundID = id;
  JASCriticalSection section;
  mSectionData.mStaticSeqDataBlocks.appendDynamicSeqDataBlock(block);
  mSectionData.mBlockLinks.append(link);
  return memory;
}

bool JAUSection::newStaticSeqData(JAISoundID id, const void* data, u32 size) {
  void* memory = newStaticSeqDataBlock_(id, size);
  if (memory == nullptr) {
    return false;
  }
  std::memcpy(memory, data, size);
  return true;
}

bool JAUSection::newStaticSeqData(JAISoundID id) {
  const JAUSoundInfo* info = JAUSoundInfo::getInstance();
  JKRArchive* archive = mSectionData.mStaticSeqDataBlocks.getSeqDataArchive();
  if (info == nullptr || archive == nullptr) {
    return false;
  }
  const u32 size = static_cast<u32>(JASResArcLoader::getResSize(archive, info->getBgmSeqResourceID(id)));
  if (size == 0 || newStaticSeqDataBlock_(JAISoundID(), size) == nullptr) {
    return false;
  }
  return mSectionData.mStaticSeqDataBlocks.loadDynamicSeq(id, true, mSectionHeap->mData.mSeqDataUser);
}

JASWaveBank* JAUSection::newWaveBank(u32 number, const void* data) {
  return newWaveBank(number, data, 0xFFFFFFFF);
}

JASWaveBank* JAUSection::newWaveBank(u32 number, const void* data, u32 size) {
  if (number >= kTableSize || data == nullptr) {
    return nullptr;
  }
  JKRSolidHeap* heap = solidHeap();
  jau_section_heap::CurrentHeap current(heap);
  const s32 before = jau_section_heap::freeSize(heap);
  JASWaveBank* waveBank = size == 0xFFFFFFFF ? JASWSParser::createWaveBank(data, heap)
                                             : JASWSParser::createWaveBank(data, size, heap);
  if (waveBank == nullptr) {
    return nullptr;
  }
  mSectionHeap->mData.mWaveBankTable[number] = waveBank;
  mSectionData.mRegisteredWaveBanks.set(number);
  mWaveBankBytes += static_cast<u32>(before - jau_section_heap::freeSize(heap));
  return waveBank;
}

bool JAUSection::loadWaveArc(u32 number, u32 mask) {
  if (!isRegisteredWaveBank(number)) {
    return false;
  }
  JASWaveBank* waveBank = mSectionHeap->getWaveBank(number);
  if (waveBank == nullptr) {
    return false;
  }
  for (u32 i = 0; i < waveBank->getArcCount(); ++i) {
    if ((mask & (1u << (i % 32))) == 0) {
      continue;
    }
    if (JASWaveArc* arc = waveBank->getWaveArc(static_cast<int>(i))) {
      arc->load(nullptr);
    }
  }
  return true;
}

bool JAUSection::registBank_(u32 number, JASBank* bank, u32 waveBankNumber) {
  if (mBankTableBuilding != nullptr) {
    mBankTableBuilding->registBank(number, bank);
  } else {
    JASDefaultBankTable* defaults = JASDefaultBankTable::getInstance();
    if (defaults == nullptr) {
      return false;
    }
    defaults->registBank(number, bank);
    mSectionData.mRegisteredBanks.set(number);
  }
  bank->assignWaveBank(mSectionHeap->getWaveBank(waveBankNumber));
  return true;
}

JASBank* JAUSection::newBank(const void* data, u32 waveBankNumber) { return newBank(data, 0xFFFFFFFF, waveBankNumber); }

JASBank* JAUSection::newBank(const void* data, u32 size, u32 waveBankNumber) {
  u32 number = 0;
  if (data == nullptr || !JASByteReader(data, size).u32At(8, &number) || number >= kTableSize) {
    return nullptr;
  }
  JKRSolidHeap* heap = solidHeap();
  jau_section_heap::CurrentHeap current(heap);
  const s32 before = jau_section_heap::freeSize(heap);
  JASBank* bank = size == 0xFFFFFFFF ? JASBNKParser::createBank(data, heap) : JASBNKParser::createBank(data, size, heap);
  if (bank == nullptr || !registBank_(number, bank, waveBankNumber)) {
    return nullptr;
  }
  mBankBytes += static_cast<u32>(before - jau_section_heap::freeSize(heap));
  return bank;
}

JASVoiceBank* JAUSection::newVoiceBank(u32 bankNumber, u32 waveBankNumber) {
  if (bankNumber >= kTableSize) {
    return nullptr;
  }
  jau_section_heap::CurrentHeap current(solidHeap());
  JASVoiceBank* bank = make<JASVoiceBank>();
  if (bank == nullptr || !registBank_(bankNumber, bank, waveBankNumber)) {
    return nullptr;
  }
  return bank;
}

bool JAUSection::beginNewBankTable(u32 id, u32 count) {
  jau_section_heap::CurrentHeap current(solidHeap());
  JASBank** banks = static_cast<JASBank**>(allocInHeap(count != 0 ? count * sizeof(JASBank*) : 1, 4));
  if (banks == nullptr) {
    return false;
  }
  for (u32 i = 0; i < count; ++i) {
    banks[i] = nullptr;
  }
  mBankTableBuilding = make<JAUBankTable>(id, banks, count);
  return mBankTableBuilding != nullptr;
}

JAUBankTable* JAUSection::endNewBankTable() {
  JAUBankTable* table = mBankTableBuilding;
  if (table != nullptr) {
    mSectionData.mBankTables.appendBankTable(&table->mVoru);
  }
  mBankTableBuilding = nullptr;
  return table;
}

// ---------------------------------------------------------------------------------------------------------
// The section heap

JAUSectionHeap::TSectionHeapData::TSectionHeapData() {
  for (JASWaveBank*& waveBank : mWaveBankTable) {
    waveBank = nullptr;
  }
}

JAUSectionHeap::JAUSectionHeap(JKRSolidHeap* heap, bool setGlobal, s32 bytes)
    : JAUSection(this, 0, bytes), JASGlobalInstance<JAUSectionHeap>(setGlobal), mHeap(heap) {
  mSectionList.append(&mVoru);
}

JAUSectionHeap::~JAUSectionHeap() {
  // The other sections use this heap's tables: they go first, the newest first.
  while (mSectionList.getLast() != nullptr && mSectionList.getLast()->getObject() != this) {
    JAUSection* section = mSectionList.getLast()->getObject();
    section->~JAUSection();
  }
  dispose();
}

JAUSection* JAUSectionHeap::getOpenSection() {
  JSUVoru<JAUSection>* last = mSectionList.getLast();
  return last != nullptr ? last->getObject() : nullptr;
}

JAUSection* JAUSectionHeap::getSection(int index) {
  if (index < 0) {
    return nullptr;
  }
  JSUVoru<JAUSection>* voru = mSectionList.getNth(static_cast<u32>(index));
  return voru != nullptr ? voru->getObject() : nullptr;
}

JAUSection* JAUSectionHeap::pushNewSection() {
  JAUSection* section = make<JAUSection>(this, mSectionList.getNumVorus(), jau_section_heap::freeSize(mHeap));
  if (section != nullptr) {
    mSectionList.append(&section->mVoru);
  }
  return section;
}

void JAUSectionHeap::setSeqDataArchive(JKRArchive* archive) {
  mData.mSeqDataBlocks.setSeqDataArchive(archive);
  for (JSUVoru<JAUSection>* voru = mSectionList.getFirst(); voru != nullptr; voru = voru->getNext()) {
    voru->getObject()->mSectionData.mStaticSeqDataBlocks.setSeqDataArchive(archive);
  }
}

bool JAUSectionHeap::newDynamicSeqBlock(u32 size) {
  jau_section_heap::CurrentHeap current(mHeap);
  JAUSeqDataBlock* block = make<JAUSeqDataBlock>();
  JSUPtrVoru* link = block != nullptr ? make<JSUPtrVoru>(block) : nullptr;
  void* memory = link != nullptr ? allocInHeap(size != 0 ? size : 1, 32) : nullptr;
  if (memory == nullptr) {
    return false;
  }
  block->mRegion = JAISeqDataRegion(memory, size);
  JASCriticalSection section;
  mData.mSeqDataBlocks.appendDynamicSeqDataBlock(block);
  mSectionData.mBlockLinks.append(link);
  return true;
}

bool JAUSectionHeap::loadDynamicSeq(JAISoundID id, bool releaseAllowed) {
  return mData.mSeqDataBlocks.loadDynamicSeq(id, releaseAllowed, mData.mSeqDataUser);
}

u32 JAUSectionHeap::releaseIdleDynamicSeqDataBlock() {
  return mData.mSeqDataBlocks.releaseIdleDynamicSeqDataBlock(mData.mSeqDataUser);
}

JAISeqDataMgr::SeqDataReturnValue JAUSectionHeap::getSeqData(JAISoundID id, JAISeqData* data) {
  for (JSUVoru<JAUSection>* voru = mSectionList.getFirst(); voru != nullptr; voru = voru->getNext()) {
    if (voru->getObject()->mSectionData.mStaticSeqDataBlocks.getSeqData(id, mData.mSeqDataUser, data, false) == 2) {
      return SeqDataReturnValue_2;
    }
  }
  return static_cast<SeqDataReturnValue>(mData.mSeqDataBlocks.getSeqData(id, mData.mSeqDataUser, data, true));
}

bool JAUSectionHeap::setSeqDataUser(JAISeqDataUser* user) {
  mData.mSeqDataUser = user;
  return true;
}

JAUSectionHeap* JAUNewSectionHeap(bool setGlobal) {
  if (JASDram == nullptr) {
    return nullptr;
  }
  JKRSolidHeap* heap = JKRSolidHeap::create(0xFFFFFFFF, JASDram, false);
  if (heap == nullptr) {
    return nullptr;
  }
  heap->setName("sectionHeap");
  const s32 bytes = heap->getFreeSize();
  void* memory = JKRHeap::alloc(sizeof(JAUSectionHeap), 4, heap);
  if (memory == nullptr) {
    heap->destroy();
    return nullptr;
  }
  return new (memory) JAUSectionHeap(heap, setGlobal, bytes);
}
