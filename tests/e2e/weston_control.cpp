// A weston module for the Wayland test. Headless weston has no input devices, so
// nobody can ask its shell to maximise or close a window; this module does what
// the shell does for such a request, on a command read from a FIFO, and tells
// what the compositor holds of each window.
//
//   weston --modules=.../veliron-weston-control.so, with
//   VELIRON_WESTON_CONTROL  the FIFO to read commands from, one a line:
//                           list | maximise TITLE | close TITLE
//   VELIRON_WESTON_REPLIES  the file each answer is added to, ended by a line "end"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" {
#include <libweston/libweston.h>
#if __has_include(<libweston/desktop.h>)
#include <libweston/desktop.h>
#else
#include <libweston-desktop/libweston-desktop.h>
#endif
}

namespace {

struct Control {
  weston_compositor* compositor = nullptr;
  wl_event_source* source = nullptr;
  wl_listener destroyed{};
  int fd = -1;
  std::FILE* replies = nullptr;
  std::string pending;
};
Control control;

// Every window a client has: the shell's own panel and background are not desktop surfaces.
template <typename F>
void ForEachWindow(F&& f) {
  weston_layer* layer;
  wl_list_for_each(layer, &control.compositor->layer_list, link) {
    weston_view* view;
    wl_list_for_each(view, &layer->view_list.link, layer_link.link) {
      if (!weston_surface_is_desktop_surface(view->surface)) continue;
      f(weston_surface_get_desktop_surface(view->surface));
    }
  }
}

bool Titled(weston_desktop_surface* surface, const std::string& title) {
  const char* own = weston_desktop_surface_get_title(surface);
  return own && title == own;
}

void Run(const std::string& line) {
  const auto space = line.find(' ');
  const std::string verb = line.substr(0, space);
  const std::string title = space == std::string::npos ? std::string() : line.substr(space + 1);
  int matched = 0;
  if (verb == "list") {
    ForEachWindow([](weston_desktop_surface* surface) {
      const weston_geometry g = weston_desktop_surface_get_geometry(surface);
      const char* title = weston_desktop_surface_get_title(surface);
      const char* app_id = weston_desktop_surface_get_app_id(surface);
      std::fprintf(control.replies, "window\t%s\t%s\t%dx%d\t%s%s\n", title ? title : "", app_id ? app_id : "", g.width,
                   g.height, weston_desktop_surface_get_maximized(surface) ? "maximised" : "normal",
                   weston_desktop_surface_get_fullscreen(surface) ? " fullscreen" : "");
    });
  } else if (verb == "maximise") {
    // What a shell does when the user asks for it: the state, and the output's size.
    ForEachWindow([&](weston_desktop_surface* surface) {
      if (!Titled(surface, title)) return;
      const weston_output* output = weston_desktop_surface_get_surface(surface)->output;
      if (!output) return;
      weston_desktop_surface_set_maximized(surface, true);
      weston_desktop_surface_set_size(surface, output->width, output->height);
      ++matched;
    });
    std::fprintf(control.replies, "maximised %d\n", matched);
  } else if (verb == "close") {
    ForEachWindow([&](weston_desktop_surface* surface) {
      if (!Titled(surface, title)) return;
      weston_desktop_surface_close(surface);
      ++matched;
    });
    std::fprintf(control.replies, "closed %d\n", matched);
  } else {
    std::fprintf(control.replies, "unknown command %s\n", verb.c_str());
  }
  std::fputs("end\n", control.replies);
  std::fflush(control.replies);
}

int Readable(int fd, uint32_t, void*) {
  char buffer[512];
  ssize_t n;
  while ((n = read(fd, buffer, sizeof buffer)) > 0) control.pending.append(buffer, static_cast<size_t>(n));
  for (auto end = control.pending.find('\n'); end != std::string::npos; end = control.pending.find('\n')) {
    const std::string line = control.pending.substr(0, end);
    control.pending.erase(0, end + 1);
    if (!line.empty()) Run(line);
  }
  return 0;
}

void Destroyed(wl_listener*, void*) {
  wl_event_source_remove(control.source);
  close(control.fd);
  std::fclose(control.replies);
}

}  // namespace

extern "C" WL_EXPORT int wet_module_init(weston_compositor* compositor, int*, char**) {
  const char* fifo = std::getenv("VELIRON_WESTON_CONTROL");
  const char* replies = std::getenv("VELIRON_WESTON_REPLIES");
  if (!fifo || !replies) {
    weston_log("veliron-weston-control: VELIRON_WESTON_CONTROL and VELIRON_WESTON_REPLIES must be set\n");
    return -1;
  }
  // Open for writing too, so that a writer closing it is no end of file.
  control.fd = open(fifo, O_RDWR | O_NONBLOCK | O_CLOEXEC);
  control.replies = std::fopen(replies, "ae");
  if (control.fd < 0 || !control.replies) {
    weston_log("veliron-weston-control: cannot open %s or %s\n", fifo, replies);
    return -1;
  }
  control.compositor = compositor;
  control.source = wl_event_loop_add_fd(wl_display_get_event_loop(compositor->wl_display), control.fd,
                                        WL_EVENT_READABLE, Readable, nullptr);
  control.destroyed.notify = Destroyed;
  wl_signal_add(&compositor->destroy_signal, &control.destroyed);
  return 0;
}
