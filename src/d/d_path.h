#pragma once
// The paths of the stage and room data: 12-byte path records and their 16-byte points, big-endian in place.
#include "helpers/offset_ptr.h"
#include "narwick/types.h"

struct dPnt {
  u8 mWord[4];
  u8 mPos[12];  // three floats

  f32 x() const;
  f32 y() const;
  f32 z() const;
};
static_assert(sizeof(dPnt) == 16);

struct dPath {
  u8 mNum[2];      // point count
  u8 mNextId[2];   // next path of the list, -1 none
  u8 mArg0;
  u8 mByte5;
  u8 mSwbit;       // 0xFF none
  u8 mByte7;
  OffsetPtr mPoints;

  u16 pointNum() const { return static_cast<u16>(mNum[0] << 8 | mNum[1]); }
  s16 nextId() const { return static_cast<s16>(mNextId[0] << 8 | mNextId[1]); }
};
static_assert(sizeof(dPath) == 12);

// Path `index` of the stage (room -1) or of a loaded room; null when the room is not loaded, has no paths or
// the index is outside the list.
dPath* dPath_GetRoomPath(int index, int room);
// Point i of a path; null for a null path or an index outside its points.
dPnt* dPath_GetPnt(const dPath* path, int i);
// The flow of the room path that a polygon names: the way from its point to the next (to the first for the
// last point) and the path's argument byte. False (zero and 0) when the polygon names no path of a loaded
// room, the path's switch is set or its point number lies outside the path.
class cBgS_PolyInfo;
struct cXyz;
bool dPath_GetPolyRoomPathVec(const cBgS_PolyInfo& poly, cXyz* direction, int* argument);
