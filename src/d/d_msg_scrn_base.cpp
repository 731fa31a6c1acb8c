#include "d/d_msg_scrn_base.h"

#include <algorithm>
#include <cstring>

#include "J2DGraph/J2DGrafContext.h"
#include "J2DGraph/J2DScreen.h"
#include "J2DGraph/J2DTextBox.h"
#include "d/d_com_inf_game.h"
#include "d/d_msg_object.h"
#include "d/d_pane_class.h"
#include "m_Do/m_Do_graphic.h"
#include "vesk/avhd/plimm_screen.hpp"
#include "vesk/settings/settings.hpp"

namespace d_msg_scrn_base {
namespace {

vesk::avhd::ViewEdges game_view_edges() {
  return vesk::avhd::ViewEdges{mDoGph_gInf_c::getMinXF(), mDoGph_gInf_c::getMaxXF(), mDoGph_gInf_c::getMinYF(),
                               mDoGph_gInf_c::getMaxYF()};
}

// The text box a manager holds, or null.
J2DTextBox* text_box(CPaneMgr* manager) {
  J2DPane* pane = manager != nullptr ? manager->getPanePtr() : nullptr;
  return pane != nullptr && pane->getTypeID() == 19 ? static_cast<J2DTextBox*>(pane) : nullptr;
}

void copy_bounded(CPaneMgr* manager, const char* text) {
  J2DTextBox* box = text_box(manager);
  if (box == nullptr) {
    return;
  }
  const J2DTextBox::TextSpan buffer = box->getStringPtr();
  if (buffer.mPtr == nullptr || buffer.mSize == 0) {
    return;
  }
  const size_t length = text != nullptr ? std::strlen(text) : 0;
  const size_t n = std::min<size_t>(length, buffer.mSize - 1u);
  if (n != 0) {
    std::memcpy(buffer.mPtr, text, n);
  }
  buffer.mPtr[n] = '\0';
}

}  // namespace
}  // namespace d_msg_scrn_base

dMsgScrnBase_c::dMsgScrnBase_c() {
  vesk::avhd::set_view_source(&d_msg_scrn_base::game_view_edges);
  init();
}

dMsgScrnBase_c::~dMsgScrnBase_c() {}

void dMsgScrnBase_c::init() {
  mScreen = nullptr;
  mWindowPane = nullptr;
  std::fill(std::begin(mTextPanes), std::end(mTextPanes), nullptr);
  std::fill(std::begin(mRubyPanes), std::end(mRubyPanes), nullptr);
  mOutFont = nullptr;
  mExtraDraw = nullptr;
  mGlintChars = nullptr;
  mFont = nullptr;
  mFontSizeX = mFontSizeY = mRubyFontSize = 0.0f;
  mTextPosX = mTextPosY = 0.0f;
  mTextScaleX = mTextScaleY = 1.0f;
  mTextBoxWidth = mTextBoxHeight = 0.0f;
  mLineSpace = mCharSpace = mRubyCharSpace = 0.0f;
  mSelFontSize = mSelRubyFontSize = 0.0f;
  std::fill(std::begin(mSelPosX), std::end(mSelPosX), 0.0f);
  std::fill(std::begin(mSelPosY), std::end(mSelPosY), 0.0f);
  mSelBoxWidth = mSelCharSpace = mSelRubyCharSpace = 0.0f;
  mTextOffsetY = 0.0f;
  mFontAlpha = 1.0f;
}

bool dMsgScrnBase_c::isHidden() { return vesk::getSettings().game.recordingMode.getValue(); }

void dMsgScrnBase_c::draw() {
  presentAnims();
  if (isHidden()) {
    return;
  }
  J2DGrafContext* port = dComIfGp_getCurrentGrafPort();
  if (port != nullptr) {
    port->setup2D();
  }
  if (mScreen != nullptr) {
    mScreen->draw(0.0f, 0.0f, port);
  }
  drawSelf();
  if (port != nullptr) {
    port->setup2D();
  }
}

void dMsgScrnBase_c::exec() {}

void dMsgScrnBase_c::multiDraw() {
  if (isHidden() || mExtraDraw == nullptr) {
    return;
  }
  dComIfGd_set2DOpa(mExtraDraw);
}

void dMsgScrnBase_c::drawSelf() {
  if (isHidden()) {
    return;
  }
  drawOutFont(0.0f, 0.0f, 1.0f);
}

void dMsgScrnBase_c::setSelectString(const char*, const char*, const char*) {}

void dMsgScrnBase_c::setSelectRubyString(const char*, const char*, const char*) {}

void dMsgScrnBase_c::arwAnimeInit() {}

void dMsgScrnBase_c::arwAnimeMove() {}

void dMsgScrnBase_c::dotAnimeInit() {}

void dMsgScrnBase_c::dotAnimeMove() {}

bool dMsgScrnBase_c::isSelect() { return true; }

void dMsgScrnBase_c::selectAnimeInit(u8, u8, f32, u8) {}

bool dMsgScrnBase_c::selectAnimeMove(u8, u8, bool) { return true; }

bool dMsgScrnBase_c::selectAnimeEnd() { return true; }

void dMsgScrnBase_c::fukiScale(f32 scale) {
  mFukiScale = scale;
  if (mWindowPane != nullptr) {
    mWindowPane->paneScale(scale, scale);
  }
}

void dMsgScrnBase_c::fukiTrans(f32 x, f32 y) {
  if (mWindowPane != nullptr) {
    mWindowPane->paneTrans(x, y);
  }
}

void dMsgScrnBase_c::fukiAlpha(f32 alpha) {
  fontAlpha(alpha);
  mFukiAlpha = alpha;
  if (mWindowPane != nullptr) {
    mWindowPane->setAlphaRate(alpha);
  }
}

void dMsgScrnBase_c::fontAlpha(f32 alpha) {
  for (int i = 0; i < 7; ++i) {
    if (mTextPanes[i] != nullptr) {
      mTextPanes[i]->setAlphaRate(alpha);
    }
    if (mRubyPanes[i] != nullptr) {
      mRubyPanes[i]->setAlphaRate(alpha);
    }
  }
}

void dMsgScrnBase_c::fukiPosCalc(u8) {}

void dMsgScrnBase_c::presentAnims() {
  dMsgObject_c* object = static_cast<dMsgObject_c*>(dComIfGp_getMsgObjectClass());
  if (object != nullptr && object->mScrnDraw == this) {
    object->presentAnims();
  }
}

bool dMsgScrnBase_c::isSelectAnimeActive() { return false; }

void dMsgScrnBase_c::setString(const char* main, const char* copy) {
  d_msg_scrn_base::copy_bounded(mTextPanes[0], main);
  for (int i = 1; i < 7; ++i) {
    d_msg_scrn_base::copy_bounded(mTextPanes[i], copy);
  }
}

void dMsgScrnBase_c::setRubyString(const char* ruby) {
  for (int i = 0; i < 3; ++i) {
    d_msg_scrn_base::copy_bounded(mRubyPanes[i], ruby);
  }
}

void dMsgScrnBase_c::drawOutFont(f32, f32, f32) {
  if (isHidden() || mOutFont == nullptr) {
    return;
  }
  // The icon font places no glyphs yet: there is nothing of its own to draw.
}

bool dMsgScrnBase_c::isTalkNow() {
  switch (dMsgObject_c::getStatus()) {
    case 5:
    case 6:
    case 7:
    case 8:
    case 9:
    case 15:
    case 16:
    case 20:
    case 24:
      return true;
    default:
      return false;
  }
}
