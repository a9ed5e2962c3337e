// SPDX-License-Identifier: Apache-2.0
#include "linux/website_data.h"

#include <ftw.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace {

// Null until NewPageContext has made a folder, and again after removal; null also stands for an
// ephemeral context. The string is owned here.
char* dataFolder = nullptr;

int RemoveEntry(const char* path, const struct stat*, int, struct FTW*) {
    // The result is ignored and 0 returned, so one entry that can't be removed doesn't stop the
    // walk.
    remove(path);
    return 0;
}

void RemoveFolder(const char* folder) {
    // FTW_DEPTH visits a folder's contents before the folder itself, which remove can delete only
    // when empty. FTW_PHYS doesn't follow symbolic links: the link goes, its target stays.
    nftw(folder, RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
}

// "corvale-PID-XXXXXX", and the PID of the run that made it.
bool ReadFolderName(const char* name, long* pid) {
    if (!g_str_has_prefix(name, "corvale-"))
        return false;
    char* end = nullptr;
    *pid = strtol(name + 8, &end, 10);
    // "corvale-4711-a1B2c3" gives 4711: digits from offset 8, a dash, then exactly six characters.
    return *pid > 0 && end != name + 8 && end[0] == '-' && strlen(end + 1) == 6;
}

// WebKit's network process can still write into the folder after the run
// removed it, as it ends: a later run removes what runs that have ended left.
void RemoveEndedRunsFolders(const char* runtime) {
    g_autoptr(GDir) dir = g_dir_open(runtime, 0, nullptr);
    if (dir == nullptr)
        return;
    while (const char* name = g_dir_read_name(dir)) {
        long pid = 0;
        if (!ReadFolderName(name, &pid))
            continue;
        // Signal 0 sends nothing and only tests for the process. Failure with EPERM still means it
        // exists, so only ESRCH counts as ended.
        if (kill(pid_t(pid), 0) == 0 || errno != ESRCH)
            continue;
        g_autofree char* folder = g_build_filename(runtime, name, nullptr);
        struct stat info;
        // lstat, so that a symbolic link to a folder isn't taken for one.
        if (lstat(folder, &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == getuid())
            RemoveFolder(folder);
    }
}

char* MakeDataFolder() {
    const char* runtime = g_getenv("XDG_RUNTIME_DIR");
    if (runtime == nullptr || !g_path_is_absolute(runtime))
        return nullptr;
    RemoveEndedRunsFolders(runtime);
    g_autofree char* name = g_strdup_printf("corvale-%ld-XXXXXX", long(getpid()));
    char* folder = g_build_filename(runtime, name, nullptr);
    // Fills in the X's within folder itself, so the returned string is the real path, which the
    // caller owns.
    if (g_mkdtemp_full(folder, 0700) != nullptr)
        return folder;
    g_free(folder);
    return nullptr;
}

} // namespace

WebKitWebContext* NewPageContext() {
    dataFolder = MakeDataFolder();
    if (dataFolder == nullptr)
        return webkit_web_context_new_ephemeral();
    g_autoptr(WebKitWebsiteDataManager) manager = webkit_website_data_manager_new(
        "base-data-directory", dataFolder, "base-cache-directory", dataFolder, nullptr);
    return webkit_web_context_new_with_website_data_manager(manager);
}

void RemoveWebsiteData() {
    if (dataFolder == nullptr)
        return;
    RemoveFolder(dataFolder);
    // Clearing the pointer makes a second call do nothing.
    g_clear_pointer(&dataFolder, g_free);
}
