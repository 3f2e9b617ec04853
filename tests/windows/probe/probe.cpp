// Checks that a Windows build of the game's libraries really works where it
// runs: it opens a window the way the game does (a plain window surface),
// draws one line of text with SDL_ttf, opens the default sound device with the
// game's format (44100 Hz, stereo float, blocks of 1024 frames) and lets the
// device pull blocks for a while.
//
//   velo7_probe <font.ttf> [seconds]
//
// It prints what it found, one "name: value" a line, and exits with 1 when a
// part failed: no window, no ink from the font, no sound device, or a device
// that took far fewer blocks than the time allows.
//
//   velo7_probe --crash
//
// ends in an unhandled access violation instead, for checking that a crashing
// program ends by itself rather than waiting on a crash dialog.
#include <SDL.h>
#include <SDL_ttf.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr int kChannels = 2;
constexpr int kBlockFrames = 1024;
constexpr int kMaxBlocks = 4096;
constexpr double kTwoPi = 6.283185307179586;

// Filled by the audio thread only; read after the device is closed.
struct BlockLog {
  std::vector<Uint64> at = std::vector<Uint64>(kMaxBlocks);
  std::atomic<int> count{0};
  double phase = 0.0;
};

void SDLCALL Callback(void* userdata, Uint8* stream, int len) {
  auto* log = static_cast<BlockLog*>(userdata);
  const int n = log->count.load(std::memory_order_relaxed);
  if (n < kMaxBlocks) log->at[n] = SDL_GetPerformanceCounter();
  log->count.store(n + 1, std::memory_order_release);
  // A quiet 440 Hz tone, so a recording of the sink would show the stream.
  auto* out = reinterpret_cast<float*>(stream);
  const int frames = len / static_cast<int>(sizeof(float) * kChannels);
  for (int i = 0; i < frames; ++i) {
    const float v = 0.1f * static_cast<float>(std::sin(log->phase));
    log->phase += kTwoPi * 440.0 / kRate;
    out[2 * i] = v;
    out[2 * i + 1] = v;
  }
  log->phase = std::fmod(log->phase, kTwoPi);
}

const char* FormatName(SDL_AudioFormat f) {
  switch (f) {
    case AUDIO_F32LSB: return "f32le";
    case AUDIO_F32MSB: return "f32be";
    case AUDIO_S16LSB: return "s16le";
    case AUDIO_S16MSB: return "s16be";
    case AUDIO_S32LSB: return "s32le";
    case AUDIO_U8: return "u8";
    default: return "other";
  }
}

void PrintFormat(const char* name, const SDL_AudioSpec& s) {
  std::printf("%s: %d Hz, %s, %d channels", name, s.freq, FormatName(s.format), s.channels);
  if (s.samples != 0) std::printf(", %d frames a block", s.samples);
  std::printf("\n");
}

// Pixels of the text surface that are not fully transparent.
int InkPixels(SDL_Surface* text) {
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(text, SDL_PIXELFORMAT_RGBA32, 0);
  if (!rgba) return 0;
  int ink = 0;
  SDL_LockSurface(rgba);
  for (int y = 0; y < rgba->h; ++y) {
    const auto* row = static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch;
    for (int x = 0; x < rgba->w; ++x) ink += row[4 * x + 3] != 0;
  }
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  return ink;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <font.ttf> [seconds] | --crash\n", argv[0]);
    return 2;
  }
  if (std::string(argv[1]) == "--crash") {
    std::printf("raising an unhandled access violation\n");
    std::fflush(stdout);
    RaiseException(EXCEPTION_ACCESS_VIOLATION, EXCEPTION_NONCONTINUABLE, 0, nullptr);
    return 0;
  }
  const char* fontPath = argv[1];
  const double seconds = argc > 2 ? std::atof(argv[2]) : 2.0;
  bool ok = true;
  auto fail = [&ok](const char* what, const char* why) {
    std::printf("FAILED %s: %s\n", what, why);
    ok = false;
  };

  // As the game does: no GPU renderer behind the window surface.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    fail("video", SDL_GetError());
    std::fflush(stdout);
    return 1;
  }
  std::printf("video driver: %s\n", SDL_GetCurrentVideoDriver());
  SDL_Window* window = SDL_CreateWindow("Velo 7 probe", SDL_WINDOWPOS_CENTERED,
                                        SDL_WINDOWPOS_CENTERED, 640, 120, SDL_WINDOW_SHOWN);
  std::printf("window created: %s\n", window ? "yes" : "no");
  if (!window) fail("window", SDL_GetError());

  if (TTF_Init() != 0) fail("ttf", TTF_GetError());
  TTF_Font* font = TTF_OpenFont(fontPath, 32);
  if (!font) {
    fail("font", TTF_GetError());
  } else {
    SDL_Surface* text =
        TTF_RenderUTF8_Blended(font, "Velo 7 \xe2\x80\x94 ready", SDL_Color{255, 255, 255, 255});
    if (!text) {
      fail("text", TTF_GetError());
    } else {
      const int ink = InkPixels(text);
      std::printf("text: %dx%d pixels, %d of them inked\n", text->w, text->h, ink);
      if (ink == 0) fail("text", "the rendered line has no visible pixel");
      if (window) {
        SDL_Surface* screen = SDL_GetWindowSurface(window);
        if (!screen) {
          fail("window surface", SDL_GetError());
        } else {
          SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 0, 0, 0));
          SDL_Rect where{16, 16, text->w, text->h};
          SDL_BlitSurface(text, nullptr, screen, &where);
          if (SDL_UpdateWindowSurface(window) != 0) fail("window update", SDL_GetError());
        }
      }
      SDL_FreeSurface(text);
    }
    TTF_CloseFont(font);
  }

  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    fail("audio", SDL_GetError());
  } else {
    std::printf("audio driver: %s\n", SDL_GetCurrentAudioDriver());
    char* name = nullptr;
    SDL_AudioSpec device{};
    if (SDL_GetDefaultAudioInfo(&name, &device, 0) == 0) {
      std::printf("default device: %s\n", name ? name : "(no name)");
      PrintFormat("device format", device);
      SDL_free(name);
    }
    SDL_AudioSpec want{};
    want.freq = kRate;
    want.format = AUDIO_F32SYS;
    want.channels = kChannels;
    want.samples = kBlockFrames;
    want.callback = Callback;
    BlockLog log;
    want.userdata = &log;
    SDL_AudioSpec have{};
    // No change allowed, as in the game: SDL converts to the device's format.
    SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (id == 0) {
      fail("audio device", SDL_GetError());
    } else {
      PrintFormat("obtained", have);
      SDL_PauseAudioDevice(id, 0);
      const Uint64 start = SDL_GetPerformanceCounter();
      const Uint64 length = static_cast<Uint64>(seconds * SDL_GetPerformanceFrequency());
      while (SDL_GetPerformanceCounter() - start < length) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
        }
        SDL_Delay(10);
      }
      SDL_CloseAudioDevice(id);  // joins the audio thread: the log is ours now
      const int blocks = std::min(log.count.load(std::memory_order_acquire), kMaxBlocks);
      const double tick = 1000.0 / static_cast<double>(SDL_GetPerformanceFrequency());
      double longest = 0.0;
      for (int i = 1; i < blocks; ++i)
        longest = std::max(longest, static_cast<double>(log.at[i] - log.at[i - 1]) * tick);
      const double mean =
          blocks > 1 ? static_cast<double>(log.at[blocks - 1] - log.at[0]) * tick / (blocks - 1)
                     : 0.0;
      const double expected = seconds * kRate / kBlockFrames;
      std::printf("callbacks: %d in %.1f s (%.0f expected at the device's pace)\n", blocks,
                  seconds, expected);
      // The second half shows the steady pace, after a sound server's start.
      const int half = blocks / 2;
      const double lateMean =
          blocks - half > 1
              ? static_cast<double>(log.at[blocks - 1] - log.at[half]) * tick / (blocks - 1 - half)
              : 0.0;
      std::printf(
          "callback interval: mean %.2f ms, second half %.2f ms, longest %.2f ms"
          " (a block lasts %.2f ms)\n",
          mean, lateMean, longest, 1000.0 * kBlockFrames / kRate);
      // Not a speed check: a device that is opened but never pulls, or
      // stalls after its first blocks, plays nothing.
      if (blocks < expected / 2) fail("audio", "the device took less than half the blocks");
    }
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  TTF_Quit();
  if (window) SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  std::printf("probe: %s\n", ok ? "ok" : "FAILED");
  std::fflush(stdout);
  return ok ? 0 : 1;
}
