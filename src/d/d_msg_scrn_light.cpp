#include "d/d_msg_scrn_light.h"

#include "J2DGraph/J2DAnimation.h"
#include "J2DGraph/J2DGrafContext.h"
#include "J2DGraph/J2DPane.h"
#include "J2DGraph/J2DPicture.h"
#include "J2DGraph/J2DScreen.h"
#include "JKernel/JKRArchive.h"
#include "JKernel/JKRFileLoader.h"
#include "d/d_com_inf_game.h"
#include "d/d_msg_scrn_base.h"
#include "d/d_pane_class.h"
#include "d/d_s_logo.h"
#include "vesk/avhd/plimm_screen.hpp"
#include "vesk/content/hd_content.hpp"
#include "vesk/game_clock/game_clock.hpp"

namespace d_msg_scrn_light {
namespace {

int s_liveCount = 0;

struct TypeColors {
  u8 type;
  JUtility::TColor black;
  JUtility::TColor white;
};

template <typename Anm>
Anm* load_anm(const char* name, JKRArchive* archive) {
  void* resource = archive != nullptr ? JKRFileLoader::getGlbResource(name, archive) : nullptr;
  if (resource == nullptr) {
    return nullptr;
  }
  J2DAnmBase* base = J2DAnmLoaderDataBase::load(resource, archive->getExpandedResSize(resource));
  Anm* anm = dynamic_cast<Anm*>(base);
  if (anm == nullptr) {
    delete base;
  }
  return anm;
}

// The light pane's two colours, or false when it has none to give.
bool pane_colors(J2DPane* pane, JUtility::TColor* black, JUtility::TColor* white) {
  if (pane != nullptr && pane->getTypeID() == 18) {
    auto* picture = static_cast<J2DPicture*>(pane);
    *black = picture->getBlack();
    *white = picture->getWhite();
    return true;
  }
  return false;
}

}  // namespace
}  // namespace d_msg_scrn_light

dMsgScrnLight_HIO_c g_MsgScrnLight_HIO_c;

dMsgScrnLight_HIO_c::dMsgScrnLight_HIO_c() {
  for (int i = 0; i < 9; ++i) {
    mBlackR[i] = 160;
    mBlackG[i] = 135;
    mBlackB[i] = 20;
    mBlackA[i] = 0;
    mWhiteR[i] = 225;
    mWhiteG[i] = 210;
    mWhiteB[i] = 110;
    mWhiteA[i] = 210;
  }
}

void dMsgScrnLight_HIO_c::updateColor(u8 type) {
  struct Row {
    u8 black[4];
    u8 white[4];
  };
  Row row;
  switch (type) {
    case 0:
      row = {{160, 135, 20, 0}, {225, 210, 110, 160}};
      break;
    case 1:
      row = {{40, 110, 180, 0}, {40, 110, 180, 120}};
      break;
    case 2:
      row = {{255, 250, 150, 0}, {255, 255, 110, 210}};
      break;
    case 4:
      row = {{70, 150, 0, 0}, {70, 150, 0, 150}};
      break;
    default:
      return;
  }
  for (int i = 0; i < 9; ++i) {
    mBlackR[i] = row.black[0];
    mBlackG[i] = row.black[1];
    mBlackB[i] = row.black[2];
    mBlackA[i] = row.black[3];
    mWhiteR[i] = row.white[0];
    mWhiteG[i] = row.white[1];
    mWhiteB[i] = row.white[2];
    mWhiteA[i] = row.white[3];
  }
}

int dMsgScrnLight_c::liveCount() { return d_msg_scrn_light::s_liveCount; }

dMsgScrnLight_c::dMsgScrnLight_c(u8 type, u8 mode) : mType(type), mMode(mode) {
  using namespace d_msg_scrn_light;
  ++s_liveCount;
  g_MsgScrnLight_HIO_c.updateColor(type);
  JKRArchive* archive = vesk::avhd_active() && g_avhdMain2DPlimmArchive != nullptr ? g_avhdMain2DPlimmArchive
                                                                                    : dComIfGp_getMain2DArchive();
  mScreen = new J2DScreen();
  mScreen->setPriority("yelvina_message_window_text_light.blo", 0x20000, archive);
  dPaneClass_showNullPane(mScreen);
  mGlowAnm = load_anm<J2DAnmTransform>("yelvina_message_window_text_light.bck", archive);
  mColorAnm = load_anm<J2DAnmColor>("yelvina_message_window_text_light.bpk", archive);
  if (mColorAnm != nullptr) {
    mColorAnm->searchUpdateMaterialID(mScreen);
  }
  mLightPane = new CPaneMgr(mScreen, 0x6D6F79613030ull /* "moya00" */, 0, nullptr);
  pane_colors(mLightPane->getPanePtr(), &mOwnBlack, &mOwnWhite);
  attach(true);
  mLastAlpha = 0.0f;
}

dMsgScrnLight_c::~dMsgScrnLight_c() {
  --d_msg_scrn_light::s_liveCount;
  delete mLightPane;
  delete mColorAnm;
  delete mGlowAnm;
  delete mScreen;
}

void dMsgScrnLight_c::attach(bool on) {
  J2DPane* pane = mLightPane->getPanePtr();
  mAnimating = on ? 1 : 0;
  if (pane == nullptr) {
    return;
  }
  if (on) {
    if (mGlowAnm != nullptr) {
      pane->setAnimation(mGlowAnm);
    }
    if (mColorAnm != nullptr) {
      pane->setAnimation(mColorAnm);
    }
  } else {
    pane->setAnimation(static_cast<J2DAnmTransform*>(nullptr));
    pane->setAnimation(static_cast<J2DAnmColor*>(nullptr));
  }
}

void dMsgScrnLight_c::advance(f32* frame, f32 speed) {
  if (frame == nullptr || mAnimating == 0) {
    return;
  }
  *frame += vesk::game_clock::original_frames() * speed;
  const s16 length = mGlowAnm != nullptr ? mGlowAnm->getFrameMax() : 0;
  if (length >= 1 && *frame >= static_cast<f32>(length)) {
    *frame = 0.0f;
  }
  mGlowFrame = mColorFrame = *frame;
}

void dMsgScrnLight_c::draw(f32* frame, f32 x, f32 y, f32 scaleX, f32 scaleY, f32 alpha, u8 colorCode) {
  JUtility::TColor black = mOwnBlack;
  JUtility::TColor white = mOwnWhite;
  const dMsgScrnLight_HIO_c& hio = g_MsgScrnLight_HIO_c;
  if (hio.mUseTuned != 0) {
    if (colorCode <= 8) {
      black = JUtility::TColor(hio.mBlackR[colorCode], hio.mBlackG[colorCode], hio.mBlackB[colorCode],
                               hio.mBlackA[colorCode]);
      white = JUtility::TColor(hio.mWhiteR[colorCode], hio.mWhiteG[colorCode], hio.mWhiteB[colorCode],
                               hio.mWhiteA[colorCode]);
    }
  } else {
    switch (mType) {
      case 0:
        black = JUtility::TColor(160, 135, 20, 0);
        white = JUtility::TColor(225, 210, 110, vesk::avhd_active() ? 210 : 160);
        break;
      case 1:
        black = JUtility::TColor(40, 110, 180, 0);
        white = JUtility::TColor(40, 110, 180, 120);
        break;
      case 2:
        black = JUtility::TColor(255, 255, 150, 0);
        white = JUtility::TColor(255, 255, 110, 210);
        break;
      case 4:
        black = JUtility::TColor(70, 150, 0, 0);
        white = JUtility::TColor(70, 150, 0, 150);
        break;
      default:
        break;
    }
  }
  mAppliedBlack = black;
  mAppliedWhite = white;
  mLightPane->setBlackWhite(black, white);
  advance(frame, 1.0f);
  drawCommon(x, y, scaleX, scaleY, alpha);
}

void dMsgScrnLight_c::draw(f32* frame, f32 x, f32 y, f32 scaleX, f32 scaleY, f32 alpha, f32 speed,
                           JUtility::TColor black, JUtility::TColor white) {
  mAppliedBlack = black;
  mAppliedWhite = white;
  mLightPane->setBlackWhite(black, white);
  advance(frame, speed);
  drawCommon(x, y, scaleX, scaleY, alpha);
}

void dMsgScrnLight_c::drawCommon(f32 x, f32 y, f32 scaleX, f32 scaleY, f32 alpha) {
  if (dMsgScrnBase_c::isHidden()) {
    return;
  }
  J2DGrafContext* port = dComIfGp_getCurrentGrafPort();
  if (port != nullptr) {
    port->setup2D();
  }
  const f32 base = mLightPane->getAlphaRate();
  const bool plays = (mMode == 3 || mMode == 5) ? alpha >= mLastAlpha : alpha == 1.0f;
  if (plays) {
    if (mAnimating == 0) {
      attach(true);
    }
  } else {
    if (mAnimating != 0) {
      attach(false);
    }
    mLightPane->setAlphaRate(base * alpha);
  }
  J2DPane* pane = mLightPane->getPanePtr();
  if (mAnimating != 0 && pane != nullptr) {
    if (mGlowAnm != nullptr) {
      mGlowAnm->setFrame(mGlowFrame);
    }
    if (mColorAnm != nullptr) {
      mColorAnm->setFrame(mColorFrame);
    }
    pane->animationTransform();
    mScreen->animation();
  }
  const bool hd = vesk::avhd_active();
  const vesk::avhd::ViewEdges view = vesk::avhd::view_edges();
  const f32 w = vesk::avhd::band_width(view);
  const f32 squeeze = w > 0.0f ? 608.0f / w * vesk::avhd::kKeepProportion : 1.0f;
  if (pane != nullptr) {
    pane->mTranslateX = hd ? (x - 304.0f) * squeeze + 304.0f : x;
    pane->mTranslateY = y;
    pane->mScaleX = mLightPane->getInitScaleX() * scaleX * (hd ? squeeze : 1.0f);
    pane->mScaleY = mLightPane->getInitScaleY() * scaleY;
    pane->calcMtx();
  }
  if (hd) {
    mScreen->mScaleX = w / 608.0f;
    mScreen->mScaleY = 1.0f;
    mScreen->calcMtx();
    vesk::avhd::BandScissor scissor(view);
    mScreen->draw(vesk::avhd::band_left(view), 0.0f, port);
  } else {
    mScreen->draw(0.0f, 0.0f, port);
  }
  if (alpha != 1.0f) {
    mLightPane->setAlphaRate(base);
  }
  mLastAlpha = alpha;
}
