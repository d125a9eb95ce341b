#include "app/ToolkitWarmUp.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <pango/pangocairo.h>

#include <mutex>
#include <thread>

namespace
{

std::mutex g_workerMutex;
std::thread g_worker;
bool g_started = false;

// Opens the SVG loader and its library and runs them once on a picture of one pixel.
void LoadSvgLoader()
{
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type("svg", nullptr);
    if (!loader)
        return;
    static const char kPicture[] = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1\" height=\"1\"/>";
    gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(kPicture), sizeof kPicture - 1, nullptr);
    gdk_pixbuf_loader_close(loader, nullptr);
    g_object_unref(loader);
}

} // namespace

namespace toolkit_warm_up
{

void Start()
{
    std::lock_guard<std::mutex> lock(g_workerMutex);
    if (g_started)
        return;
    g_started = true;
    // The font map of the main thread, the one the toolkit uses: making it starts the text library's own
    // thread that reads the font configuration.
    pango_cairo_font_map_get_default();
    g_worker = std::thread(LoadSvgLoader);
}

void Finish()
{
    std::lock_guard<std::mutex> lock(g_workerMutex);
    if (g_worker.joinable())
        g_worker.join();
}

} // namespace toolkit_warm_up
