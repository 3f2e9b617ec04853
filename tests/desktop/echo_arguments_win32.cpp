// Writes the arguments it was started with, as its C runtime split the
// command line, into the file named by the first one: each in UTF-8 and
// ended by a zero byte. Tests of how command lines are written read it.
#include <windows.h>

#include <cstdio>
#include <string>

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) return 2;
  std::FILE* out = ::_wfopen(argv[1], L"wb");
  if (!out) return 1;
  for (int i = 2; i < argc; ++i) {
    // The length given back counts the closing zero, which is written too.
    const int bytes = ::WideCharToMultiByte(CP_UTF8, 0, argv[i], -1, nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(bytes), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, argv[i], -1, narrow.data(), bytes, nullptr, nullptr);
    std::fwrite(narrow.data(), 1, narrow.size(), out);
  }
  return std::fclose(out) == 0 ? 0 : 1;
}
