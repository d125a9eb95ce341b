#include "app/ToolkitWarmUp.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtk/gtk.h>
#include <pango/pangocairo.h>

#include <future>
#include <mutex>
#include <string>
#include <thread>

namespace
{

std::mutex g_workerMutex;
std::thread g_worker;
bool g_started = false;
GdkPixbuf* g_pageIcon = nullptr;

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

// Looks the page icon up as the toolkit's default icon theme would: the theme's index, and those of the
// themes it falls back on, are read here instead of on the main thread. The theme object is this thread's
// alone.
GdkPixbuf* LoadPageIcon(const std::string& themeName)
{
    if (themeName.empty())
        return nullptr;
    GtkIconTheme* theme = gtk_icon_theme_new();
    gtk_icon_theme_set_custom_theme(theme, themeName.c_str());
    GdkPixbuf* icon =
        gtk_icon_theme_load_icon(theme, toolkit_warm_up::kPageIconName, toolkit_warm_up::kPageIconSize,
                                 GtkIconLookupFlags(0), nullptr);
    g_object_unref(theme);
    return icon;
}

std::string CurrentIconThemeName()
{
    std::string themeName;
    if (GtkSettings* settings = gtk_settings_get_default())
    {
        gchar* name = nullptr;
        g_object_get(settings, "gtk-icon-theme-name", &name, nullptr);
        if (name)
            themeName = name;
        g_free(name);
    }
    return themeName;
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
    // The worker starts on the SVG loader at once and gets the name of the icon theme the toolkit uses once
    // it is read here (the toolkit's settings belong to the main thread, and reading them first loads its
    // theme).
    std::promise<std::string> themeName;
    g_worker = std::thread(
        [themeNameLater = themeName.get_future()]() mutable
        {
            LoadSvgLoader();
            g_pageIcon = LoadPageIcon(themeNameLater.get());
        });
    themeName.set_value(CurrentIconThemeName());
}

GdkPixbuf* TakePageIcon()
{
    std::lock_guard<std::mutex> lock(g_workerMutex);
    if (g_worker.joinable())
        g_worker.join();
    GdkPixbuf* icon = g_pageIcon;
    g_pageIcon = nullptr;
    return icon;
}

void Finish()
{
    std::lock_guard<std::mutex> lock(g_workerMutex);
    if (g_worker.joinable())
        g_worker.join();
    if (g_pageIcon)
        g_object_unref(g_pageIcon);
    g_pageIcon = nullptr;
}

} // namespace toolkit_warm_up
