#include "window/window.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <limits>
#include <map>
#include <stdexcept>

#include "window/fonts.h"
#include "window/png_file.h"
#include "window/utf8.h"

namespace mardovex {

// ---- scripted front end ------------------------------------------------------

ScriptedFrontEnd::ScriptedFrontEnd(std::vector<std::string> lines) : lines_(std::move(lines)) {}
void ScriptedFrontEnd::record_written(std::string_view record) {
  transcript_.append(record);
  transcript_.push_back('\n');
}
std::optional<std::string> ScriptedFrontEnd::read_line() {
  if (next_ >= lines_.size()) return std::nullopt;
  transcript_.append(lines_[next_]);
  transcript_.push_back('\n');
  return lines_[next_++];
}
void ScriptedFrontEnd::sleep_ms(int ms) { sleeps_.push_back(ms); }
std::string ScriptedFrontEnd::transcript() const { return transcript_; }

// ---- the model -------------------------------------------------------------------

namespace {

// The 16 palette colours.
constexpr std::uint32_t kPalette[16] = {
    rgb(0, 0, 0),       rgb(0, 0, 170),     rgb(0, 170, 0),     rgb(0, 170, 170),
    rgb(170, 0, 0),     rgb(170, 0, 170),   rgb(170, 85, 0),    rgb(170, 170, 170),
    rgb(85, 85, 85),    rgb(85, 85, 255),   rgb(85, 255, 85),   rgb(85, 255, 255),
    rgb(255, 85, 85),   rgb(255, 85, 255),  rgb(255, 255, 85),  rgb(255, 255, 255),
};

constexpr const char* kConsoleFace = "DejaVu Sans Mono";
// 17-pixel type: rows of 21 pixels, 160 columns and 47 rows in
// the default window. Large enough to read when the window is shown scaled
// down on a small screen, small enough that the legend lines written over
// the top of a plot hide little of its curves.
constexpr int kConsolePixelSize = 17;
constexpr int kFallbackLineHeight = 19;
constexpr int kFallbackColumnWidth = 10;
constexpr const char* kTitle = "mardovex";

// Half away from zero, saturated to 16 bits; a point that is not a number
// lands on 0.
std::int16_t to_int16(double v) {
  if (std::isnan(v)) return 0;
  double r = std::round(v);
  r = std::clamp(r, -32768.0, 32767.0);
  return static_cast<std::int16_t>(r);
}

long long round_pixel(double v) { return std::llround(v); }

}  // namespace

struct Window::Model {
  int width = 0, height = 0;
  // The picture is the width x height pixels from row `top` of `store`,
  // which holds a second picture's height below: a scroll moves `top` down
  // and moves the pixels back to the start only when the room below is used
  // up, once in many records rather than at every one.
  std::vector<std::uint32_t> store;
  std::size_t top = 0;
  std::uint32_t* fb() { return store.data() + top * static_cast<std::size_t>(width); }
  const std::uint32_t* fb() const { return store.data() + top * static_cast<std::size_t>(width); }
  std::size_t area() const { return static_cast<std::size_t>(width) * static_cast<std::size_t>(height); }
  std::string title = kTitle;

  std::int32_t bk_palette = kPaletteBlack;
  std::uint32_t bk_rgb = kPalette[kPaletteBlack];
  std::uint32_t text_rgb = kPalette[kPaletteBrightWhite];
  std::uint32_t draw_rgb = kPalette[kPaletteBrightWhite];
  int text_row = 1;

  // viewport (absolute pixels, inclusive)
  int vx1 = 0, vy1 = 0, vx2 = 0, vy2 = 0;
  // world window
  bool world = false;
  bool invert = false;
  double wx1 = 0, wy1 = 0, wx2 = 1, wy2 = 1;
  // current graphics position in viewport pixels (unrounded)
  double cx = 0, cy = 0;

  std::shared_ptr<Font> console_font;
  bool console_font_tried = false;
  std::shared_ptr<Font> graphics_font;
  std::map<std::string, std::shared_ptr<Font>, std::less<>> fonts;

  // graphics drawn since the picture was last whole (a clear, a line, a
  // label): the picture is not whole until console text follows or the
  // program waits
  bool drawing = false;
  // the number of the last whole picture; and, for a front end that shows
  // pictures, that picture kept while the next one is drawn over it (empty
  // when none is kept)
  std::uint64_t whole_number = 1;
  bool keep_whole = false;
  std::vector<std::uint32_t> kept;

  // Graphics about to be drawn: a whole picture is kept before the first
  // of them changes it.
  void begin_drawing() {
    if (drawing) return;
    drawing = true;
    if (keep_whole) kept.assign(fb(), fb() + area());
  }
  // The picture is whole again, or a whole one has changed.
  void made_whole() {
    drawing = false;
    ++whole_number;
  }

  // echo of a read in progress: the picture and text row from before it
  // (a long echo goes on over the next rows and may scroll the window)
  bool echo_active = false;
  std::vector<std::uint32_t> echo_saved;
  int echo_row = 1;

  int line_h = kFallbackLineHeight;
  int col_w = kFallbackColumnWidth;

  void load_console_font() {
    if (console_font_tried) return;
    console_font_tried = true;
    console_font = Font::open_pixel_size(kConsoleFace, kConsolePixelSize);
    if (console_font) {
      line_h = std::max(1, console_font->cell_height());
      col_w = std::max(1, console_font->text_width("M"));
    }
  }
  int rows() const { return std::max(1, height / line_h); }
  int columns() const { return std::max(1, width / col_w); }
  // Top pixel row of the cursor's text row.
  int cursor_y() const { return (text_row - 1) * line_h; }

  PixelTarget whole() {
    return PixelTarget{fb(), width, height, 0, 0, width - 1, height - 1};
  }
  PixelTarget clipped() {
    PixelTarget t = whole();
    t.clip_x1 = std::max(0, vx1);
    t.clip_y1 = std::max(0, vy1);
    t.clip_x2 = std::min(width - 1, vx2);
    t.clip_y2 = std::min(height - 1, vy2);
    return t;
  }

  void fill_rows(int y0, int y1, std::uint32_t colour) {  // [y0, y1)
    y0 = std::clamp(y0, 0, height);
    y1 = std::clamp(y1, 0, height);
    std::fill(fb() + static_cast<std::ptrdiff_t>(y0) * width, fb() + static_cast<std::ptrdiff_t>(y1) * width,
              colour);
  }

  // The console scrolls up (graphics and all) until the cursor row is on
  // the window.
  void make_cursor_visible() {
    const int n = text_row - rows();
    if (n <= 0) return;
    const int shift = std::min(height, n * line_h);
    const std::size_t rows_stored = store.size() / static_cast<std::size_t>(width);
    if (top + static_cast<std::size_t>(shift + height) <= rows_stored) {
      top += static_cast<std::size_t>(shift);
    } else {
      std::copy(fb() + static_cast<std::ptrdiff_t>(shift) * width, fb() + area(), store.data());
      top = 0;
    }
    fill_rows(height - shift, height, bk_rgb);
    text_row = rows();
  }

  // Text on the line of the cursor, each character cell painted in the
  // background colour first; the rest of the line keeps its pixels. Returns
  // the text's width in pixels.
  int draw_console_text(std::string_view text) {
    load_console_font();
    if (!console_font) return 0;
    const int y = cursor_y();
    PixelTarget t = whole();
    const int w = console_font->text_width(text);
    for (int yy = std::max(0, y); yy < std::min(height, y + line_h); ++yy)
      std::fill_n(fb() + static_cast<std::ptrdiff_t>(yy) * width, std::min(w, width), bk_rgb);
    console_font->draw(t, 0, y, text, text_rgb);
    return w;
  }

  // Puts back the picture as it was before the echo, a whole picture of
  // its own; `keep` leaves the echo's saved state for the next one.
  void restore_echo(bool keep = false) {
    if (!echo_active) return;
    std::copy(echo_saved.begin(), echo_saved.end(), fb());
    ++whole_number;
    text_row = echo_row;
    echo_active = keep;
  }

  // Writes text from the cursor's row on; a text longer than a row goes on
  // over the next rows (every character of the console font has the same
  // advance, so a row holds columns() characters, read as the font reads
  // them: a byte that starts no UTF-8 character is one); an empty text is
  // one empty row. The cursor ends on the last row written; returns how many
  // characters that row holds and its width in pixels.
  //
  // A text of more rows than the window holds pushes its first rows off the
  // top before it ends: those are never drawn, and the scroll they would
  // have made one row at a time is made at once before the next row that
  // is. The pixels are the same, and a very long line costs one reading of
  // its characters and what the window shows, not a scroll of the whole
  // picture per row.
  struct LastRow {
    std::size_t chars;
    int width;
  };
  LastRow write_rows(std::string_view text) {
    load_console_font();
    const std::size_t per_row = static_cast<std::size_t>(columns());
    const std::size_t window_rows = static_cast<std::size_t>(rows());
    // where the last rows of the text start, round a ring of the window's rows
    std::vector<std::size_t> row_starts(window_rows, 0);
    std::size_t total_rows = 1, chars = 0;  // chars: in the last row so far
    for (std::size_t i = 0; i < text.size(); ++chars) {
      if (chars == per_row) {
        row_starts[total_rows++ % window_rows] = i;
        chars = 0;
      }
      i += next_character(text, i).length;
    }
    const std::size_t first_shown = total_rows > window_rows ? total_rows - window_rows : 0;
    text_row += static_cast<int>(first_shown);
    int drawn_width = 0;
    for (std::size_t row = first_shown;; ++row) {
      const std::size_t start = row_starts[row % window_rows];
      const bool last = row + 1 == total_rows;
      const std::size_t end = last ? text.size() : row_starts[(row + 1) % window_rows];
      make_cursor_visible();
      drawn_width = draw_console_text(text.substr(start, end - start));
      if (last) return {chars, drawn_width};
      ++text_row;
    }
  }

  void write_record(std::string_view text) {
    restore_echo();
    write_rows(text);
    ++text_row;
    made_whole();
  }

  // World point to viewport pixel (unrounded). Without a world window the
  // world is the viewport's own pixel grid.
  void map(double x, double y, double& px, double& py) const {
    if (!world) {
      px = x;
      py = y;
      return;
    }
    const double vw = static_cast<double>(vx2 - vx1), vh = static_cast<double>(vy2 - vy1);
    px = (x - wx1) / (wx2 - wx1) * vw;
    py = invert ? (wy2 - y) / (wy2 - wy1) * vh : (y - wy1) / (wy2 - wy1) * vh;
  }

  void plot(long long x, long long y, const PixelTarget& t) {
    if (x < t.clip_x1 || x > t.clip_x2 || y < t.clip_y1 || y > t.clip_y2) return;
    fb()[static_cast<std::size_t>(y) * width + static_cast<std::size_t>(x)] = draw_rgb;
  }

  // Aliased line between two viewport points, both ends included, clipped
  // to the viewport. Far-away ends are first cut back (in floating point)
  // to just outside the clip rectangle so that the pixel walk stays short.
  void line(double x0, double y0, double x1, double y1) {
    x0 += vx1;
    x1 += vx1;
    y0 += vy1;
    y1 += vy1;
    if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1)) return;
    const PixelTarget t = clipped();
    if (t.clip_x1 > t.clip_x2 || t.clip_y1 > t.clip_y2) return;
    constexpr double kFar = 30000.0;
    auto far = [&](double v) { return std::abs(v) > kFar; };
    if (far(x0) || far(y0) || far(x1) || far(y1)) {
      // Liang-Barsky against the clip rectangle widened by two pixels
      const double xmin = t.clip_x1 - 2.0, xmax = t.clip_x2 + 2.0;
      const double ymin = t.clip_y1 - 2.0, ymax = t.clip_y2 + 2.0;
      const double dx = x1 - x0, dy = y1 - y0;
      double u0 = 0.0, u1 = 1.0;
      const double p[4] = {-dx, dx, -dy, dy};
      const double q[4] = {x0 - xmin, xmax - x0, y0 - ymin, ymax - y0};
      for (int i = 0; i < 4; ++i) {
        if (p[i] == 0.0) {
          if (q[i] < 0.0) return;
          continue;
        }
        const double r = q[i] / p[i];
        if (p[i] < 0.0) u0 = std::max(u0, r);
        else u1 = std::min(u1, r);
      }
      if (u0 > u1) return;
      const double nx0 = x0 + u0 * dx, ny0 = y0 + u0 * dy;
      const double nx1 = x0 + u1 * dx, ny1 = y0 + u1 * dy;
      x0 = nx0;
      y0 = ny0;
      x1 = nx1;
      y1 = ny1;
    }
    long long ax = round_pixel(x0), ay = round_pixel(y0);
    const long long bx = round_pixel(x1), by = round_pixel(y1);
    const long long dx = std::llabs(bx - ax), dy = -std::llabs(by - ay);
    const int sx = ax < bx ? 1 : -1, sy = ay < by ? 1 : -1;
    long long err = dx + dy;
    for (;;) {
      plot(ax, ay, t);
      if (ax == bx && ay == by) break;
      const long long e2 = 2 * err;
      if (e2 >= dy) {
        err += dy;
        ax += sx;
      }
      if (e2 <= dx) {
        err += dx;
        ay += sy;
      }
    }
  }
};

Window::Window(int width, int height) : m_(std::make_unique<Model>()) {
  m_->width = std::max(1, width);
  m_->height = std::max(1, height);
  m_->store.assign(2 * m_->area(), m_->bk_rgb);
  m_->vx2 = m_->width - 1;
  m_->vy2 = m_->height - 1;
}
Window::~Window() = default;

void Window::set_front_end(FrontEnd* front_end) {
  std::lock_guard<std::mutex> l(lock_);
  front_end_ = front_end;
  // Kept from the next drawing on: a picture already being drawn when
  // keeping starts has no whole one kept.
  m_->keep_whole = front_end != nullptr && front_end->shows_pictures();
  if (!m_->keep_whole) m_->kept = std::vector<std::uint32_t>();
}

FrontEnd* Window::front_end() const {
  std::lock_guard<std::mutex> l(lock_);
  return front_end_;
}

void Window::notify_changed() {
  if (FrontEnd* fe = front_end()) fe->changed();
}

void Window::f_getwindowconfig(WindowConfig& c) {
  std::lock_guard<std::mutex> l(lock_);
  m_->load_console_font();
  c.numxpixels = static_cast<std::int16_t>(std::min(m_->width, 32767));
  c.numypixels = static_cast<std::int16_t>(std::min(m_->height, 32767));
  c.numtextcols = static_cast<std::int16_t>(std::min(m_->columns(), 32767));
  c.numtextrows = static_cast<std::int16_t>(std::min(m_->rows(), 32767));
  c.numcolors = 16;
  c.fontsize = (m_->col_w << 16) | m_->line_h;
  c.title = m_->title;
  c.bitsperpixel = 24;
}

// The size is fixed when the window opens; the record may rename it.
void Window::f_setwindowconfig(const WindowConfig& c) {
  {
    std::lock_guard<std::mutex> l(lock_);
    if (!c.title.empty()) m_->title = c.title;
  }
  notify_changed();
}

void Window::setbkcolor(std::int32_t palette_index) {
  std::lock_guard<std::mutex> l(lock_);
  if (palette_index < 0 || palette_index > 15) return;
  m_->bk_palette = palette_index;
  m_->bk_rgb = kPalette[palette_index];
}

// A clear, a line or a label leaves the picture unfinished: a front end has
// nothing new to show until finish_picture or console text, which tell it.
void Window::FQclearscreen(std::int32_t) {
  std::lock_guard<std::mutex> l(lock_);
  m_->begin_drawing();
  std::fill(m_->fb(), m_->fb() + m_->area(), m_->bk_rgb);
  m_->text_row = 1;
  m_->echo_active = false;
}

void Window::setviewport(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
  std::lock_guard<std::mutex> l(lock_);
  m_->vx1 = std::min(x1, x2);
  m_->vx2 = std::max(x1, x2);
  m_->vy1 = std::min(y1, y2);
  m_->vy2 = std::max(y1, y2);
}

void Window::setwindow(bool invert, double x1, double y1, double x2, double y2) {
  std::lock_guard<std::mutex> l(lock_);
  m_->world = true;
  m_->invert = invert;
  m_->wx1 = x1;
  m_->wy1 = y1;
  m_->wx2 = x2;
  m_->wy2 = y2;
}

void Window::initializefonts() {
  std::lock_guard<std::mutex> l(lock_);
  m_->load_console_font();
}

void Window::f_setfont(std::string_view options) {
  std::lock_guard<std::mutex> l(lock_);
  auto it = m_->fonts.find(options);
  if (it != m_->fonts.end()) {
    if (it->second) m_->graphics_font = it->second;
    return;
  }
  std::shared_ptr<Font> font;
  if (auto request = parse_font_options(options)) font = Font::open(*request);
  m_->fonts.emplace(std::string(options), font);
  if (font) m_->graphics_font = font;  // no face found: the last font stays
}

std::int32_t Window::f_getgtextextent(std::string_view text) {
  std::lock_guard<std::mutex> l(lock_);
  return m_->graphics_font ? m_->graphics_font->text_width(text) : 0;
}

void Window::f_outgtext(std::string_view text) {
  std::lock_guard<std::mutex> l(lock_);
  if (!m_->graphics_font) return;
  PixelTarget t = m_->clipped();
  int w = 0;
  if (std::isfinite(m_->cx) && std::isfinite(m_->cy) && std::abs(m_->cx) < 1e6 && std::abs(m_->cy) < 1e6) {
    const int x = static_cast<int>(round_pixel(m_->cx)) + m_->vx1;
    const int y = static_cast<int>(round_pixel(m_->cy)) + m_->vy1;
    m_->begin_drawing();
    w = m_->graphics_font->draw(t, x, y, text, m_->draw_rgb);
  } else {
    w = m_->graphics_font->text_width(text);
  }
  m_->cx += w;
}

ViewCoord Window::f_getviewcoord_w(double wx, double wy) {
  std::lock_guard<std::mutex> l(lock_);
  double px = 0, py = 0;
  m_->map(wx, wy, px, py);
  return ViewCoord{to_int16(px), to_int16(py)};
}

void Window::f_moveto(std::int16_t x, std::int16_t y) {
  std::lock_guard<std::mutex> l(lock_);
  m_->cx = x;
  m_->cy = y;
}

void Window::f_moveto_w(double wx, double wy) {
  std::lock_guard<std::mutex> l(lock_);
  m_->map(wx, wy, m_->cx, m_->cy);
}

void Window::lineto_w(double wx, double wy) {
  std::lock_guard<std::mutex> l(lock_);
  double px = 0, py = 0;
  m_->map(wx, wy, px, py);
  m_->begin_drawing();
  m_->line(m_->cx, m_->cy, px, py);
  m_->cx = px;
  m_->cy = py;
}

void Window::setcolor(std::int32_t palette_index) {
  std::lock_guard<std::mutex> l(lock_);
  if (palette_index < 0 || palette_index > 15) return;
  m_->draw_rgb = kPalette[palette_index];
}

void Window::setcolorrgb(std::int32_t rgb_value) {
  std::lock_guard<std::mutex> l(lock_);
  m_->draw_rgb = static_cast<std::uint32_t>(rgb_value) & 0xFFFFFFu;
}

void Window::settextcolorrgb(std::int32_t rgb_value) {
  std::lock_guard<std::mutex> l(lock_);
  m_->text_rgb = static_cast<std::uint32_t>(rgb_value) & 0xFFFFFFu;
}

void Window::sleep_ms(int ms) {
  finish_picture();
  if (FrontEnd* fe = front_end()) fe->sleep_ms(ms);
}

// ---- console -------------------------------------------------------------------

void Window::put_record(std::string_view record) {
  FrontEnd* fe = nullptr;
  {
    std::lock_guard<std::mutex> l(lock_);
    m_->write_record(record);
    fe = front_end_;
  }
  if (fe) {
    fe->record_written(record);
    fe->changed();
  }
}

std::optional<std::string> Window::get_record() {
  finish_picture();
  FrontEnd* fe = front_end();
  if (!fe) return std::nullopt;
  // The lock is not held while waiting: the window thread keeps drawing.
  std::optional<std::string> line;
  try {
    line = fe->read_line();
  } catch (...) {
    // A read that fails leaves no echo of what was typed: the failure's
    // report follows the prompt as the end of the input would.
    {
      std::lock_guard<std::mutex> l(lock_);
      m_->restore_echo();
    }
    fe->changed();
    throw;
  }
  {
    std::lock_guard<std::mutex> l(lock_);
    if (line) m_->write_record(*line);
    else m_->restore_echo();
  }
  fe->changed();
  return line;
}

void Window::show_pending_input(std::string_view typed) {
  {
    std::lock_guard<std::mutex> l(lock_);
    Model& m = *m_;
    // Every echo starts from the picture as it was before the first one,
    // and lays the typed text out as the completed record will be.
    if (m.echo_active) {
      m.restore_echo(true);
    } else {
      m.echo_saved.assign(m.fb(), m.fb() + m.area());
      m.echo_row = m.text_row;
      m.echo_active = true;
    }
    const Model::LastRow last = m.write_rows(typed);
    // the caret: a bar under the next character cell, at the start of the
    // next row when the last one is full
    int x = last.width;
    if (last.chars >= static_cast<std::size_t>(m.columns())) {
      ++m.text_row;
      m.make_cursor_visible();
      x = 0;
    }
    const int y = m.cursor_y() + m.line_h - 2;
    for (int yy = std::max(0, y); yy < y + 2 && yy < m.height; ++yy)
      for (int xx = x; xx < std::min(m.width, x + m.col_w); ++xx)
        m.fb()[static_cast<std::size_t>(yy) * m.width + xx] = m.text_rgb;
    m.made_whole();
  }
  notify_changed();
}

// ---- for front ends and tests ---------------------------------------------

int Window::width() const { return m_->width; }
int Window::height() const { return m_->height; }

std::uint32_t Window::pixel(int x, int y) const {
  std::lock_guard<std::mutex> l(lock_);
  if (x < 0 || y < 0 || x >= m_->width || y >= m_->height) return 0;
  return m_->fb()[static_cast<std::size_t>(y) * m_->width + x];
}

std::vector<std::uint32_t> Window::pixels() const {
  std::lock_guard<std::mutex> l(lock_);
  return std::vector<std::uint32_t>(m_->fb(), m_->fb() + m_->area());
}

std::int32_t Window::background_palette() const {
  std::lock_guard<std::mutex> l(lock_);
  return m_->bk_palette;
}
std::int32_t Window::text_rgb() const {
  std::lock_guard<std::mutex> l(lock_);
  return static_cast<std::int32_t>(m_->text_rgb);
}
std::int32_t Window::drawing_rgb() const {
  std::lock_guard<std::mutex> l(lock_);
  return static_cast<std::int32_t>(m_->draw_rgb);
}
int Window::text_row() const {
  std::lock_guard<std::mutex> l(lock_);
  return m_->text_row;
}
ViewCoord Window::current_position() const {
  std::lock_guard<std::mutex> l(lock_);
  return ViewCoord{to_int16(m_->cx), to_int16(m_->cy)};
}
int Window::text_rows() const {
  std::lock_guard<std::mutex> l(lock_);
  m_->load_console_font();
  return m_->rows();
}
int Window::text_columns() const {
  std::lock_guard<std::mutex> l(lock_);
  m_->load_console_font();
  return m_->columns();
}
int Window::line_height() const {
  std::lock_guard<std::mutex> l(lock_);
  m_->load_console_font();
  return m_->line_h;
}
std::string Window::title() const {
  std::lock_guard<std::mutex> l(lock_);
  return m_->title;
}
std::string Window::console_font_file() const {
  std::lock_guard<std::mutex> l(lock_);
  m_->load_console_font();
  return m_->console_font ? m_->console_font->file() : std::string();
}
std::string Window::graphics_font_file() const {
  std::lock_guard<std::mutex> l(lock_);
  return m_->graphics_font ? m_->graphics_font->file() : std::string();
}

bool Window::save_png(const std::string& path, std::string* reason) const {
  std::vector<std::uint32_t> copy = pixels();
  return write_png(path, copy.data(), m_->width, m_->height, reason);
}

void Window::finish_picture() {
  {
    std::lock_guard<std::mutex> l(lock_);
    if (!m_->drawing) return;
    m_->made_whole();
  }
  notify_changed();
}

std::uint64_t Window::whole_pixels(std::span<std::uint32_t> out) const {
  std::lock_guard<std::mutex> l(lock_);
  if (out.size() < m_->area()) throw std::length_error("whole_pixels: room for less than the picture");
  const std::uint32_t* whole = m_->fb();
  if (m_->drawing) {
    if (m_->kept.empty()) return 0;
    whole = m_->kept.data();
  }
  std::copy(whole, whole + m_->area(), out.begin());
  return m_->whole_number;
}

// ---- the program's own reports ----------------------------------------------------

void report_on_stderr(std::string_view text) {
  // endl: standard error may be a file or a pipe; the line is there at once.
  std::cerr << "mardovex: " << text << std::endl;
}

void report_to_user(Window& window, std::string_view text) {
  std::string record = " ";
  record.append(text);
  window.put_record(record);
  report_on_stderr(text);
}

}  // namespace mardovex
