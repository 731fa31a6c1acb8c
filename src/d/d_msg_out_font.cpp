#include "d/d_msg_out_font.h"

#include <cmath>
#include <cstring>

#include "J2DGraph/J2DPicture.h"
#include "J2DGraph/J2DTextBox.h"
#include "JKernel/JKRArchive.h"
#include "JKernel/JKRHeap.h"
#include "JUtility/ResTIMG.h"
#include "d/d_com_inf_game.h"
#include "d/d_meter2_info.h"
#include "d/d_msg_object.h"
#include "d/d_s_logo.h"
#include "vesk/content/hd_content.hpp"
#include "vesk/content/version.hpp"
#include "vesk/game_clock/game_clock.hpp"

namespace d_msg_out_font {
namespace {

// Colour set-up of an icon's picture.
enum : u8 {
  kSetBlack = 1,
  kSetWhite = 2,
  kWithoutHd = 4,   // only while HD assets are not active
  kLightKind = 8,   // font kind 1 gets a light look
  kTextureAspect = 16,
};

// How an icon draws.
enum : u16 {
  kShadow = 1,
  kSlotColor = 2,
  kBlend = 4,
  kTurned = 8,
  kMirrorV = 16,
  kMirrorBoth = 32,
  kSpin = 64,
  kBacklight = 128,
  kCentredWhite = 256,
  kLowered = 512,
  kTall7 = 1024,
  kTall3 = 2048,
  kAlternate = 4096,
  kFixedColor = 8192,
  kBoxColor = 16384,
  kPhases = 32768,
};

struct Icon {
  const char* name;
  const char* hdName;
  const char* second;
  const char* hdSecond;
  u8 setup;
  u32 black;
  u32 white;
  u16 draw;
  u8 period;  // timer period in steps, 0 not animated
};

constexpr u32 kW = 0xFFFFFFFF;
constexpr u8 kSw = kSetWhite;
constexpr u8 kBwNoHd = kSetBlack | kSetWhite | kWithoutHd;
constexpr u8 kLight = kLightKind | kWithoutHd;

#define OUTFONT_BLEND07(drawFlags, period) \
  {"font_07_01.bti", "font_48_01.bti", "font_07_02.bti", "font_48_02.bti", kSw, 0, 0xC8C8C8FF, drawFlags, period}
#define OUTFONT_PLAIN(name, white, drawFlags) {name, name, nullptr, nullptr, kSw, 0, white, drawFlags, 0}

const Icon kIconTable[COutFont_c::kIcons] = {
    {"font_00.bti", "font_00.bti", nullptr, nullptr, kBwNoHd, 0xFFFFFF00, 0x62A32EFF, kShadow, 0},
    {"font_01.bti", "font_01.bti", nullptr, nullptr, kBwNoHd, 0xFFFFFF00, 0xC82727FF, kShadow, 0},
    {"font_09.bti", "font_38.bti", nullptr, nullptr, kSetWhite | kWithoutHd, 0, 0xFFC832FF, kShadow, 0},
    {"font_04.bti", "font_04.bti", nullptr, nullptr, kLight, 0, 0, kShadow, 0},
    {"font_05.bti", "font_05.bti", nullptr, nullptr, kLight, 0, 0, kShadow, 0},
    {"font_02.bti", "font_02.bti", nullptr, nullptr, kLight, 0, 0, kShadow | kLowered, 0},
    {"font_03.bti", "font_03.bti", nullptr, nullptr, kLight, 0, 0, kShadow | kLowered, 0},
    {"font_06.bti", "font_37.bti", nullptr, nullptr, kBwNoHd, 0xFFFFFF00, 0x5046A5FF, kShadow, 0},
    {"font_08.bti", "font_08.bti", nullptr, nullptr, kLight, 0, 0, kShadow, 0},
    OUTFONT_BLEND07(kBlend | kPhases, 80),
    {"font_10.bti", "font_10.bti", nullptr, nullptr, 0, 0, 0, kShadow | kSlotColor | kTurned, 0},
    {"font_10.bti", "font_10.bti", nullptr, nullptr, 0, 0, 0, kShadow | kSlotColor | kMirrorV | kTurned, 0},
    {"font_10.bti", "font_10.bti", nullptr, nullptr, 0, 0, 0, kShadow | kSlotColor | kMirrorV, 0},
    {"font_10.bti", "font_10.bti", nullptr, nullptr, 0, 0, 0, kShadow | kSlotColor, 0},
    OUTFONT_BLEND07(kBlend | kTurned, 20),
    OUTFONT_BLEND07(kBlend | kMirrorBoth | kTurned, 20),
    OUTFONT_BLEND07(kBlend, 20),
    OUTFONT_BLEND07(kBlend | kMirrorBoth, 20),
    OUTFONT_BLEND07(kBlend | kPhases, 40),
    OUTFONT_BLEND07(kBlend | kPhases, 40),
    {"font_15.bti", "font_15.bti", nullptr, nullptr, kSw, 0, 0xDC3232FF, kSpin, 28},
    {"font_15.bti", "font_15.bti", nullptr, nullptr, kSw, 0, 0xFFC832FF, kSpin, 28},
    {"font_15.bti", "font_15.bti", nullptr, nullptr, kSw, 0, 0xFF6400FF, kSpin, 28},
    OUTFONT_PLAIN("font_12.bti", 0x00FFB4FF, kShadow),
    OUTFONT_PLAIN("font_15.bti", kW, kSlotColor),
    {"im_map_icon_portal_4ia_40_05.bti", "im_map_icon_portal_4ia_40_05.bti", nullptr, nullptr, kSw, 0, 0xAAFFFFFF,
     kBacklight, 18},
    {"font_16_backlight.bti", "font_16_backlight.bti", nullptr, nullptr, kSetBlack | kSetWhite, 0x0000FF00,
     0x1E3278FF, 0, 0},
    OUTFONT_PLAIN("font_13.bti", 0xFF3232FF, kSlotColor),
    OUTFONT_PLAIN("font_14.bti", kW, kSlotColor),
    OUTFONT_PLAIN("font_10.bti", 0xFF5050FF, kShadow | kFixedColor | kMirrorV | kTurned),
    {"im_yelvina_item_icon_rupy_13.bti", "im_yelvina_item_icon_rupy_13.bti", nullptr, nullptr,
     kSetWhite | kTextureAspect, 0, kW, kCentredWhite, 0},
    OUTFONT_PLAIN(nullptr, kW, kSlotColor),
    OUTFONT_PLAIN(nullptr, kW, kSlotColor),
    OUTFONT_PLAIN(nullptr, kW, kSlotColor),
    OUTFONT_PLAIN(nullptr, kW, kSlotColor),
    OUTFONT_PLAIN(nullptr, kW, kSlotColor),
    OUTFONT_PLAIN(nullptr, kW, kSlotColor),
    OUTFONT_PLAIN(nullptr, kW, kSlotColor),
    OUTFONT_PLAIN(nullptr, kW, kSlotColor),
    OUTFONT_PLAIN(nullptr, kW, kSlotColor),
    OUTFONT_PLAIN(nullptr, kW, kSlotColor),
    OUTFONT_PLAIN("st_bompoach_lv1.bti", kW, 0),
    OUTFONT_PLAIN("font_46.bti", 0x000000FF, 0),
    OUTFONT_PLAIN("font_47.bti", kW, kSlotColor),
    OUTFONT_PLAIN("font_35.bti", kW, kShadow | kTall7),
    OUTFONT_PLAIN("font_36.bti", kW, kTall7),
    OUTFONT_PLAIN("font_19.bti", kW, 0),
    OUTFONT_PLAIN("font_20.bti", kW, 0),
    {"font_19.bti", "font_19.bti", "font_20.bti", "font_20.bti", 0, 0, 0, kBlend, 40},
    {"font_22.bti", "font_22.bti", "font_21.bti", "font_21.bti", 0, 0, 0, kBlend | kShadow, 40},
    {"font_23.bti", "font_23.bti", "font_21.bti", "font_21.bti", 0, 0, 0, kBlend | kShadow, 40},
    OUTFONT_PLAIN("font_24.bti", 0xBEBEBEFF, kShadow),
    OUTFONT_PLAIN("font_25.bti", kW, kShadow),
    OUTFONT_PLAIN("font_40.bti", kW, kShadow),
    OUTFONT_PLAIN("font_39.bti", kW, kShadow),
    OUTFONT_PLAIN("font_29.bti", kW, 0),
    OUTFONT_PLAIN("font_28.bti", kW, 0),
    OUTFONT_PLAIN("font_30.bti", kW, 0),
    OUTFONT_PLAIN("font_31.bti", kW, 0),
    {"font_29.bti", "font_29.bti", "font_30.bti", "font_30.bti", 0, 0, 0, kBlend, 40},
    {"font_28.bti", "font_28.bti", "font_31.bti", "font_31.bti", 0, 0, 0, kBlend, 40},
    OUTFONT_PLAIN("font_32.bti", kW, 0),
    {"font_33.bti", "font_33.bti", "font_34.bti", "font_34.bti", 0, 0, 0, kAlternate | kTall3, 10},
    OUTFONT_PLAIN("font_41.bti", kW, kShadow),
    OUTFONT_PLAIN("font_42.bti", kW, kShadow),
    {"font_50.bti", "font_50.bti", "font_21.bti", "font_21.bti", 0, 0, 0, kBlend | kShadow, 40},
    {"font_49.bti", "font_49.bti", "font_21.bti", "font_21.bti", 0, 0, 0, kBlend | kShadow, 40},
    {"font_51.bti", "font_51.bti", "font_21.bti", "font_21.bti", 0, 0, 0, kBlend | kShadow, 40},
    {"font_52.bti", "font_52.bti", "font_21.bti", "font_21.bti", 0, 0, 0, kBlend | kShadow, 40},
    {"font_53.bti", "font_53.bti", nullptr, nullptr, kSetBlack | kSetWhite, 0xA60C0000, kW, 0, 0},
    {nullptr, "font_54.bti", nullptr, nullptr, 0, 0, 0, kShadow, 0},
    {nullptr, "font_55.bti", nullptr, nullptr, 0, 0, 0, kShadow, 0},
    {nullptr, "font_56.bti", nullptr, nullptr, 0, 0, 0, kShadow, 0},
    {nullptr, "font_58.bti", nullptr, nullptr, 0, 0, 0, kShadow, 0},
    {nullptr, "font_57.bti", nullptr, nullptr, 0, 0, 0, kShadow, 0},
    {nullptr, "font_59.bti", nullptr, nullptr, 0, 0, 0, kShadow, 0},
    {nullptr, "font_nfc.bti", nullptr, nullptr, 0, 0, 0, kBoxColor, 0},
    {nullptr, "font_kovari.bti", nullptr, nullptr, 0, 0, 0, 0, 0},
};

#undef OUTFONT_BLEND07
#undef OUTFONT_PLAIN

constexpr u32 kTimg = 0x54494D47;  // 'TIMG'

// A texture of the 2D archives: the HD archive first while HD assets are active and it is loaded.
const ResTIMG* find_texture(const char* name, bool hd) {
  if (name == nullptr) {
    return nullptr;
  }
  if (hd && g_avhdMain2DPlimmArchive != nullptr) {
    if (void* found = g_avhdMain2DPlimmArchive->getResource(kTimg, name)) {
      return static_cast<const ResTIMG*>(found);
    }
  }
  JKRArchive* main = dComIfGp_getMain2DArchive();
  return main != nullptr ? static_cast<const ResTIMG*>(main->getResource(kTimg, name)) : nullptr;
}

JUtility::TColor color_of(u32 rgba) { return JUtility::TColor(rgba); }

}  // namespace
}  // namespace d_msg_out_font

COutFontSet_c::~COutFontSet_c() {}

void COutFontSet_c::initialize() {
  mTextBox = nullptr;
  mX = 0.0f;
  mY = 0.0f;
  mWidth = 1.0f;
  mHeight = 1.0f;
  mColor = 0xFFFFFFFF;
  mAlpha = 255;
  mIcon = COutFont_c::kFree;
}

COutFont_c::COutFont_c(u8 kind) : mKind(kind) {
  for (COutFontSet_c*& slot : mSlots) {
    slot = new (JKR_HEAP_TOKEN) COutFontSet_c();
  }
}

COutFont_c::~COutFont_c() {
  for (COutFontSet_c*& slot : mSlots) {
    jkrDelete(slot);
    slot = nullptr;
  }
  if (mOwned != 0) {
    for (J2DPicture*& picture : mPictures) {
      jkrDelete(picture);
      picture = nullptr;
    }
  }
  if (dComIfGp_getExpHeap2D() == nullptr) {
    if (JKRArchive* icons = dComIfGp_getItemIconArchive()) {
      icons->removeResourceAll();
    }
  }
}

void COutFont_c::setPane(J2DPicture** pictures) {
  for (int i = 0; i < kIcons; ++i) {
    mPictures[i] = pictures[i];
  }
  mOwned = 0;
}

const char* COutFont_c::getBtiName(int icon) {
  if (icon < 0 || icon >= kIcons) {
    return nullptr;
  }
  if (icon >= 31 && icon <= 40) {
    return dMeter2Info_getNumberTextureName(icon - 31);
  }
  const d_msg_out_font::Icon& entry = d_msg_out_font::kIconTable[icon];
  return vesk::avhd_active() ? entry.hdName : entry.name;
}

void COutFont_c::createPane() {
  using namespace d_msg_out_font;
  const bool hd = vesk::avhd_active();
  for (int i = 0; i < kIcons; ++i) {
    if (i >= 70 && !hd) {
      continue;
    }
    const Icon& entry = kIconTable[i];
    const ResTIMG* texture = nullptr;
    if (i == 41) {
      JKRArchive* items = dComIfGp_getItemIconArchive();
      texture = items != nullptr ? static_cast<const ResTIMG*>(items->getResource(kTimg, entry.name)) : nullptr;
    } else {
      texture = find_texture(getBtiName(i), hd);
    }
    J2DPicture* picture = new (JKR_HEAP_TOKEN) J2DPicture(texture);
    mPictures[i] = picture;
    if (picture == nullptr) {
      continue;
    }
    const bool colours = (entry.setup & kWithoutHd) == 0 || !hd;
    if (colours && (entry.setup & kLightKind) != 0) {
      if (mKind == 1) {
        picture->setBlackWhite(color_of(0xFFFFFF00), color_of(0x787878FF));
      } else {
        picture->setWhite(color_of(0xC8C8C8FF));
      }
    } else if (colours) {
      if ((entry.setup & kSetBlack) != 0) {
        picture->setBlack(color_of(entry.black));
      }
      if ((entry.setup & kSetWhite) != 0) {
        picture->setWhite(color_of(entry.white));
      }
    }
    const char* second = hd ? entry.hdSecond : entry.second;
    if (second != nullptr) {
      picture->append(find_texture(second, hd), 1.0f);
      picture->setBlendRatio(1.0f, 0.0f);
    }
    if ((entry.setup & kTextureAspect) != 0 && texture != nullptr) {
      const f32 width = static_cast<f32>((texture->widthBE[0] << 8) | texture->widthBE[1]);
      const f32 height = static_cast<f32>((texture->heightBE[0] << 8) | texture->heightBE[1]);
      if (height > 0.0f) {
        mAspect = width / height;
      }
    }
  }
  mOwned = 1;
}

void COutFont_c::initialize() {
  for (COutFontSet_c* slot : mSlots) {
    if (slot != nullptr) {
      slot->initialize();
    }
  }
}

void COutFont_c::drawFont(J2DTextBox* box, u8 icon, f32 x, f32 y, f32 width, f32 height, u32 color, u8 alpha) {
  for (COutFontSet_c* slot : mSlots) {
    if (slot == nullptr || slot->mIcon != kFree) {
      continue;
    }
    slot->mTextBox = box;
    slot->mIcon = icon;
    slot->mX = x;
    slot->mY = vesk::language::is_japanese() ? y : y + 1.0f;
    slot->mWidth = width;
    slot->mHeight = height;
    slot->mColor = color;
    slot->mAlpha = alpha;
    return;
  }
}

void COutFont_c::reset(J2DTextBox* box) {
  if (box == nullptr) {
    return;
  }
  for (COutFontSet_c* slot : mSlots) {
    if (slot != nullptr && slot->mTextBox == box) {
      slot->initialize();
    }
  }
}

void COutFont_c::setBlendAnime(J2DPicture* picture, s16 timer) {
  if (picture == nullptr) {
    return;
  }
  int t = timer % 20;
  if (t < 0) {
    t += 20;
  }
  if (t < 10) {
    const f32 a = (t / 10.0f) * (t / 10.0f);
    picture->setBlendRatio(1.0f - a, a);
  } else {
    const f32 b = ((t - 10) / 10.0f) * ((t - 10) / 10.0f);
    picture->setBlendRatio(b, 1.0f - b);
  }
}

void COutFont_c::draw(J2DTextBox* box, f32 x0, f32 y0, f32 xFactor) {
  f32 start[kIcons];
  std::memcpy(start, mTimers, sizeof(start));
  f32 sx = 1.0f;
  f32 sy = 1.0f;
  for (const J2DPane* pane = box; pane != nullptr; pane = pane->getParentPane()) {
    sx *= pane->mScaleX;
    sy *= pane->mScaleY;
  }
  const f32 frames = vesk::game_clock::original_frames();
  for (COutFontSet_c* slot : mSlots) {
    if (slot == nullptr || slot->mIcon >= kIcons || slot->mTextBox != box) {
      continue;
    }
    const u8 icon = slot->mIcon;
    J2DPicture* picture = mPictures[icon];
    if (picture == nullptr) {
      continue;
    }
    const f32 x = slot->mX * sx * xFactor + x0;
    const f32 y = slot->mY * sy + y0;
    const f32 w = slot->mWidth * sx;
    const f32 h = slot->mHeight * sy;
    const f32 alpha = slot->mAlpha * mAlphaRatio;
    picture->setAlpha(static_cast<u8>(alpha < 0.0f ? 0.0f : (alpha > 255.0f ? 255.0f : alpha)));
    const d_msg_out_font::Icon& entry = d_msg_out_font::kIconTable[icon];
    if (entry.period != 0 && ((entry.draw & d_msg_out_font::kSpin) != 0 || mTimers[icon] == start[icon])) {
      mTimers[icon] = std::fmod(mTimers[icon] + frames, static_cast<f32>(entry.period));
    }
    drawIcon(*slot, picture, x, y, w, h, start);
  }
}

void COutFont_c::drawIcon(const COutFontSet_c& slot, J2DPicture* picture, f32 x, f32 y, f32 w, f32 h,
                          const f32* timers) {
  using namespace d_msg_out_font;
  const u8 icon = slot.mIcon;
  const Icon& entry = kIconTable[icon];
  const f32 t = timers[icon];
  bool mirrorX = (entry.draw & kMirrorBoth) != 0;
  bool mirrorY = (entry.draw & (kMirrorBoth | kMirrorV)) != 0;
  bool turned = (entry.draw & kTurned) != 0;
  if ((entry.draw & kPhases) != 0) {
    const int phase = static_cast<int>(t / 20.0f);
    if (icon == 9) {
      turned = phase == 0 || phase == 2;
      mirrorX = mirrorY = phase >= 2;
    } else if (icon == 18) {
      turned = true;
      mirrorX = mirrorY = phase == 1;
    } else {
      mirrorX = mirrorY = phase == 1;
    }
  }
  if ((entry.draw & kLowered) != 0) {
    if (vesk::language::is_japanese()) {
      y -= 2.0f;
      h -= 2.0f;
    } else {
      y += 1.0f;
      h -= 3.0f;
    }
  }
  if ((entry.draw & kTall7) != 0) {
    h *= 1.25f;
    y -= 7.0f;
  }
  if ((entry.draw & kTall3) != 0) {
    h *= 1.25f;
    y -= 3.0f;
  }
  if ((entry.draw & kBlend) != 0) {
    setBlendAnime(picture, static_cast<s16>(t));
  }
  if ((entry.draw & kAlternate) != 0) {
    if (t < 5.0f) {
      picture->setBlendRatio(1.0f, 0.0f);
    } else {
      picture->setBlendRatio(0.0f, 1.0f);
    }
  }
  if ((entry.draw & kBacklight) != 0) {
    if (J2DPicture* light = mPictures[26]) {
      const f32 tri = t < 9.0f ? t : 18.0f - t;
      const f32 alpha = (50.0f + 205.0f * tri / 9.0f) * mAlphaRatio;
      light->setAlpha(static_cast<u8>(alpha < 0.0f ? 0.0f : (alpha > 255.0f ? 255.0f : alpha)));
      const f32 s = g_MsgObject_HIO_c.mIconBacklightScale;
      light->draw(x - (s - 1.0f) * w / 2.0f, y - (s - 1.0f) * h / 2.0f, w * s, h * s, false, false, false);
    }
  }
  if ((entry.draw & kSpin) != 0) {
    picture->rotate(w / 2.0f, h / 2.0f, ROTATE_Z, t * 360.0f / 28.0f);
  }
  if ((entry.draw & kBoxColor) != 0 && slot.mTextBox != nullptr) {
    JUtility::TColor gradient = slot.mTextBox->mGradientColor;
    gradient.a = 0;
    picture->setBlackWhite(gradient, slot.mTextBox->mCharColor);
  }
  if ((entry.draw & kCentredWhite) != 0) {
    picture->setWhite(color_of(0xFFFFFFFF));
    picture->draw(x + (1.0f - mAspect) * w / 2.0f, y + (1.0f - mHeightFactor) * h / 2.0f, w * mAspect,
                  h * mHeightFactor, false, false, false);
    return;
  }
  if ((entry.draw & kShadow) != 0) {
    const JUtility::TColor own = picture->getWhite();
    picture->setWhite(color_of(0x000000FF));
    picture->draw(x + 2.0f, y + 2.0f, w, h, mirrorX, mirrorY, turned);
    picture->setWhite(own);
  }
  if ((entry.draw & kSlotColor) != 0) {
    picture->setWhite(color_of(slot.mColor));
  }
  if ((entry.draw & kFixedColor) != 0) {
    picture->setWhite(color_of(0xFF5050FF));
  }
  picture->draw(x, y, w, h, mirrorX, mirrorY, turned);
}
