// What the Windows build counts on from the C++ library, the thread model and
// SDL, checked on Windows (or Wine) itself.
#include <SDL.h>
#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <queue>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

fs::path FromUtf8(const std::string& utf8) {
  return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

// The programs start each other from the folder they are in.
TEST(WindowsPlatform, BasePathIsTheFolderOfTheRunningProgram) {
  char* base = SDL_GetBasePath();
  ASSERT_NE(base, nullptr) << SDL_GetError();
  const fs::path folder = FromUtf8(base);
  SDL_free(base);
  EXPECT_TRUE(fs::is_regular_file(folder / "velo7_platform_test.exe")) << folder;
}

// Windows file APIs take UTF-16 names: a name with letters beyond ASCII must
// reach the same file whether it goes through std::filesystem, a stream
// opened with a path, or SDL (which takes UTF-8).
TEST(WindowsPlatform, NonAsciiFileNameIsTheSameFileForEveryApi) {
  const std::string utf8Name = "v\xc3\xa9lo-\xc5\xbe\xc3\xa1vod-\xe2\x84\x96" "7.txt";  // vélo-závod-№7
  const fs::path dir = fs::temp_directory_path() / "velo7-platform-test";
  fs::create_directories(dir);
  const fs::path file = dir / FromUtf8(utf8Name);
  const std::string text = "lap 3 of 5\n";
  {
    std::ofstream out(file, std::ios::binary);
    ASSERT_TRUE(out) << "cannot create the file";
    out << text;
  }

  bool listed = false;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const auto name = entry.path().filename().u8string();
    listed |= std::string(name.begin(), name.end()) == utf8Name;
  }
  EXPECT_TRUE(listed) << "the directory listing does not give the name back";

  {
    // Closed before the removal below: Windows refuses to delete an open file.
    std::ifstream in(file, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), text);
  }

  const auto utf8Path = file.u8string();
  SDL_RWops* rw = SDL_RWFromFile(reinterpret_cast<const char*>(utf8Path.c_str()), "rb");
  ASSERT_NE(rw, nullptr) << SDL_GetError();
  std::string read(static_cast<size_t>(SDL_RWsize(rw)), '\0');
  EXPECT_EQ(SDL_RWread(rw, read.data(), 1, read.size()), read.size());
  SDL_RWclose(rw);
  EXPECT_EQ(read, text);

  fs::remove_all(dir);
}

// The "posix" thread model of MinGW-w64 provides std::thread, std::mutex and
// std::condition_variable; a hand-over between two threads must lose nothing
// and keep the order.
TEST(WindowsPlatform, ThreadsHandOverEveryItemInOrder) {
  constexpr int kItems = 10000;
  std::mutex mutex;
  std::condition_variable ready;
  std::queue<int> queue;
  std::vector<int> received;
  std::thread consumer([&] {
    while (static_cast<int>(received.size()) < kItems) {
      std::unique_lock lock(mutex);
      ready.wait(lock, [&] { return !queue.empty(); });
      while (!queue.empty()) {
        received.push_back(queue.front());
        queue.pop();
      }
    }
  });
  for (int i = 0; i < kItems; ++i) {
    {
      std::lock_guard lock(mutex);
      queue.push(i);
    }
    ready.notify_one();
  }
  consumer.join();
  ASSERT_EQ(static_cast<int>(received.size()), kItems);
  for (int i = 0; i < kItems; ++i) ASSERT_EQ(received[i], i);
}

}  // namespace
