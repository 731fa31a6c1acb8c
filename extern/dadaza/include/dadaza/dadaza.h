#pragma once
// The SDK layer's start-up, frame entry points and settings, and the event record of dadaza_update.
#include <stddef.h>
#include <stdint.h>
#ifndef __cplusplus
#include <stdbool.h>
#endif

#include "dadaza/config.h"

#ifdef __cplusplus
extern "C" {
#endif

struct SDL_Window;

typedef uint32_t DadazaEventType;
enum {
  DADAZA_EVENT_NONE = 0,  // ends the list
  DADAZA_EVENT_EXIT = 1,
  DADAZA_EVENT_SDL_EVENT = 2,  // the SDL event, in SDL3's layout and numbering
  DADAZA_EVENT_WINDOW_MOVED = 3,
  DADAZA_EVENT_WINDOW_RESIZED = 4,
  DADAZA_EVENT_CONTROLLER_ADDED = 5,    // the registry's instance id, 0xFFFFFFFF when refused
  DADAZA_EVENT_CONTROLLER_REMOVED = 6,  // the joystick instance id
  DADAZA_EVENT_PAUSED = 7,
  DADAZA_EVENT_UNPAUSED = 8,
  DADAZA_EVENT_DISPLAY_SCALE_CHANGED = 9,
};

typedef struct DadazaEvent {
  DadazaEventType type;
  union {
    uint64_t align;
    uint8_t sdl[128];
    struct {
      int32_t x;
      int32_t y;
    } windowPos;
    DadazaWindowSize windowSize;
    uint32_t controller;
  };
} DadazaEvent;

typedef struct DadazaInfo {
  DadazaBackend backend;
  const char* configDir;
  const char* cacheDir;
  struct SDL_Window* window;
  DadazaWindowSize windowSize;
} DadazaInfo;

// Presentation resampling: 0 filtered, 1 area averaging.
typedef uint32_t DadazaSampler;
enum {
  DADAZA_SAMPLER_FILTERED = 0,
  DADAZA_SAMPLER_AREA = 1,
};

DadazaInfo dadaza_initialize(const DadazaConfig* config);
const DadazaEvent* dadaza_update(void);
bool dadaza_begin_frame(void);
void dadaza_end_frame(void);
void dadaza_shutdown(void);

DadazaBackend dadaza_get_backend(void);
const DadazaBackend* dadaza_get_available_backends(size_t* count);
void dadaza_set_log_level(DadazaLogLevel level);
void dadaza_set_pause_on_focus_lost(bool enabled);
void dadaza_set_background_input(bool enabled);
void dadaza_set_resampler(uint32_t sampler);
void dadaza_set_timescale(float scale);
float dadaza_get_timescale(void);
void dadaza_set_output_gamma(float gamma);

#ifdef __cplusplus
}
static_assert(sizeof(DadazaEvent) == 136, "the event record is 136 bytes");
static_assert(offsetof(DadazaEvent, sdl) == 8, "the payload starts at the next 8-byte boundary");
#endif
