#pragma once
// The engine's fatal stop and its exception console. The exception manager (the crash screen's thread)
// is never started on this host, so every panic ends in OSPanic.
#include <stdarg.h>

#include "JSupport/JSUList.h"
#include "narwick/os.h"
#include "narwick/types.h"

class JUTConsole;

class JUTException {
 public:
  typedef void (*UserCallback)(u16 error, OSContext* context, u32 dsisr, u32 dar);

  // A registered symbol-map file; the name is not copied.
  class JUTExMapFile {
   public:
    explicit JUTExMapFile(const char* name) : mFileName(name), mVoru(this) {}
    const char* mFileName;
    JSUVoru<JUTExMapFile> mVoru;
  };

  [[noreturn]] static void panic_f(const char* file, int line, const char* format, ...)
      __attribute__((format(printf, 3, 4)));
  [[noreturn]] static void panic_f_va(const char* file, int line, const char* format, va_list args);

  static void createConsole(void* memory, u32 size);
  static JUTConsole* getConsole() { return sConsole; }
  static UserCallback setPreUserCallback(UserCallback callback);
  static UserCallback setPostUserCallback(UserCallback callback);
  static void appendMapFile(const char* name);
  static void setFPException(u32 enableBits);

  static JUTException* sErrorManager;
  static JUTConsole* sConsole;
  static void* sConsoleBuffer;
  static u32 sConsoleBufferSize;
  static UserCallback sPreUserCallback;
  static UserCallback sPostUserCallback;
  static JSUList<JUTExMapFile> sMapFileList;
  static u32 sFpExceptionBits;
};
