/*
 * Checks how a music file gets picked on the desktop: through the session bus portal, or through
 * dialog programs run as child processes. Shell scripts stand in for the dialogs, and a private
 * dbus-daemon with a small sd-bus service stands in for the portal. The bus tests steer the picker
 * through DBUS_SESSION_BUS_ADDRESS, which belongs to the whole process, so two of these portals
 * must not be alive at once. Each test calls choose() and compares the returned path, where an
 * empty string means that nothing was chosen.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "host/desktop/MusicPickerHost.h"
#include "tests/engine/TempDir.h"

using host::MusicPickerHost;

namespace {

// With the portal switched off, the result depends on the given programs alone and not on a bus
// the machine may be running.
MusicPickerHost::Options dialogsOnly(std::vector<std::string> dialogs) {
    MusicPickerHost::Options options;
    options.portal = false;
    options.dialogs = std::move(dialogs);
    options.title = "Add music";
    return options;
}

// A file that cannot be opened reads as an empty string, so a dialog that never ran shows up as a
// failed comparison.
std::string readFile(const std::string& path) {
    std::string text;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        char buffer[512];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
        std::fclose(f);
    }
    return text;
}

}  // namespace

TEST(MusicPickerHost, OnlyLocalFileUrisBecomePaths) {
    // An empty path means the URI is refused. Escapes are decoded byte by byte, so %C3%A9 becomes
    // the two UTF-8 bytes of é, while the cut-off %2 refuses the whole URI.
    const struct {
        const char* uri;
        const char* path;
    } cases[] = {
        {"file:///home/p/Music/a.ogg", "/home/p/Music/a.ogg"},
        {"file:///home/p/My%20Song%C3%A9.mp3", "/home/p/My Songé.mp3"},
        {"file://localhost/tmp/b.wav", "/tmp/b.wav"},
        {"file://elsewhere/tmp/b.wav", ""},
        {"https://example.invalid/a.mp3", ""},
        {"file:///tmp/a%00.mp3", ""},  // a path never holds a NUL
        {"file:///tmp/a%2", ""},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(MusicPickerHost::pathFromUri(c.uri), c.path) << c.uri;
}

// Stand-in dialogs record their arguments and answer as the real ones do: the path on standard output and
// exit 0, or exit 1 for Cancel. Missing programs are passed over for the next one.
TEST(MusicPickerHost, TheDialogsAreStartedWithoutAShellAndAnsweredInTurn) {
    TempDir dir;
    const std::string args = dir / "args";
    auto script = [&](const std::string& name, const std::string& body) {
        std::string path = dir.write(name, "#!/bin/sh\nprintf '%s|' \"$@\" > \"" + args + "\"\n" + body);
        chmod(path.c_str(), 0755);
        return path;
    };
    // The backslash keeps the script's own shell from expanding $(mine), so the dialog prints it
    // literally, and the quote and the $ must come back unchanged.
    const std::string chooses = script("zenity", "echo \"/music/It's \\$(mine).ogg\"\n");
    const std::string cancels = script("cancels", "exit 1\n");
    const std::string kdialog = script("kdialog", "echo /music/k.flac\n");

    EXPECT_EQ(MusicPickerHost(dialogsOnly({dir / "not-installed", chooses})).choose(), "/music/It's $(mine).ogg");
    const std::string zenityArgs = readFile(args);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(zenityArgs.rfind("--file-selection|--title=Add music|--file-filter=Music | *.mp3 ", 0), 0u) << zenityArgs;

    EXPECT_EQ(MusicPickerHost(dialogsOnly({kdialog})).choose(), "/music/k.flac");
    EXPECT_NE(readFile(args).find("--getopenfilename|"), std::string::npos);

    EXPECT_EQ(MusicPickerHost(dialogsOnly({cancels, chooses})).choose(), "") << "Cancel is an answer";
    EXPECT_EQ(MusicPickerHost(dialogsOnly({dir / "nothing-here"})).choose(), "");
    EXPECT_EQ(MusicPickerHost(dialogsOnly({})).choose(), "");
}

// -- the desktop portal, on a private session bus with a stand-in portal --------------------------------

namespace {

// A private dbus-daemon and, on a thread, a portal that answers OpenFile with `code` and one URI.
class FakePortal {
public:
    FakePortal(uint32_t code, std::string uri, bool portal = true)
        : m_code(code), m_uri(std::move(uri)), m_portal(portal) {}

    // Returns true once the bus can be used and, if a portal is wanted, once that portal owns its
    // name. After a failure the destructor still cleans up whatever was started.
    bool start() {
        int out[2];
        if (pipe(out) != 0) return false;
        m_daemon = fork();
        if (m_daemon == 0) {
            dup2(out[1], STDOUT_FILENO);
            close(out[0]);
            execlp("dbus-daemon", "dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=1",
                   static_cast<char*>(nullptr));
            // Leaves the child without running the exit handlers or flushing the stdio buffers
            // copied from the test process.
            _exit(127);
        }
        // The parent must drop its own write end: if the daemon dies without printing an address,
        // the read below then sees end of file instead of blocking forever.
        close(out[1]);
        std::string address;
        char c;
        while (read(out[0], &c, 1) == 1 && c != '\n') address += c;
        close(out[0]);
        if (address.empty()) return false;
        // Set before the thread starts, because sd_bus_open_user in serve() takes its address from
        // here.
        setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
        if (!m_portal) return true;
        m_thread = std::thread([this] { serve(); });
        while (!m_ready && !m_failed) std::this_thread::yield();
        return m_ready;
    }

    // The thread is joined while the daemon still runs, so it can flush and close its connection
    // in order. It notices m_stop within about 50 ms when idle.
    ~FakePortal() {
        m_stop = true;
        if (m_thread.joinable()) m_thread.join();
        if (m_daemon > 0) {
            kill(m_daemon, SIGTERM);
            waitpid(m_daemon, nullptr, 0);
        }
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
    }

    // Filled in before the reply goes out, so a test reads it after choose() has returned.
    std::string title;

private:
    static int openFile(sd_bus_message* call, void* userdata, sd_bus_error*) {
        auto* self = static_cast<FakePortal*>(userdata);
        const char *parent = nullptr, *title = nullptr;
        sd_bus_message_read(call, "ss", &parent, &title);
        self->title = title ? title : "";
        std::string token;
        sd_bus_message_enter_container(call, 'a', "{sv}");
        // Each entry's value has to be read or skipped, since sd-bus refuses to leave a container
        // that still has unread content.
        while (sd_bus_message_enter_container(call, 'e', "sv") > 0) {
            const char* key = nullptr;
            sd_bus_message_read(call, "s", &key);
            if (std::strcmp(key, "handle_token") == 0) {
                const char* value = nullptr;
                sd_bus_message_read(call, "v", "s", &value);
                token = value;
            } else {
                sd_bus_message_skip(call, "v");
            }
            sd_bus_message_exit_container(call);
        }
        // The request path is built from the caller's unique name without its colon and with dots
        // as underscores: ":1.5" with token "t" gives ".../request/1_5/t". The caller can work out
        // the same path beforehand and listen there.
        std::string sender = sd_bus_message_get_sender(call) + 1;
        for (char& ch : sender)
            if (ch == '.') ch = '_';
        const std::string handle = "/org/freedesktop/portal/desktop/request/" + sender + "/" + token;
        // The handle is returned first and the answer follows as a signal on that path, in the
        // order a real portal uses.
        sd_bus_reply_method_return(call, "o", handle.c_str());
        sd_bus_message* signal = nullptr;
        sd_bus* bus = sd_bus_message_get_bus(call);
        sd_bus_message_new_signal(bus, &signal, handle.c_str(), "org.freedesktop.portal.Request", "Response");
        // In the portal's protocol 0 means success and 1 means the user cancelled.
        sd_bus_message_append(signal, "u", self->m_code);
        sd_bus_message_open_container(signal, 'a', "{sv}");
        sd_bus_message_open_container(signal, 'e', "sv");
        sd_bus_message_append(signal, "s", "uris");
        sd_bus_message_open_container(signal, 'v', "as");
        sd_bus_message_append(signal, "as", 1, self->m_uri.c_str());
        // Closes the variant, the dictionary entry and the array, innermost first.
        for (int i = 0; i < 3; ++i) sd_bus_message_close_container(signal);
        sd_bus_send(bus, signal, nullptr);
        sd_bus_message_unref(signal);
        // The reply was already sent by hand; a positive value tells sd-bus that the call is
        // handled.
        return 1;
    }

    // Opens and closes its connection on this one thread. The object is registered before the name
    // is requested, so whoever sees the name also finds the method.
    void serve() {
        static const sd_bus_vtable vtable[] = {
            SD_BUS_VTABLE_START(0),
            SD_BUS_METHOD("OpenFile", "ssa{sv}", "o", openFile, SD_BUS_VTABLE_UNPRIVILEGED),
            SD_BUS_VTABLE_END,
        };
        sd_bus* bus = nullptr;
        if (sd_bus_open_user(&bus) < 0 ||
            sd_bus_add_object_vtable(bus, nullptr, "/org/freedesktop/portal/desktop",
                                     "org.freedesktop.portal.FileChooser", vtable, this) < 0 ||
            sd_bus_request_name(bus, "org.freedesktop.portal.Desktop", 0) < 0) {
            m_failed = true;
            sd_bus_flush_close_unref(bus);
            return;
        }
        m_ready = true;
        while (!m_stop) {
            // Handles everything queued before sleeping; the wait is in microseconds, so m_stop is
            // checked at least every 50 ms when idle.
            if (sd_bus_process(bus, nullptr) > 0) continue;
            sd_bus_wait(bus, 50000);
        }
        sd_bus_flush_close_unref(bus);
    }

    uint32_t m_code;
    std::string m_uri;
    bool m_portal;
    pid_t m_daemon = -1;
    std::thread m_thread;
    std::atomic<bool> m_ready{false}, m_failed{false}, m_stop{false};
};

}  // namespace

TEST(MusicPickerHost, ThePortalsAnswerIsTheChoiceAndWithoutAPortalTheDialogsAreAsked) {
    TempDir dir;
    // Its path differs from the portal's, so the result shows which of the two answered.
    const std::string fallback = dir.write("zenity", "#!/bin/sh\necho /music/from-dialog.ogg\n");
    chmod(fallback.c_str(), 0755);
    MusicPickerHost::Options options;
    options.dialogs = {fallback};
    options.title = "Add music";
    {
        FakePortal portal(0, "file:///home/p/Music/Night%20Drive.flac");
        ASSERT_TRUE(portal.start()) << "dbus-daemon (Debian's dbus-daemon) is needed";
        EXPECT_EQ(MusicPickerHost(options).choose(), "/home/p/Music/Night Drive.flac");
        EXPECT_EQ(portal.title, "Add music");
    }
    {
        FakePortal portal(1, "");
        ASSERT_TRUE(portal.start());
        EXPECT_EQ(MusicPickerHost(options).choose(), "") << "the player's Cancel in the portal asks no dialog";
    }
    {
        FakePortal none(0, "", false);
        ASSERT_TRUE(none.start());
        EXPECT_EQ(MusicPickerHost(options).choose(), "/music/from-dialog.ogg") << "a bus with no portal on it";
        // Replaces the private bus's address while that daemon still runs, so that connecting
        // itself fails; the destructor clears the variable afterwards.
        setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus", 1);
        EXPECT_EQ(MusicPickerHost(options).choose(), "/music/from-dialog.ogg") << "no bus at all";
    }
}
