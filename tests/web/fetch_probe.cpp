// Runs the engine's transfer worker inside the browser against tests/web/server.py and reports each case on
// the console as "PROBE ok NAME" or "PROBE fail NAME: why", then "PROBE done FAILURES". tools/web/test
// reads those lines. Built by tools/web/test only; the desktop build never sees this folder.
#include <emscripten/emscripten.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/network/CurlWorker.h"

using engine::network::CurlResult;
using engine::network::CurlTransfer;
using engine::network::CurlWorker;

namespace {

// One transfer and the judgement of its result. check returns an empty string for a pass and
// otherwise the reason to print.
struct Case {
    std::string name;
    std::shared_ptr<CurlTransfer> transfer;
    std::function<std::string(const CurlResult&, const std::string& body, const std::string& headers)> check;
    bool cancelAfterStart = false;
};

// Created in main and deleted by runNext after the last case, since the transfers go on after main
// has returned.
CurlWorker* g_worker = nullptr;
std::vector<Case> g_cases;
size_t g_next = 0;
int g_failures = 0;

// Declared early because startCase and runNext lead to each other: finishing a case schedules the
// next.
void runNext();

// Compares both the curl code and the HTTP status, and returns an empty string when they match, so
// a check can return its result directly.
std::string expectCode(const CurlResult& r, int code, long status) {
    if (r.curlCode != code || r.httpStatus != status) {
        return "code " + std::to_string(r.curlCode) + " status " + std::to_string(r.httpStatus) + " (" + r.error +
               "), wanted code " + std::to_string(code) + " status " + std::to_string(status);
    }
    return "";
}

// Wires up the callbacks and starts one case. The body and header strings are shared pointers
// because the callbacks use them long after this function has returned.
void startCase(Case& c) {
    auto body = std::make_shared<std::string>();
    auto headers = std::make_shared<std::string>();
    auto& t = *c.transfer;
    // A case may bring its own onData, as "write-refused" does; its check then sees an empty body.
    if (!t.onData) {
        t.onData = [body](const char* data, size_t size, long long) {
            body->append(data, size);
            return true;
        };
    }
    t.onHeader = [headers](const char* line, size_t size) { headers->append(line, size); };
    // The name and check are copied into the callback so that it holds no reference to c.
    std::string name = c.name;
    auto check = c.check;
    t.onDone = [name, check, body, headers](const CurlResult& result) {
        std::string why = check(result, *body, *headers);
        if (why.empty()) {
            std::printf("PROBE ok %s\n", name.c_str());
        } else {
            ++g_failures;
            std::printf("PROBE fail %s: %s\n", name.c_str(), why.c_str());
        }
        // Leave the callback before starting the next case, as an owner hopping threads would.
        emscripten_async_call([](void*) { runNext(); }, nullptr, 0);
    };
    g_worker->start(c.transfer);
    // The flag is set after start, so the case tests stopping a transfer that was already handed
    // to the worker.
    if (c.cancelAfterStart) *c.transfer->cancelled = true;
}

// Runs the cases one at a time. g_next moves on before the case starts, and once the list is used
// up the worker is deleted. That is possible here because onDone only schedules this function and
// has returned by the time it runs.
void runNext() {
    if (g_next < g_cases.size()) {
        startCase(g_cases[g_next++]);
        return;
    }
    delete g_worker;
    g_worker = nullptr;
    std::printf("PROBE done %d\n", g_failures);
}

std::shared_ptr<CurlTransfer> transfer(const std::string& path) {
    auto t = std::make_shared<CurlTransfer>();
    t->url = path;
    return t;
}

}  // namespace

int main() {
    g_worker = new CurlWorker();
    const std::string text = "twelve bytes";

    g_cases.push_back({"get", transfer("/probe/text"),
                       [text](const CurlResult& r, const std::string& body, const std::string& headers) {
                           std::string why = expectCode(r, 0, 200);
                           if (!why.empty()) return why;
                           if (body != text) return "body '" + body + "'";
                           // "twelve bytes" is 12 characters long, and both the announced and the
                           // received size must say so.
                           if (r.expected != 12 || r.received != 12) return std::string("sizes do not match the body");
                           if (headers.compare(0, 13, "HTTP/1.1 200 ") != 0) return "status line '" + headers + "'";
                           if (headers.find("x-probe: yes") == std::string::npos) return "headers '" + headers + "'";
                           return std::string();
                       }});

    auto missing = transfer("/probe/missing");
    // The same address is fetched twice: with this flag a 404 ends in code 22, and without it the
    // next case gets code 0 and the body.
    missing->failOnHttpError = true;
    g_cases.push_back({"status-fails", missing, [](const CurlResult& r, const std::string&, const std::string&) {
                           return expectCode(r, 22, 404);
                       }});

    g_cases.push_back({"status-passes", transfer("/probe/missing"),
                       [](const CurlResult& r, const std::string& body, const std::string&) {
                           std::string why = expectCode(r, 0, 404);
                           return why.empty() && body != "not here" ? "body '" + body + "'" : why;
                       }});

    auto post = transfer("/probe/echo");
    post->post = true;
    // The explicit length of 3 keeps the zero byte and the b after it, which a plain C string
    // would lose.
    post->body = std::string("a\0b", 3);
    post->headers = {"Content-Type: application/octet-stream", "X-Probe-Tag:  tagged", "no colon here"};
    g_cases.push_back({"post", post, [](const CurlResult& r, const std::string& body, const std::string&) {
                           std::string why = expectCode(r, 0, 200);
                           if (!why.empty()) return why;
                           // The echo is the tag, a bar and the body, 6 + 1 + 3 = 10 bytes. The
                           // two spaces before "tagged" must be gone, and the header line without
                           // a colon must not break the request.
                           return body == std::string("tagged|a\0b", 10) ? std::string() : "echo '" + body + "'";
                       }});

    auto refused = transfer("/probe/text");
    // Returning false refuses the data, which gives code 23. The status stays 200, as the response
    // had already begun.
    refused->onData = [](const char*, size_t, long long) { return false; };
    g_cases.push_back({"write-refused", refused, [](const CurlResult& r, const std::string&, const std::string&) {
                           return expectCode(r, 23, 200);
                       }});

    auto stalled = transfer("/probe/stall");
    // Asks for at least 1 byte per second over 1 second. The stalled address should miss that and
    // end in code 28, a timeout, with no status.
    stalled->lowSpeedLimitBytes = 1;
    stalled->lowSpeedTimeSeconds = 1;
    // An abandoned transfer hands over no header lines: the abort must not pass for a response.
    g_cases.push_back({"stall", stalled, [](const CurlResult& r, const std::string&, const std::string& headers) {
                           std::string why = expectCode(r, 28, 0);
                           return why.empty() && !headers.empty() ? "headers '" + headers + "'" : why;
                       }});

    auto timedOut = transfer("/probe/stall");
    // The same stalled address, now ended by the limit on total time; code 28 stands for both
    // kinds of timeout.
    timedOut->totalTimeoutSeconds = 1;
    g_cases.push_back({"timeout", timedOut, [](const CurlResult& r, const std::string&, const std::string&) {
                           return expectCode(r, 28, 0);
                       }});

    g_cases.push_back({"cancel", transfer("/probe/stall"),
                       [](const CurlResult& r, const std::string&, const std::string&) {
                           // 42 is curl's code for a transfer aborted by a callback. The cancelled
                           // flag must be set as well.
                           return r.cancelled && r.curlCode == 42 ? std::string() : "not cancelled: " + r.error;
                       },
                       true});

    g_cases.push_back(
        {"no-server", transfer("http://127.0.0.1:9/nothing"),
         [](const CurlResult& r, const std::string&, const std::string&) { return expectCode(r, 7, 0); }});

    // Starts only the first case. The others follow from callbacks after main has returned, so the
    // full list must be in place by now.
    runNext();
    return 0;
}
