#pragma once

#include <SDL_ttf.h>
#include <SDL_video.h>

#include <string>

namespace velo {

// Draws the title line large, white on black, in the middle of the window,
// for players with some sight. Without a usable font the window stays black
// and the caption alone carries the title.
class TitlePainter {
 public:
  TitlePainter();
  ~TitlePainter();
  TitlePainter(const TitlePainter&) = delete;
  TitlePainter& operator=(const TitlePainter&) = delete;

  void Paint(SDL_Window* window, const std::string& titleLine);

 private:
  void FitFontSize(const std::string& text, int width, int height);

  bool ttfStarted_ = false;
  TTF_Font* font_ = nullptr;
  int fontSize_ = 0;
};

}  // namespace velo
