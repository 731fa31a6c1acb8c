#pragma once
// Resources of a mounted archive by id, read whole or on the audio loader thread.
#include <cstddef>

#include "narwick/types.h"

class JKRArchive;

namespace JASResArcLoader {

// Runs on the loader thread after the read: the bytes read (0 on failure) and the caller's data.
typedef void (*LoadCallback)(u32 bytesRead, u64 data);

// 0 when the archive has no resource with the id.
size_t getResSize(JKRArchive* archive, u16 id);
// The largest file of the archive; 0 for an empty one.
size_t getResMaxSize(JKRArchive* archive);
// Queues a read of resource `id` into the buffer; whether the request was queued.
int loadResourceAsync(JKRArchive* archive, u16 id, u8* buffer, u32 size, LoadCallback callback, u64 data);

}  // namespace JASResArcLoader
