#include "JAudio2/JAUAudioArcLoader.h"

#include "JAudio2/JAISeMgr.h"
#include "JAudio2/JASReport.h"
#include "JAudio2/JAUSectionHeap.h"
#include "JAudio2/JAUSeqCollection.h"
#include "JAudio2/JAUSoundTable.h"

void JAUAudioArcLoader::readWS(u32 number, const void* data, u32 size, u32 loadMask) {
  if (mSection->newWaveBank(number, data, size) != nullptr && loadMask != 0) {
    mSection->loadWaveArc(number, loadMask);
  }
}

void JAUAudioArcLoader::readBNK(u32 waveBankNumber, const void* data, u32 size) {
  mSection->newBank(data, size, waveBankNumber);
}

void JAUAudioArcLoader::readBSC(const void* data, u32 size) { mSection->newSeSeqCollection(data, size); }

void JAUAudioArcLoader::readBST(const void* data, u32 size) { mSection->newSoundTable(data, size, true); }

void JAUAudioArcLoader::readBSTN(const void* data, u32 size) { mSection->newSoundNameTable(data, size, true); }

void JAUAudioArcLoader::readBMS(JAISoundID id, const void* data, u32 size) {
  mSection->newStaticSeqData(id, data, size);
}

void JAUAudioArcLoader::readBMS_fromArchive(JAISoundID id) { mSection->newStaticSeqData(id); }

void JAUAudioArcLoader::newVoiceBank(u32 waveBankNumber, u32 bankNumber) {
  mSection->newVoiceBank(bankNumber, waveBankNumber);
}

void JAUAudioArcLoader::newDynamicSeqBlock(u32 size) {
  JAUSectionHeap* heap = mSection->getSectionHeap();
  if (heap != nullptr && static_cast<JAUSection*>(heap) == mSection) {
    heap->newDynamicSeqBlock(size);
  }
}

void JAUAudioArcLoader::readBSFT(const void* data, u32 size) { mSection->newStreamFileTable(data, size, true); }

void JAUAudioArcLoader::readMaxSeCategory(int category, int maxActive, int maxInactive) {
  JAISeMgr* mgr = JAISeMgr::getInstance();
  JAISeCategoryMgr* categoryMgr = mgr != nullptr ? mgr->getCategory(category) : nullptr;
  if (categoryMgr != nullptr) {
    categoryMgr->setMaxActiveSe(maxActive);
    categoryMgr->setMaxInactiveSe(maxInactive);
  }
}

void JAUAudioArcLoader::beginBNKList(u32 id, u32 count) { mSection->beginNewBankTable(id, count); }

void JAUAudioArcLoader::endBNKList() { mSection->endNewBankTable(); }

void JAUAudioArcLoader::dropBNKList() { mSection->mBankTableBuilding = nullptr; }

void JAUAudioArcLoader_withoutCopy::readWS(u32 number, const void* data, u32 size, u32 loadMask) {
  JAUAudioArcLoader::readWS(number, data, size, loadMask);
  JASReport(".ws resource remains at Heap Head\n");
}

void JAUAudioArcLoader_withoutCopy::readBNK(u32 waveBankNumber, const void* data, u32 size) {
  JAUAudioArcLoader::readBNK(waveBankNumber, data, size);
  JASReport(".bnk resource remains at Heap Head\n");
}

void JAUAudioArcLoader_withoutCopy::readBSC(const void* data, u32 size) {
  if (JAUSeqDataMgr_SeqCollection* collection = mSection->newSeSeqCollection(data, 0)) {
    collection->init(data, size);
  }
}

void JAUAudioArcLoader_withoutCopy::readBST(const void* data, u32 size) {
  if (JAUSoundTable* table = mSection->newSoundTable(data, 0, true)) {
    table->init(data, size);
  }
}

void JAUAudioArcLoader_withoutCopy::readBSTN(const void* data, u32 size) {
  if (JAUSoundNameTable* table = mSection->newSoundNameTable(data, 0, true)) {
    table->init(data, size);
  }
}

void JAUAudioArcLoader_withoutCopy::readBSFT(const void* data, u32 size) {
  mSection->newStreamFileTable(data, size, false);
}
