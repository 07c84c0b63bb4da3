// SPDX-License-Identifier: MIT
// playbench.cpp -- what a second of play costs on the real game binary, and how long a key press
// takes to reach the screen: processor time per second standing and walking, paced and unpaced,
// on sdl12-compat's framebuffer and on the window's own buffer, against 60 bare frames a second
// (clear and swap in a window of the game's size; on the window's own buffer also with the whole
// window copied from a framebuffer object, as the game does there) in the same run; and the
// times from a key press to the first changed pixel: of the game's window for Left while he
// stands, of the inventory's selection frame for i while he walks
//
//   playbench GAME [--before OLDGAME] [--replicates N] [--samples N]
//
// Run from the folder that holds data/, under X (xvfb-run); `taskset -c 0,1 playbench ...` for
// two cores (the games it starts inherit the set). The game is driven as a player drives it,
// by XTest key presses into its window; processor time is every thread's, from
// /proc/PID/task/*/schedstat. OLDGAME runs on sdl12-compat's framebuffer and on the window's own
// buffer too.
#include <GL/gl.h>
#include <GL/glext.h>
#include <SDL/SDL.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <dirent.h>
#include <signal.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

double now() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

void sleepFor(double seconds) {
    if (seconds <= 0) return;
    timespec t{time_t(seconds), long((seconds - double(time_t(seconds))) * 1e9)};
    nanosleep(&t, nullptr);
}

// Processor seconds of every thread of a process so far.
double processSeconds(pid_t pid) {
    const std::string dir = "/proc/" + std::to_string(pid) + "/task";
    double total = 0;
    if (DIR *d = opendir(dir.c_str())) {
        while (dirent *e = readdir(d)) {
            if (e->d_name[0] == '.') continue;
            const std::string path = dir + "/" + e->d_name + "/schedstat";
            if (FILE *f = fopen(path.c_str(), "r")) {
                unsigned long long ns = 0;
                if (fscanf(f, "%llu", &ns) == 1) total += double(ns) * 1e-9;
                fclose(f);
            }
        }
        closedir(d);
    }
    return total;
}

// ---------------------------------------------------------------- the bare window

// 60 frames a second of clear and swap in a window of the game's size, through the same SDL,
// for the given seconds; prints its processor seconds per second. With copy, each frame is
// cleared in a framebuffer object of the window's size (internalFormat) and copied whole to the
// back buffer before the swap, as the game does on the window's own buffer.
int runBare(double seconds, bool copy, GLenum internalFormat) {
    if (SDL_Init(SDL_INIT_VIDEO) < 0) return 1;
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_SWAP_CONTROL, 0);
    if (!SDL_SetVideoMode(1024, 768, 32, SDL_OPENGL | SDL_RESIZABLE)) return 1;
    SDL_WM_SetCaption("playbench bare", "");
    glClearColor(0.35f, 0.35f, 0.35f, 1.0f);
    const auto proc = [](const char *name) { return SDL_GL_GetProcAddress(name); };
    const auto genFramebuffers =
        reinterpret_cast<PFNGLGENFRAMEBUFFERSPROC>(proc("glGenFramebuffers"));
    const auto genRenderbuffers =
        reinterpret_cast<PFNGLGENRENDERBUFFERSPROC>(proc("glGenRenderbuffers"));
    const auto bindFramebuffer =
        reinterpret_cast<PFNGLBINDFRAMEBUFFERPROC>(proc("glBindFramebuffer"));
    const auto bindRenderbuffer =
        reinterpret_cast<PFNGLBINDRENDERBUFFERPROC>(proc("glBindRenderbuffer"));
    const auto renderbufferStorage =
        reinterpret_cast<PFNGLRENDERBUFFERSTORAGEPROC>(proc("glRenderbufferStorage"));
    const auto framebufferRenderbuffer =
        reinterpret_cast<PFNGLFRAMEBUFFERRENDERBUFFERPROC>(proc("glFramebufferRenderbuffer"));
    const auto blitFramebuffer =
        reinterpret_cast<PFNGLBLITFRAMEBUFFERPROC>(proc("glBlitFramebuffer"));
    GLuint framebuffer = 0, renderbuffers[2] = {0, 0};
    if (copy) {
        if (!genFramebuffers || !blitFramebuffer) return 1;
        genFramebuffers(1, &framebuffer);
        genRenderbuffers(2, renderbuffers);
        bindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        bindRenderbuffer(GL_RENDERBUFFER, renderbuffers[0]);
        renderbufferStorage(GL_RENDERBUFFER, internalFormat, 1024, 768);
        bindRenderbuffer(GL_RENDERBUFFER, renderbuffers[1]);
        renderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, 1024, 768);
        framebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                renderbuffers[0]);
        framebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                renderbuffers[1]);
    }
    const auto frame = [&] {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        if (copy) {
            bindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
            blitFramebuffer(0, 0, 1024, 768, 0, 0, 1024, 768, GL_COLOR_BUFFER_BIT, GL_NEAREST);
            bindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        }
        SDL_GL_SwapBuffers();
    };
    for (int k = 0; k < 30; ++k) frame();
    const double start = now();
    const double c0 = processSeconds(getpid());
    double due = start;
    while (now() - start < seconds) {
        frame();
        due += 1.0 / 60.0;
        sleepFor(due - now());
    }
    const double c1 = processSeconds(getpid());
    printf("%.4f\n", (c1 - c0) / (now() - start));
    SDL_Quit();
    return 0;
}

// ---------------------------------------------------------------- the game, driven by keys

struct Game {
    pid_t pid = 0;
    Window window = 0;
};

Window findWindow(Display *x, Window under, const char *title) {
    char *name = nullptr;
    if (XFetchName(x, under, &name) && name) {
        const bool same = strcmp(name, title) == 0;
        XFree(name);
        if (same) return under;
    }
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(x, under, &root, &parent, &children, &count)) return 0;
    Window found = 0;
    for (unsigned k = 0; k < count && !found; ++k) found = findWindow(x, children[k], title);
    if (children) XFree(children);
    return found;
}

bool startGame(Display *x, const std::string &binary, const std::vector<std::string> &env,
               Game &game) {
    game.pid = fork();
    if (game.pid == 0) {
        // Sound as a player has it, without a device to play it on.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        for (const std::string &e : env) putenv(strdup(e.c_str()));
        if (!freopen("/dev/null", "w", stdout)) _exit(127);
        execl(binary.c_str(), binary.c_str(), static_cast<char *>(nullptr));
        _exit(127);
    }
    for (int k = 0; k < 200 && !game.window; ++k) {
        sleepFor(0.05);
        game.window = findWindow(x, DefaultRootWindow(x), "Wobbler adventure");
    }
    if (!game.window) return false;
    XWindowAttributes a{};
    for (int k = 0; k < 100; ++k) {
        if (XGetWindowAttributes(x, game.window, &a) && a.map_state == IsViewable) break;
        sleepFor(0.05);
    }
    // The pointer in the window gives it the focus the game wants to run.
    XWarpPointer(x, None, game.window, 0, 0, 0, 0, 512, 300);
    XSetInputFocus(x, game.window, RevertToParent, CurrentTime);
    XSync(x, False);
    return true;
}

void key(Display *x, KeySym sym, bool down) {
    XTestFakeKeyEvent(x, XKeysymToKeycode(x, sym), down ? True : False, CurrentTime);
    XFlush(x);
}

void endGame(Display *x, Game &game) {
    key(x, XK_Escape, true);
    key(x, XK_Escape, false);
    int status = 0;
    for (int k = 0; k < 100; ++k) {
        if (waitpid(game.pid, &status, WNOHANG) == game.pid) return;
        sleepFor(0.05);
    }
    kill(game.pid, SIGKILL);
    waitpid(game.pid, &status, 0);
}

double cpuPerSecond(pid_t pid, double seconds) {
    const double c0 = processSeconds(pid), t0 = now();
    sleepFor(seconds);
    return (processSeconds(pid) - c0) / (now() - t0);
}

// Grabs the window through shared memory: a millisecond or so for the whole picture.
struct Grabber {
    Display *x;
    XImage *image = nullptr;
    XShmSegmentInfo shm{};
    Grabber(Display *display, Window w) : x(display) {
        XWindowAttributes a{};
        XGetWindowAttributes(x, w, &a);
        image = XShmCreateImage(x, a.visual, unsigned(a.depth), ZPixmap, nullptr, &shm,
                                unsigned(a.width), unsigned(a.height));
        shm.shmid = shmget(IPC_PRIVATE, size_t(image->bytes_per_line) * size_t(image->height),
                           IPC_CREAT | 0600);
        shm.shmaddr = image->data = static_cast<char *>(shmat(shm.shmid, nullptr, 0));
        shm.readOnly = False;
        XShmAttach(x, &shm);
        XSync(x, False);
        shmctl(shm.shmid, IPC_RMID, nullptr);
    }
    ~Grabber() {
        XShmDetach(x, &shm);
        XDestroyImage(image);
        shmdt(shm.shmaddr);
    }
    Grabber(const Grabber &) = delete;
    Grabber &operator=(const Grabber &) = delete;
    std::string grab(Window w) {
        XShmGetImage(x, w, image, 0, 0, AllPlanes);
        return std::string(image->data, size_t(image->bytes_per_line) * size_t(image->height));
    }
};

// Key presses of Left, the hero standing, each at a random moment: milliseconds from the press
// to the first grab that shows a changed pixel (-1: none within a second).
std::vector<double> keyToPixel(Display *x, Window w, int samples) {
    std::vector<double> out;
    Grabber g(x, w);
    std::mt19937 random(12345);
    std::uniform_real_distribution<double> pause(0.15, 0.3);
    for (int k = 0; k < samples; ++k) {
        sleepFor(pause(random));
        const std::string before = g.grab(w);
        const double t0 = now();
        key(x, XK_Left, true);
        double seen = -1;
        while (now() - t0 < 1.0) {
            if (g.grab(w) != before) {
                seen = (now() - t0) * 1e3;
                break;
            }
        }
        sleepFor(0.03);
        key(x, XK_Left, false);
        out.push_back(seen);
    }
    return out;
}

// Key presses of i while he walks, each at a random moment: milliseconds from the press to the
// first grab whose selection frame round the first icon (inventory mode on or off) changed; the
// scene above it changes on every frame, the frame only for the key.
std::vector<double> keyToPanel(Display *x, Window w, int samples) {
    std::vector<double> out;
    Grabber g(x, w);
    // The first icon's frame, (270, 694) to (334, 758) in the overlay's space, a few pixels
    // round it: the window is the overlay's 1024 x 768.
    const int x0 = 266, x1 = 338, y0 = 690, y1 = 762;
    const auto frameRows = [&](const std::string &picture) {
        const size_t line = size_t(g.image->bytes_per_line),
                     pixel = size_t(g.image->bits_per_pixel / 8);
        std::string rows;
        for (int y = y0; y < y1; ++y)
            rows.append(picture, size_t(y) * line + size_t(x0) * pixel, size_t(x1 - x0) * pixel);
        return rows;
    };
    std::mt19937 random(54321);
    std::uniform_real_distribution<double> pause(0.15, 0.3);
    for (int k = 0; k < samples; ++k) {
        sleepFor(pause(random));
        const std::string before = frameRows(g.grab(w));
        const double t0 = now();
        key(x, XK_i, true);
        double seen = -1;
        while (now() - t0 < 1.0) {
            if (frameRows(g.grab(w)) != before) {
                seen = (now() - t0) * 1e3;
                break;
            }
        }
        key(x, XK_i, false);
        out.push_back(seen);
    }
    // Inventory mode off again, as the walk found it.
    if (samples % 2) {
        sleepFor(0.2);
        key(x, XK_i, true);
        key(x, XK_i, false);
    }
    return out;
}

struct Variant {
    const char *name;
    bool before;  // the build given with --before
    std::vector<std::string> env;
    bool latency;
};

// One game run: into the scene, standing, walking, then the key presses.
struct Run {
    double standing = -1, walking = -1;
    std::vector<double> latency, walkingLatency;
};

bool playOnce(Display *x, const std::string &binary, const Variant &v, bool beach, int samples,
              Run &run) {
    Game game;
    if (!startGame(x, binary, v.env, game)) {
        fprintf(stderr, "playbench: no window from %s\n", binary.c_str());
        if (game.pid > 0) kill(game.pid, SIGKILL);
        return false;
    }
    // The intro text runs out 5 s into the game; the use verb at the house's door leads out.
    sleepFor(6.0);
    if (beach) {
        key(x, XK_u, true);
        key(x, XK_u, false);
        sleepFor(1.5);
    }
    run.standing = cpuPerSecond(game.pid, 4.0);
    key(x, XK_Up, true);
    key(x, XK_Left, true);
    sleepFor(0.5);
    run.walking = cpuPerSecond(game.pid, 4.0);
    if (v.latency) run.walkingLatency = keyToPanel(x, game.window, samples);
    key(x, XK_Up, false);
    key(x, XK_Left, false);
    sleepFor(0.5);
    if (v.latency) run.latency = keyToPixel(x, game.window, samples);
    endGame(x, game);
    return true;
}

// The bare window's processor time per second; on the window's own buffer when scalingOff, with
// the whole window copied from a framebuffer object at every frame when copy.
double bareOnce(const char *self, bool scalingOff, bool copy = false) {
    const std::string command = std::string(scalingOff ? "SDL12COMPAT_OPENGL_SCALING=0 " : "") +
                                self + " --bare 4" + (copy ? " copy" : "");
    FILE *p = popen(command.c_str(), "r");
    double v = -1;
    if (p) {
        if (fscanf(p, "%lf", &v) != 1) v = -1;
        pclose(p);
    }
    return v;
}

// A window that goes away while the tree is walked (a game ending, the bare window) is no error
// of the bench's: the walk finds nothing there.
int ignoreXError(Display *, XErrorEvent *) {
    return 0;
}

double median(std::vector<double> v) {
    v.erase(std::remove(v.begin(), v.end(), -1.0), v.end());
    if (v.empty()) return -1;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

double quantile(std::vector<double> v, double q) {
    std::sort(v.begin(), v.end());
    if (v.empty()) return -1;
    return v[std::min(v.size() - 1, size_t(q * double(v.size())))];
}

}  // namespace

int main(int argc, char **argv) {
    if (argc >= 3 && strcmp(argv[1], "--bare") == 0) {
        const bool copy = argc >= 4 && strcmp(argv[3], "copy") == 0;
        const GLenum format = argc >= 5 ? GLenum(strtoul(argv[4], nullptr, 0)) : GL_RGBA8;
        return runBare(atof(argv[2]), copy, format);
    }
    std::string game, before;
    int replicates = 3, samples = 15;
    for (int k = 1; k < argc; ++k) {
        const std::string a = argv[k];
        if (a == "--before" && k + 1 < argc)
            before = argv[++k];
        else if (a == "--replicates" && k + 1 < argc)
            replicates = std::max(1, atoi(argv[++k]));
        else if (a == "--samples" && k + 1 < argc)
            samples = std::max(1, atoi(argv[++k]));
        else if (game.empty() && a[0] != '-')
            game = a;
        else
            game.clear(), k = argc;
    }
    if (game.empty()) {
        fprintf(stderr,
                "usage: playbench GAME [--before OLDGAME] [--replicates N] [--samples N]\n"
                "run from the folder that holds data/, under X (xvfb-run)\n");
        return 2;
    }
    Display *x = XOpenDisplay(nullptr);
    int event = 0, error = 0, major = 0, minor = 0;
    if (!x || !XTestQueryExtension(x, &event, &error, &major, &minor) || !XShmQueryExtension(x)) {
        fprintf(stderr, "playbench: needs an X display with XTest and MIT-SHM\n");
        return 1;
    }
    XSetErrorHandler(ignoreXError);

    std::vector<Variant> variants = {
        {"paced", false, {}, true},
        {"unpaced", false, {"WOBBLER_PACING=off"}, true},
        {"window buffer", false, {"SDL12COMPAT_OPENGL_SCALING=0"}, true},
    };
    if (!before.empty()) {
        variants.push_back({"before", true, {}, true});
        variants.push_back({"before, w. buf.", true, {"SDL12COMPAT_OPENGL_SCALING=0"}, true});
    }
    std::map<std::string, std::vector<double>> standing, walking, bare, latency, walkingLatency;
    printf("playbench: %ld cores online; %d replicates, each scene and variant in turn\n",
           sysconf(_SC_NPROCESSORS_ONLN), replicates);
    fflush(stdout);
    for (int r = 0; r < replicates; ++r) {
        for (const char *scene : {"house", "beach"}) {
            const bool beach = strcmp(scene, "beach") == 0;
            for (size_t k = 0; k < variants.size(); ++k) {
                // A different variant first in each replicate.
                const Variant &v = variants[(k + size_t(r)) % variants.size()];
                Run run;
                if (!playOnce(x, v.before ? before : game, v, beach, samples, run)) continue;
                const std::string key = std::string(scene) + " " + v.name;
                standing[key].push_back(run.standing);
                walking[key].push_back(run.walking);
                for (double l : run.latency) latency[key].push_back(l);
                for (double l : run.walkingLatency) walkingLatency[key].push_back(l);
                printf("  rep %d %-6s %-15s standing %.3f walking %.3f cores\n", r + 1, scene,
                       v.name, run.standing, run.walking);
                fflush(stdout);
            }
            bare[scene].push_back(bareOnce(argv[0], false));
            bare[std::string(scene) + " window buffer"].push_back(bareOnce(argv[0], true));
            bare[std::string(scene) + " copy"].push_back(bareOnce(argv[0], true, true));
        }
    }

    printf(
        "\nProcessor time per second of play, cores (median of %d; bare: 60 frames a second of "
        "clear + swap in a 1024 x 768 window through the same SDL, on the window's own buffer "
        "for its variants; + copy: that with the whole window copied from a framebuffer object "
        "before each swap)\n",
        replicates);
    printf("%-6s %-15s | %8s %8s | %8s %8s | walking/bare\n", "scene", "variant", "standing",
           "walking", "bare", "+ copy");
    for (const char *scene : {"house", "beach"})
        for (const Variant &v : variants) {
            const std::string key = std::string(scene) + " " + v.name;
            const bool own = std::any_of(v.env.begin(), v.env.end(), [](const std::string &e) {
                return e == "SDL12COMPAT_OPENGL_SCALING=0";
            });
            const double b = median(bare[std::string(scene) + (own ? " window buffer" : "")]);
            const double w = median(walking[key]);
            const double c = own ? median(bare[std::string(scene) + " copy"]) : -1.0;
            printf("%-6s %-15s | %8.3f %8.3f | %8.3f %8.3f | %5.2f\n", scene, v.name,
                   median(standing[key]), w, b, c, b > 0 ? w / b : 0.0);
        }
    const auto latencyTable = [](const char *title, int presses,
                                 const std::map<std::string, std::vector<double>> &table) {
        printf("\n%s, ms (%d presses per run)\n", title, presses);
        printf("%-6s %-15s | %6s %6s %6s %6s %6s | missed\n", "scene", "variant", "min", "p10",
               "median", "p90", "max");
        for (const auto &[key, all] : table) {
            std::vector<double> seen;
            for (double l : all)
                if (l >= 0) seen.push_back(l);
            printf("%-22s | %6.1f %6.1f %6.1f %6.1f %6.1f | %zu\n", key.c_str(), quantile(seen, 0),
                   quantile(seen, 0.1), quantile(seen, 0.5), quantile(seen, 0.9),
                   quantile(seen, 1.0), all.size() - seen.size());
        }
    };
    latencyTable("Standing: Left pressed to the first changed pixel of the window", samples,
                 latency);
    latencyTable(
        "Walking: i pressed to the first changed pixel of the selection frame (the scene "
        "changing on every frame)",
        samples, walkingLatency);
    XCloseDisplay(x);
    return 0;
}
