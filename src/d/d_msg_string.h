#pragma once
// Messages by id printed into any screen's text boxes, with a message resource and string-text
// processors of their own so that they work beside a talk in progress.
#include "d/d_msg_class.h"
#include "helpers/text_span.h"
#include "narwick/types.h"

class COutFont_c;
class J2DTextBox;
class JUTFont;

namespace JMessage {
class TParse;
class TResourceContainer;
}  // namespace JMessage

class dMsgStringBase_c {
 public:
  dMsgStringBase_c();
  virtual ~dMsgStringBase_c();
  dMsgStringBase_c(const dMsgStringBase_c&) = delete;
  dMsgStringBase_c& operator=(const dMsgStringBase_c&) = delete;

  // Writes message id into the box (and ruby box); the length of its first line.
  virtual f32 getString(u32 id, J2DTextBox* box, J2DTextBox* rubyBox, JUTFont* font, COutFont_c* outFont,
                        u8 flags);
  // Only the given page of the message, with lines per page; answers 0.
  virtual f32 getStringPage(u32 id, u8 page, u8 linesPerPage, J2DTextBox* box, J2DTextBox* rubyBox, JUTFont* font,
                            COutFont_c* outFont, u8 flags);
  // The text of message id with its codes, cut to the span.
  virtual void getMessage(u32 id, TextSpan out);
  virtual void resetStringLocal(J2DTextBox*) {}
  virtual void drawOutFontLocal(J2DTextBox*, f32) {}
  virtual void drawFontLocal(J2DTextBox*, u8, f32, f32, f32, f32, u32, u8) {}

  f32 getStringLocal(u32 id, J2DTextBox* box, J2DTextBox* rubyBox, JUTFont* font, COutFont_c* outFont, u8 flags);
  void getMessageLocal(u32 id, TextSpan out);
  // Pages of the last measured message.
  u8 getPageMax(int linesPerPage) const;
  // The message data in use: the HUD's, else "yel_00.bmg" of message data archive 0.
  void getResource();

  JMessage::TResourceContainer* mResContainer = nullptr;
  jmessage_string_tControl* mControl = nullptr;
  jmessage_string_tReference* mReference = nullptr;
  jmessage_string_tSequenceProcessor* mSeqProcessor = nullptr;
  jmessage_string_tRenderingProcessor* mRenderProcessor = nullptr;
  JMessage::TParse* mParse = nullptr;
  const void* mResource = nullptr;
  u32 mSpare = 0;

 private:
  // Makes the resource current (parsed once).
  void useResource(const void* data, u32 size);
  f32 run(u32 id, J2DTextBox* box, J2DTextBox* rubyBox, JUTFont* font, COutFont_c* outFont, u8 flags, int page,
          int linesPerPage);
};

class dMsgString_c : public dMsgStringBase_c {
 public:
  dMsgString_c() : dMsgString_c(0) {}
  explicit dMsgString_c(u8 kind);
  ~dMsgString_c() override;

  f32 getString(u32 id, J2DTextBox* box, J2DTextBox* rubyBox, JUTFont* font, COutFont_c* outFont,
                u8 flags) override;
  f32 getStringPage(u32 id, u8 page, u8 linesPerPage, J2DTextBox* box, J2DTextBox* rubyBox, JUTFont* font,
                    COutFont_c* outFont, u8 flags) override;
  // Frees the icons of the box.
  void resetStringLocal(J2DTextBox* box) override;
  // Draws the box's icons at its global top-left corner; alpha -1 takes the box's own.
  void drawOutFontLocal(J2DTextBox* box, f32 alpha) override;
  void drawFontLocal(J2DTextBox* box, u8 icon, f32 x, f32 y, f32 width, f32 height, u32 color, u8 alpha) override;

  COutFont_c* mOutFont = nullptr;
  u8 mFontKind = 0;
};
