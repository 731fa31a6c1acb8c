#pragma once
// Sections of sound data built into one solid heap that takes all free memory of the audio heap: wave
// banks, banks and bank tables, the sound table, the effect sequence collection and sequence blocks. The
// heap is its own first section, keeps the tables all sections share and serves music sequence data.
#include <bitset>

#include "JAudio2/JAISeqDataMgr.h"
#include "JAudio2/JASGlobalInstance.h"
#include "JAudio2/JAUSeqDataBlockMgr.h"
#include "JKernel/JKRDisposer.h"
#include "JSupport/JSUList.h"
#include "narwick/types.h"

class JAIStreamDataMgr;
class JASBank;
class JASVoiceBank;
class JASWaveBank;
class JAUSectionHeap;
class JAUSeqDataMgr_SeqCollection;
class JAUSoundNameTable;
class JAUSoundTable;
class JKRArchive;
class JKRSolidHeap;

class JAUBankTable {
 public:
  JAUBankTable(u32 id, JASBank** banks, u32 count) : mVoru(this), mBanks(banks), mCount(count), mId(id) {}
  JASBank* getBank(u32 index) const { return index < mCount ? mBanks[index] : nullptr; }
  void registBank(u32 index, JASBank* bank) {
    if (index < mCount) {
      mBanks[index] = bank;
    }
  }
  u32 getID() const { return mId; }

  JSUVoru<JAUBankTable> mVoru;
  JASBank** mBanks;
  u32 mCount;
  u32 mId;
};

class JAUBankTableDictionary : public JSUList<JAUBankTable> {
 public:
  void appendBankTable(JSUVoru<JAUBankTable>* voru) { append(voru); }
};

class JAUSection : public JKRDisposer {
 public:
  // Wave bank and bank numbers: 0 to 254.
  static constexpr u32 kTableSize = 255;

  struct TSectionData {
    JAUDynamicSeqDataBlocks mStaticSeqDataBlocks;
    JSUPtrList mBlockLinks;
    std::bitset<kTableSize> mRegisteredWaveBanks;
    std::bitset<kTableSize> mRegisteredBanks;
    JAUBankTableDictionary mBankTables;
    JAUSeqDataMgr_SeqCollection* mSeSeqDataMgr = nullptr;
    JAUSoundTable* mSoundTable = nullptr;
    JAUSoundNameTable* mSoundNameTable = nullptr;
    JSUPtrList mOthers;
  };

  JAUSection(JAUSectionHeap* heap, u32 number, s32 bytes);
  ~JAUSection() override;

  void finishBuild();
  void dispose();
  bool isBuilding() const { return mBuilding; }
  u32 getSectionNumber() const { return mNumber; }
  JAUSectionHeap* getSectionHeap() const { return mSectionHeap; }
  s32 getUsedSize() const { return mBytes; }
  u32 getBankBytes() const { return mBankBytes; }
  u32 getWaveBankBytes() const { return mWaveBankBytes; }

  // A copy in the solid heap; null when memory runs out.
  void* newCopy(const void* data, u32 size, int alignment);
  // With a size the data are copied and every read stays inside them; without one they are used in place.
  JAUSoundTable* newSoundTable(const void* data, u32 size, bool setGlobal);
  JAUSoundNameTable* newSoundNameTable(const void* data, u32 size, bool setGlobal);
  JAUSeqDataMgr_SeqCollection* newSeSeqCollection(const void* data, u32 size);
  // A stream data manager over a stream file table (not copied), kept inside `size` bytes; with
  // `precompute` every path becomes an entry number once. Null when none can be made.
  JAIStreamDataMgr* newStreamFileTable(const void* data, u32 size, bool precompute);
  JAIStreamDataMgr* newStreamFileTable(const void* data, bool precompute);
  void* newStaticSeqDataBlock_(JAISoundID id, u32 size);
  bool newStaticSeqData(JAISoundID id, const void* data, u32 size);
  bool newStaticSeqData(JAISoundID id);
  // The specified forms read the files unbounded; the sized forms stay inside `size` bytes.
  JASWaveBank* newWaveBank(u32 number, const void* data);
  JASWaveBank* newWaveBank(u32 number, const void* data, u32 size);
  bool loadWaveArc(u32 number, u32 mask);
  JASBank* newBank(const void* data, u32 waveBankNumber);
  JASBank* newBank(const void* data, u32 size, u32 waveBankNumber);
  JASVoiceBank* newVoiceBank(u32 bankNumber, u32 waveBankNumber);
  bool beginNewBankTable(u32 id, u32 count);
  JAUBankTable* endNewBankTable();

  TSectionData& getSectionData() { return mSectionData; }
  bool isRegisteredWaveBank(u32 number) const { return number < kTableSize && mSectionData.mRegisteredWaveBanks[number]; }
  bool isRegisteredBank(u32 number) const { return number < kTableSize && mSectionData.mRegisteredBanks[number]; }

  JSUVoru<JAUSection> mVoru;
  u32 mNumber;
  bool mBuilding = true;
  JAUSectionHeap* mSectionHeap;
  JAUBankTable* mBankTableBuilding = nullptr;
  TSectionData mSectionData;
  s32 mBytes;
  u32 mBankBytes = 0;
  u32 mWaveBankBytes = 0;

 protected:
  JKRSolidHeap* solidHeap() const;
  void* allocInHeap(u32 size, int alignment);
  template <typename T, typename... Args>
  T* make(Args&&... args);
  // Places a bank at its number: into the table being built, or the default table for this section.
  bool registBank_(u32 number, JASBank* bank, u32 waveBankNumber);

 private:
  bool mDisposed = false;
};

class JAUSectionHeap : public JAUSection, public JASGlobalInstance<JAUSectionHeap>, public JAISeqDataMgr {
 public:
  struct TSectionHeapData {
    TSectionHeapData();
    JASWaveBank* mWaveBankTable[kTableSize];
    u32 mWaveBankTableSize = kTableSize;
    JAISeqDataUser* mSeqDataUser = nullptr;
    JAUDynamicSeqDataBlocks mSeqDataBlocks;
    JAUSeqDataMgr_SeqCollection* mSeSeqDataMgr = nullptr;
    JAIStreamDataMgr* mStreamDataMgr = nullptr;
    JAUSoundTable* mSoundTable = nullptr;
    JAUSoundNameTable* mSoundNameTable = nullptr;
  };

  JAUSectionHeap(JKRSolidHeap* heap, bool setGlobal, s32 bytes);
  ~JAUSectionHeap() override;

  JAUSection* getOpenSection();
  JAUSection* getSection(int index);
  // A new section after the others, built in the same heap; null when memory runs out.
  JAUSection* pushNewSection();
  void setSeqDataArchive(JKRArchive* archive);
  bool newDynamicSeqBlock(u32 size);
  bool loadDynamicSeq(JAISoundID id, bool releaseAllowed);
  u32 releaseIdleDynamicSeqDataBlock();

  SeqDataReturnValue getSeqData(JAISoundID id, JAISeqData* data) override;
  int releaseSeqData() override { return 0; }
  bool setSeqDataUser(JAISeqDataUser* user) override;

  JASWaveBank* getWaveBank(u32 number) const { return number < kTableSize ? mData.mWaveBankTable[number] : nullptr; }
  JKRSolidHeap* getHeap() const { return mHeap; }
  TSectionHeapData& getSectionHeapData() { return mData; }

  JKRSolidHeap* mHeap;
  JSUList<JAUSection> mSectionList;
  TSectionHeapData mData;
};

// A solid heap "sectionHeap" of all free memory of the audio heap, with the section heap inside it.
JAUSectionHeap* JAUNewSectionHeap(bool setGlobal);
