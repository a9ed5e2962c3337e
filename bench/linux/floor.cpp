// SPDX-License-Identifier: Apache-2.0
// The floor of the Linux start-up: one local page in a GTK window, with the
// settings corvale gives WebKit, its web-process sandbox included (the same
// code), and nothing else (no options, no icon, no script of its own), shown
// when the page has loaded.
//
//   corvale_floor PAGE [LEVER...]
//
// Each LEVER turns one of corvale's start-up choices around, so that
// scripts/bench can show what the choice is worth:
//   browser-cache  WebKit's default cache model instead of the document viewer's
//   window-first   the window is built before the page starts loading
//   dmabuf         WebKit's DMA-BUF renderer is left on
//   web-extension  corvale's own part in the web process (the script errors'
//                  report) is loaded, from the build's web-extension/ folder
//   website-data   corvale's web context: website data in a private runtime
//                  folder instead of an ephemeral session (linux/website_data)
//   colour-scheme  the desktop's colour scheme asked of the settings portal
//                  and followed, as corvale does (linux/color_scheme)
// A page's window.webkit.messageHandlers.marks.postMessage(TEXT) prints TEXT
// on a line of standard output: the bench page gives its performance marks so.
#include "linux/color_scheme.h"
#include "linux/web_sandbox.h"
#include "linux/website_data.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstring>

namespace {

gboolean HasLever(int argc, char** argv, const char* lever) {
    for (int i = 2; i < argc; ++i) {
        if (strcmp(argv[i], lever) == 0)
            return TRUE;
    }
    return FALSE;
}

void OnMarks(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer) {
    g_autofree char* text = jsc_value_to_string(webkit_javascript_result_get_js_value(result));
    printf("%s\n", text);
    fflush(stdout);
}

void OnLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer window) {
    if (event == WEBKIT_LOAD_FINISHED)
        gtk_widget_show(GTK_WIDGET(window));
}

// The window around the view, realized and waiting for the page's load.
void BuildWindow(GtkWidget* view) {
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(window), 360, 240);
    gtk_window_set_position(GTK_WINDOW(window), GTK_WIN_POS_CENTER);
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
    g_signal_connect(view, "load-changed", G_CALLBACK(OnLoadChanged), window);
    gtk_container_add(GTK_CONTAINER(window), view);
    gtk_widget_show(view);
    gtk_widget_realize(window);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2)
        return 2;
    gdk_set_allowed_backends("x11");
    g_setenv("WEBKIT_DISABLE_COMPOSITING_MODE", "1", FALSE);
    if (!HasLever(argc, argv, "dmabuf"))
        g_setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", FALSE);
    g_setenv("MESA_SHADER_CACHE_DISABLE", "true", FALSE);
    if (!gtk_init_check(nullptr, nullptr))
        return 1;
    const gboolean websiteData = HasLever(argc, argv, "website-data");
    g_autoptr(WebKitWebContext) context =
        websiteData ? NewPageContext() : webkit_web_context_new_ephemeral();
    webkit_web_context_set_cache_model(context, HasLever(argc, argv, "browser-cache")
                                                    ? WEBKIT_CACHE_MODEL_WEB_BROWSER
                                                    : WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
    EnableWebSandbox(context);
    if (HasLever(argc, argv, "web-extension")) {
        g_autofree char* program = g_file_read_link("/proc/self/exe", nullptr);
        g_autofree char* folder = program ? g_path_get_dirname(program) : nullptr;
        g_autofree char* modules =
            folder ? g_build_filename(folder, "..", "web-extension", nullptr) : nullptr;
        if (modules)
            webkit_web_context_set_web_extensions_directory(context, modules);
    }
    g_autoptr(WebKitSettings) settings = webkit_settings_new();
    webkit_settings_set_hardware_acceleration_policy(settings,
                                                     WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    webkit_settings_set_enable_developer_extras(settings, FALSE);
    webkit_settings_set_javascript_can_open_windows_automatically(settings, TRUE);
    g_autoptr(WebKitUserContentManager) content = webkit_user_content_manager_new();
    g_signal_connect(content, "script-message-received::marks", G_CALLBACK(OnMarks), nullptr);
    webkit_user_content_manager_register_script_message_handler(content, "marks");
    GtkWidget* view =
        GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "settings", settings,
                                "user-content-manager", content, nullptr));
    g_autofree char* path = g_canonicalize_filename(argv[1], nullptr);
    g_autofree char* uri = g_filename_to_uri(path, nullptr, nullptr);
    if (!uri)
        return 1;
    const gboolean windowFirst = HasLever(argc, argv, "window-first");
    if (windowFirst)
        BuildWindow(view);
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), uri);
    // Where corvale asks: after the load has started, before the window.
    if (HasLever(argc, argv, "colour-scheme"))
        FollowDesktopColorScheme();
    if (!windowFirst)
        BuildWindow(view);
    gtk_main();
    if (websiteData)
        RemoveWebsiteData();
    return 0;
}
