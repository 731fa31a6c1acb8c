#include "d/d_msg_string.h"

#include <cstring>

#include "J2DGraph/J2DTextBox.h"
#include "JKernel/JKRArchive.h"
#include "JKernel/JKRHeap.h"
#include "JMessage/resource.h"
#include "d/d_com_inf_game.h"
#include "d/d_meter2_info.h"
#include "d/d_msg_out_font.h"

namespace d_msg_string {
namespace {
constexpr u32 kRoot = 0x524F4F54;  // 'ROOT'
}  // namespace
}  // namespace d_msg_string

dMsgStringBase_c::dMsgStringBase_c() {
  mResContainer = new (JKR_HEAP_TOKEN) JMessage::TResourceContainer();
  mControl = new (JKR_HEAP_TOKEN) jmessage_string_tControl();
  mReference = new (JKR_HEAP_TOKEN) jmessage_string_tReference();
  mSeqProcessor = new (JKR_HEAP_TOKEN) jmessage_string_tSequenceProcessor(mReference, mControl);
  mRenderProcessor = new (JKR_HEAP_TOKEN) jmessage_string_tRenderingProcessor(mReference);
  mParse = mResContainer != nullptr ? new (JKR_HEAP_TOKEN) JMessage::TParse(mResContainer) : nullptr;
  if (mReference != nullptr) {
    mReference->setResourceContainer(mResContainer);
  }
  if (mControl != nullptr) {
    mControl->setSequenceProcessor(mSeqProcessor);
    mControl->setRenderingProcessor(mRenderProcessor);
  }
  getResource();
  if (mControl != nullptr) {
    mControl->reset();
  }
}

dMsgStringBase_c::~dMsgStringBase_c() {
  if (mResContainer != nullptr) {
    mResContainer->getResourceContainer().Destroy_all();
  }
  jkrDelete(mParse);
  jkrDelete(mRenderProcessor);
  jkrDelete(mSeqProcessor);
  jkrDelete(mReference);
  jkrDelete(mControl);
  jkrDelete(mResContainer);
  if (dMeter2Info_getMsgResource() == nullptr) {
    if (JKRArchive* archive = dComIfGp_getMsgDtArchive(0)) {
      archive->removeResourceAll();
    }
  }
}

void dMsgStringBase_c::useResource(const void* data, u32 size) {
  if (data == nullptr || data == mResource || mParse == nullptr) {
    return;
  }
  mResource = data;
  const void* cursor = data;
  mParse->parse_next(&cursor, size, 128);
}

void dMsgStringBase_c::getResource() {
  if (const void* hud = dMeter2Info_getMsgResource()) {
    useResource(hud, dMeter2Info_getMsgResourceSize());
    return;
  }
  JKRArchive* archive = dComIfGp_getMsgDtArchive(0);
  const void* data = JKRArchive::getGlbResource(d_msg_string::kRoot, "yel_00.bmg", archive);
  if (data != nullptr && archive != nullptr) {
    useResource(data, archive->getExpandedResSize(data));
  }
}

f32 dMsgStringBase_c::run(u32 id, J2DTextBox* box, J2DTextBox* rubyBox, JUTFont* font, COutFont_c* outFont, u8 flags,
                          int page, int linesPerPage) {
  if (mControl == nullptr || mReference == nullptr) {
    return 0.0f;
  }
  if (dMeter2Info_getMsgResource() != nullptr) {
    if (id <= 5000) {
      useResource(dMeter2Info_getMsgResource(), dMeter2Info_getMsgResourceSize());
    } else {
      useResource(dMeter2Info_getStageMsgResource(), dMeter2Info_getStageMsgResourceSize());
    }
  }
  mReference->init(box, rubyBox, font, outFont, flags);
  if (page >= 0) {
    mReference->mPage = static_cast<u8>(page);
    mReference->mLinesPerPage = static_cast<u8>(linesPerPage);
  }
  if (box != nullptr) {
    mReference->mTextColor = box->mCharColor.toUInt32();
    mReference->mGradColor = box->mGradientColor.toUInt32();
  }
  if (mControl->setMessageID(id, 0, nullptr)) {
    mControl->update();
    mControl->render();
  }
  const f32 length = mReference->getLineLength(0);
  mControl->reset();
  return length;
}

f32 dMsgStringBase_c::getString(u32 id, J2DTextBox* box, J2DTextBox* rubyBox, JUTFont* font, COutFont_c* outFont,
                                u8 flags) {
  return getStringLocal(id, box, rubyBox, font, outFont, flags);
}

f32 dMsgStringBase_c::getStringLocal(u32 id, J2DTextBox* box, J2DTextBox* rubyBox, JUTFont* font,
                                     COutFont_c* outFont, u8 flags) {
  return run(id, box, rubyBox, font, outFont, flags, -1, 0);
}

f32 dMsgStringBase_c::getStringPage(u32 id, u8 page, u8 linesPerPage, J2DTextBox* box, J2DTextBox* rubyBox,
                                    JUTFont* font, COutFont_c* outFont, u8 flags) {
  run(id, box, rubyBox, font, outFont, flags, page, linesPerPage);
  return 0.0f;
}

void dMsgStringBase_c::getMessage(u32 id, TextSpan out) { getMessageLocal(id, out); }

void dMsgStringBase_c::getMessageLocal(u32 id, TextSpan out) {
  run(id, nullptr, nullptr, nullptr, nullptr, 0, -1, 0);
  if (out.empty() || mRenderProcessor == nullptr) {
    return;
  }
  std::strncpy(out.data(), mRenderProcessor->getText(), out.size() - 1);
  out.data()[out.size() - 1] = '\0';
}

u8 dMsgStringBase_c::getPageMax(int linesPerPage) const {
  if (mReference == nullptr || linesPerPage <= 0) {
    return 0;
  }
  return static_cast<u8>((mReference->mLineCount + linesPerPage - 1) / linesPerPage);
}

dMsgString_c::dMsgString_c(u8 kind) : mFontKind(kind) {
  mOutFont = new (JKR_HEAP_TOKEN) COutFont_c(kind);
  if (mOutFont != nullptr) {
    mOutFont->createPane();
  }
  getResource();
}

dMsgString_c::~dMsgString_c() {
  jkrDelete(mOutFont);
  mOutFont = nullptr;
}

f32 dMsgString_c::getString(u32 id, J2DTextBox* box, J2DTextBox* rubyBox, JUTFont* font, COutFont_c* outFont,
                            u8 flags) {
  return getStringLocal(id, box, rubyBox, font, outFont != nullptr ? outFont : mOutFont, flags);
}

f32 dMsgString_c::getStringPage(u32 id, u8 page, u8 linesPerPage, J2DTextBox* box, J2DTextBox* rubyBox,
                                JUTFont* font, COutFont_c* outFont, u8 flags) {
  return dMsgStringBase_c::getStringPage(id, page, linesPerPage, box, rubyBox, font,
                                         outFont != nullptr ? outFont : mOutFont, flags);
}

void dMsgString_c::resetStringLocal(J2DTextBox* box) {
  if (mOutFont != nullptr) {
    mOutFont->reset(box);
  }
}

void dMsgString_c::drawOutFontLocal(J2DTextBox* box, f32 alpha) {
  if (mOutFont == nullptr || box == nullptr) {
    return;
  }
  const Vec corner = box->getGlbVtx(0);
  if (alpha == -1.0f) {
    alpha = static_cast<f32>(box->getAlpha()) / 255.0f;
  }
  mOutFont->setAlphaRatio(alpha);
  mOutFont->draw(box, corner.x, corner.y, 1.0f);
}

void dMsgString_c::drawFontLocal(J2DTextBox* box, u8 icon, f32 x, f32 y, f32 width, f32 height, u32 color,
                                 u8 alpha) {
  if (mOutFont != nullptr) {
    mOutFont->drawFont(box, icon, x, y, width, height, color, alpha);
  }
}
