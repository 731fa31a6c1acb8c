#pragma once
// Auxiliary RAM: a host block whose addresses are offsets into it. Transfers are immediate copies that
// finish, callback included, before the request call returns.
#include "narwick/types.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef void (*ARQCallback)(uintptr_t request);

typedef struct ARQRequest {
  struct ARQRequest* next;
  u32 owner;
  u32 type;
  u32 priority;
  uintptr_t source;
  uintptr_t dest;
  u32 length;
  ARQCallback callback;
} ARQRequest;

#define ARQ_TYPE_MRAM_TO_ARAM 0u
#define ARQ_TYPE_ARAM_TO_MRAM 1u
#define ARQ_PRIORITY_LOW 0u
#define ARQ_PRIORITY_HIGH 1u

// The first 16 KiB of ARAM are reserved; allocation starts above them.
#define AR_RESERVED_BYTES 0x4000u

u32 ARInit(u32* stack, u32 count);
u32 ARAlloc(u32 length);
u32 ARFree(u32* length);
BOOL ARCheckInit(void);
u32 ARGetSize(void);
void* ARGetStorageAddress(void);

void ARQInit(void);
void ARQPostRequest(ARQRequest* request, u32 owner, u32 type, u32 priority, uintptr_t source, uintptr_t dest,
                    u32 length, ARQCallback callback);

#ifdef __cplusplus
}
#endif
