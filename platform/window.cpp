/*
 * Keeps the console side of Window working. put_record, get_record and sleep_ms forward to
 * whichever FrontEnd was last set; with none set they do nothing or return no line.
 * ScriptedFrontEnd plays back a fixed list of typed lines, records every written record and every
 * line it hands out into one transcript, each followed by '\n', and logs each sleep instead of
 * waiting. The model holds only the width and height, drawing calls have no effect, and pixel and
 * colour queries return zeros or empty values.
 */
#include "platform/window.h"

namespace mardovex {
// NOT BUILT YET: console records only; the framebuffer and the drawing
// operations land with the window's own work.

ScriptedFrontEnd::ScriptedFrontEnd(std::vector<std::string> lines) : lines_(std::move(lines)) {}
void ScriptedFrontEnd::record_written(std::string_view record) {
  transcript_.append(record);
  transcript_.push_back('\n');
}
// Each typed line is echoed into the transcript as it is consumed, so output and input appear
// interleaved in call order; once the list runs out every call returns nullopt.
std::optional<std::string> ScriptedFrontEnd::read_line() {
  if (next_ >= lines_.size()) return std::nullopt;
  transcript_.append(lines_[next_]);
  transcript_.push_back('\n');
  return lines_[next_++];
}
// Sleeps are only recorded, in order, so a test runs without delay and can still check the
// requested milliseconds.
void ScriptedFrontEnd::sleep_ms(int ms) { sleeps_.push_back(ms); }
std::string ScriptedFrontEnd::transcript() const { return transcript_; }

struct Window::Model {
  int width, height;
};
Window::Window(int width, int height) : m_(new Model{width, height}) {}
Window::~Window() = default;
void Window::set_front_end(FrontEnd* front_end) { front_end_ = front_end; }
void Window::f_getwindowconfig(WindowConfig& c) {
  c.numxpixels = static_cast<std::int16_t>(m_->width);
  c.numypixels = static_cast<std::int16_t>(m_->height);
}
void Window::f_setwindowconfig(const WindowConfig&) {}
void Window::setbkcolor(std::int32_t) {}
void Window::FQclearscreen(std::int32_t) {}
void Window::setviewport(std::int16_t, std::int16_t, std::int16_t, std::int16_t) {}
void Window::setwindow(bool, double, double, double, double) {}
void Window::initializefonts() {}
void Window::f_setfont(std::string_view) {}
std::int32_t Window::f_getgtextextent(std::string_view) { return 0; }
void Window::f_outgtext(std::string_view) {}
ViewCoord Window::f_getviewcoord_w(double, double) { return {}; }
void Window::f_moveto(std::int16_t, std::int16_t) {}
void Window::f_moveto_w(double, double) {}
void Window::lineto_w(double, double) {}
void Window::setcolor(std::int32_t) {}
void Window::setcolorrgb(std::int32_t) {}
void Window::settextcolorrgb(std::int32_t) {}
void Window::sleep_ms(int ms) { if (front_end_) front_end_->sleep_ms(ms); }
void Window::put_record(std::string_view record) { if (front_end_) front_end_->record_written(record); }
std::optional<std::string> Window::get_record() {
  if (!front_end_) return std::nullopt;
  return front_end_->read_line();
}
int Window::width() const { return m_->width; }
int Window::height() const { return m_->height; }
std::uint32_t Window::pixel(int, int) const { return 0; }
std::vector<std::uint32_t> Window::pixels() const { return {}; }
std::int32_t Window::background_palette() const { return 0; }
std::int32_t Window::text_rgb() const { return 0; }
std::int32_t Window::drawing_rgb() const { return 0; }
int Window::text_row() const { return 1; }
ViewCoord Window::current_position() const { return {}; }
bool Window::save_png(const std::string&) const { return false; }
}  // namespace mardovex
