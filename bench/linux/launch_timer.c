// SPDX-License-Identifier: Apache-2.0
// Measures, side by side, how long programs take from exec to a page's content
// on an X screen, and how much memory their whole process tree holds then.
//
//   launch_timer RUNS RRGGBB COMMAND...
//
// Each COMMAND is run as "sh -c 'exec COMMAND'" in a session of its own. Each
// program is started once to warm the caches, then the programs take turns
// RUNS times, each round starting with the next program. Each run watches the
// root window: the first window the program creates, the first top-level
// window mapped (with a reparenting window manager: its frame), and from then
// on, every millisecond, a 16 x 16 square at the mapped window's centre, until
// a pixel there has the page's colour
// RRGGBB. The Damage extension shows when something is first drawn into that
// square, and /proc when WebKit's web and network processes start. A program's
// standard output goes to a file of the run: a line in it holding "bench-marks"
// gives the page's own performance marks (origin=EPOCH_MS, the page's time
// origin in wall-clock milliseconds, then NAME=MS after it), which the timer
// turns into milliseconds from exec. A run whose processes have all ended
// without the content fails at once.
// A second after the content appeared, the proportional set size (Pss in
// /proc/PID/smaps_rollup) of every process of the run is summed, and so are
// its private pages, which other programs' use of the same libraries does not
// move. This timer is a child subreaper, so every process the program starts,
// even one that leaves its parent, stays in its tree; a bubblewrap among them
// shows that WebKit sandboxed its processes. Then every process of the run
// gets SIGTERM (SIGKILL after 5 s) and the next run starts once all have
// ended. The processor time the run's processes used until the content
// appeared (utime and stime in /proc/PID/stat, in clock ticks) moves less
// with other work on the machine than the time does.
//
// Prints a "run" line per run and one "linux" line per program: medians, and
// the minimum and maximum of the time to content.
// Exit code 0 when every run showed the content, 1 otherwise, 2 on usage errors.
#define _GNU_SOURCE
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>

#include <ctype.h>
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

enum { kMaxRuns = 64, kMaxPrograms = 16, kMaxProcesses = 4096, kSquare = 16 };
static const double kTimeoutMs = 30000.0;
static const double kSettleMs = 1000.0;
static const double kEndMs = 5000.0;

enum Moment {
    kCreated,
    kNetworkProcess,
    kWebProcess,
    kNavigation,
    kScript,
    kResponse,
    kDomReady,
    kLoad,
    kMapped,
    kPaint,
    kDrawn,
    kContent,
    kMomentCount
};
static const char* const kMomentNames[kMomentCount] = {
    "created_ms", "network_process_ms", "web_process_ms", "navigation_ms",
    "script_ms",  "response_ms",        "dom_ready_ms",   "load_ms",
    "mapped_ms",  "paint_ms",           "drawn_ms",       "content_ms"};
// The page's marks by the names it prints them with, each after its origin.
static const struct {
    const char* name;
    enum Moment moment;
} kPageMarks[] = {{"script=", kScript},
                  {"response=", kResponse},
                  {"dom=", kDomReady},
                  {"load=", kLoad},
                  {"paint=", kPaint}};

static double ClockMs(clockid_t clock) {
    struct timespec now;
    clock_gettime(clock, &now);
    return now.tv_sec * 1000.0 + now.tv_nsec / 1e6;
}

static double NowMs(void) {
    return ClockMs(CLOCK_MONOTONIC);
}

static void SleepMs(double ms) {
    struct timespec pause = {(time_t)(ms / 1000), (long)((ms - (time_t)(ms / 1000) * 1000) * 1e6)};
    nanosleep(&pause, NULL);
}

static int CompareDoubles(const void* a, const void* b) {
    double x = *(const double*)a, y = *(const double*)b;
    return x < y ? -1 : x > y;
}

static double Median(double* values, int count) {
    if (count == 0)
        return -1.0;
    qsort(values, count, sizeof *values, CompareDoubles);
    return count % 2 ? values[count / 2] : (values[count / 2 - 1] + values[count / 2]) / 2.0;
}

// --- the processes of a run --------------------------------------------------------

struct Process {
    int pid;
    int parent;
    char name[32];
};

// Every process on the machine with its parent and name, from /proc/PID/stat.
static int ReadProcesses(struct Process* list, int size) {
    DIR* proc = opendir("/proc");
    if (!proc)
        return 0;
    int count = 0;
    struct dirent* entry;
    while ((entry = readdir(proc)) && count < size) {
        if (!isdigit((unsigned char)entry->d_name[0]))
            continue;
        char path[300], text[512];
        snprintf(path, sizeof path, "/proc/%s/stat", entry->d_name);
        FILE* file = fopen(path, "r");
        if (!file)
            continue;
        size_t length = fread(text, 1, sizeof text - 1, file);
        fclose(file);
        text[length] = 0;
        // "PID (NAME) STATE PPID ...": the name may hold blanks and parentheses.
        char* open = strchr(text, '(');
        char* close = strrchr(text, ')');
        if (!open || !close || close < open)
            continue;
        struct Process* p = &list[count];
        p->pid = atoi(text);
        size_t nameLength = (size_t)(close - open - 1);
        if (nameLength >= sizeof p->name)
            nameLength = sizeof p->name - 1;
        memcpy(p->name, open + 1, nameLength);
        p->name[nameLength] = 0;
        char state;
        if (sscanf(close + 1, " %c %d", &state, &p->parent) != 2)
            continue;
        ++count;
    }
    closedir(proc);
    return count;
}

// The descendants of root among the processes, in tree[] (root not included).
static int Descendants(int root, const struct Process* all, int count, struct Process* tree,
                       int size) {
    int found = 0;
    int parents[kMaxProcesses];
    int parentCount = 0;
    parents[parentCount++] = root;
    for (int next = 0; next < parentCount; ++next) {
        for (int i = 0; i < count; ++i) {
            if (all[i].parent != parents[next] || found >= size || parentCount >= kMaxProcesses)
                continue;
            tree[found++] = all[i];
            parents[parentCount++] = all[i].pid;
        }
    }
    return found;
}

static int RunProcesses(struct Process* tree, int size) {
    static struct Process all[kMaxProcesses];
    int count = ReadProcesses(all, kMaxProcesses);
    return Descendants(getpid(), all, count, tree, size);
}

// Pss, and the pages no other process maps (Private_Clean + Private_Dirty),
// which other programs on the machine do not move.
static void AddMemoryKib(int pid, long* pssKib, long* privateKib) {
    char path[64], line[256];
    snprintf(path, sizeof path, "/proc/%d/smaps_rollup", pid);
    FILE* file = fopen(path, "r");
    if (!file)
        return;
    long kib = 0;
    while (fgets(line, sizeof line, file)) {
        if (sscanf(line, "Pss: %ld kB", &kib) == 1)
            *pssKib += kib;
        else if (sscanf(line, "Private_Clean: %ld kB", &kib) == 1 ||
                 sscanf(line, "Private_Dirty: %ld kB", &kib) == 1)
            *privateKib += kib;
    }
    fclose(file);
}

// The processor time the process has used, its ended threads included.
static double CpuMs(int pid) {
    char path[64], text[1024];
    snprintf(path, sizeof path, "/proc/%d/stat", pid);
    FILE* file = fopen(path, "r");
    if (!file)
        return 0;
    size_t length = fread(text, 1, sizeof text - 1, file);
    fclose(file);
    text[length] = 0;
    // utime and stime are the 12th and 13th fields after the name.
    const char* field = strrchr(text, ')');
    unsigned long user = 0, system = 0;
    if (!field || sscanf(field + 1, " %*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &user,
                         &system) != 2)
        return 0;
    return (double)(user + system) * 1000.0 / (double)sysconf(_SC_CLK_TCK);
}

static double RunCpuMs(void) {
    struct Process tree[256];
    int count = RunProcesses(tree, 256);
    double ms = 0;
    for (int i = 0; i < count; ++i)
        ms += CpuMs(tree[i].pid);
    return ms;
}

static void ReapFinished(void) {
    while (waitpid(-1, NULL, WNOHANG) > 0) {
    }
}

// Ends every process of the run: SIGTERM, then SIGKILL for what is left after
// kEndMs; returns once none is left.
static void EndRun(void) {
    struct Process tree[256];
    double start = NowMs();
    int signal = SIGTERM;
    for (;;) {
        ReapFinished();
        int count = RunProcesses(tree, 256);
        if (count == 0)
            return;
        if (signal == SIGTERM && NowMs() - start > kEndMs)
            signal = SIGKILL;
        for (int i = 0; i < count; ++i)
            kill(tree[i].pid, signal);
        SleepMs(signal == SIGKILL ? 20 : 50);
    }
}

// --- the screen ------------------------------------------------------------------

struct Screen {
    Display* display;
    Window root;
    int damageEvent; // the Damage extension's first event, or -1 without it
};

static unsigned long Channel(unsigned long pixel, unsigned long mask) {
    if (!mask)
        return 0;
    while (!(mask & 1)) {
        mask >>= 1;
        pixel >>= 1;
    }
    return (pixel & mask) * 255 / mask;
}

// Any pixel of the square centred on (x, y) within 2 of the colour in each channel.
static int SquareHasColour(struct Screen* screen, int x, int y, unsigned rgb) {
    XImage* image = XGetImage(screen->display, screen->root, x - kSquare / 2, y - kSquare / 2,
                              kSquare, kSquare, AllPlanes, ZPixmap);
    if (!image)
        return 0;
    int found = 0;
    for (int row = 0; row < kSquare && !found; ++row) {
        for (int column = 0; column < kSquare && !found; ++column) {
            unsigned long pixel = XGetPixel(image, column, row);
            int r = (int)Channel(pixel, image->red_mask);
            int g = (int)Channel(pixel, image->green_mask);
            int b = (int)Channel(pixel, image->blue_mask);
            found = abs(r - (int)(rgb >> 16 & 255)) <= 2 && abs(g - (int)(rgb >> 8 & 255)) <= 2 &&
                    abs(b - (int)(rgb & 255)) <= 2;
        }
    }
    XDestroyImage(image);
    return found;
}

// Absorbs X errors: a window can go away between its event and our question.
static int IgnoreXError(Display* display, XErrorEvent* error) {
    (void)display;
    (void)error;
    return 0;
}

// --- one run ----------------------------------------------------------------------

struct Run {
    int shown;
    double at[kMomentCount]; // < 0: not seen
    long pssKib;
    long privateKib;
    double cpuMs; // of the run's processes when the content appeared
    int processes;
    int sandboxed;
};

// The program's standard output goes to OUTPUT, emptied first.
static int StartProgram(const char* command, const char* output) {
    char line[4096];
    snprintf(line, sizeof line, "exec %s", command);
    int pid = fork();
    if (pid == 0) {
        setsid();
        int file = open(output, O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (file >= 0) {
            dup2(file, STDOUT_FILENO);
            close(file);
        }
        execl("/bin/sh", "sh", "-c", line, (char*)NULL);
        _exit(127);
    }
    return pid;
}

// The page's marks from the run's output, as ms from exec. START_WALL_MS is
// the wall clock at exec: the page's origin is a wall-clock time.
static void ReadPageMarks(const char* output, double startWallMs, struct Run* run) {
    FILE* file = fopen(output, "r");
    if (!file)
        return;
    char line[1024];
    while (fgets(line, sizeof line, file)) {
        const char* marks = strstr(line, "bench-marks ");
        const char* origin = marks ? strstr(marks, "origin=") : NULL;
        if (!origin)
            continue;
        const double originMs = strtod(origin + 7, NULL) - startWallMs;
        run->at[kNavigation] = originMs;
        for (size_t i = 0; i < sizeof kPageMarks / sizeof kPageMarks[0]; ++i) {
            const char* mark = strstr(origin, kPageMarks[i].name);
            if (!mark)
                continue;
            char* end = NULL;
            const double ms = strtod(mark + strlen(kPageMarks[i].name), &end);
            if (end != mark + strlen(kPageMarks[i].name) && ms > 0)
                run->at[kPageMarks[i].moment] = originMs + ms;
        }
        break;
    }
    fclose(file);
}

// The damaged rectangle meets the square centred on (x, y).
static int DamageMeetsSquare(const XDamageNotifyEvent* damage, int x, int y) {
    const XRectangle* area = &damage->area;
    return area->x < x + kSquare / 2 && area->x + area->width > x - kSquare / 2 &&
           area->y < y + kSquare / 2 && area->y + area->height > y - kSquare / 2;
}

// Returns how many processes the run has.
static int NoteProcesses(double start, struct Run* run) {
    struct Process tree[256];
    int count = RunProcesses(tree, 256);
    for (int i = 0; i < count; ++i) {
        if (run->at[kWebProcess] < 0 && strncmp(tree[i].name, "WebKitWebProces", 15) == 0)
            run->at[kWebProcess] = NowMs() - start;
        if (run->at[kNetworkProcess] < 0 && strncmp(tree[i].name, "WebKitNetworkPr", 15) == 0)
            run->at[kNetworkProcess] = NowMs() - start;
    }
    return count;
}

static void DrainEvents(struct Screen* screen) {
    XSync(screen->display, False);
    while (XPending(screen->display)) {
        XEvent event;
        XNextEvent(screen->display, &event);
    }
}

// What a run has seen of its top-level window.
struct Watch {
    double start;
    Window mapped;
    int centreX, centreY;
};

static void HandleEvents(struct Screen* screen, struct Watch* watch, struct Run* run) {
    while (XPending(screen->display)) {
        XEvent event;
        XNextEvent(screen->display, &event);
        if (event.type == CreateNotify && run->at[kCreated] < 0)
            run->at[kCreated] = NowMs() - watch->start;
        if (event.type == MapNotify && !watch->mapped && !event.xmap.override_redirect) {
            XWindowAttributes attributes;
            if (!XGetWindowAttributes(screen->display, event.xmap.window, &attributes))
                continue;
            watch->mapped = event.xmap.window;
            run->at[kMapped] = NowMs() - watch->start;
            watch->centreX = attributes.x + attributes.width / 2;
            watch->centreY = attributes.y + attributes.height / 2;
        }
        if (watch->mapped && run->at[kDrawn] < 0 && screen->damageEvent >= 0 &&
            event.type == screen->damageEvent + XDamageNotify &&
            DamageMeetsSquare((const XDamageNotifyEvent*)&event, watch->centreX, watch->centreY))
            run->at[kDrawn] = NowMs() - watch->start;
    }
}

static struct Run LaunchOnce(struct Screen* screen, const char* command, unsigned rgb,
                             const char* output) {
    struct Run run = {0};
    for (int i = 0; i < kMomentCount; ++i)
        run.at[i] = -1.0;
    DrainEvents(screen);
    const double startWall = ClockMs(CLOCK_REALTIME);
    struct Watch watch = {NowMs(), 0, 0, 0};
    const double start = watch.start;
    if (StartProgram(command, output) < 0)
        return run;
    double lastProcessLook = -1e9;
    while (NowMs() - start < kTimeoutMs) {
        HandleEvents(screen, &watch, &run);
        if (watch.mapped && SquareHasColour(screen, watch.centreX, watch.centreY, rgb)) {
            run.at[kContent] = NowMs() - start;
            run.shown = 1;
            run.cpuMs = RunCpuMs();
            // The damage that brought the content may still wait in the queue:
            // that drawing came before the content was seen.
            XSync(screen->display, False);
            HandleEvents(screen, &watch, &run);
            if (run.at[kDrawn] > run.at[kContent])
                run.at[kDrawn] = run.at[kContent];
            break;
        }
        if (NowMs() - lastProcessLook >= 5.0) {
            // A program that ended, with all it started, shows nothing more.
            ReapFinished();
            if (NoteProcesses(start, &run) == 0)
                break;
            lastProcessLook = NowMs();
        }
        SleepMs(1.0);
    }
    if (run.shown) {
        SleepMs(kSettleMs);
        struct Process tree[256];
        run.processes = RunProcesses(tree, 256);
        for (int i = 0; i < run.processes; ++i) {
            AddMemoryKib(tree[i].pid, &run.pssKib, &run.privateKib);
            if (strcmp(tree[i].name, "bwrap") == 0)
                run.sandboxed = 1;
        }
    }
    EndRun();
    ReadPageMarks(output, startWall, &run);
    return run;
}

// --- series ------------------------------------------------------------------------

struct Series {
    double moments[kMomentCount][kMaxRuns];
    int counts[kMomentCount];
    double pss[kMaxRuns];
    double private[kMaxRuns];
    double cpu[kMaxRuns];
    int processes;
    int shown;
    int failures;
    int sandboxed;
};

static void Record(struct Series* series, const struct Run* run) {
    if (!run->shown) {
        ++series->failures;
        return;
    }
    for (int i = 0; i < kMomentCount; ++i) {
        if (run->at[i] >= 0)
            series->moments[i][series->counts[i]++] = run->at[i];
    }
    series->cpu[series->shown] = run->cpuMs;
    series->private[series->shown] = (double)run->privateKib;
    series->pss[series->shown++] = (double)run->pssKib;
    if (run->processes > series->processes)
        series->processes = run->processes;
    series->sandboxed += run->sandboxed;
}

static void Print(int program, struct Series* s) {
    printf("linux program=%d runs=%d failed=%d", program, s->shown, s->failures);
    for (int i = 0; i < kMomentCount; ++i)
        printf(" %s=%.1f", kMomentNames[i], Median(s->moments[i], s->counts[i]));
    int n = s->counts[kContent];
    printf(" content_min_ms=%.1f content_max_ms=%.1f cpu_ms=%.0f pss_kib=%.0f private_kib=%.0f"
           " processes=%d sandboxed=%d\n",
           n ? s->moments[kContent][0] : -1.0, n ? s->moments[kContent][n - 1] : -1.0,
           Median(s->cpu, s->shown), Median(s->pss, s->shown), Median(s->private, s->shown),
           s->processes, s->sandboxed);
}

int main(int argc, char** argv) {
    if (argc < 4 || argc - 3 > kMaxPrograms) {
        fprintf(stderr, "usage: launch_timer RUNS RRGGBB COMMAND...\n");
        return 2;
    }
    int runs = atoi(argv[1]);
    if (runs < 1)
        runs = 1;
    if (runs > kMaxRuns)
        runs = kMaxRuns;
    unsigned rgb = (unsigned)strtoul(argv[2], NULL, 16);
    int programs = argc - 3;
    char** commands = argv + 3;

    struct Screen screen;
    screen.display = XOpenDisplay(NULL);
    if (!screen.display) {
        fprintf(stderr, "launch_timer: cannot open display\n");
        return 1;
    }
    XSetErrorHandler(IgnoreXError);
    screen.root = DefaultRootWindow(screen.display);
    XSelectInput(screen.display, screen.root, SubstructureNotifyMask);
    // Drawing in any window is damage to the root window's area.
    int damageError = 0;
    screen.damageEvent = -1;
    if (XDamageQueryExtension(screen.display, &screen.damageEvent, &damageError))
        XDamageCreate(screen.display, screen.root, XDamageReportRawRectangles);
    else
        screen.damageEvent = -1;
    char output[] = "/tmp/launch_timer.XXXXXX";
    int outputFile = mkstemp(output);
    if (outputFile < 0) {
        fprintf(stderr, "launch_timer: no file for the programs' output\n");
        return 1;
    }
    close(outputFile);
    // Processes the programs start and abandon come to this process, so that
    // each run's tree is whole.
    prctl(PR_SET_CHILD_SUBREAPER, 1);

    static struct Series series[kMaxPrograms];
    for (int p = 0; p < programs; ++p)
        LaunchOnce(&screen, commands[p], rgb, output);
    for (int round = 1; round <= runs; ++round) {
        // Each round starts one program further on, so that no program always
        // follows the same one (and the work that one leaves the machine).
        for (int turn = 0; turn < programs; ++turn) {
            const int p = (turn + round - 1) % programs;
            struct Run run = LaunchOnce(&screen, commands[p], rgb, output);
            Record(&series[p], &run);
            printf("run round=%d program=%d shown=%d", round, p + 1, run.shown);
            for (int i = 0; i < kMomentCount; ++i)
                printf(" %s=%.1f", kMomentNames[i], run.at[i]);
            printf(" cpu_ms=%.0f pss_kib=%ld private_kib=%ld processes=%d sandboxed=%d\n",
                   run.cpuMs, run.pssKib, run.privateKib, run.processes, run.sandboxed);
            fflush(stdout);
        }
    }
    int failures = 0;
    for (int p = 0; p < programs; ++p) {
        Print(p + 1, &series[p]);
        failures += series[p].failures;
    }
    XCloseDisplay(screen.display);
    unlink(output);
    return failures ? 1 : 0;
}
