// SPDX-License-Identifier: Apache-2.0
#include "linux/web_sandbox.h"

#include <cstdio>

namespace {

// WebKit starts each web process through bubblewrap with new namespaces;
// where the system forbids them (a container without user namespaces, a
// kernel that turns them off), the process would die at once and the popup
// with it. A trial run with the namespaces WebKit asks for says beforehand.
bool SandboxStarts(char** why) {
    const char* const trial[] = {"bwrap",
                                 "--ro-bind",
                                 "/",
                                 "/",
                                 "--unshare-user-try",
                                 "--unshare-pid",
                                 "--unshare-ipc",
                                 "--unshare-uts",
                                 "--die-with-parent",
                                 "--",
                                 "true",
                                 nullptr};
    g_autoptr(GError) error = nullptr;
    g_autofree char* errors = nullptr;
    int status = 0;
    if (!g_spawn_sync(nullptr, const_cast<char**>(trial), nullptr,
                      static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_STDOUT_TO_DEV_NULL),
                      nullptr, nullptr, nullptr, &errors, &status, &error)) {
        *why = g_strdup(error->message);
        return false;
    }
    if (g_spawn_check_wait_status(status, nullptr))
        return true;
    g_strstrip(errors);
    *why = g_strdup(errors[0] != 0 ? errors : "bwrap failed");
    return false;
}

} // namespace

void EnableWebSandbox(WebKitWebContext* context) {
    // WebKit keeps the sandbox's notes in the session's runtime folder, or
    // without one in the user's cache folder, which a run must not write to.
    if (g_getenv("XDG_RUNTIME_DIR") == nullptr) {
        fprintf(stderr, "corvale: the page runs without WebKit's sandbox: no XDG_RUNTIME_DIR\n");
        return;
    }
    g_autofree char* why = nullptr;
    if (!SandboxStarts(&why)) {
        fprintf(stderr, "corvale: the page runs without WebKit's sandbox: %s\n", why);
        return;
    }
    webkit_web_context_set_sandbox_enabled(context, TRUE);
}
