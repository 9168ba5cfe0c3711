#pragma once
// The two ways the window meets the user, and the start of a windowed
// program: the desktop window (SDL2) when a display is there, the terminal
// otherwise.
//
// Environment:
//   MARDOVEX_WINDOW=window|terminal  forces the desktop window or the terminal
//   MARDOVEX_SNAPSHOT=FILE.png       saves the window's picture when the
//                                    program has returned (or failed); a
//                                    picture that cannot be written turns
//                                    exit code 0 into 1
#include <cstddef>
#include <functional>
#include <iosfwd>
#include <optional>
#include <streambuf>
#include <string>
#include <string_view>

#include "text/failure.h"
#include "window/window.h"

namespace mardovex {

// The longest console line a read takes, in bytes before its line end, in
// the terminal and in the desktop window alike. No answer the program asks
// for comes near it; a longer line is no value and ends the read at once
// with the console's syntax failure (59), so that a line without end (a
// device or a wrong file as standard input, a paste) holds no more memory.
inline constexpr std::size_t kMaxConsoleLine = std::size_t{1} << 20;

// Console records printed as lines on an output stream, typed lines read
// from an input stream; the end of the input ends every read. A line longer
// than kMaxConsoleLine is failure 59, an exception thrown by the stream's
// buffer (a read the system refuses) failure 39, memory refused for the
// line failure 41.
class TerminalFrontEnd : public FrontEnd {
 public:
  TerminalFrontEnd(std::istream& in, std::ostream& out,
                   std::function<void(int)> sleeper = nullptr);  // nullptr: real pauses
  void record_written(std::string_view record) override;
  std::optional<std::string> read_line() override;
  void sleep_ms(int ms) override;

 private:
  std::istream& in_;
  std::ostream& out_;
  std::function<void(int)> sleeper_;
};

// A file descriptor as a stream buffer: the end of its input is the end
// (read gives 0), a read the system refuses (standard input a folder) throws
// std::system_error, which the terminal tells apart from the end. A read
// interrupted by a signal, or made on a descriptor left non-blocking, is
// made again.
class DescriptorInput : public std::streambuf {
 public:
  explicit DescriptorInput(int fd) : fd_(fd) {}

 protected:
  int_type underflow() override;

 private:
  int fd_;
  char buffer_[1 << 16];
};

// For the start of the process: std::cin reads standard input through a
// DescriptorInput (the C library's stream would give a read error as the
// end of the input).
void read_standard_input_from_descriptor();

// The desktop window's line being typed, with the text of one keystroke or
// paste added: Kept, or TooLong when the line would pass kMaxConsoleLine
// and NoMemory when the system refuses the memory; in both the line is
// emptied and the read it answers is to meet failure 59 or 41.
enum class TypedLine { Kept, TooLong, NoMemory };
TypedLine append_typed(std::string& typing, std::string_view text);
// Backspace: the line loses its last character, all the bytes of it (the
// typed text is UTF-8); an empty line stays empty.
void erase_last_character(std::string& typing);

enum class FrontEndKind { Desktop, Terminal };

// Which front end to open: `forced` is MARDOVEX_WINDOW's value (nullptr when
// unset). nullopt with `error` filled when the value is not understood.
std::optional<FrontEndKind> choose_front_end(const char* forced, bool display_available,
                                             std::string& error);
// A display to open a window on: DISPLAY or WAYLAND_DISPLAY set.
bool display_available();
// The displays the environment announces, for messages: "DISPLAY=:0" or
// "DISPLAY=:0, WAYLAND_DISPLAY=wayland-0"; empty when there is none.
std::string announced_displays();

// Opens the window on the chosen front end, runs `program` (in the desktop
// window on a thread of its own, the calling thread running the event loop;
// in the terminal on the calling thread), saves the snapshot, shows the end
// of the run, and returns the process's exit code: the program's own, or 1
// when the front end cannot be opened as asked. A desktop window closed
// while the program still works ends the process at once with exit code 1.
int run_in_window(const std::function<int(Window&)>& program);

// ---- the desktop window (desktop_front_end.cpp) -----------------------------

// Runs `program` in a desktop window: the event loop on the calling thread,
// the program on a second one. nullopt (with `error` filled) when no
// window could be opened; the program has then not run.
std::optional<int> run_desktop(Window& window, const std::function<int(Window&)>& program,
                               const std::string& snapshot, std::string& error);

// The program run on the calling thread, both front ends: an exception it
// throws is reported on standard error (exit code 1); then its picture is
// finished and the snapshot saved. Returns the exit code.
int run_to_the_end(Window& window, const std::function<int(Window&)>& program, const std::string& snapshot);

// The end of a run, both front ends: the snapshot, when one is asked for.
// A picture that cannot be written is reported on standard error (one line
// naming the file and the reason) and false is returned.
bool save_snapshot(const Window& window, const std::string& path);
// The exit code once the snapshot has been tried: an ordinary end whose
// picture could not be written ends with 1; any other code stays.
int exit_code_after_snapshot(int code, bool snapshot_written);

// Where the picture stands in the desktop window: a rectangle of screen
// pixels, or the window's size.
struct PicturePlacement {
  int x, y, w, h;
};
struct PicturePoint {
  int x, y;
};
// The picture (pw x ph) scaled to the largest size that keeps its shape
// within a drawing area of ow x oh pixels, centred (the rest is border).
PicturePlacement fit_picture(int pw, int ph, int ow, int oh);
// The size a new window opens at, in window units: the picture 1:1 when it
// fits the available area, else the largest size of its shape that does.
// `density` is screen pixels per window unit (above 1 on high-density
// screens). Only w and h are used.
PicturePlacement opening_size(int pw, int ph, int avail_w, int avail_h, double density);
// A screen pixel of the drawing area as a pixel of the picture (outside the
// picture it lies outside 0..pw-1, 0..ph-1).
PicturePoint point_in_picture(const PicturePlacement& placed, int pw, int ph, int x, int y);

// The status line's and the end-of-run box's texts.
std::string input_pending_status(std::string_view title);
std::string end_of_run_question(int exit_code);  // two lines, '\n' between

}  // namespace mardovex
