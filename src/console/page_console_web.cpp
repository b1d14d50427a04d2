// The page's console. The page's worker (src/web/worker.js) supplies Module.pq35Page, which posts
// the screen to the page to draw and hands over the keys the page posts.
#include <emscripten.h>

#include <string>

#include "common/code_page_437.h"
#include "console/page_console.h"
#include "console/terminal_translation.h"

namespace pq35 {
namespace {

// Draws the screen: its text as UTF-8, rows separated by '\n', one character per cell, and one
// attribute byte per cell, row by row.
EM_JS(void, pageDraw,
      (const char* text, int textLength, const std::uint8_t* attributes, int cursorColumn,
       int cursorRow),
      {
        Module.pq35Page.draw(UTF8ToString(text, textLength),
                             HEAPU8.slice(attributes, attributes + 2000), cursorColumn, cursorRow);
      });

// Waits for the next key: a Unicode character typed (Enter 13, Escape 27, Backspace 8, Tab 9
// among them), or minus the PC scan code of a function or cursor key alone. `lineInput` is 1
// when the key goes to the line input (the job's numbers are typed), 0 for a single key.
EM_ASYNC_JS(int, pageNextKey, (int lineInput),
            { return await Module.pq35Page.nextKey(lineInput > 0); });

// Whether Shift was held with the key pageNextKey gave last.
EM_JS(int, pageKeyShifted, (), { return Module.pq35Page.keyShifted() ? 1 : 0; });

EM_JS(void, pageDropTypeAhead, (), { Module.pq35Page.dropTypeAhead(); });

EM_JS(void, pageBeep, (), { Module.pq35Page.beep(); });

// Tab as the character it types alone, and the scan code that names it in the key table.
constexpr std::uint8_t TabCharacter = 9;
constexpr std::uint8_t TabScan = 15;

// The formatter would split the JavaScript's === in two.
// clang-format off
EM_JS(int, pageFrontEndPresent, (), { return typeof Module.pq35Page === 'object' ? 1 : 0; });
// clang-format on

class PageConsole : public Console {
 public:
  void finish() override { draw(); }
  void dropTypeAhead() override { pageDropTypeAhead(); }
  // The page's own print control stands below the screen once the report is written.
  std::optional<std::string> reportPrintAdvice() const override {
    return "Use \"Print the report\" below to print the file.";
  }

 protected:
  std::optional<KeyPress> nextKey() override {
    draw();
    const int value = pageNextKey(readingLine() ? 1 : 0);
    // As on a terminal: a character that code page 437 lacks is '?', as it is shown.
    KeyPress key = value < 0 ? KeyPress{0, static_cast<std::uint8_t>(-value)}
                             : keyForCharacter(static_cast<char32_t>(value));
    // Shift with a function or cursor key, or with Tab, gives what it gives on a terminal, from
    // the terminal's own key table. Shift with any other key is the character typed.
    if (pageKeyShifted() != 0 && (key.code == 0 || key.code == TabCharacter)) {
      const std::uint8_t plainScan = key.code == 0 ? key.scan : TabScan;
      if (std::optional<KeyPress> shifted = pcKeyWithModifiers(plainScan, {.shift = true})) {
        return shifted;
      }
    }
    return key;
  }

  void beep() override { pageBeep(); }

  // The page draws in a thread of its own: the program runs in the page's worker, so it never
  // needs to hand the browser back between its steps.
  void present() override { draw(); }

 private:
  void draw() {
    const Screen& model = screen();
    if (drawn_ && model.generation() == drawnGeneration_) {
      return;
    }
    std::string text;
    std::uint8_t attributes[ScreenColumns * ScreenRows];
    for (int row = 1; row <= ScreenRows; ++row) {
      if (row > 1) {
        text += '\n';
      }
      for (int column = 1; column <= ScreenColumns; ++column) {
        const Cell& cell = model.cell(column, row);
        appendUtf8(text, cp437ToUnicode(cell.character));
        attributes[(row - 1) * ScreenColumns + (column - 1)] = cell.attribute;
      }
    }
    pageDraw(text.data(), static_cast<int>(text.size()), attributes, model.cursorColumn(),
             model.cursorRow());
    drawn_ = true;
    drawnGeneration_ = model.generation();
  }

  bool drawn_ = false;
  std::uint64_t drawnGeneration_ = 0;
};

}  // namespace

std::unique_ptr<Console> makePageConsole() {
  if (!pageFrontEndPresent()) {
    return nullptr;
  }
  return std::make_unique<PageConsole>();
}

}  // namespace pq35
