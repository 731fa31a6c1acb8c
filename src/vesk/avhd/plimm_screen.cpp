#include "vesk/avhd/plimm_screen.hpp"

#include <algorithm>

#include "J2DGraph/J2DPane.h"
#include "J2DGraph/J2DScreen.h"
#include "narwick/gx.h"

namespace vesk::avhd {

namespace plimm_screen {
namespace {

ViewSource s_viewSource = nullptr;

// "n_43" as a tag, and whether a tag is it or starts with it.
bool is_n43(uint64_t tag) {
  if (tag == 0) {
    return false;
  }
  int top = 56;
  while (top > 0 && ((tag >> top) & 0xFF) == 0) {
    top -= 8;
  }
  if (top < 24) {
    return false;
  }
  const char want[4] = {'n', '_', '4', '3'};
  for (int i = 0; i < 4; ++i) {
    if (static_cast<char>((tag >> (top - 8 * i)) & 0xFF) != want[i]) {
      return false;
    }
  }
  return true;
}

uint32_t truncated(float v) { return v > 0.0f ? static_cast<uint32_t>(v) : 0u; }

}  // namespace
}  // namespace plimm_screen

void set_view_source(ViewSource source) { plimm_screen::s_viewSource = source; }

ViewEdges view_edges() { return plimm_screen::s_viewSource != nullptr ? plimm_screen::s_viewSource() : ViewEdges{}; }

float band_width(const ViewEdges& view) { return std::min(kBandWidth, view.maxX - view.minX); }

float band_left(const ViewEdges& view) { return (view.minX + view.maxX - band_width(view)) * 0.5f; }

ScissorBox band_scissor(const ViewEdges& view) {
  const float viewWidth = view.maxX - view.minX;
  const float viewHeight = view.maxY - view.minY;
  ScissorBox box;
  if (!(viewWidth > 0.0f) || !(viewHeight > 0.0f)) {
    return box;
  }
  const float w = band_width(view);
  box.left = plimm_screen::truncated((band_left(view) - view.minX) * (608.0f / viewWidth));
  box.top = plimm_screen::truncated(-view.minY * (448.0f / viewHeight));
  box.width = plimm_screen::truncated(w * (608.0f / viewWidth) + 0.5f);
  box.height = plimm_screen::truncated((448.0f / viewHeight) * 448.0f + 0.5f);
  return box;
}

BandScissor::BandScissor(const ViewEdges& view) {
  GXGetScissor(&m_saved[0], &m_saved[1], &m_saved[2], &m_saved[3]);
  const ScissorBox box = band_scissor(view);
  GXSetScissor(box.left, box.top, box.width, box.height);
}

BandScissor::~BandScissor() { GXSetScissor(m_saved[0], m_saved[1], m_saved[2], m_saved[3]); }

void drawPlimmScreen(J2DScreen* screen, const J2DGrafContext* context, float x, float y, bool keepProportions) {
  if (screen == nullptr) {
    return;
  }
  const ViewEdges view = view_edges();
  const float w = band_width(view);
  if (!(w > 0.0f)) {
    return;
  }
  screen->mScaleX = w / 608.0f;
  screen->mScaleY = 1.0f;
  screen->calcMtx();
  float squeeze = 608.0f / w;
  if (keepProportions) {
    squeeze *= kKeepProportion;
  }
  applyN43(screen, squeeze, false, false);
  BandScissor scissor(view);
  screen->draw(band_left(view) + x, y, context);
}

void applyN43(J2DPane* pane, float factor, bool intoMatched, bool originAtLeft) {
  if (pane == nullptr) {
    return;
  }
  const bool matched = plimm_screen::is_n43(pane->getTagName());
  if (matched) {
    if (originAtLeft && pane->mRotateZ == 0.0f) {
      pane->mRotateOffsetX = -pane->mBounds.i.x;
    }
    pane->mScaleX = factor;
    pane->calcMtx();
    if (!intoMatched) {
      return;
    }
  }
  for (J2DPane* child = pane->getFirstChildPane(); child != nullptr; child = child->getNextChildPane()) {
    applyN43(child, factor, intoMatched, originAtLeft);
  }
}

}  // namespace vesk::avhd
