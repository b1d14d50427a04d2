#include "console/stream_console.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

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
  void TearDown() override {
    console_.reset();
    if (output_ != nullptr) {
      std::fclose(output_);
    }
    std::free(buffer_);
    if (readEnd_ >= 0) {
      ::close(readEnd_);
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

TEST_F(StreamConsoleTest, LinesEndedByCarriageReturnAndLineFeedAreReadAsOneLineEach) {
  feed("10\r\n3 4\r\n");
  float standard = 0;
  float length = 0;
  long count = 0;
  ASSERT_EQ(console_->readFormatted("%f", &standard).stored, 1);
  ASSERT_EQ(console_->readFormatted("%f  %ld", &length, &count).stored, 2);
  EXPECT_EQ(standard, 10.0f);
  EXPECT_EQ(count, 4);
  // The echo of each line ends it once: the second line stands on row 2.
  EXPECT_EQ(console_->screen().rowBytes(2).substr(0, 3), "3 4");
  EXPECT_EQ(console_->screen().cursorRow(), 3);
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
