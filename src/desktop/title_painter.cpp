#include "desktop/title_painter.h"

#include <algorithm>
#include <string>

#include "desktop/files.h"
#include "desktop/process.h"

namespace velo {
namespace {

// Bold sans-serif reads best at a distance. A font shipped beside the
// programs comes first (the Windows game folder carries one); then the usual
// places on Debian and other Linux systems, macOS and Windows.
constexpr const char* kShippedFont = "DejaVuSans-Bold.ttf";
constexpr const char* kFontCandidates[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/dejavu/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/TTF/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/dejavu-sans-fonts/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf",
    "/usr/share/fonts/liberation-sans/LiberationSans-Bold.ttf",
    "/usr/share/fonts/truetype/freefont/FreeSansBold.ttf",
    "/usr/share/fonts/opentype/noto/NotoSans-Bold.ttf",
    "/System/Library/Fonts/Supplemental/Arial Bold.ttf",
    "/Library/Fonts/Arial Bold.ttf",
    "C:\\Windows\\Fonts\\arialbd.ttf",
};
constexpr int kStartSize = 48;

std::string Trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

TitlePainter::TitlePainter() {
  if (TTF_Init() != 0) return;
  ttfStarted_ = true;
  // SDL takes file names as UTF-8 on every system.
  font_ = TTF_OpenFont(PathText(ExecutableFolder() / kShippedFont).c_str(), kStartSize);
  for (const char* path : kFontCandidates) {
    if (font_) break;
    font_ = TTF_OpenFont(path, kStartSize);
  }
  if (font_) {
    fontSize_ = kStartSize;
    TTF_SetFontWrappedAlign(font_, TTF_WRAPPED_ALIGN_CENTER);
  }
}

TitlePainter::~TitlePainter() {
  if (font_) TTF_CloseFont(font_);
  if (ttfStarted_) TTF_Quit();
}

void TitlePainter::FitFontSize(const std::string& text, int width, int height) {
  // About eight lines' height, shrunk to keep a long title on one line, but
  // never so small that it stops being large print; then it wraps instead.
  const int largest = std::clamp(height / 8, 24, 240);
  const int smallest = std::clamp(height / 20, 20, largest);
  int size = largest;
  if (size != fontSize_ && TTF_SetFontSize(font_, size) == 0) fontSize_ = size;
  int textWidth = 0;
  if (TTF_SizeUTF8(font_, text.c_str(), &textWidth, nullptr) == 0 && textWidth > width) {
    size = std::max(smallest, static_cast<int>(static_cast<long long>(size) * width / textWidth));
  }
  if (size != fontSize_ && TTF_SetFontSize(font_, size) == 0) fontSize_ = size;
}

void TitlePainter::Paint(SDL_Window* window, const std::string& titleLine) {
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (!surface) return;
  SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
  const std::string text = Trimmed(titleLine);
  if (font_ && !text.empty()) {
    const int margin = surface->w / 20;
    const int width = std::max(1, surface->w - 2 * margin);
    FitFontSize(text, width, surface->h);
    const SDL_Color white{255, 255, 255, 255};
    if (SDL_Surface* line = TTF_RenderUTF8_Blended_Wrapped(font_, text.c_str(), white,
                                                           static_cast<Uint32>(width))) {
      SDL_Rect at{(surface->w - line->w) / 2, (surface->h - line->h) / 2, line->w, line->h};
      SDL_BlitSurface(line, nullptr, surface, &at);
      SDL_FreeSurface(line);
    }
  }
  SDL_UpdateWindowSurface(window);
}

}  // namespace velo
