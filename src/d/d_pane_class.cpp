#include "d/d_pane_class.h"

#include <string>

#include "J2DGraph/J2DScreen.h"
#include "J2DGraph/J2DTextBox.h"
#include "J2DGraph/J2DPicture.h"
#include "J2DGraph/J2DWindow.h"
#include "zuzuvavi/log.hpp"

namespace d_pane_class {
namespace {

const zuzuvavi::Log paneLog("dPane");

// A pane tag as the characters of its name.
std::string tag_text(u64 tag) {
  std::string text;
  for (int shift = 56; shift >= 0; shift -= 8) {
    const char c = static_cast<char>((tag >> shift) & 0xFF);
    if (c != 0) {
      text.push_back(c >= 0x20 && c < 0x7F ? c : '?');
    }
  }
  return text;
}

void collect_alphas(J2DPane* pane, std::vector<std::pair<J2DPane*, u8>>& out) {
  for (J2DPane* child = pane->getFirstChildPane(); child != nullptr; child = child->getNextChildPane()) {
    out.emplace_back(child, child->getAlpha());
    collect_alphas(child, out);
  }
}

u8 scaled_alpha(u8 alpha, f32 rate) {
  const f32 v = static_cast<f32>(alpha) * rate;
  if (!(v > 0.0f)) {
    return 0;
  }
  return v >= 255.0f ? 255 : static_cast<u8>(v);
}

void show_null_panes(J2DPane* pane) {
  if (pane->getTypeID() == 16) {
    pane->show();
  }
  for (J2DPane* child = pane->getFirstChildPane(); child != nullptr; child = child->getNextChildPane()) {
    show_null_panes(child);
  }
}

}  // namespace
}  // namespace d_pane_class

CPaneMgrAlpha::CPaneMgrAlpha() = default;

CPaneMgrAlpha::CPaneMgrAlpha(J2DScreen* screen, u64 tag, u8 mode, JKRExpHeap*) { initiateAlpha(screen, tag, mode); }

CPaneMgrAlpha::~CPaneMgrAlpha() = default;

void CPaneMgrAlpha::initiateAlpha(J2DScreen* screen, u64 tag, u8 mode) {
  J2DPane* pane = screen != nullptr ? screen->search(tag) : nullptr;
  if (pane == nullptr) {
    d_pane_class::paneLog.warn("layout {} has no pane \"{}\"; its manager does nothing",
                               static_cast<const void*>(screen), d_pane_class::tag_text(tag));
  }
  initiateAlpha(pane, mode);
}

void CPaneMgrAlpha::initiateAlpha(J2DPane* pane, u8 mode) {
  mPane = pane;
  mMode = mode;
  mChildAlphas.clear();
  if (mPane == nullptr) {
    mInitAlpha = 0;
    return;
  }
  mInitAlpha = mPane->getAlpha();
  if (mMode == 2) {
    d_pane_class::collect_alphas(mPane, mChildAlphas);
  }
}

void CPaneMgrAlpha::setAlphaRate(f32 rate) {
  if (mPane == nullptr) {
    return;
  }
  mPane->setAlpha(d_pane_class::scaled_alpha(mInitAlpha, rate));
  for (const auto& [child, alpha] : mChildAlphas) {
    child->setAlpha(d_pane_class::scaled_alpha(alpha, rate));
  }
}

f32 CPaneMgrAlpha::getAlphaRate() const {
  if (mPane == nullptr || mInitAlpha == 0) {
    return 0.0f;
  }
  return static_cast<f32>(mPane->getAlpha()) / static_cast<f32>(mInitAlpha);
}

void CPaneMgrAlpha::setAlpha(u8 alpha) {
  if (mPane != nullptr) {
    mPane->setAlpha(alpha);
  }
}

u8 CPaneMgrAlpha::getAlpha() const { return mPane != nullptr ? mPane->getAlpha() : 0; }

void CPaneMgrAlpha::show() {
  if (mPane != nullptr) {
    mPane->show();
  }
}

void CPaneMgrAlpha::hide() {
  if (mPane != nullptr) {
    mPane->hide();
  }
}

bool CPaneMgrAlpha::isVisible() const { return mPane != nullptr && mPane->isVisible(); }

void dPaneClass_showNullPane(J2DScreen* screen) {
  if (screen != nullptr) {
    for (J2DPane* child = screen->getFirstChildPane(); child != nullptr; child = child->getNextChildPane()) {
      d_pane_class::show_null_panes(child);
    }
  }
}

CPaneMgr::CPaneMgr(J2DPane* pane) {
  initiateAlpha(pane, 0);
  record();
}

CPaneMgr::CPaneMgr(J2DScreen* screen, u64 tag, u8 mode, JKRExpHeap*) {
  initiateAlpha(screen, tag, mode);
  record();
}

CPaneMgr::~CPaneMgr() = default;

void CPaneMgr::record() {
  if (mPane == nullptr) {
    return;
  }
  mInitTransX = mPane->mTranslateX;
  mInitTransY = mPane->mTranslateY;
  mInitScaleX = mPane->mScaleX;
  mInitScaleY = mPane->mScaleY;
  mInitWidth = mPane->getWidth();
  mInitHeight = mPane->getHeight();
  mInitGlobalX = getGlobalPosX();
  mInitGlobalY = getGlobalPosY();
}

void CPaneMgr::reinit() {
  if (mPane != nullptr) {
    initiateAlpha(mPane, mMode);
    record();
  }
}

void CPaneMgr::paneTrans(f32 x, f32 y) {
  if (mPane == nullptr) {
    return;
  }
  mPane->mTranslateX = mInitTransX + x;
  mPane->mTranslateY = mInitTransY + y;
  mPane->calcMtx();
}

void CPaneMgr::paneScale(f32 x, f32 y) {
  if (mPane == nullptr) {
    return;
  }
  mPane->mScaleX = mInitScaleX * x;
  mPane->mScaleY = mInitScaleY * y;
  mPane->calcMtx();
}

f32 CPaneMgr::getGlobalPosX() const { return getGlobalVtx(0).x; }

f32 CPaneMgr::getGlobalPosY() const { return getGlobalVtx(0).y; }

Vec CPaneMgr::getGlobalVtx(u8 corner) const {
  return mPane != nullptr ? mPane->getLocalChainVtx(corner) : Vec{0.0f, 0.0f, 0.0f};
}

void CPaneMgr::getGlobalVtxCenter(J2DPane* pane, Vec* out, u8) {
  if (out == nullptr) {
    return;
  }
  if (pane == nullptr) {
    *out = Vec{0.0f, 0.0f, 0.0f};
    return;
  }
  Vec sum{0.0f, 0.0f, 0.0f};
  for (u8 i = 0; i < 4; ++i) {
    const Vec v = pane->getLocalChainVtx(i);
    sum.x += v.x;
    sum.y += v.y;
    sum.z += v.z;
  }
  *out = Vec{sum.x * 0.25f, sum.y * 0.25f, sum.z * 0.25f};
}

Vec CPaneMgr::getGlobalVtxCenter() const {
  Vec out{};
  getGlobalVtxCenter(mPane, &out, 0);
  return out;
}

bool CPaneMgr::setBlackWhite(JUtility::TColor black, JUtility::TColor white) {
  if (mPane == nullptr) {
    return false;
  }
  switch (mPane->getTypeID()) {
    case 17:
      return static_cast<J2DWindow*>(mPane)->setBlackWhite(black, white);
    case 18:
      return static_cast<J2DPicture*>(mPane)->setBlackWhite(black, white);
    case 19:
      return static_cast<J2DTextBox*>(mPane)->setBlackWhite(black, white);
    default:
      return false;
  }
}
