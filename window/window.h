#pragma once
// The window: one framebuffer carrying the console text and the plots, with
// the drawing operations the program calls under their link names. The
// model is pure and deterministic (tests look at its pixels); a front end
// shows it and supplies the typed lines. Every operation takes the window's
// lock, so a front end may read the pixels from another thread.
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "text/text_records.h"

namespace mardovex {

// Colours: the program's RGB integers carry red in the lowest byte
// (0x00BBGGRR). Palette index 0 is black, 15 bright white.
constexpr std::int32_t kRgbBlack = 0x000000;
constexpr std::int32_t kPaletteBlack = 0;
constexpr std::int32_t kPaletteBrightWhite = 15;

// How long the program waits after a message (a save's confirmation, a
// notice) so that it can be read before the console moves on.
inline constexpr int kReadingPauseMs = 2000;

// A colour as the program's RGB integers and the window's pixels hold it:
// red in the lowest byte.
constexpr std::uint32_t rgb(unsigned red, unsigned green, unsigned blue) {
  return red | (green << 8) | (blue << 16);
}

struct WindowConfig {
  std::int16_t numxpixels = 0;  // pixel width
  std::int16_t numypixels = 0;  // pixel height
  std::int16_t numtextcols = 0;
  std::int16_t numtextrows = 0;
  std::int16_t numcolors = 0;
  std::int32_t fontsize = 0;
  std::string title;
  std::int16_t bitsperpixel = 0;
};

struct ViewCoord {
  std::int16_t xcoord = 0;
  std::int16_t ycoord = 0;
};

// How the window meets the user: the desktop window or the terminal (or a
// script, in tests).
class FrontEnd {
 public:
  virtual ~FrontEnd() = default;
  // A console record has been written (the terminal prints it).
  virtual void record_written(std::string_view record) { (void)record; }
  // Blocks until a line is typed; nullopt when input has ended (the
  // terminal's or a script's; closing the desktop window ends the process
  // instead, so the desktop always gives a line). A read that cannot give a
  // line (too long, a read error) throws its Failure, which ends the run.
  virtual std::optional<std::string> read_line() = 0;
  // The picture has changed (the desktop window redraws). Graphics tell of
  // themselves only when the picture they leave unfinished is made whole.
  virtual void changed() {}
  // True for a front end that shows the picture while the program draws
  // (the desktop window): the window then keeps the last whole picture
  // while the next one is drawn, for the front end to copy whenever it
  // comes. The terminal shows no picture and pays nothing for it.
  virtual bool shows_pictures() const { return false; }
  // The program waits that long.
  virtual void sleep_ms(int ms) = 0;
};

// A front end for tests and scripted runs: typed lines from a list, every
// console record and typed line kept as a transcript, sleeps recorded but
// not waited.
class ScriptedFrontEnd : public FrontEnd {
 public:
  explicit ScriptedFrontEnd(std::vector<std::string> lines = {});
  void record_written(std::string_view record) override;
  std::optional<std::string> read_line() override;
  void sleep_ms(int ms) override;

  // The console as a user would have seen it: records and echoed typed lines,
  // each followed by '\n'.
  std::string transcript() const;
  const std::vector<int>& sleeps() const { return sleeps_; }
  std::size_t lines_left() const { return lines_.size() - next_; }

 private:
  std::vector<std::string> lines_;
  std::size_t next_ = 0;
  std::string transcript_;
  std::vector<int> sleeps_;
};

class Window : public ConsoleDevice {
 public:
  // 16:10, wide enough that the voltage labels left of the axis (placed
  // three quarters of their width left of a point 3.75% of the width in)
  // start inside the window, and that radius labels a twentieth of a metre
  // apart stand apart on the widest chamber.
  static constexpr int kDefaultWidth = 1600;
  static constexpr int kDefaultHeight = 1000;
  Window(int width = kDefaultWidth, int height = kDefaultHeight);
  ~Window() override;
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  void set_front_end(FrontEnd* front_end);

  // ---- the operations the program calls -------------------------------
  void f_getwindowconfig(WindowConfig& config);
  void f_setwindowconfig(const WindowConfig& config);
  void setbkcolor(std::int32_t palette_index);
  void FQclearscreen(std::int32_t area);
  void setviewport(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2);
  void setwindow(bool invert, double x1, double y1, double x2, double y2);
  void initializefonts();
  void f_setfont(std::string_view options);
  std::int32_t f_getgtextextent(std::string_view text);
  void f_outgtext(std::string_view text);
  ViewCoord f_getviewcoord_w(double wx, double wy);
  void f_moveto(std::int16_t x, std::int16_t y);
  void f_moveto_w(double wx, double wy);
  void lineto_w(double wx, double wy);
  void setcolor(std::int32_t palette_index);
  void setcolorrgb(std::int32_t rgb);
  void settextcolorrgb(std::int32_t rgb);
  void sleep_ms(int ms);

  // ---- console (one record per line from the text cursor) -------------
  void put_record(std::string_view record) override;
  std::optional<std::string> get_record() override;

  // ---- for front ends and tests ----------------------------------------
  int width() const;
  int height() const;
  // Pixel colour in the program's RGB convention (red in the lowest byte).
  std::uint32_t pixel(int x, int y) const;
  std::vector<std::uint32_t> pixels() const;  // row-major copy, same convention
  // State the plot relies on.
  std::int32_t background_palette() const;
  std::int32_t text_rgb() const;
  std::int32_t drawing_rgb() const;
  int text_row() const;  // 1-based row of the next console record
  ViewCoord current_position() const;
  // Console geometry: rows and columns of the console font, and the pixel
  // height of one text row.
  int text_rows() const;
  int text_columns() const;
  int line_height() const;
  std::string title() const;
  // Font files in use (empty when none was found): the console's and the
  // one the last f_setfont chose.
  std::string console_font_file() const;
  std::string graphics_font_file() const;
  // A read in progress: shows what has been typed so far on the line of the
  // next record (the desktop window echoes keystrokes with it). The line is
  // written for good when the read completes.
  void show_pending_input(std::string_view typed);
  // Saves the picture as PNG; false when the file cannot be written, with
  // the reason in `reason` when one is given.
  bool save_png(const std::string& path, std::string* reason = nullptr) const;

  // Whole pictures: a clear, a line or a label leaves the picture unfinished
  // until the program writes console text after it (legends and progress
  // lines follow the graphics they describe) or waits (a sleep, a read, the
  // end). A front end that shows the window only copies a whole picture, so
  // that a frame never reaches the screen between its clear and its curve,
  // nor a curve before its legend line.
  void finish_picture();
  // The last whole picture: its pixels in the first width x height
  // elements of `out`, which must hold at least as many (std::length_error
  // otherwise), and its number, which grows with every whole picture made
  // (a new window's is 1). While a picture is being drawn the last whole
  // one is the picture as it stood when the drawing began, kept only for a
  // front end that shows pictures: for any other the answer is 0, no
  // picture, and `out` is left as it was.
  std::uint64_t whole_pixels(std::span<std::uint32_t> out) const;

 private:
  struct Model;
  std::unique_ptr<Model> m_;
  mutable std::mutex lock_;
  FrontEnd* front_end_ = nullptr;
  FrontEnd* front_end() const;  // front_end_, read under the lock
  void notify_changed();
};

// The program's own word about the run (a failure, a refused start, a lock
// it could not take), as opposed to the dialogue: "mardovex: TEXT" on
// standard error, where it is kept when the console is not.
void report_on_stderr(std::string_view text);
// The same, shown first in the window as a console record " TEXT" with the
// console's leading blank, for the user who watches only the window.
void report_to_user(Window& window, std::string_view text);

}  // namespace mardovex
