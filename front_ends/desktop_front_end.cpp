// The desktop window: SDL2 shows the window's picture, with a status line
// under it and, at the end of the run, a Yes/No box drawn inside the window.
// The picture is scaled to the window, keeping its shape; only whole
// pictures are shown (see Window::finish_picture). SDL's own message box is
// not used: without a window manager (a bare X server, as in the automatic
// tests) it cannot be given the keyboard reliably, and it would hide the
// plot the user may want to keep.
#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include <sys/stat.h>

#include "front_ends/clock.h"
#include "window/fonts.h"
#include "front_ends/front_ends.h"
#include "text/temporary_files.h"

namespace mardovex {

namespace {

constexpr int kStatusHeight = 24;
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
  bool contains(int px, int py) const { return px >= x && px < x + w && py >= y && py < y + h; }
};

void fill(PixelTarget& t, const Rect& r, std::uint32_t colour) {
  for (int y = std::max(r.y, t.clip_y1); y < std::min(r.y + r.h, t.clip_y2 + 1); ++y)
    for (int x = std::max(r.x, t.clip_x1); x < std::min(r.x + r.w, t.clip_x2 + 1); ++x)
      t.pixels[static_cast<std::size_t>(y) * t.width + x] = colour;
}

void frame(PixelTarget& t, const Rect& r, int thickness, std::uint32_t colour) {
  fill(t, {r.x, r.y, r.w, thickness}, colour);
  fill(t, {r.x, r.y + r.h - thickness, r.w, thickness}, colour);
  fill(t, {r.x, r.y, thickness, r.h}, colour);
  fill(t, {r.x + r.w - thickness, r.y, thickness, r.h}, colour);
}

class Desktop : public FrontEnd {
 public:
  Desktop(Window& window, SDL_Window* sdl, SDL_Renderer* renderer, SDL_Texture* texture, Uint32 wake)
      : window_(window), sdl_(sdl), renderer_(renderer), texture_(texture), wake_(wake),
        picture_(static_cast<std::size_t>(picture_width()) * picture_height()) {
    ui_font_ = Font::open_pixel_size("DejaVu Sans", 14);
  }

  bool shows_pictures() const override { return true; }

  // ---- program thread ------------------------------------------------------
  std::optional<std::string> read_line() override {
    std::unique_lock<std::mutex> l(mu_);
    reading_ = true;
    urgent_ = true;
    wake();
    cv_.wait(l, [&] { return !lines_.empty(); });
    Completed next = std::move(lines_.front());
    lines_.pop_front();
    reading_ = false;
    wake();
    if (next.failure != 0) throw console_failure(next.failure);
    return std::move(next.line);
  }
  void changed() override {
    if (!dirty_.exchange(true)) wake();
  }
  // The program waits: what it has drawn is whole, and shown at once.
  void sleep_ms(int ms) override {
    urgent_ = true;
    wake();
    sleep_for_ms(ms);
  }

  void program_finished(int code) {
    {
      std::lock_guard<std::mutex> l(mu_);
      finished_ = true;
      exit_code_ = code;
    }
    urgent_ = true;
    wake();
  }

  // ---- window thread -------------------------------------------------------
  // The event loop; returns the exit code when the user lets the window go.
  // Changes the program makes while it draws are shown at most every
  // kPresentEveryMs, each update the last whole picture made since the one
  // before, so a picture whole for an instant only is not passed over; an
  // update with nothing new to show is not made and holds the next one
  // back by nothing. A wait of the program, the user's own input and the
  // window's events are shown at once.
  int loop() {
    bool box_shown = false;
    for (;;) {
      SDL_Event e;
      bool got = false;
      if (urgent_) {
        got = SDL_PollEvent(&e) == 1;
      } else if (dirty_) {
        const Uint32 since = SDL_GetTicks() - last_present_;
        got = since >= kPresentEveryMs ? SDL_PollEvent(&e) == 1
                                       : SDL_WaitEventTimeout(&e, static_cast<int>(kPresentEveryMs - since)) == 1;
      } else if (!(got = SDL_WaitEvent(&e) == 1)) {
        SDL_Delay(10);
      }
      if (got) {
        do {
          if (std::optional<int> done = handle(e)) return *done;
        } while (SDL_PollEvent(&e));
      }
      {
        std::lock_guard<std::mutex> l(mu_);
        if (finished_ && !box_shown) {
          box_shown = true;
          box_open_ = true;
          box_yes_ = false;  // No preselected
          urgent_ = true;
        }
        if (reading_ && !echo_shown_) {
          window_.show_pending_input(typing_);
          echo_shown_ = true;
          urgent_ = true;
        }
        if (!reading_) echo_shown_ = false;
      }
      if (urgent_ || (dirty_ && SDL_GetTicks() - last_present_ >= kPresentEveryMs)) render();
    }
  }

 private:
  static constexpr Uint32 kPresentEveryMs = 100;

  void wake() {
    SDL_Event e{};
    e.type = wake_;
    SDL_PushEvent(&e);
  }

  // nullopt: go on; a value: leave the loop with that exit code.
  std::optional<int> handle(const SDL_Event& e) {
    std::unique_lock<std::mutex> l(mu_);
    if (e.type == SDL_QUIT ||
        (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE)) {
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
    if (e.type == SDL_WINDOWEVENT || e.type == SDL_RENDER_TARGETS_RESET || e.type == SDL_RENDER_DEVICE_RESET) {
      urgent_ = true;  // resized, exposed, moved to another screen: draw again
      return std::nullopt;
    }
    if (e.type == SDL_KEYDOWN || e.type == SDL_TEXTINPUT || e.type == SDL_MOUSEBUTTONUP) urgent_ = true;
    if (box_open_) return handle_box(e);
    if (e.type == SDL_TEXTINPUT) {
      switch (append_typed(typing_, e.text.text)) {
        case TypedLine::Kept:
          echo_shown_ = false;
          break;
        case TypedLine::TooLong:
          complete({std::string(), kSyntaxError});
          break;
        case TypedLine::NoMemory:
          complete({std::string(), kInsufficientMemory});
          break;
      }
    } else if (e.type == SDL_KEYDOWN) {
      const SDL_Keycode k = e.key.keysym.sym;
      if (k == SDLK_BACKSPACE) {
        erase_last_character(typing_);
        echo_shown_ = false;
      } else if (k == SDLK_RETURN || k == SDLK_KP_ENTER || k == SDLK_RETURN2) {
        complete({std::move(typing_), 0});
      }
    }
    return std::nullopt;
  }

  // A typed line completed (or one that failed), for the program's read;
  // the line being typed starts anew. Called with mu_ held.
  struct Completed {
    std::string line;
    int failure;  // 0, or the failure its read meets instead of a line
  };
  void complete(Completed typed) {
    lines_.push_back(std::move(typed));
    typing_.clear();
    // the read is answered: later keys wait for the next one
    reading_ = false;
    echo_shown_ = false;
    cv_.notify_one();
  }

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
      const PicturePoint p = picture_point(e.button.x, e.button.y);
      if (yes_button_.contains(p.x, p.y)) {
        box_yes_ = true;
        return answer();
      }
      if (no_button_.contains(p.x, p.y)) {
        box_yes_ = false;
        return answer();
      }
    }
    return std::nullopt;
  }

  // Yes closes the window; No keeps text and plot until the window is closed.
  std::optional<int> answer() {
    if (box_yes_) return exit_code_;
    box_open_ = false;
    return std::nullopt;
  }

  // A point of the window (in the window system's units) in the picture.
  PicturePoint picture_point(int x, int y) {
    int ww = 0, wh = 0, ow = 0, oh = 0;
    SDL_GetWindowSize(sdl_, &ww, &wh);
    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    const int px = ww > 0 ? static_cast<int>(static_cast<long long>(x) * ow / ww) : x;
    const int py = wh > 0 ? static_cast<int>(static_cast<long long>(y) * oh / wh) : y;
    return point_in_picture(placement_, picture_width(), picture_height(), px, py);
  }

  int picture_width() const { return window_.width(); }
  int picture_height() const { return window_.height() + kStatusHeight; }

  void render() {
    const bool urgent = urgent_.exchange(false);
    dirty_.store(false);
    const int w = picture_width(), h = window_.height(), ph = picture_height();
    // The title before the pixels: the pixels shown with a new title were
    // taken after the program gave it, never before.
    const std::string title = window_.title();
    // Only a whole picture replaces the one on the screen: the last one the
    // program made, which the window keeps while the next is drawn (the
    // end-of-run box, drawn over it, comes only when every picture is whole).
    const std::uint64_t number =
        window_.whole_pixels(std::span<std::uint32_t>(picture_.data(), static_cast<std::size_t>(w) * h));
    const bool new_picture = number != 0 && number != shown_number_;
    if (!urgent && !new_picture && title == shown_title_) return;
    if (number != 0) shown_number_ = number;
    last_present_ = SDL_GetTicks();
    PixelTarget t{picture_.data(), w, ph, 0, 0, w - 1, ph - 1};
    fill(t, {0, h, w, kStatusHeight}, kStatusBack);
    std::string status;
    bool box = false;
    int code = 0;
    {
      std::lock_guard<std::mutex> l(mu_);
      if (finished_) status = "Finished";
      else if (reading_) status = input_pending_status(window_.title());
      box = box_open_;
      code = exit_code_;
    }
    fill(t, {0, h, w, 1}, kStatusRule);
    if (ui_font_) ui_font_->draw(t, 6, h + (kStatusHeight - ui_font_->cell_height()) / 2 + 1, status, kInk);
    if (box) draw_box(t, w, h, code);

    SDL_UpdateTexture(texture_, nullptr, picture_.data(), w * 4);
    int ow = 0, oh = 0;
    if (SDL_GetRendererOutputSize(renderer_, &ow, &oh) != 0) return;
    placement_ = fit_picture(w, ph, ow, oh);
    SDL_SetRenderDrawColor(renderer_, 64, 64, 64, 255);
    SDL_RenderClear(renderer_);
    const SDL_Rect dst{placement_.x, placement_.y, placement_.w, placement_.h};
    SDL_RenderCopy(renderer_, texture_, nullptr, &dst);
    SDL_RenderPresent(renderer_);
    if (title != shown_title_) {
      SDL_SetWindowTitle(sdl_, title.c_str());
      shown_title_ = title;
    }
  }

  void draw_box(PixelTarget& t, int w, int h, int code) {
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
    yes_button_ = {box.x + box.w / 2 - 100, box.y + box.h - 48, 88, 30};
    no_button_ = {box.x + box.w / 2 + 12, box.y + box.h - 48, 88, 30};
    for (int i = 0; i < 2; ++i) {
      const Rect& b = i == 0 ? yes_button_ : no_button_;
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
  SDL_Renderer* renderer_;
  SDL_Texture* texture_;
  const Uint32 wake_;
  std::shared_ptr<Font> ui_font_;
  std::atomic<bool> dirty_{true};
  std::atomic<bool> urgent_{true};
  Uint32 last_present_ = 0;
  std::vector<std::uint32_t> picture_;  // what is shown: the last whole picture, the status line, the box
  std::uint64_t shown_number_ = 0;      // that picture's number (Window::whole_pixels), 0 before the first
  PicturePlacement placement_{0, 0, 1, 1};
  std::string shown_title_;

  std::mutex mu_;  // taken before the window's lock, never after
  std::condition_variable cv_;
  std::deque<Completed> lines_;  // typed and completed, not yet read
  std::string typing_;           // the line being typed
  bool reading_ = false;
  bool echo_shown_ = false;     // the echo shows typing_ as it is (drawn once per batch of events)
  bool finished_ = false;
  int exit_code_ = 0;
  bool box_open_ = false;
  bool box_yes_ = false;
  Rect yes_button_{0, 0, 0, 0}, no_button_{0, 0, 0, 0};
};

}  // namespace

namespace {

// The window and what draws into it.
struct Opened {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
};

void close_window(Opened& o) {
  if (o.texture) SDL_DestroyTexture(o.texture);
  if (o.renderer) SDL_DestroyRenderer(o.renderer);
  if (o.window) SDL_DestroyWindow(o.window);
  o = Opened{};
}

// Opens the window for a picture of pw x ph pixels and sizes it: 1:1 when
// the screen's usable area (less the decorations) holds it, else the
// largest size of the picture's shape that fits.
bool open_window(const std::string& title, int pw, int ph, Opened& o) {
  o.window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, pw, ph,
                              SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!o.window) return false;
  // Scaled pictures are smoothed; at 1:1 every pixel is copied as it is.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  o.renderer = SDL_CreateRenderer(o.window, -1, 0);
  if (!o.renderer) o.renderer = SDL_CreateRenderer(o.window, -1, SDL_RENDERER_SOFTWARE);
  if (!o.renderer) return false;
  o.texture = SDL_CreateTexture(o.renderer, SDL_PIXELFORMAT_XBGR8888, SDL_TEXTUREACCESS_STREAMING, pw, ph);
  if (!o.texture) return false;
  SDL_SetTextureBlendMode(o.texture, SDL_BLENDMODE_NONE);

  SDL_ShowWindow(o.window);  // the decorations are known once it is shown
  int display = SDL_GetWindowDisplayIndex(o.window);
  if (display < 0) display = 0;
  SDL_Rect usable{0, 0, pw, ph};
  if (SDL_GetDisplayUsableBounds(display, &usable) != 0) SDL_GetDisplayBounds(display, &usable);
  int top = 0, left = 0, bottom = 0, right = 0;
  if (SDL_GetWindowBordersSize(o.window, &top, &left, &bottom, &right) != 0) top = left = bottom = right = 0;
  // Screen pixels per window unit (above 1 on a high-density screen).
  int ww = 0, wh = 0, ow = 0, oh = 0;
  SDL_GetWindowSize(o.window, &ww, &wh);
  SDL_GetRendererOutputSize(o.renderer, &ow, &oh);
  const double density = ww > 0 && ow > 0 ? static_cast<double>(ow) / ww : 1.0;
  const int avail_w = usable.w - left - right, avail_h = usable.h - top - bottom;
  const PicturePlacement size = opening_size(pw, ph, avail_w, avail_h, density);
  SDL_SetWindowMinimumSize(o.window, 160, 100);
  SDL_SetWindowSize(o.window, size.w, size.h);
  SDL_SetWindowPosition(o.window, usable.x + left + std::max(0, (avail_w - size.w) / 2),
                        usable.y + top + std::max(0, (avail_h - size.h) / 2));
  return true;
}

// A Wayland compositor to talk to: the socket WAYLAND_DISPLAY names (in
// XDG_RUNTIME_DIR unless it is a path), or one handed over in WAYLAND_SOCKET.
bool wayland_socket_present() {
  const char* handed = std::getenv("WAYLAND_SOCKET");
  if (handed && *handed) return true;
  const char* name = std::getenv("WAYLAND_DISPLAY");
  if (!name || !*name) return false;
  std::string path = name;
  if (path.front() != '/') {
    const char* dir = std::getenv("XDG_RUNTIME_DIR");
    if (!dir || !*dir) return false;
    path = std::string(dir) + "/" + path;
  }
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

}  // namespace

std::optional<int> run_desktop(Window& window, const std::function<int(Window&)>& program,
                               const std::string& snapshot, std::string& error) {
  const std::string displays = announced_displays();
  const char* chosen_driver = std::getenv("SDL_VIDEODRIVER");
  if (!chosen_driver || !*chosen_driver) {
    // SDL tries Wayland only where its socket is there: the Wayland client
    // library complains on standard error when it finds none (or no
    // XDG_RUNTIME_DIR). SDL_VIDEODRIVER, when set, still decides.
    const bool wayland = wayland_socket_present();
    const char* x11 = std::getenv("DISPLAY");
    if (!wayland && !(x11 && *x11)) {
      error = "no display answers (" + displays + ": no Wayland socket)";
      return std::nullopt;
    }
    if (!wayland) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "x11", SDL_HINT_DEFAULT);
  }
  // SIGINT and SIGTERM stay the process's own: they end it as in the
  // terminal (temporary files removed, 128 + the signal's number), not as a
  // closed window.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    error = "no display answers (" + displays + "): " + SDL_GetError();
    return std::nullopt;
  }
  // Drivers without a screen (offscreen, dummy), which SDL falls back to,
  // would open a window nobody can see or type into.
  const char* driver = SDL_GetCurrentVideoDriver();
  const std::string driver_name = driver ? driver : "";
  if (driver_name != "x11" && driver_name != "wayland") {
    error = "no display answers (" + displays + "; video driver \"" + driver_name + "\")";
    SDL_Quit();
    return std::nullopt;
  }
  const int pw = window.width(), ph = window.height() + kStatusHeight;
  Opened opened;
  const Uint32 wake = SDL_RegisterEvents(1);
  if (wake == static_cast<Uint32>(-1) || !open_window(window.title(), pw, ph, opened)) {
    error = SDL_GetError();
    close_window(opened);
    SDL_Quit();
    return std::nullopt;
  }
  SDL_RaiseWindow(opened.window);
  SDL_StartTextInput();

  int code = 0;
  {
    Desktop desktop(window, opened.window, opened.renderer, opened.texture, wake);
    window.set_front_end(&desktop);
    std::thread worker([&] { desktop.program_finished(run_to_the_end(window, program, snapshot)); });
    code = desktop.loop();
    worker.join();
    window.set_front_end(nullptr);
  }
  close_window(opened);
  SDL_Quit();
  return code;
}

}  // namespace mardovex
