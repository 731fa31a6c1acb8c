#pragma once
// Our disc-image reader, with the C calls the DVD layer and the disc inspection use.
//
// What it reads:
// - plain Vantor images whole: header, logical size, the data partition's file table, file reads and the
//   main executable;
// - plain Plimm images as header, logical size and sequential raw reads of the logical image (enough to
//   inspect and verify them); their partitions are encrypted and no keys ship with the program, so the
//   partition calls refuse them;
// - compressed image containers are refused with the format-failure result and "Unsupported image format".
// Every read is bounded by the image's own length; a broken table is an error, never an out-of-bounds read.
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct NodHandle NodHandle;

typedef int32_t NodResult;
enum {
  NOD_RESULT_OK = 0,
  NOD_RESULT_ERR_IO = 1,
  NOD_RESULT_ERR_FORMAT = 2,
  NOD_RESULT_ERR_NOT_FOUND = 3,
  NOD_RESULT_ERR_INVALID_ARGUMENT = 4,
  NOD_RESULT_ERR_UNSUPPORTED = 5,
};

enum {
  NOD_PARTITION_KIND_DATA = 0,
  NOD_PARTITION_KIND_UPDATE = 1,
  NOD_PARTITION_KIND_CHANNEL = 2,
};

enum {
  NOD_NODE_KIND_FILE = 0,
  NOD_NODE_KIND_DIRECTORY = 1,
};

// The caller's image. `read_at` returns the bytes read (possibly fewer than asked), 0 at the end, negative on
// error; `stream_len` the stream size or negative. The reader owns `user_data` from the open call on and
// releases it through `close` exactly once, also when opening fails.
typedef struct NodDiscStream {
  void* user_data;
  int64_t (*read_at)(void* user_data, uint64_t offset, void* out, size_t length);
  int64_t (*stream_len)(void* user_data);
  void (*close)(void* user_data);
} NodDiscStream;

// Options of an opened disc. This reader always reads on the caller's thread and plain images carry no
// stored hashes, so both fields are accepted and change nothing.
typedef struct NodDiscOptions {
  uint32_t preloader_threads;
  uint32_t validate_hashes;
} NodDiscOptions;

typedef struct NodPartitionOptions {
  uint32_t validate_hashes;
} NodPartitionOptions;

// One block of partition data; the bytes belong to the partition handle.
typedef struct NodBlock {
  const uint8_t* data;
  uint32_t length;
  uint32_t reserved;
} NodBlock;

// 144 bytes; the main executable is at byte 48 (pointer) and 56 (length). Blocks a Vantor disc does not have
// are empty.
typedef struct NodPartitionMeta {
  NodBlock boot;        // disc header block (0x440 bytes)
  NodBlock bi2;         // second header block (0x2000 bytes)
  NodBlock apploader;   // start-up loader
  NodBlock executable;  // main executable
  NodBlock fst;         // file table
  NodBlock ticket;
  NodBlock tmd;
  NodBlock cert_chain;
  NodBlock h3_table;
} NodPartitionMeta;

// Called once per file-table entry after the root, in disc order. `size` is a file's length or, for a
// directory, the index one past its subtree. Returns the next index to visit (normally index + 1).
typedef uint32_t (*NodFstCallback)(uint32_t index, uint32_t kind, const char* name, uint32_t size, void* user_data);

NodResult nod_disc_open_stream(const NodDiscStream* stream, const NodDiscOptions* options, NodHandle** out_disc);
NodResult nod_disc_header(NodHandle* disc, void* out_header);  // copies 1024 bytes
int64_t nod_disc_size(NodHandle* disc);                         // logical size, negative for a bad handle
NodResult nod_disc_open_partition_kind(NodHandle* disc, uint32_t kind, const NodPartitionOptions* options,
                                       NodHandle** out_partition);
NodResult nod_partition_iterate_fst(NodHandle* partition, NodFstCallback callback, void* user_data);
NodResult nod_partition_open_file(NodHandle* partition, uint32_t index, NodHandle** out_file);
NodResult nod_partition_meta(NodHandle* partition, NodPartitionMeta* out_meta);
// Sequential reads: a disc or partition reads its logical image from the start, a file its own bytes.
int64_t nod_read(NodHandle* handle, void* out, size_t length);
int64_t nod_seek(NodHandle* handle, int64_t offset, int32_t whence);
void nod_free(NodHandle* handle);
// Text of the last failure on this thread, or null.
const char* nod_error_message(void);

#ifdef __cplusplus
}
#endif
