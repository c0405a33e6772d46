#include "host/desktop/UrlOpener.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#else
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cctype>
#include <cerrno>

#include "engine/base/Log.h"

namespace host {

namespace {
bool hasPrefixNoCase(const std::string& text, const char* prefix) {
    size_t i = 0;
    for (; prefix[i]; ++i) {
        if (i >= text.size() || std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    }
    return true;
}
}  // namespace

bool UrlOpener::isOpenable(const std::string& url) {
    for (unsigned char c : url) {
        if (c <= ' ' || c == 0x7f) return false;
    }
    size_t start = hasPrefixNoCase(url, "http://") ? 7 : hasPrefixNoCase(url, "https://") ? 8 : 0;
    if (start == 0 || start >= url.size()) return false;
    return url[start] != '/' && url[start] != '?' && url[start] != '#';
}

bool UrlOpener::open(const std::string& url, const std::string& opener) {
    if (!isOpenable(url)) {
        engine::log("host: not opening \"%s\": only http and https addresses are opened", url.c_str());
        return false;
    }
#ifdef __EMSCRIPTEN__
    // In the browser: a new tab, which gets no handle on the game's window (so window.open answers null).
    (void)opener;
    EM_ASM({ window.open(UTF8ToString($0), "_blank", "noopener"); }, url.c_str());
    return true;
#else
    // Built before fork: the child of a threaded process should only exec.
    std::string program = opener, address = url;
    char* argv[] = {program.data(), address.data(), nullptr};
    // Closed by a successful exec; a failed one writes a byte, so a missing opener is seen here.
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) return false;
    pid_t child = fork();
    if (child < 0) {
        close(report[0]);
        close(report[1]);
        engine::log("host: cannot start %s", opener.c_str());
        return false;
    }
    if (child == 0) {
        close(report[0]);
        // A grandchild runs the opener, so it is adopted by init and never left as a zombie here.
        setsid();
        pid_t grandchild = fork();
        if (grandchild == 0) {
            execvp(argv[0], argv);
            char failed = 1;
            (void)!write(report[1], &failed, 1);
            _exit(127);
        }
        _exit(grandchild < 0 ? 1 : 0);
    }
    close(report[1]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    char failed = 0;
    ssize_t n;
    while ((n = read(report[0], &failed, 1)) < 0 && errno == EINTR) {
    }
    close(report[0]);
    bool started = WIFEXITED(status) && WEXITSTATUS(status) == 0 && n == 0;
    if (!started) engine::log("host: cannot start %s", opener.c_str());
    return started;
#endif
}

}  // namespace host
