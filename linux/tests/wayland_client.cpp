// SPDX-License-Identifier: Apache-2.0
// The Wayland tests' other clients, each a small GTK program:
//
//   wayland_client bar EDGE SIZE   a green panel along EDGE (top, bottom, left or
//                                  right) of the first output, SIZE pixels thick, on
//                                  the top layer, holding an exclusive zone as
//                                  panels do
//   wayland_client window          an ordinary window that prints "focus in" and
//                                  "focus out" as the keyboard comes and goes, and
//                                  "key NAME" for each key pressed in it
//
// Each runs until killed. Exit code 2 on usage errors, 1 without the layer shell.
#include <gtk-layer-shell.h>
#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace {

bool ReadEdge(const char* word, GtkLayerShellEdge* edge) {
    static const struct {
        const char* word;
        GtkLayerShellEdge edge;
    } edges[] = {{"top", GTK_LAYER_SHELL_EDGE_TOP},
                 {"bottom", GTK_LAYER_SHELL_EDGE_BOTTOM},
                 {"left", GTK_LAYER_SHELL_EDGE_LEFT},
                 {"right", GTK_LAYER_SHELL_EDGE_RIGHT}};
    for (const auto& entry : edges) {
        if (strcmp(word, entry.word) == 0) {
            *edge = entry.edge;
            return true;
        }
    }
    return false;
}

bool IsHorizontal(GtkLayerShellEdge edge) {
    return edge == GTK_LAYER_SHELL_EDGE_TOP || edge == GTK_LAYER_SHELL_EDGE_BOTTOM;
}

void Paint(GtkWidget* widget, const char* colour) {
    g_autoptr(GtkCssProvider) css = gtk_css_provider_new();
    g_autofree char* rule = g_strdup_printf("* { background: %s; }", colour);
    gtk_css_provider_load_from_data(css, rule, -1, nullptr);
    gtk_style_context_add_provider(gtk_widget_get_style_context(widget), GTK_STYLE_PROVIDER(css),
                                   GTK_STYLE_PROVIDER_PRIORITY_USER);
}

// Anchored to its edge and both edges beside it, so that it spans the output;
// the thickness is the one size a layer surface takes from its content.
int RunBar(const char* edgeWord, const char* sizeWord) {
    GtkLayerShellEdge edge;
    const int size = atoi(sizeWord);
    if (!ReadEdge(edgeWord, &edge) || size <= 0)
        return 2;
    if (!gtk_layer_is_supported())
        return 1;
    GtkWindow* window = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
    gtk_layer_init_for_window(window);
    gtk_layer_set_namespace(window, "test-bar");
    gtk_layer_set_layer(window, GTK_LAYER_SHELL_LAYER_TOP);
    gtk_layer_set_monitor(window, gdk_display_get_monitor(gdk_display_get_default(), 0));
    const bool horizontal = IsHorizontal(edge);
    for (GtkLayerShellEdge side : {GTK_LAYER_SHELL_EDGE_TOP, GTK_LAYER_SHELL_EDGE_BOTTOM,
                                   GTK_LAYER_SHELL_EDGE_LEFT, GTK_LAYER_SHELL_EDGE_RIGHT})
        gtk_layer_set_anchor(window, side, side == edge || IsHorizontal(side) != horizontal);
    gtk_layer_auto_exclusive_zone_enable(window);
    gtk_widget_set_size_request(GTK_WIDGET(window), horizontal ? 1 : size, horizontal ? size : 1);
    Paint(GTK_WIDGET(window), "#00ff00");
    gtk_widget_show(GTK_WIDGET(window));
    gtk_main();
    return 0;
}

gboolean OnFocus(GtkWidget*, GdkEventFocus* event, gpointer) {
    printf("focus %s\n", event->in ? "in" : "out");
    fflush(stdout);
    return FALSE;
}

gboolean OnKey(GtkWidget*, GdkEventKey* event, gpointer) {
    printf("key %s\n", gdk_keyval_name(event->keyval));
    fflush(stdout);
    return FALSE;
}

int RunWindow() {
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), "test-window");
    Paint(window, "#ffff00");
    g_signal_connect(window, "focus-in-event", G_CALLBACK(OnFocus), nullptr);
    g_signal_connect(window, "focus-out-event", G_CALLBACK(OnFocus), nullptr);
    g_signal_connect(window, "key-press-event", G_CALLBACK(OnKey), nullptr);
    gtk_widget_show(window);
    gtk_main();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    gdk_set_allowed_backends("wayland");
    if (!gtk_init_check(nullptr, nullptr)) {
        fprintf(stderr, "wayland_client: no Wayland display\n");
        return 1;
    }
    if (argc == 4 && strcmp(argv[1], "bar") == 0)
        return RunBar(argv[2], argv[3]);
    if (argc == 2 && strcmp(argv[1], "window") == 0)
        return RunWindow();
    fprintf(stderr, "usage: wayland_client bar EDGE SIZE | window\n");
    return 2;
}
