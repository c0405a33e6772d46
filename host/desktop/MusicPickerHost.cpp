/*
 * Lets the player pick a music file with the desktop's own chooser and passes the path to the
 * game. open starts a worker thread, which runs choose: first the desktop portal over D-Bus, then
 * the configured dialog programs, until one gives an answer. The result goes to a game entry point
 * on the main thread, as does a file dropped on the window. m_busy admits one chooser at a time,
 * while m_stop and m_child let the destructor end one still open. In the browser build both ways
 * of asking report Unavailable.
 */
#include "host/desktop/MusicPickerHost.h"

#ifndef __EMSCRIPTEN__
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <systemd/sd-bus.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "engine/base/Log.h"
#include "engine/services/Scheduler.h"
#include "host/desktop/GameEntries.h"

namespace host {

namespace {

constexpr const char* kClass = "cn/vantoral/toolkit/FunctionLibrary";
// What the dialogs offer; the game refuses anything else with its own words anyway.
const char* const kGlobs[] = {"*.mp3",  "*.MP3",  "*.ogg",  "*.OGG", "*.oga",
                              "*.opus", "*.flac", "*.FLAC", "*.wav", "*.WAV"};

MusicPickerHost::EntryResolver& resolver() {
    static MusicPickerHost::EntryResolver current;
    return current;
}

// Looks the entry up and calls it on the main thread, whichever thread asks. The task holds copies
// of both strings and no pointer to the host, so it may run after the MusicPickerHost is gone. The
// game gets a pointer that is valid only during the call.
void deliver(const char* entry, const std::string& path) {
    std::string symbol = entry;
    engine::Scheduler::performFunctionInMainThread([symbol, path] {
        void* found = resolver() ? resolver()(symbol) : findGameEntry(symbol);
        if (!found) {
            engine::log("host: the game has no entry point %s", symbol.c_str());
            return;
        }
        reinterpret_cast<void (*)(const char*)>(found)(path.c_str());
    });
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

MusicPickerHost::MusicPickerHost(Options options) : m_options(std::move(options)) {}

// The order matters. Unregistering first keeps the game from opening a new chooser; m_stop ends
// the portal wait and the list of dialogs; SIGTERM asks a running dialog to quit, which ends the
// worker's read. The join comes last because the worker uses this object's members.
MusicPickerHost::~MusicPickerHost() {
    m_methods.clear();
    m_stop = true;
#ifndef __EMSCRIPTEN__
    if (int child = m_child.load(); child > 0) kill(child, SIGTERM);
#endif
    if (m_worker.joinable()) m_worker.join();
}

void MusicPickerHost::setEntryResolver(EntryResolver r) {
    resolver() = std::move(r);
}

void MusicPickerHost::registerMethods() {
    m_methods.add(kClass, "openMusicPicker", "()V", [this](const engine::HostBridge::Args&) {
        open();
        return engine::HostBridge::Value();
    });
}

void MusicPickerHost::open() {
    // The exchange tests and claims the flag in one step, so two calls cannot both start a worker.
    if (m_busy.exchange(true)) {
        engine::log("host: the music chooser is open already");
        return;
    }
    // Assigning to a std::thread that is still joinable would terminate the process. The old
    // worker clears m_busy as its last step, so this join does not wait for a dialog.
    if (m_worker.joinable()) m_worker.join();  // the last choice, long over
    m_worker = std::thread([this] {
        std::string path = choose();
        // An empty path is delivered too, so the game also hears when nothing was chosen.
        deliverChosen(path);
        m_busy = false;
    });
}

std::string MusicPickerHost::choose() {
    std::string path;
    if (m_options.portal) {
        Answer answer = askPortal(path);
        // Only Unavailable moves on to the next chooser. A cancelled dialog answers Nothing, which
        // ends the search instead of opening another dialog in front of the player.
        if (answer != Answer::Unavailable) return answer == Answer::Chosen ? path : std::string();
    }
    for (const std::string& program : m_options.dialogs) {
        if (m_stop) break;
        Answer answer = runDialog(program, path);
        if (answer != Answer::Unavailable) return answer == Answer::Chosen ? path : std::string();
    }
    engine::log("host: no file chooser on this desktop: the player can drop a file on the window");
    return std::string();
}

std::string MusicPickerHost::pathFromUri(const std::string& uri) {
    const std::string scheme = "file://";
    if (uri.compare(0, scheme.size(), scheme) != 0) return std::string();
    size_t start = scheme.size();
    if (start < uri.size() && uri[start] != '/') {
        // "file://localhost/..." is this machine too; any other host is not a local file.
        const size_t slash = uri.find('/', start);
        if (slash == std::string::npos || uri.compare(start, slash - start, "localhost") != 0) return std::string();
        start = slash;
    }
    std::string path;
    for (size_t i = start; i < uri.size(); ++i) {
        if (uri[i] != '%') {
            path += uri[i];
            continue;
        }
        // Both digits must lie inside the string, so a URI that ends in "%4" is refused.
        const int high = i + 2 < uri.size() ? hexValue(uri[i + 1]) : -1;
        const int low = high >= 0 ? hexValue(uri[i + 2]) : -1;
        // "%00" is refused because the path travels on as a C string and would be cut short there.
        if (low < 0 || (high == 0 && low == 0)) return std::string();
        path += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return path.empty() ? std::string() : path;
}

void MusicPickerHost::deliverChosen(const std::string& path) {
    deliver("nativeOnMusicFileChosen", path);
}

void MusicPickerHost::deliverDropped(const std::string& path) {
    deliver("nativeOnMusicFileDropped", path);
}

#ifdef __EMSCRIPTEN__

MusicPickerHost::Answer MusicPickerHost::askPortal(std::string&) {
    return Answer::Unavailable;
}

MusicPickerHost::Answer MusicPickerHost::runDialog(const std::string&, std::string&) {
    return Answer::Unavailable;
}

#else

namespace {

// Filled by onResponse while askPortal waits. The code starts at 2, the portal's own value for a
// request that ended otherwise, so a reply whose body cannot be read counts as no choice.
struct PortalReply {
    std::string expected;  // the request's path as the portal documents it
    std::string handle;    // the one OpenFile answered (older portals make their own)
    bool done = false;
    uint32_t code = 2;
    std::string uri;
};

int onResponse(sd_bus_message* message, void* userdata, sd_bus_error*) {
    auto* reply = static_cast<PortalReply*>(userdata);
    const char* path = sd_bus_message_get_path(message);
    if (!path || (reply->expected != path && reply->handle != path)) return 0;
    // Set before the body is parsed, so that a malformed answer still ends the wait.
    reply->done = true;
    if (sd_bus_message_read(message, "u", &reply->code) < 0) return 0;
    if (sd_bus_message_enter_container(message, 'a', "{sv}") <= 0) return 0;
    while (sd_bus_message_enter_container(message, 'e', "sv") > 0) {
        const char* key = nullptr;
        if (sd_bus_message_read(message, "s", &key) < 0) break;
        if (key && std::strcmp(key, "uris") == 0 && sd_bus_message_enter_container(message, 'v', "as") > 0) {
            char** uris = nullptr;
            // read_strv hands over an allocated array of allocated strings; both levels are freed
            // here. Only the first URI is kept.
            if (sd_bus_message_read_strv(message, &uris) >= 0 && uris) {
                if (uris[0]) reply->uri = uris[0];
                for (char** u = uris; *u; ++u) std::free(*u);
                std::free(uris);
            }
            sd_bus_message_exit_container(message);
        } else {
            // The unread value has to be skipped, because sd-bus refuses to leave a container that
            // still has contents.
            sd_bus_message_skip(message, "v");
        }
        sd_bus_message_exit_container(message);
    }
    return 0;
}

// The OpenFile call's options: our own request token, and the music filter.
int appendOptions(sd_bus_message* m, const std::string& token) {
    // Once a step fails, r stays negative and the remaining steps are passed over, so the first
    // error is the one returned.
    int r = sd_bus_message_open_container(m, 'a', "{sv}");
    if (r >= 0) r = sd_bus_message_append(m, "{sv}", "handle_token", "s", token.c_str());
    if (r >= 0) r = sd_bus_message_open_container(m, 'e', "sv");
    if (r >= 0) r = sd_bus_message_append(m, "s", "filters");
    if (r >= 0) r = sd_bus_message_open_container(m, 'v', "a(sa(us))");
    if (r >= 0) r = sd_bus_message_open_container(m, 'a', "(sa(us))");
    if (r >= 0) r = sd_bus_message_open_container(m, 'r', "sa(us)");
    if (r >= 0) r = sd_bus_message_append(m, "s", "Music");
    if (r >= 0) r = sd_bus_message_open_container(m, 'a', "(us)");
    for (const char* glob : kGlobs) {
        if (r >= 0) r = sd_bus_message_append(m, "(us)", 0u, glob);
    }
    // In a filter, kind 0 is a glob pattern and kind 1 a MIME type.
    if (r >= 0) r = sd_bus_message_append(m, "(us)", 1u, "audio/*");
    // Closes the six containers opened above, innermost first: pattern array, filter struct,
    // filter array, variant, dictionary entry, options array. Adding a level means changing this
    // count.
    for (int i = 0; i < 6 && r >= 0; ++i) r = sd_bus_message_close_container(m);
    return r;
}

struct BusCloser {
    void operator()(sd_bus* bus) const { sd_bus_flush_close_unref(bus); }
};

}  // namespace

// Asks the portal's FileChooser and waits for its Response signal, since OpenFile itself returns
// only a request handle. Unavailable lets choose try the dialogs; Nothing means that the request
// ended without a usable file.
MusicPickerHost::Answer MusicPickerHost::askPortal(std::string& path) {
    sd_bus* raw = nullptr;
    if (sd_bus_open_user(&raw) < 0) {
        engine::log("host: no session bus: no desktop portal");
        return Answer::Unavailable;
    }
    std::unique_ptr<sd_bus, BusCloser> bus(raw);
    const char* unique = nullptr;
    if (sd_bus_get_unique_name(bus.get(), &unique) < 0 || !unique || unique[0] != ':') return Answer::Unavailable;
    // The portal builds request paths from the caller's bus name without the colon and with dots
    // as underscores: ":1.42" becomes "1_42".
    std::string sender = unique + 1;
    for (char& c : sender)
        if (c == '.') c = '_';
    static std::atomic<int> counter{0};
    const std::string token = "korvane" + std::to_string(getpid()) + "_" + std::to_string(++counter);
    PortalReply reply;
    reply.expected = "/org/freedesktop/portal/desktop/request/" + sender + "/" + token;
    // Listened for before the call, so an answer that comes at once is not missed.
    sd_bus_slot* slot = nullptr;
    // The callback writes into the local reply, so the slot must be released before this function
    // returns.
    if (sd_bus_match_signal(bus.get(), &slot, nullptr, nullptr, "org.freedesktop.portal.Request", "Response",
                            onResponse, &reply) < 0)
        return Answer::Unavailable;
    sd_bus_message* call = nullptr;
    sd_bus_message* answer = nullptr;
    sd_bus_error error = SD_BUS_ERROR_NULL;
    int r = sd_bus_message_new_method_call(bus.get(), &call, "org.freedesktop.portal.Desktop",
                                           "/org/freedesktop/portal/desktop", "org.freedesktop.portal.FileChooser",
                                           "OpenFile");
    if (r >= 0) r = sd_bus_message_append(call, "ss", "", m_options.title.c_str());
    if (r >= 0) r = appendOptions(call, token);
    if (r >= 0) r = sd_bus_call(bus.get(), call, 0, &error, &answer);
    sd_bus_message_unref(call);
    if (r < 0) {
        engine::log("host: the desktop portal does not choose files here (%s)",
                    error.name ? error.name : std::strerror(-r));
        sd_bus_error_free(&error);
        sd_bus_slot_unref(slot);
        return Answer::Unavailable;
    }
    const char* handle = nullptr;
    // Copied before the unref below, because the string belongs to the answer message. A signal
    // that arrived during the call is still queued and is handled by sd_bus_process, when the
    // handle is already known.
    if (sd_bus_message_read(answer, "o", &handle) >= 0 && handle) reply.handle = handle;
    sd_bus_message_unref(answer);
    // The player may take minutes; the host may close meanwhile.
    while (!reply.done && !m_stop) {
        r = sd_bus_process(bus.get(), nullptr);
        if (r < 0) break;
        // Zero means that there was nothing to process. The wait is in microseconds, so m_stop is
        // looked at again after a quarter of a second at most; after a positive result the loop
        // goes on without waiting.
        if (r == 0) sd_bus_wait(bus.get(), 250000);
    }
    // Leaving without an answer would keep the dialog on the screen, so the request is closed.
    if (!reply.done && !reply.handle.empty()) {
        sd_bus_call_method(bus.get(), "org.freedesktop.portal.Desktop", reply.handle.c_str(),
                           "org.freedesktop.portal.Request", "Close", nullptr, nullptr, "");
    }
    sd_bus_slot_unref(slot);
    // A broken connection makes the portal unavailable; otherwise the host is closing and there is
    // nothing to choose.
    if (!reply.done) return r < 0 ? Answer::Unavailable : Answer::Nothing;
    if (reply.code != 0) return Answer::Nothing;  // 1: the player cancelled; 2: the portal gave up
    path = pathFromUri(reply.uri);
    if (path.empty()) engine::log("host: the portal answered \"%s\", not a local file", reply.uri.c_str());
    return path.empty() ? Answer::Nothing : Answer::Chosen;
}

// Runs a dialog program and reads the chosen path from its standard output. One pipe carries that
// output; the other tells whether the program could be started at all. The child is waited for
// before the result is judged.
MusicPickerHost::Answer MusicPickerHost::runDialog(const std::string& program, std::string& path) {
    // Built before fork: the child of a threaded process should only exec.
    std::vector<std::string> words{program};
    const size_t slash = program.find_last_of('/');
    const std::string name = slash == std::string::npos ? program : program.substr(slash + 1);
    std::string globs;
    for (const char* glob : kGlobs) globs += (globs.empty() ? "" : " ") + std::string(glob);
    // The choice of arguments goes by the file name alone, so a full path to kdialog works too.
    // Any other program is given the --file-selection style of arguments.
    if (name == "kdialog") {
        const char* home = std::getenv("HOME");
        words.insert(words.end(),
                     {"--getopenfilename", home ? home : ".", globs + "|Music", "--title", m_options.title});
    } else {
        words.insert(words.end(), {"--file-selection", "--title=" + m_options.title, "--file-filter=Music | " + globs});
    }
    std::vector<char*> argv;
    // argv points into the strings of words, which must not change from here until the child has
    // called exec.
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    int out[2], report[2];
    if (pipe2(out, O_CLOEXEC) != 0) return Answer::Unavailable;
    // The report pipe closes by itself when exec succeeds, so the parent reads end of file, n ==
    // 0. When exec fails the child writes one byte and n is 1.
    if (pipe2(report, O_CLOEXEC) != 0) {
        close(out[0]);
        close(out[1]);
        return Answer::Unavailable;
    }
    pid_t child = fork();
    if (child == 0) {
        // The duplicate does not inherit close-on-exec, so the dialog keeps its standard output
        // while the original pipe ends close.
        dup2(out[1], STDOUT_FILENO);
        int nothing = ::open("/dev/null", O_RDONLY);
        if (nothing >= 0) dup2(nothing, STDIN_FILENO);
        execvp(argv[0], argv.data());
        char failed = 1;
        (void)!write(report[1], &failed, 1);
        // _exit skips the exit handlers and buffered output that the child copied from the parent.
        _exit(127);
    }
    // The parent must give up its write ends, or the reads below would not see end of file.
    close(out[1]);
    close(report[1]);
    if (child < 0) {
        close(out[0]);
        close(report[0]);
        return Answer::Unavailable;
    }
    // Lets the destructor signal the dialog while this thread is blocked reading from it.
    m_child = child;
    char failed = 0;
    ssize_t n;
    while ((n = read(report[0], &failed, 1)) < 0 && errno == EINTR) {
    }
    close(report[0]);
    std::string text;
    char buffer[4096];
    while (n == 0) {
        ssize_t got = read(out[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        text.append(buffer, static_cast<size_t>(got));
        if (text.size() > 65536) break;  // no path is this long
    }
    close(out[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    m_child = 0;
    if (n > 0) return Answer::Unavailable;  // not installed
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    // Exit status 1, or 0 with no text, is Nothing. A higher status, or death by a signal such as
    // the destructor's SIGTERM, is Unavailable; choose then checks m_stop before it starts another
    // program.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || text.empty()) {
        // 1 is the player's Cancel; anything else is a dialog that could not open, which says so itself.
        return WIFEXITED(status) && WEXITSTATUS(status) <= 1 ? Answer::Nothing : Answer::Unavailable;
    }
    // One absolute path is expected; several lines or a relative name are not passed to the game.
    if (text.find('\n') != std::string::npos || text[0] != '/') {
        engine::log("host: %s answered something that is not one file's path", program.c_str());
        return Answer::Nothing;
    }
    path = text;
    return Answer::Chosen;
}

#endif

}  // namespace host
