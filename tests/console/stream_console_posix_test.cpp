#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "console/stream_console.h"

namespace pq35 {
namespace {

// A stream console reading `input` from a pipe and writing its screens into a memory buffer.
class StreamConsoleTest : public ::testing::Test {
 protected:
  void feed(const std::string& input) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    ASSERT_EQ(::write(fds[1], input.data(), input.size()), static_cast<ssize_t>(input.size()));
    ::close(fds[1]);
    readEnd_ = fds[0];
    output_ = open_memstream(&buffer_, &size_);
    console_ = std::make_unique<StreamConsole>(readEnd_, output_);
  }
  void TearDown() override { release(); }
  // Closes the console, its input and its output, so that another input can be fed.
  void release() {
    console_.reset();
    if (output_ != nullptr) {
      std::fclose(output_);
      output_ = nullptr;
    }
    std::free(buffer_);
    buffer_ = nullptr;
    if (readEnd_ >= 0) {
      ::close(readEnd_);
      readEnd_ = -1;
    }
  }
  std::string written() {
    std::fflush(output_);
    return std::string(buffer_, size_);
  }

  std::unique_ptr<StreamConsole> console_;
  int readEnd_ = -1;
  std::FILE* output_ = nullptr;
  char* buffer_ = nullptr;
  std::size_t size_ = 0;
};

TEST_F(StreamConsoleTest, KeysAreTheInputBytesWithLineEndsAsEnter) {
  feed("a\n\r\r\n\x1b");
  EXPECT_EQ(console_->readKey(), 'a');
  EXPECT_EQ(console_->readKey(), 13);  // line feed
  EXPECT_EQ(console_->readKey(), 13);  // carriage return
  EXPECT_EQ(console_->readKey(), 13);  // CR LF is one Enter
  EXPECT_EQ(console_->readKey(), 27);
  EXPECT_EQ(console_->readKey(), 0);  // input has ended: nothing waits
}

TEST_F(StreamConsoleTest, ByteZeroAndTheScanCodeAfterItAreOneKey) {
  struct Case {
    const char* name;
    std::string input;
    std::vector<int> keys;  // the codes of the reads until input ends
  };
  using namespace std::string_literals;
  const Case cases[] = {
      {"F1", "\0;a"s, {0, 'a'}},
      {"F10, F11, F12", "\0D\0\x85\0\x86x"s, {0, 0, 0, 'x'}},
      {"cursor keys", "\0H\0P\0K\0M\0G\0O\0I\0Q\0R\0S"s, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"a digit after byte 0 is a key of its own", "\0"s + "10\n", {0, '1', '0', 13}},
      {"so is a letter that is no scan code", "\0ka"s, {0, 'k', 'a'}},
      {"the numeric keypad's 5 and the grey minus and plus are no scan codes",
       "\0J\0L\0N"s,
       {0, 'J', 0, 'L', 0, 'N'}},
      {"byte 0 at the end of input", "a\0"s, {'a', 0}},
      {"two bytes 0", "\0\0;"s, {0, 0}},
      {"a line feed after byte 0 is Enter", "\0\n"s, {0, 13}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    release();
    feed(c.input);
    std::vector<int> keys;
    for (std::size_t i = 0; i < c.keys.size(); ++i) {
      keys.push_back(console_->readKey());
    }
    EXPECT_EQ(keys, c.keys);
    EXPECT_EQ(console_->readKey(), 0);
    EXPECT_EQ(console_->typedAhead(), "");
  }
}

TEST_F(StreamConsoleTest, ByteZeroWaitsOnlyBrieflyForAScanCodeThatHasNotCome) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  ASSERT_EQ(::write(fds[1], "\0", 1), 1);
  StreamConsole console(fds[0], stdout);
  auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(console.readKey(), 0);  // the writer is still there, but sends nothing more
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
  ASSERT_EQ(::write(fds[1], ";", 1), 1);
  EXPECT_EQ(console.readKey(), ';');  // too late to be a scan code: a key of its own
  ::close(fds[1]);
  ::close(fds[0]);
}

TEST_F(StreamConsoleTest, LinesEndedByCarriageReturnAndLineFeedAreReadAsOneLineEach) {
  feed("10\r\n3 4\r\n");
  Decimal standard = 0;
  Decimal length = 0;
  long count = 0;
  ASSERT_EQ(console_->readNumbers({&standard}).stored, 1);
  ASSERT_EQ(console_->readNumbers({&length, &count}).stored, 2);
  EXPECT_EQ(standard, 10.0f);
  EXPECT_EQ(count, 4);
  // The echo of each line ends it once: the second line stands on row 2.
  EXPECT_EQ(console_->screen().rowBytes(2).substr(0, 3), "3 4");
  EXPECT_EQ(console_->screen().cursorRow(), 3);
}

TEST_F(StreamConsoleTest, AFunctionKeyInsideALineStandsAsAQuestionMarkAndJoinsNoDigits) {
  struct Case {
    const char* name;
    std::string input;
    std::string line;  // the line the reads are given, without its '\n'
    int stored;        // how many numbers a length and a count take from it
  };
  using namespace std::string_literals;
  const Case cases[] = {
      {"F1 between two digits", "3\0;4 1\n"s, "3?4 1", 0},
      {"cursor up at the start of a line", "\0H3 4\n"s, "?3 4", 0},
      {"Down after a number and a blank", "3 \0P4\n"s, "3 ?4", 1},
      {"F12 at the end of a line", "3 4\0\x86\n"s, "3 4?", 1},
      {"a lone byte 0 before a digit", "3\0"s + "4 1\n", "3?4 1", 0},
      {"no function key: the line as it is", "3 4\n"s, "3 4", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    release();
    feed(c.input);
    EXPECT_EQ(console_->readLine(), c.line + "\n");
    EXPECT_EQ(console_->screen().rowBytes(1).substr(0, c.line.size() + 1), c.line + " ");
    release();
    feed(c.input);
    Decimal length = 0;
    long count = 0;
    EXPECT_EQ(console_->readNumbers({&length, &count}).stored, c.stored);
  }
}

TEST_F(StreamConsoleTest, WritesEachScreenBeforeItIsClearedAndOnceAtTheEnd) {
  feed("");
  console_->clearScreen();  // nothing on it yet: not written
  console_->consolePrint("first \xDA\xC4\xBF   ");
  console_->clearScreen();
  console_->moveCursor(3, 25);
  console_->consolePrint("last");
  console_->finish();
  std::string expected = "first ┌─┐\n" + std::string(24, '\n') + std::string(24, '\n') + "  last\n";
  EXPECT_EQ(written(), expected);
}

}  // namespace
}  // namespace pq35
