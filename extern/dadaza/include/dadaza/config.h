#pragma once
// Start-up configuration of the SDK layer and the records it shares with the host.
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef uint32_t DadazaBackend;
enum {
  DADAZA_BACKEND_AUTO = 0,
  DADAZA_BACKEND_D3D11 = 1,
  DADAZA_BACKEND_D3D12 = 2,
  DADAZA_BACKEND_METAL = 3,
  DADAZA_BACKEND_VULKAN = 4,
  DADAZA_BACKEND_OPENGL = 5,
  DADAZA_BACKEND_OPENGLES = 6,
  DADAZA_BACKEND_WEBGPU = 7,
  DADAZA_BACKEND_NULL = 8,
};

typedef uint32_t DadazaLogLevel;
enum {
  DADAZA_LOG_DEBUG = 0,
  DADAZA_LOG_INFO = 1,
  DADAZA_LOG_WARNING = 2,
  DADAZA_LOG_ERROR = 3,
  DADAZA_LOG_FATAL = 4,
};

typedef struct DadazaWindowSize {
  uint32_t width;
  uint32_t height;
  uint32_t fbWidth;
  uint32_t fbHeight;
  uint32_t nativeFbWidth;
  uint32_t nativeFbHeight;
  float scale;
} DadazaWindowSize;

typedef void (*DadazaLogCallback)(DadazaLogLevel level, const char* module, const char* message, uint32_t length);
typedef void (*DadazaImGuiInitCallback)(const DadazaWindowSize* size);

typedef struct DadazaConfig {
  const char* appName;
  const char* configDir;
  const char* cacheDir;
  const char* resourceDir;
  DadazaBackend backend;
  uint32_t sampleCount;
  uint16_t maxAnisotropy;
  uint8_t vsync;
  uint8_t startFullscreen;
  uint8_t backgroundInput;
  uint8_t pauseOnFocusLost;
  uint8_t reportMissingTextures;
  uint8_t allowSoftwareAdapter;
  int32_t windowX;
  int32_t windowY;
  uint32_t windowWidth;
  uint32_t windowHeight;
  const void* iconPixels;
  uint32_t iconWidth;
  uint32_t iconHeight;
  DadazaLogCallback logSink;
  DadazaLogLevel logLevel;
  DadazaImGuiInitCallback imguiInitCallback;
  uint32_t mem1Size;
  uint32_t mem2Size;
  uint8_t dumpTextures;  // fixed for the run; the host passes 0
} DadazaConfig;

#ifdef __cplusplus
}

inline bool operator==(const DadazaWindowSize& a, const DadazaWindowSize& b) {
  return a.width == b.width && a.height == b.height && a.fbWidth == b.fbWidth && a.fbHeight == b.fbHeight &&
         a.nativeFbWidth == b.nativeFbWidth && a.nativeFbHeight == b.nativeFbHeight && a.scale == b.scale;
}

namespace dadaza {
extern DadazaConfig g_config;
extern char g_gameName[4];
extern uint32_t g_sdlCustomEventsStart;

// Fills the defaults of a host-given configuration and stores it in g_config.
// Given strings are duplicated; the layer owns them from then on.
void apply_config(const DadazaConfig& config);
}  // namespace dadaza
#endif
