// The desktop window: SDL2 shows the window's picture live, with a status
// line under it and, at the end of the run, a Yes/No box drawn inside the
// window. SDL's own message box is not used: without a window manager (a
// bare X server, as in the automatic tests) it cannot be given the keyboard
// reliably, and it would hide the plot the user may want to keep.
#include <SDL.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <exception>
#include <iostream>
#include <mutex>
#include <thread>

#include "platform/clock.h"
#include "platform/fonts.h"
#include "platform/front_ends.h"
#include "platform/temporary_files.h"

namespace mardovex {

namespace {

constexpr int kStatusHeight = 24;
// Packs red into the low byte, green into the next and blue into the third, which is the layout of
// SDL_PIXELFORMAT_XBGR8888 that render converts from.
constexpr std::uint32_t rgb(unsigned r, unsigned g, unsigned b) { return r | (g << 8) | (b << 16); }
constexpr std::uint32_t kStatusBack = rgb(224, 224, 224);
constexpr std::uint32_t kStatusRule = rgb(160, 160, 160);
constexpr std::uint32_t kInk = rgb(0, 0, 0);
constexpr std::uint32_t kBoxBack = rgb(240, 240, 240);
constexpr std::uint32_t kBoxFrame = rgb(96, 96, 96);
constexpr std::uint32_t kCaptionBack = rgb(0, 0, 128);
constexpr std::uint32_t kCaptionInk = rgb(255, 255, 255);
constexpr std::uint32_t kButtonBack = rgb(225, 225, 225);
constexpr std::uint32_t kFocus = rgb(0, 120, 215);

struct Rect {
  int x, y, w, h;
  // Half-open on both axes, so a rectangle of width 0, like the buttons before the first draw_box,
  // contains no point.
  bool contains(int px, int py) const { return px >= x && px < x + w && py >= y && py < y + h; }
};

void fill(PixelTarget& t, const Rect& r, std::uint32_t colour) {
  // The clip bounds of the target are inclusive, hence the +1; parts of r outside them are
  // skipped, and a rectangle wholly outside writes nothing.
  for (int y = std::max(r.y, t.clip_y1); y < std::min(r.y + r.h, t.clip_y2 + 1); ++y)
    for (int x = std::max(r.x, t.clip_x1); x < std::min(r.x + r.w, t.clip_x2 + 1); ++x)
      t.pixels[static_cast<std::size_t>(y) * t.width + x] = colour;
}

// The four strips lie inside r, so a frame never grows the rectangle; the corners are painted
// twice.
void frame(PixelTarget& t, const Rect& r, int thickness, std::uint32_t colour) {
  fill(t, {r.x, r.y, r.w, thickness}, colour);
  fill(t, {r.x, r.y + r.h - thickness, r.w, thickness}, colour);
  fill(t, {r.x, r.y, thickness, r.h}, colour);
  fill(t, {r.x + r.w - thickness, r.y, thickness, r.h}, colour);
}

// Drops trailing UTF-8 continuation bytes (10xxxxxx) and then the lead byte, so Backspace removes
// one whole typed character: "é" (0xC3 0xA9) loses 0xA9 in the loop and 0xC3 after it; on an empty
// string nothing happens.
void erase_last_character(std::string& s) {
  while (!s.empty() && (static_cast<unsigned char>(s.back()) & 0xC0) == 0x80) s.pop_back();
  if (!s.empty()) s.pop_back();
}

// Shared by two threads: the program thread calls read_line, changed and program_finished, and the
// window thread runs loop. mu_ guards the input and end-of-run state, and every state change posts
// a wake event so the blocking SDL_WaitEvent returns and the loop re-reads that state.
class Desktop : public FrontEnd {
 public:
  Desktop(Window& window, SDL_Window* sdl, Uint32 wake) : window_(window), sdl_(sdl), wake_(wake) {
    ui_font_ = Font::open_pixel_size("DejaVu Sans", 14);
  }

  // ---- program thread ------------------------------------------------------
  std::optional<std::string> read_line() override {
    // Lines completed before this call are waiting in lines_ and come back without blocking;
    // otherwise it waits for Enter. Each wake lets the window thread update the status line and
    // the echo.
    std::unique_lock<std::mutex> l(mu_);
    reading_ = true;
    wake();
    cv_.wait(l, [&] { return !lines_.empty(); });
    std::string line = std::move(lines_.front());
    lines_.pop_front();
    reading_ = false;
    wake();
    return line;
  }
  // The exchange posts only one wake per render: further changes find dirty_ already set, until
  // render clears it.
  void changed() override {
    if (!dirty_.exchange(true)) wake();
  }
  void sleep_ms(int ms) override { sleep_for_ms(ms); }

  // Called from the worker thread once the program has returned; the window thread opens the
  // end-of-run box on its next pass.
  void program_finished(int code) {
    {
      std::lock_guard<std::mutex> l(mu_);
      finished_ = true;
      exit_code_ = code;
    }
    wake();
  }

  // ---- window thread -------------------------------------------------------
  // The event loop; returns the exit code when the user lets the window go.
  int loop() {
    // Set once, so answering No does not reopen the box on later passes.
    bool box_shown = false;
    for (;;) {
      SDL_Event e;
      if (!SDL_WaitEvent(&e)) {
        SDL_Delay(10);
        continue;
      }
      // Drains every pending event before a single render, so a burst of events costs one redraw.
      do {
        if (std::optional<int> done = handle(e)) return *done;
      } while (SDL_PollEvent(&e));
      {
        std::lock_guard<std::mutex> l(mu_);
        if (finished_ && !box_shown) {
          box_shown = true;
          box_open_ = true;
          box_yes_ = false;  // No preselected
        }
        // On the first pass of a new read, any text typed ahead is shown once as pending input.
        if (reading_ && !echo_shown_) {
          window_.show_pending_input(typing_);
          echo_shown_ = true;
        }
        // Reset between reads so the next read shows the echo again.
        if (!reading_) echo_shown_ = false;
      }
      render();
    }
  }

 private:
  // An empty event of the type registered in run_desktop; handle ignores it, and it serves only to
  // wake SDL_WaitEvent.
  void wake() {
    SDL_Event e{};
    e.type = wake_;
    SDL_PushEvent(&e);
  }

  // nullopt: go on; a value: leave the loop with that exit code.
  std::optional<int> handle(const SDL_Event& e) {
    // Held while window_.show_pending_input runs, which keeps the order mu_ before the window's
    // lock.
    std::unique_lock<std::mutex> l(mu_);
    if (e.type == SDL_QUIT ||
        (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE)) {
      // After the program has finished, closing the window ends the loop with the program's exit
      // code.
      if (finished_) return exit_code_;
      // Closed while the program works: the process ends here. Files are
      // replaced whole or not at all, so nothing is left half written, and
      // the temporary file of a write under way goes with the process.
      l.unlock();
      remove_temporary_files();
      std::fflush(nullptr);
      SDL_Quit();
      std::_Exit(1);
    }
    // While the box is open all input goes to it; typing is not collected.
    if (box_open_) return handle_box(e);
    if (e.type == SDL_TEXTINPUT) {
      typing_ += e.text.text;
      if (reading_) window_.show_pending_input(typing_);
    } else if (e.type == SDL_KEYDOWN) {
      const SDL_Keycode k = e.key.keysym.sym;
      if (k == SDLK_BACKSPACE) {
        erase_last_character(typing_);
        if (reading_) window_.show_pending_input(typing_);
      } else if (k == SDLK_RETURN || k == SDLK_KP_ENTER || k == SDLK_RETURN2) {
        // Queued whether or not a read is waiting, so lines typed ahead are answered in order by
        // later read_line calls.
        lines_.push_back(std::move(typing_));
        typing_.clear();
        // the read is answered: later keys wait for the next one
        reading_ = false;
        echo_shown_ = false;
        cv_.notify_one();
      }
    }
    return std::nullopt;
  }

  // Left/Up pick Yes, Right/Down pick No and Tab toggles; Y, N and Escape answer at once, while
  // Enter and Space answer with the focused button. A left-button release answers only inside a
  // button's rectangle from the last draw_box.
  std::optional<int> handle_box(const SDL_Event& e) {
    if (e.type == SDL_KEYDOWN) {
      switch (e.key.keysym.sym) {
        case SDLK_LEFT:
        case SDLK_UP:
          box_yes_ = true;
          break;
        case SDLK_RIGHT:
        case SDLK_DOWN:
          box_yes_ = false;
          break;
        case SDLK_TAB:
          box_yes_ = !box_yes_;
          break;
        case SDLK_y:
          box_yes_ = true;
          return answer();
        case SDLK_n:
        case SDLK_ESCAPE:
          box_yes_ = false;
          return answer();
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
        case SDLK_SPACE:
          return answer();
        default:
          break;
      }
    } else if (e.type == SDL_MOUSEBUTTONUP && e.button.button == SDL_BUTTON_LEFT) {
      if (yes_button_.contains(e.button.x, e.button.y)) {
        box_yes_ = true;
        return answer();
      }
      if (no_button_.contains(e.button.x, e.button.y)) {
        box_yes_ = false;
        return answer();
      }
    }
    return std::nullopt;
  }

  // Yes closes the window; No keeps text and plot until the window is closed.
  std::optional<int> answer() {
    // exit_code_ is set by program_finished before the box can open, so Yes returns the program's
    // code; after No, a later close returns it through handle.
    if (box_yes_) return exit_code_;
    box_open_ = false;
    return std::nullopt;
  }

  void render() {
    // Cleared before the picture is copied, so a change during render sets it again and posts a
    // fresh wake.
    dirty_.store(false);
    std::vector<std::uint32_t> picture = window_.pixels();
    const int w = window_.width(), h = window_.height();
    // Adds kStatusHeight rows of status colour below the window's picture: a 640x480 window
    // becomes 640 x 504 pixels.
    picture.resize(static_cast<std::size_t>(w) * (h + kStatusHeight), kStatusBack);
    PixelTarget t{picture.data(), w, h + kStatusHeight, 0, 0, w - 1, h + kStatusHeight - 1};
    std::string status;
    bool box = false;
    int code = 0;
    {
      std::lock_guard<std::mutex> l(mu_);
      // "Finished" wins over the input prompt; with neither state the status line stays empty.
      if (finished_) status = "Finished";
      else if (reading_) status = input_pending_status(window_.title());
      box = box_open_;
      code = exit_code_;
    }
    fill(t, {0, h, w, 1}, kStatusRule);
    if (ui_font_) ui_font_->draw(t, 6, h + (kStatusHeight - ui_font_->cell_height()) / 2 + 1, status, kInk);
    if (box) draw_box(t, w, h, code);

    SDL_Surface* surface = SDL_GetWindowSurface(sdl_);
    if (!surface) return;
    if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
    // The copy is cut to the smaller of surface and picture, so a surface of another size is not
    // overrun; the source pitch is w*4 bytes.
    const int rows = std::min(surface->h, h + kStatusHeight);
    const int cols = std::min(surface->w, w);
    SDL_ConvertPixels(cols, rows, SDL_PIXELFORMAT_XBGR8888, picture.data(), w * 4,
                      surface->format->format, surface->pixels, surface->pitch);
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    SDL_UpdateWindowSurface(sdl_);
    const std::string title = window_.title();
    // The title is pushed to SDL only when it differs from the one last shown.
    if (title != shown_title_) {
      SDL_SetWindowTitle(sdl_, title.c_str());
      shown_title_ = title;
    }
  }

  void draw_box(PixelTarget& t, int w, int h, int code) {
    // 440x160 centred on the picture area, not counting the status strip: for 640x480 the box
    // starts at (100, 160).
    const Rect box{w / 2 - 220, h / 2 - 80, 440, 160};
    fill(t, box, kBoxBack);
    frame(t, box, 1, kBoxFrame);
    const Rect caption{box.x + 1, box.y + 1, box.w - 2, 24};
    fill(t, caption, kCaptionBack);
    if (!ui_font_) return;
    ui_font_->draw(t, caption.x + 8, caption.y + 4, window_.title(), kCaptionInk);
    const std::string question = end_of_run_question(code);
    const std::size_t cut = question.find('\n');
    ui_font_->draw(t, box.x + 24, box.y + 44, question.substr(0, cut), kInk);
    ui_font_->draw(t, box.x + 24, box.y + 68, question.substr(cut + 1), kInk);
    // Both buttons are 88x30 with a 24-pixel gap at the box centre; the rectangles are kept for
    // the hit tests of handle_box. Without a font the return above skips this, and only keys can
    // answer.
    yes_button_ = {box.x + box.w / 2 - 100, box.y + box.h - 48, 88, 30};
    no_button_ = {box.x + box.w / 2 + 12, box.y + box.h - 48, 88, 30};
    for (int i = 0; i < 2; ++i) {
      const Rect& b = i == 0 ? yes_button_ : no_button_;
      // The focused button gets a 3-pixel blue frame, the other a 1-pixel grey one.
      const bool focused = (i == 0) == box_yes_;
      fill(t, b, kButtonBack);
      frame(t, b, focused ? 3 : 1, focused ? kFocus : kBoxFrame);
      const char* label = i == 0 ? "Yes" : "No";
      ui_font_->draw(t, b.x + (b.w - ui_font_->text_width(label)) / 2, b.y + (b.h - ui_font_->cell_height()) / 2,
                     label, kInk);
    }
  }

  Window& window_;
  SDL_Window* sdl_;
  const Uint32 wake_;
  std::shared_ptr<Font> ui_font_;
  // Atomic because the program thread sets it without taking mu_.
  std::atomic<bool> dirty_{true};
  std::string shown_title_;

  std::mutex mu_;  // taken before the window's lock, never after
  std::condition_variable cv_;
  std::deque<std::string> lines_;  // typed and completed, not yet read
  std::string typing_;             // the line being typed
  // A read_line call is waiting for a line.
  bool reading_ = false;
  // The typed-ahead text has been echoed for the current read.
  bool echo_shown_ = false;
  bool finished_ = false;
  int exit_code_ = 0;
  bool box_open_ = false;
  // Which button has focus; true means Yes.
  bool box_yes_ = false;
  Rect yes_button_{0, 0, 0, 0}, no_button_{0, 0, 0, 0};
};

}  // namespace

// Returns nullopt with error set when SDL or a visible display is unavailable; otherwise runs the
// program on a worker thread while this thread runs the event loop, and returns the exit code the
// loop hands back.
std::optional<int> run_desktop(Window& window, const std::function<int(Window&)>& program,
                               const std::string& snapshot, std::string& error) {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    error = SDL_GetError();
    return std::nullopt;
  }
  // Drivers without a screen (offscreen, dummy) would open a window nobody
  // can see or type into.
  const char* driver = SDL_GetCurrentVideoDriver();
  const std::string driver_name = driver ? driver : "";
  // Only the x11 and wayland drivers count as a display the user can see and type into.
  if (driver_name != "x11" && driver_name != "wayland") {
    error = "no display (video driver \"" + driver_name + "\")";
    SDL_Quit();
    return std::nullopt;
  }
  const std::string title = window.title();
  SDL_Window* sdl = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                     window.width(), window.height() + kStatusHeight, SDL_WINDOW_SHOWN);
  // SDL_RegisterEvents gives (Uint32)-1 when no user event numbers are left; the wake mechanism
  // needs one.
  const Uint32 wake = SDL_RegisterEvents(1);
  if (!sdl || wake == static_cast<Uint32>(-1)) {
    error = SDL_GetError();
    if (sdl) SDL_DestroyWindow(sdl);
    SDL_Quit();
    return std::nullopt;
  }
  SDL_RaiseWindow(sdl);
  // Needed for SDL_TEXTINPUT events, which supply the typed text.
  SDL_StartTextInput();

  int code = 0;
  {
    Desktop desktop(window, sdl, wake);
    window.set_front_end(&desktop);
    // Captures desktop and window by reference; both outlive the thread because the join comes
    // before this block ends.
    std::thread worker([&] {
      int result = 1;
      try {
        result = program(window);
      } catch (const std::exception& e) {
        std::cerr << "mardovex: " << e.what() << std::endl;
      }
      // Saved before program_finished, so the snapshot is written by the time the end-of-run box
      // appears; an exception still yields exit code 1.
      save_snapshot(window, snapshot);
      desktop.program_finished(result);
    });
    // The loop returns only after program_finished has run, so the join waits at most for the
    // worker to leave that call.
    code = desktop.loop();
    worker.join();
    // Cleared before desktop is destroyed at the end of the block, so the window keeps no pointer
    // to a dead front end.
    window.set_front_end(nullptr);
  }
  SDL_DestroyWindow(sdl);
  SDL_Quit();
  return code;
}

}  // namespace mardovex
