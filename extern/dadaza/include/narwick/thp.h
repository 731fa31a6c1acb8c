#pragma once
// THP movie decoding: pictures into tiled Y/U/V planes, ADPCM audio blocks into 16-bit samples.
#include "narwick/types.h"

#ifdef __cplusplus
extern "C" {
#endif

// Result codes of the video decoder.
enum {
  THP_VIDEO_OK = 0,
  THP_VIDEO_ERR_MALFORMED = 3,     // truncated or malformed data, bad table, undecodable block
  THP_VIDEO_ERR_PRECISION = 10,    // sample precision other than 8
  THP_VIDEO_ERR_MARKER = 11,       // unsupported marker
  THP_VIDEO_ERR_COMPONENTS = 12,   // not exactly three components
  THP_VIDEO_ERR_TABLE_SELECT = 15, // scan names an absent or out-of-range Huffman table
  THP_VIDEO_ERR_SAMPLING = 19,     // sampling factors other than 2x2, 1x1, 1x1
  THP_VIDEO_ERR_NULL_FRAME = 25,
  THP_VIDEO_ERR_PLANE = 27,        // a plane is null (or, in the sized call, too small)
};

BOOL THPInit(void);

// Decodes one picture. Trusts the caller: the frame must be complete and the planes large enough
// for the picture. Movie players should use THPVideoDecodeSized.
s32 THPVideoDecode(const u8* frame, u8* planeY, u8* planeU, u8* planeV);

// Decodes one picture of frameSize bytes. Never reads past the frame or writes past a plane's
// capacity: truncated data is THP_VIDEO_ERR_MALFORMED, a plane smaller than the picture needs is
// THP_VIDEO_ERR_PLANE (checked before anything is written).
s32 THPVideoDecodeSized(const u8* frame, u32 frameSize, u8* planeY, u32 capacityY, u8* planeU, u32 capacityU,
                        u8* planeV, u32 capacityV);

// Bytes of a plane of width x height pixels in the 8x4 tiled intensity layout. The chroma planes of a
// picture are THPVideoPlaneSize((width + 1) / 2, (height + 1) / 2).
u32 THPVideoPlaneSize(u32 width, u32 height);

// Decodes one audio block; returns the samples per channel (0 when out or block is null). Always
// writes two channels: flag 1 puts the second channel first and the first channel after it, any other
// flag interleaves them (second channel at even positions). Trusts the caller like THPVideoDecode.
u32 THPAudioDecode(s16* out, const u8* block, s32 flag);

// Decodes one audio block of blockSize bytes into out, which holds outCapacity samples. Returns the
// samples per channel, or -1 (nothing written) when an argument is null, the block is shorter than its
// header and channel data need, or out cannot hold both channels.
s32 THPAudioDecodeSized(s16* out, u32 outCapacity, const u8* block, u32 blockSize, s32 flag);

#ifdef __cplusplus
}
#endif
