// The Windows console front end on a real console: the program's own buffer while it runs, cells
// and colours as the model holds them, keys from console input records, and the user's buffer,
// its size and the input mode back afterwards. Under Wine a program has a console only when it
// runs on a terminal, so these run there (WindowsConsoleTestsOnATerminal) and skip in a pipe.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <string>

#include "console/windows_console.h"

namespace pq35 {
namespace {

// The screen buffer that is active right now: CONOUT$ always opens that one.
HANDLE openActiveBuffer() {
  return ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                       nullptr, OPEN_EXISTING, 0, nullptr);
}

std::wstring charactersAt(HANDLE buffer, SHORT column, SHORT row, DWORD count) {
  std::wstring text(count, L'\0');
  DWORD read = 0;
  ::ReadConsoleOutputCharacterW(buffer, text.data(), count, COORD{column, row}, &read);
  text.resize(read);
  return text;
}

WORD attributeAt(HANDLE buffer, SHORT column, SHORT row) {
  WORD attribute = 0;
  DWORD read = 0;
  ::ReadConsoleOutputAttribute(buffer, &attribute, 1, COORD{column, row}, &read);
  return attribute;
}

INPUT_RECORD keyRecord(bool down, WORD virtualKey, wchar_t character) {
  INPUT_RECORD record{};
  record.EventType = KEY_EVENT;
  record.Event.KeyEvent.bKeyDown = down ? TRUE : FALSE;
  record.Event.KeyEvent.wRepeatCount = 1;
  record.Event.KeyEvent.wVirtualKeyCode = virtualKey;
  record.Event.KeyEvent.uChar.UnicodeChar = character;
  return record;
}

class WindowsConsoleTest : public ::testing::Test {
 protected:
  // The "user's" buffer is one of the test's own, made active and standard output, so that the
  // test's report (on the console it started with) cannot scroll it.
  void SetUp() override {
    input_ = ::GetStdHandle(STD_INPUT_HANDLE);
    DWORD mode = 0;
    if (!::GetConsoleMode(input_, &mode)) {
      // WindowsConsoleTestsOnATerminal runs these on a terminal and says that they must run.
      if (std::getenv("PQ35_REQUIRE_CONSOLE") != nullptr) {
        FAIL() << "standard input is not a console";
      }
      GTEST_SKIP() << "standard input is not a console";
    }
    ::FlushConsoleInputBuffer(input_);
    startOutput_ = ::GetStdHandle(STD_OUTPUT_HANDLE);
    userBuffer_ = ::CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE,
                                              FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                              CONSOLE_TEXTMODE_BUFFER, nullptr);
    ASSERT_NE(userBuffer_, INVALID_HANDLE_VALUE);
    ASSERT_TRUE(::SetConsoleActiveScreenBuffer(userBuffer_));
    ::SetStdHandle(STD_OUTPUT_HANDLE, userBuffer_);
    DWORD written = 0;
    ::WriteConsoleOutputCharacterW(userBuffer_, L"the user's own text", 19, COORD{0, 0}, &written);
  }

  void TearDown() override {
    if (userBuffer_ == INVALID_HANDLE_VALUE) {
      return;
    }
    ::SetStdHandle(STD_OUTPUT_HANDLE, startOutput_);
    ::SetConsoleActiveScreenBuffer(startOutput_);
    ::CloseHandle(userBuffer_);
    ::FlushConsoleInputBuffer(input_);
  }

  HANDLE input_ = INVALID_HANDLE_VALUE;
  HANDLE userBuffer_ = INVALID_HANDLE_VALUE;
  HANDLE startOutput_ = INVALID_HANDLE_VALUE;
};

TEST_F(WindowsConsoleTest, RunDrawsInItsOwnBufferAndGivesTheUsersBufferSizeAndModeBack) {
  DWORD modeBefore = 0;
  ASSERT_TRUE(::GetConsoleMode(input_, &modeBefore));
  CONSOLE_SCREEN_BUFFER_INFO before{};
  ASSERT_TRUE(::GetConsoleScreenBufferInfo(userBuffer_, &before));
  {
    std::unique_ptr<WindowsConsole> console = WindowsConsole::open();
    ASSERT_NE(console, nullptr);
    console->setTextAttribute(LightMagenta);
    console->consolePrint("drawn by the run");
    HANDLE active = openActiveBuffer();
    EXPECT_EQ(charactersAt(active, 0, 0, 16), L"drawn by the run");
    CONSOLE_SCREEN_BUFFER_INFO own{};
    ASSERT_TRUE(::GetConsoleScreenBufferInfo(active, &own));
    EXPECT_EQ(own.dwSize.X, ScreenColumns);
    EXPECT_EQ(own.dwSize.Y, ScreenRows);
    ::CloseHandle(active);
    // The user's buffer is left alone while the run draws.
    EXPECT_EQ(charactersAt(userBuffer_, 0, 0, 19), L"the user's own text");
    DWORD modeDuring = 0;
    ASSERT_TRUE(::GetConsoleMode(input_, &modeDuring));
    EXPECT_EQ(modeDuring & (ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT), 0u);
    EXPECT_NE(modeDuring & ENABLE_PROCESSED_INPUT, 0u);  // Ctrl-C stays the interrupt
  }
  HANDLE active = openActiveBuffer();
  EXPECT_EQ(charactersAt(active, 0, 0, 19), L"the user's own text");
  CONSOLE_SCREEN_BUFFER_INFO after{};
  ASSERT_TRUE(::GetConsoleScreenBufferInfo(active, &after));
  EXPECT_EQ(after.dwSize.X, before.dwSize.X);
  EXPECT_EQ(after.dwSize.Y, before.dwSize.Y);
  ::CloseHandle(active);
  DWORD modeAfter = 0;
  ASSERT_TRUE(::GetConsoleMode(input_, &modeAfter));
  EXPECT_EQ(modeAfter, modeBefore);
}

TEST_F(WindowsConsoleTest, CellsTakeTheModelsAttributesAsTheyAreAndCodePage437GlyphsAsUnicode) {
  std::unique_ptr<WindowsConsole> console = WindowsConsole::open();
  ASSERT_NE(console, nullptr);
  struct Case {
    const char* name;
    std::uint8_t attribute;
  };
  // Blue 1, green 2, red 4, bright 8: the console's own bits, so nothing is reordered.
  const Case cases[] = {{"cyan", Cyan},        {"light green", LightGreen},
                        {"yellow", Yellow},    {"white", White},
                        {"blue", 1},           {"red", 4},
                        {"light magenta", 13}, {"light cyan", LightCyan}};
  SHORT column = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    console->setTextAttribute(c.attribute);
    console->consolePrint("\xda");  // the box's top left corner
    HANDLE active = openActiveBuffer();
    EXPECT_EQ(attributeAt(active, column, 0), c.attribute);
    EXPECT_EQ(charactersAt(active, column, 0, 1), std::wstring(1, L'\u250c'));
    ::CloseHandle(active);
    ++column;
  }
}

TEST_F(WindowsConsoleTest, KeysFromInputRecordsAreThePcKeys) {
  std::unique_ptr<WindowsConsole> console = WindowsConsole::open();
  ASSERT_NE(console, nullptr);
  const INPUT_RECORD records[] = {
      keyRecord(true, VK_F1, 0),       keyRecord(false, VK_F1, 0),
      keyRecord(true, VK_SHIFT, 0),    keyRecord(true, 'A', L'A'),
      keyRecord(false, 'A', L'A'),     keyRecord(true, VK_RETURN, L'\r'),
      keyRecord(true, VK_ESCAPE, 27),  keyRecord(true, VK_DELETE, 0),
      keyRecord(true, 'U', L'\u00fc'),
  };
  DWORD written = 0;
  ASSERT_TRUE(
      ::WriteConsoleInputW(input_, records, static_cast<DWORD>(std::size(records)), &written));
  ASSERT_EQ(written, std::size(records));
  // A function or cursor key is read whole, as 0.
  const int expected[] = {0, 'A', 13, 27, 0, 0x81};
  for (int code : expected) {
    EXPECT_EQ(console->readKey(), code);
  }
}

TEST_F(WindowsConsoleTest, KeysTypedAheadAreDroppedWhenAScreenMustBeSeen) {
  std::unique_ptr<WindowsConsole> console = WindowsConsole::open();
  ASSERT_NE(console, nullptr);
  const INPUT_RECORD typedAhead[] = {keyRecord(true, 'X', L'x'), keyRecord(true, VK_RETURN, L'\r')};
  DWORD written = 0;
  ASSERT_TRUE(::WriteConsoleInputW(input_, typedAhead, 2, &written));
  console->dropTypeAhead();
  const INPUT_RECORD typedLater = keyRecord(true, 'Z', L'z');
  ASSERT_TRUE(::WriteConsoleInputW(input_, &typedLater, 1, &written));
  EXPECT_EQ(console->readKey(), 'z');
}

}  // namespace
}  // namespace pq35
