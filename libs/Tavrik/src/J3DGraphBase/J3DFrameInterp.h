#pragma once
// What the model engine asks of the host's frame interpolation, which records matrices at the end of a
// game step and hands out blended ones while an in-between frame is drawn. Defined by the host.
#include "narwick/mtx.h"

class J3DAnmBase;
class J3DDeformData;
class J3DFrameCtrl;
class J3DModel;
class J3DVertexBuffer;

namespace vesk::interp {

// Stores the matrix's current value under its address while a game step is recorded.
void record_final_mtx(const Mtx mtx);
void forget_mtx(const void* mtx);
// Copies the blended replacement of the matrix at `mtx` to `out` and returns true while an in-between
// frame is drawn and one exists.
bool lookup_replacement(const void* mtx, Mtx out);
// out = replacement(a) x replacement(b) when either has a replacement; false leaves `out` untouched.
bool lookup_concat_replacement(const Mtx a, const Mtx b, Mtx out);
bool is_presentation_active();

namespace vertex {

// Keeps the buffer's deformed position and normal arrays of this game step.
void capture(J3DVertexBuffer* buffer, J3DDeformData* deform);
void reset(J3DVertexBuffer* buffer);
void invalidate(J3DDeformData* deform);
// The array to draw: the blended one while an in-between frame is drawn, else `array`.
void* positions(J3DVertexBuffer* buffer, void* array);
void* normals(J3DVertexBuffer* buffer, void* array);

}  // namespace vertex

namespace material {

void record_model(J3DModel* model);
// Ties an animation's frame to the frame controller that drives it.
void bind(J3DAnmBase* anm, const J3DFrameCtrl* ctrl);
// Forgets what was recorded for a frame controller or an animation that game code repositions.
void reset(const void* object);

// Brackets a frame controller's update: made before it, completed when it returns.
class Update {
 public:
  explicit Update(const J3DFrameCtrl* ctrl);
  ~Update();
  Update(const Update&) = delete;
  Update& operator=(const Update&) = delete;

 private:
  const J3DFrameCtrl* mCtrl;
};

}  // namespace material
}  // namespace vesk::interp
