// Frame interpolation as the model engine sees it, with interpolation off.
#include "J3DGraphBase/J3DFrameInterp.h"

namespace vesk::interp {

void record_final_mtx(const Mtx) {}

void forget_mtx(const void*) {}

bool lookup_replacement(const void*, Mtx) { return false; }

bool lookup_concat_replacement(const Mtx, const Mtx, Mtx) { return false; }

bool is_presentation_active() { return false; }

namespace vertex {

void capture(J3DVertexBuffer*, J3DDeformData*) {}

void reset(J3DVertexBuffer*) {}

void invalidate(J3DDeformData*) {}

void* positions(J3DVertexBuffer*, void* array) { return array; }

void* normals(J3DVertexBuffer*, void* array) { return array; }

}  // namespace vertex

namespace material {

void record_model(J3DModel*) {}

void bind(J3DAnmBase*, const J3DFrameCtrl*) {}

void reset(const void*) {}

Update::Update(const J3DFrameCtrl* ctrl) : mCtrl(ctrl) {}

Update::~Update() = default;

}  // namespace material
}  // namespace vesk::interp
