#include "d/d_gameover.h"

#include <cstring>
#include <new>

#include "J2DGraph/J2DGrafContext.h"
#include "J2DGraph/J2DPicture.h"
#include "J2DGraph/J2DScreen.h"
#include "J2DGraph/J2DTextBox.h"
#include "JKernel/JKRArchive.h"
#include "JKernel/JKRExpHeap.h"
#include "JUtility/JUTFader.h"
#include "JUtility/ResTIMG.h"
#include "d/d_com_inf_game.h"
#include "d/d_menu_save.h"
#include "d/d_meter2_info.h"
#include "f_op/f_op_msg_mng.h"
#include "f_pc/f_pc_leaf.h"
#include "f_pc/f_pc_name.h"
#include "f_pc/f_pc_profile.h"
#include "m_Do/m_Do_Reset.h"
#include "m_Do/m_Do_graphic.h"
#include "narwick/gx.h"
#include "vesk/game_clock/game_clock.hpp"
#include "vesk/kovari.hpp"

dGov_HIO_c::dGov_HIO_c()
    : mByte(255), mSparkleScale{2.7f, 1.0f}, mValue(0.2f), mSparkleColor{{0, 0, 0, 0}, {255, 220, 125, 255}} {}

dGov_HIO_c g_GovHIO;

namespace d_gameover {

constexpr u64 kTagPicture = 0x504943543031;  // PICT01
constexpr u64 kTagNBase = 0x6E5F62617365;    // n_base
constexpr u64 kTagBaseB = 0x626173655F62;    // base_b
constexpr u64 kTagGold = 0x676F6C645F3030;   // gold_00
constexpr u32 kGameOverMessage = 897;
constexpr u8 kHeapLock = 6;

// GX values the GX header leaves unnamed.
constexpr u32 kOrthographic = 1;
constexpr u32 kPnMtx0 = 0;
constexpr u32 kTgMtx2x4 = 1;
constexpr u32 kTgTex0 = 4;
constexpr u32 kIdentity = 60;
constexpr u32 kPtIdentity = 125;
constexpr u8 kTfRgb565 = 4;
constexpr u32 kTevAdd = 0;
constexpr u32 kTevBiasZero = 0;
constexpr u32 kTevScale1 = 0;

bool fadeIsFull() { return mDoGph_gInf_c::mFadeRate == 1.0f; }

// Runs with the game over's heap current.
class HeapScope {
 public:
  explicit HeapScope(JKRHeap* heap) : mOld(heap != nullptr ? heap->becomeCurrentHeap() : nullptr) {}
  ~HeapScope() {
    if (mOld != nullptr) {
      mOld->becomeCurrentHeap();
    }
  }
  HeapScope(const HeapScope&) = delete;
  HeapScope& operator=(const HeapScope&) = delete;

 private:
  JKRHeap* mOld;
};

}  // namespace d_gameover

// ---- Screen

const s16 dDlst_GameOverScrnDraw_c::kLetterX[kLetters] = {166, 208, 248, 286, 346, 379, 414, 447};

dDlst_GameOverScrnDraw_c::dDlst_GameOverScrnDraw_c(JKRArchive* archive, u8 type) : mColor{0xFF, 0xFF, 0xFF}, mType(type) {
  mScreen = new (std::nothrow) J2DScreen();
  if (mScreen != nullptr && (archive == nullptr || !mScreen->setPriority("yelvina_game_over.blo", 0x100000, archive))) {
    delete mScreen;
    mScreen = nullptr;
  }
  if (JKRArchive* main2D = dComIfGp_getMain2DArchive()) {
    if (auto* image = static_cast<const ResTIMG*>(main2D->getResource("tt_block8x8.bti"))) {
      mPicture = new (std::nothrow) J2DPicture(d_gameover::kTagPicture, JGeometry::TBox2<f32>{{0.0f, 0.0f}, {660.0f, 486.0f}},
                                               image, nullptr);
    }
  }
  std::memset(mColor, 0, sizeof(mColor));
  if (mType != 0 && d_gameover::fadeIsFull()) {
    const GXColor c = mDoGph_gInf_c::mFadeColor;
    mColor[0] = c.r;
    mColor[1] = c.g;
    mColor[2] = c.b;
  }
  if (mScreen != nullptr) {
    if (mType != 0) {
      if (J2DPane* pane = mScreen->search(d_gameover::kTagNBase)) {
        pane->hide();
      }
    }
    if (J2DPane* pane = mScreen->search(d_gameover::kTagBaseB)) {
      pane->hide();
    }
    if (J2DPane* pane = mScreen->search(d_gameover::kTagGold); pane != nullptr && pane->getTypeID() == 19) {
      char text[256] = {};
      dMeter2Info_getString(d_gameover::kGameOverMessage, TextSpan(text, sizeof(text)));
      static_cast<J2DTextBox*>(pane)->setString("%s", text);
    }
  }
}

dDlst_GameOverScrnDraw_c::~dDlst_GameOverScrnDraw_c() {
  delete mPicture;
  delete mScreen;
  if (JKRArchive* main2D = dComIfGp_getMain2DArchive()) {
    main2D->removeResourceAll();
  }
}

void dDlst_GameOverScrnDraw_c::setBackAlpha(f32 alpha) {
  if (mPicture != nullptr) {
    mPicture->setAlpha(static_cast<u8>(alpha * 255.0f));
  }
}

void dDlst_GameOverScrnDraw_c::draw() {
  J2DGrafContext* port = dComIfGp_getCurrentGrafPort();
  if (port != nullptr) {
    port->setup2D();
  }
  mSparkles = 0;
  if (mType != 0) {
    if (d_gameover::fadeIsFull()) {
      const GXColor c = mDoGph_gInf_c::mFadeColor;
      mColor[0] = c.r;
      mColor[1] = c.g;
      mColor[2] = c.b;
    }
    if (mPicture != nullptr) {
      mPicture->setBlackWhite(JUtility::TColor(mColor[0], mColor[1], mColor[2], 0),
                              JUtility::TColor(mColor[0], mColor[1], mColor[2], 255));
      mPicture->draw(0.0f, 0.0f, port, false, false);
    }
  } else {
    if (mPicture != nullptr) {
      mPicture->draw(0.0f, 0.0f, port, false, false);
    }
    // One sparkle over each letter; the sparkle effect itself is the message windows' light.
    mSparkleTimer += 1.0f;
    mSparkles = kLetters;
  }
  if (mScreen != nullptr && port != nullptr) {
    mScreen->draw(0.0f, 0.0f, port);
  }
}

// ---- Capture

void dDlst_Gameover_CAPTURE_c::draw() {
  GXSetTexCopySrc(0, 0, 608, 448);
  GXSetTexCopyDst(608, 448, static_cast<GXTexFmt>(d_gameover::kTfRgb565), 0);
  GXCopyTex(mDoGph_gInf_c::getZbufferStorage(), 0);
  GXPixModeSync();

  GXTexObj texture;
  GXInitTexObj(&texture, mDoGph_gInf_c::getFrameBufferTex(), 304, 224, static_cast<GXTexFmt>(d_gameover::kTfRgb565),
               GX_CLAMP, GX_CLAMP, 0);
  GXInitTexObjLOD(&texture, GX_NEAR, GX_NEAR, 0.0f, 0.0f, 0.0f, 0, 0, GX_ANISO_1);
  GXLoadTexObj(&texture, GX_TEXMAP0);

  Mtx44 ortho;
  C_MTXOrtho(ortho, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f);
  GXSetProjection(ortho, d_gameover::kOrthographic);
  Mtx identity;
  C_MTXIdentity(identity);
  GXLoadPosMtxImm(identity, d_gameover::kPnMtx0);
  GXSetCurrentMtx(d_gameover::kPnMtx0);
  GXClearVtxDesc();
  GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
  GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
  GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_U8, 0);
  GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_TEX0, GX_TEX_ST, GX_U8, 0);
  GXSetNumChans(0);
  GXSetNumTexGens(1);
  GXSetTexCoordGen2(GX_TEXCOORD0, d_gameover::kTgMtx2x4, d_gameover::kTgTex0, d_gameover::kIdentity, 0,
                    d_gameover::kPtIdentity);
  GXSetNumTevStages(1);
  GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR_NULL);
  GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_TEXC);
  GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO);
  GXSetTevColorOp(GX_TEVSTAGE0, d_gameover::kTevAdd, d_gameover::kTevBiasZero, d_gameover::kTevScale1, 1, GX_TEVPREV);
  GXSetTevAlphaOp(GX_TEVSTAGE0, d_gameover::kTevAdd, d_gameover::kTevBiasZero, d_gameover::kTevScale1, 1, GX_TEVPREV);
  GXSetZCompLoc(1);
  GXSetZMode(0, GX_ALWAYS, 0);
  GXSetBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_CLEAR);
  GXSetAlphaCompare(GX_ALWAYS, 0, GX_AOP_OR, GX_ALWAYS, 0);
  GXSetFog(GX_FOG_NONE, 0.0f, 0.0f, 0.0f, 0.0f, GXColor{0, 0, 0, 0});
  GXSetCullMode(GX_CULL_NONE);
  GXSetDither(1);
  GXBegin(GX_QUADS, GX_VTXFMT0, 4);
  GXPosition3u8(0, 0, 0);
  GXTexCoord2u8(0, 0);
  GXPosition3u8(1, 0, 0);
  GXTexCoord2u8(1, 0);
  GXPosition3u8(1, 1, 0);
  GXTexCoord2u8(1, 1);
  GXPosition3u8(0, 1, 0);
  GXTexCoord2u8(0, 1);
  GXEnd();
}

// ---- Process

int dGameover_c::_create() {
  if (dComIfGp_isPauseFlag() || (dComIfGp_isHeapLockFlag() != 0 && dComIfGp_isHeapLockFlag() != d_gameover::kHeapLock) ||
      dComIfGp_getMesgStatus() != 0) {
    return cPhs_RES_WAIT;
  }
  const int loaded = dComIfG_resLoad(&mPhase, "Gover");
  if (loaded != cPhs_RES_DONE) {
    return loaded;
  }
  mType = dMeter2Info_getGameOverType();
  if (mType == 0) {
    if (JUTFader* fader = mDoGph_gInf_c::mFader) {
      fader->setColor(JUtility::TColor(0, 0, 0, 255));
    }
    dComIfGs_addDeathCount();
  }
  dComIfGp_setHeapLockFlag(d_gameover::kHeapLock);
  mHeap = dComIfGp_getExpHeap2D();
  {
    d_gameover::HeapScope scope(mHeap);
    dRes_info_c* info = dComIfG_getObjectResInfo("Gover");
    mScreen = new (std::nothrow) dDlst_GameOverScrnDraw_c(info != nullptr ? info->getArchive() : nullptr, mType);
    mSaveMenu = new (std::nothrow) dMenu_save_c();
    if (mSaveMenu != nullptr) {
      if (mType == 1) {
        mSaveMenu->setUseType(3);
        if (std::strncmp(dComIfGp_getLastPlayStageName(), "D_MN10A", 8) == 0) {
          dComIfGs_setItem(18, 0xFF);
          dComIfGs_resetLastWarpAcceptStage();
        }
      } else {
        mSaveMenu->setUseType(mType == 2 ? 4 : 2);
      }
      mSaveMenu->_create();
    }
    mCapture = new (std::nothrow) dDlst_Gameover_CAPTURE_c();
  }
  if (mType == 1 || mType == 2) {
    mState = kDemoFadeIn;
    mDisplayReady = 1;
    if (mScreen != nullptr) {
      mScreen->setBackAlpha(1.0f);
    }
  } else {
    mState = kPlayerAnmWait;
    mDisplayReady = 0;
  }
  initState(mState);
  return cPhs_RES_DONE;
}

void dGameover_c::initState(u8 state) {
  switch (state) {
    case kDispFadeOut:
      mTimer = 30;
      if (JUTFader* fader = mDoGph_gInf_c::mFader) {
        fader->startFadeOut(15);
      }
      break;
    case kDispWait:
      vesk::kovari::reset_session_effects();
      mTimer = 90;
      if (JUTFader* fader = mDoGph_gInf_c::mFader) {
        fader->startFadeIn(30);
      }
      break;
    case kDemoFadeIn:
      mTimer = 0;
      break;
    case kDemoFadeOut:
      mTimer = 30;
      break;
    default:
      break;
  }
}

void dGameover_c::stepState() {
  switch (mState) {
    case kPlayerAnmWait:
      if (mDisplayReady == 1) {
        mState = kDispFadeOut;
      }
      break;
    case kDispFadeOut:
      if (--mTimer <= 0) {
        mState = kDispWait;
      }
      break;
    case kDispWait:
      if (--mTimer <= 0) {
        mState = kSaveOpen;
      }
      break;
    case kDemoFadeIn:
      ++mTimer;
      if (mScreen != nullptr) {
        mScreen->setBackAlpha(1.0f);
      }
      if (mTimer >= 30) {
        mState = kSaveOpen;
      }
      break;
    case kDemoFadeOut:
      --mTimer;
      if (mScreen != nullptr) {
        mScreen->setBackAlpha(mTimer > 0 ? mTimer * mTimer / 900.0f : 0.0f);
      }
      if (mTimer <= 0) {
        mState = kDeleteWait;
      }
      break;
    case kSaveOpen:
      if (mSaveMenu == nullptr || mSaveMenu->_open()) {
        mState = kSaveMove;
      }
      break;
    case kSaveMove:
      if (mSaveMenu != nullptr) {
        mSaveMenu->_move();
      }
      if (mSaveMenu == nullptr || mSaveMenu->getState() == dMenu_save_c::kClosed) {
        mState = kSaveClose;
      }
      break;
    case kSaveClose:
      saveClose();
      break;
    default:
      break;
  }
}

void dGameover_c::saveClose() {
  const u8 answer = mSaveMenu != nullptr ? mSaveMenu->getEndStatus() : static_cast<u8>(dMenu_save_c::kContinue);
  const bool story = mType == 1 || mType == 2;
  if (answer == dMenu_save_c::kContinue) {
    dComIfGp_setGameoverStatus(story ? 1 : 2);
    dComIfGp_offPauseFlag();
    if (!dComIfGs_isEventBit(dSv_event_flag_c::saveBitLabels[226])) {
      dComIfGs_offEventBit(dSv_event_flag_c::saveBitLabels[224]);
      dComIfGs_offEventBit(dSv_event_flag_c::saveBitLabels[225]);
    }
    if (dComIfGs_isItemFirstBit(0x48) && dComIfGs_getItem(1, false) == 0xFF) {
      dComIfGs_setItem(1, 0x48);
      dComIfGs_setOil(dMeter2Info_getOilGaugeBackUp());
    }
    dMeter2Info_resetMiniGameItem(false);
  } else {
    dComIfGp_setGameoverStatus(3);
    dComIfGp_offPauseFlag();
    if (mDoRstData* reset = mDoRst::getResetData()) {
      reset->mResetRequest = 1;
    }
  }
  mState = story && dComIfGp_getGameoverStatus() == 1 ? kDemoFadeOut : kDeleteWait;
}

int dGameover_c::_execute() {
  d_gameover::HeapScope scope(mHeap);
  const u8 before = mState;
  stepState();
  if (mState != before) {
    initState(mState);
  }
  return 1;
}

int dGameover_c::_draw() {
  if (mDisplayReady != 1 || mState <= kDispFadeOut) {
    return 1;
  }
  if (vesk::game_clock::is_sim_frame() && dComIfGp_isPauseFlag() && mCapture != nullptr) {
    dComIfGd_setCopy2D(mCapture);
  }
  if (mScreen != nullptr) {
    dComIfGd_set2DOpa(mScreen);
  }
  if (mSaveMenu != nullptr) {
    mSaveMenu->_draw();
  }
  return 1;
}

int dGameover_c::_delete() {
  {
    d_gameover::HeapScope scope(mHeap);
    delete mScreen;
    mScreen = nullptr;
    if (mSaveMenu != nullptr) {
      mSaveMenu->_delete();
      delete mSaveMenu;
      mSaveMenu = nullptr;
    }
    delete mCapture;
    mCapture = nullptr;
    if (mHeap != nullptr) {
      mHeap->freeAll();
    }
    dComIfGp_offHeapLockFlag();
  }
  dComIfG_resDelete(&mPhase, "Gover");
  return 1;
}

u32 d_GameOver_Create(u8 type) {
  dMeter2Info_setGameOverType(type);
  return fopMsgM_create(fpcNm_GAMEOVER_e, nullptr, nullptr, nullptr, nullptr, nullptr);
}

bool d_GameOver_Delete(u32& id) {
  if (id == fpcM_ERROR_PROCESS_ID_e) {
    return false;
  }
  if (base_process_class* process = fopMsgM_SearchByID(id)) {
    fopMsgM_Delete(process);
  }
  id = fpcM_ERROR_PROCESS_ID_e;
  dMeter2Info_setGameOverType(0);
  return true;
}

namespace d_gameover {

int create(void* object) { return static_cast<dGameover_c*>(object)->_create(); }
int destroy(void* object) { return static_cast<dGameover_c*>(object)->_delete(); }
int execute(void* object) { return static_cast<dGameover_c*>(object)->_execute(); }
int isDelete(void*) { return 1; }
int draw(void* object) { return static_cast<dGameover_c*>(object)->_draw(); }

leafdraw_method_class methods = {{create, destroy, execute, isDelete}, draw};

}  // namespace d_gameover

msg_process_profile_definition g_profile_GAMEOVER = {
    {-3, 12, 0xFFFD, fpcNm_GAMEOVER_e, &g_fpcLf_Method, sizeof(dGameover_c), 0, 0, &g_fopMsg_Method},
    771,
    &d_gameover::methods,
};
