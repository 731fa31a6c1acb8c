#pragma once
// Bounds of the tables of a model-file block. The value tables carry no counts: a table runs from its
// offset to the next larger table offset of the block, or to the block's end.
#include <initializer_list>

#include "narwick/types.h"

// The block's size word, from its header.
u32 J3DBlockSize(const void* block);
// Bytes from `tableOffset` to the next larger offset among the header fields at `fields`, or the block's
// end; 0 for an absent table or one at or past the end.
u32 J3DTableExtent(const void* block, std::initializer_list<u32> fields, u32 tableOffset);
u32 J3DTableExtent(const void* block, const u32* fields, u32 fieldNum, u32 tableOffset);
