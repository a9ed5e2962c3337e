// SPDX-License-Identifier: Apache-2.0
// corvale for Linux: shows one local HTML document in a popup window of its
// own, with the same command line and options as corvale.exe.
//
//   corvale DOCUMENT ['OPTIONS']
//   corvale --help | --version
//
//   corvale --send NAME [--end] | --close NAME [CODE]
//
// Exit codes: 0 when the popup is closed (or the code the page gives with
// window.external.close), 1 when the document or the display is missing or a
// web address has no handler, 2 for a wrong command line, 5 when a popup
// with the same id= took its place.
#include "linux/color_scheme.h"
#include "linux/command_line.h"
#include "linux/default_handler.h"
#include "linux/display_backend.h"
#include "linux/form_submission.h"
#include "linux/document_file.h"
#include "linux/launch_options.h"
#include "linux/name_sender.h"
#include "linux/named_popup.h"
#include "linux/page_input.h"
#include "linux/page_view.h"
#include "linux/popup.h"
#include "linux/popup_window.h"
#include "linux/std_output.h"
#include "linux/website_data.h"
#include "rules/exit_code.h"

#include <glib-unix.h>
#include <gtk/gtk.h>

#include <csignal>
#include <cstdio>

namespace {

const int EXIT_USAGE = EXIT_CODE_USAGE;

// SIGHUP asks a running program to refresh: the page loads again.
gboolean OnHangUp(gpointer data) {
    Popup* popup = static_cast<Popup*>(data);
    if (popup->view != nullptr)
        ReloadPage(popup);
    return G_SOURCE_CONTINUE;
}

// WebKit asks GStreamer whether it can show a type the first time a page
// offers one it does not know (a download, a video), and GStreamer then
// writes its plugin registry into the user's cache folder. The session's
// runtime folder keeps it out of the home, and lasts as long as the session.
void KeepMediaRegistryOutOfHome() {
    const char* runtime = g_getenv("XDG_RUNTIME_DIR");
    if (runtime == nullptr || !g_path_is_absolute(runtime))
        return;
    g_autofree char* registry = g_build_filename(runtime, "corvale-media-registry.bin", nullptr);
    SetOwnEnvironment("GST_REGISTRY", registry);
}

int ShowDocument(Popup* popup) {
    // First of all, so that a sender started right after the popup finds the
    // name.
    if (!TakePopupName(popup))
        return EXIT_FAILURE;
    // The page is drawn without hardware acceleration, but WebKit still sets
    // up GL for its compositing unless told not to, which costs about 100 ms
    // of start-up under a plain X server; and where GL is set up, Mesa keeps a
    // shader cache in the user's cache folder, so a run would leave files
    // behind. Without compositing WebKit never hands frames over as DMA-BUFs,
    // yet it still sets up that renderer: off, the page is on screen a few
    // per cent sooner and in a few MiB less. WebKit's processes inherit these,
    // a browser the program starts none; a user's own setting stands.
    SetOwnEnvironment("WEBKIT_DISABLE_COMPOSITING_MODE", "1");
    SetOwnEnvironment("WEBKIT_DISABLE_DMABUF_RENDERER", "1");
    SetOwnEnvironment("MESA_SHADER_CACHE_DISABLE", "true");
    KeepMediaRegistryOutOfHome();
    if (!OpenPopupDisplay(popup)) {
        ReportNoDisplay();
        return EXIT_FAILURE;
    }
    // The page starts loading first: WebKit's own processes start meanwhile,
    // also while the desktop's colour scheme is asked for (a settings portal
    // can take tens of milliseconds). Its answer still comes before the page's
    // content reaches WebKit and before the window is built.
    CreatePageView(popup);
    FollowDesktopColorScheme();
    CreatePopupWindow(popup);
    StartPageInput(popup);
    ServePopupName(popup);
    gtk_main();
    // The popup goes at once; what the page printed may still be on its way.
    gtk_widget_hide(GTK_WIDGET(popup->window));
    gdk_display_flush(gdk_display_get_default());
    FlushStandardOutput();
    RemoveWebsiteData();
    return ClosingExitCode(popup);
}

} // namespace

int main(int argc, char** argv) {
    // A SIGHUP that comes while GTK and WebKit are still being set up would
    // otherwise end the program: from here on one reloads the page, and one
    // before there is a page is let go (the first load reads the document).
    static Popup popup = {};
    g_unix_signal_add(SIGHUP, OnHangUp, &popup);
    PrepareStandardHandles();
    const CommandLine line = ReadCommandLine(argc, argv);
    switch (line.action) {
    case COMMAND_HELP:
        PrintHelp(stdout);
        return EXIT_SUCCESS;
    case COMMAND_VERSION:
        PrintVersion(stdout);
        return EXIT_SUCCESS;
    case COMMAND_SEND:
        return SendLinesToPopup(line.name, line.endInput);
    case COMMAND_CLOSE:
        return CloseNamedPopup(line.name, line.closeCode);
    case COMMAND_USAGE_ERROR:
        if (line.mistake != nullptr)
            fprintf(stderr, "corvale: %s\n", line.mistake);
        if (line.unknown != nullptr)
            fprintf(stderr, "corvale: %s: no such option or file\n", line.unknown);
        PrintUsage(stderr);
        return EXIT_USAGE;
    case COMMAND_SHOW_DOCUMENT:
        break;
    }
    const char* document = line.document;
    WarnExtraArguments(line);
    // Mistakes in the options are told and the popup goes on; an option that
    // can never work ends the run before anything is done.
    if (!ReadLaunchOptionsTelling(line.options, &popup.options))
        return EXIT_USAGE;
    if (IsWebAddress(document))
        return OpenWithDefaultHandler(document) ? EXIT_SUCCESS : EXIT_FAILURE;

    g_autofree char* path = g_canonicalize_filename(document, nullptr);
    if (!CanReadDocument(document, path))
        return EXIT_FAILURE;
    g_set_prgname("corvale");

    popup.documentArgument = document;
    popup.documentPath = path;
    return ShowDocument(&popup);
}
