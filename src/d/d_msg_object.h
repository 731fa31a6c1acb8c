#pragma once
// The game's message object.
class dMsgObject_c {
 public:
  // Words inserted into message text; this program stores none.
  static void setWord(const char* word);
  static void setSelectWord(int index, const char* word);
};
