// close_window WINDOW-ID: asks an X window to close as a window manager does
// when its close button is pressed, with a WM_DELETE_WINDOW message of the
// WM_PROTOCOLS kind sent to the window's client. The end-to-end tests run on
// a bare X server, with no window manager to do it.
//
// Exit code 0 when the message was delivered to the server, 1 when the
// window does not exist (or the display cannot be opened), 2 on a bad
// argument.
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>

namespace {

bool g_failed = false;

int on_x_error(Display*, XErrorEvent*) {
  g_failed = true;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: close_window WINDOW-ID\n");
    return 2;
  }
  char* end = nullptr;
  const unsigned long id = std::strtoul(argv[1], &end, 0);
  if (end == argv[1] || *end != '\0' || id == 0) {
    std::fprintf(stderr, "close_window: not a window id: %s\n", argv[1]);
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "close_window: cannot open the display\n");
    return 1;
  }
  XSetErrorHandler(on_x_error);
  const Window window = static_cast<Window>(id);

  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, window, False, NoEventMask, &event);
  // Round trip: a window that does not exist is reported here.
  XSync(display, False);
  XCloseDisplay(display);
  if (g_failed) {
    std::fprintf(stderr, "close_window: no window 0x%lx\n", id);
    return 1;
  }
  return 0;
}
