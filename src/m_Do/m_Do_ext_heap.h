#pragma once
// The game's named heaps and the shortcuts that make a fresh solid heap current for an object's
// set-up and trim it afterwards.
#include "JKernel/JKRDisposer.h"
#include "narwick/types.h"

class JKRHeap;
class JKRExpHeap;
class JKRSolidHeap;
class JKRAssertHeap;
struct OSThread;

extern JKRAssertHeap* AssertHeap;
extern JKRExpHeap* DbPrintHeap;
extern JKRExpHeap* gameHeap;
extern JKRExpHeap* yelvinaHeap;
extern JKRExpHeap* commandHeap;
extern JKRExpHeap* archiveHeap;
extern JKRExpHeap* j2dHeap;
extern JKRExpHeap* HostIOHeap;
extern JKRHeap* mDoExt_SaveCurrentHeap;

JKRAssertHeap* mDoExt_createAssertHeap(JKRHeap* parent);
JKRExpHeap* mDoExt_createDbPrintHeap(u32 size, JKRHeap* parent);
JKRExpHeap* mDoExt_createGameHeap(u32 size, JKRHeap* parent);
JKRExpHeap* mDoExt_createYelvinaHeap(u32 size, JKRHeap* parent);
JKRExpHeap* mDoExt_createCommandHeap(u32 size, JKRHeap* parent);
JKRExpHeap* mDoExt_createArchiveHeap(u32 size, JKRHeap* parent);
JKRExpHeap* mDoExt_createJ2dHeap(u32 size, JKRHeap* parent);
JKRExpHeap* mDoExt_createHostIOHeap(u32 size, JKRHeap* parent);

JKRAssertHeap* mDoExt_getAssertHeap();
JKRExpHeap* mDoExt_getDbPrintHeap();
JKRExpHeap* mDoExt_getGameHeap();
JKRExpHeap* mDoExt_getYelvinaHeap();
JKRExpHeap* mDoExt_getCommandHeap();
JKRExpHeap* mDoExt_getArchiveHeap();
JKRExpHeap* mDoExt_getArchiveHeapPtr();
JKRExpHeap* mDoExt_getJ2dHeap();
JKRExpHeap* mDoExt_getHostIOHeap();

void mDoExt_setSafeGameHeapSize();
void mDoExt_setSafeYelvinaHeapSize();
void mDoExt_setSafeCommandHeapSize();
void mDoExt_setSafeArchiveHeapSize();
void mDoExt_setSafeJ2dHeapSize();
s64 mDoExt_getSafeGameHeapSize();
s64 mDoExt_getSafeYelvinaHeapSize();
s64 mDoExt_getSafeCommandHeapSize();
s64 mDoExt_getSafeArchiveHeapSize();
s64 mDoExt_getSafeJ2dHeapSize();
void mDoExt_addSafeYelvinaHeapSize(s64 n);

JKRSolidHeap* mDoExt_createSolidHeap(u32 size, JKRHeap* parent, u32 alignment);
JKRSolidHeap* mDoExt_createSolidHeapFromGame(u32 size, u32 alignment);
JKRSolidHeap* mDoExt_createSolidHeapFromSystem(u32 size, u32 alignment);
JKRSolidHeap* mDoExt_createSolidHeapToCurrent(JKRHeap** slot, u32 size, JKRHeap* parent, u32 alignment);
JKRSolidHeap* mDoExt_createSolidHeapToCurrent(u32 size, JKRHeap* parent, u32 alignment);
JKRSolidHeap* mDoExt_createSolidHeapFromGameToCurrent(JKRHeap** slot, u32 size, u32 alignment);
JKRSolidHeap* mDoExt_createSolidHeapFromGameToCurrent(u32 size, u32 alignment);
u32 mDoExt_adjustSolidHeap(JKRSolidHeap* heap);
u32 mDoExt_adjustSolidHeapToSystem(JKRSolidHeap* heap);
void mDoExt_restoreCurrentHeap();
JKRHeap* mDoExt_setCurrentHeap(JKRHeap* heap);
JKRHeap* mDoExt_getCurrentHeap();
void mDoExt_destroySolidHeap(JKRSolidHeap* heap);
void mDoExt_destroyExpHeap(JKRExpHeap* heap);

OSThread* mDoExt_GetCurrentRunningThread();
u32 mDoExt_getAraCacheSize();
void mDoExt_setAraCacheSize(u32 size);

// A dormant heap-corruption probe: fills a heap's free space and later checks it is untouched.
class DummyCheckHeap : public JKRDisposer {
 public:
  DummyCheckHeap() : mpData(nullptr), mDataSize(0), mpHeap(nullptr) {}
  ~DummyCheckHeap() override;

  void setHeap(JKRHeap* heap);
  JKRHeap* getHeap();
  int isVirgin() const;

  u8* mpData;
  s32 mDataSize;
  JKRHeap* mpHeap;
};

extern DummyCheckHeap* dch;

int DummyCheckHeap_init();
int DummyCheckHeap_create();
int DummyCheckHeap_isVirgin();
void DummyCheckHeap_destroy();
void DummyCheckHeap_check();
