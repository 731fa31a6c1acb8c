#pragma once
// 3x4 matrix helpers of the studio; angles in degrees.
#include "narwick/types.h"

namespace JStudio {
namespace math {

typedef f32 TMatrix[3][4];

struct TVec3 {
  f32 x = 0;
  f32 y = 0;
  f32 z = 0;
};

void getRotation_xyz(TMatrix out, f32 rx, f32 ry, f32 rz);
void getTransformation_SRxyzT(TMatrix out, const TVec3& scale, const TVec3& rotation, const TVec3& translation);
void getFromTransformation_SRxyzT(TVec3* scale, TVec3* rotation, TVec3* translation, const TMatrix m);
// translation(origin) x rotation about Y.
void getTransformation_TxyzRy(TMatrix out, const TVec3& origin, f32 angle);
// rotation about Y by -angle x translation(-origin): the inverse of the above.
void getTransformation_TxyzRy_inverse(TMatrix out, const TVec3& origin, f32 angle);

}  // namespace math
}  // namespace JStudio
