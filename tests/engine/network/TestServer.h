// A loopback HTTP server for the network tests, on a free port, with the replies the tests need: plain
// bodies, error statuses, a file, connections cut half-way, bodies shorter than announced, slow replies.
#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace korvane_test {

/// A loopback port that nothing listens on (bound once to learn it, then closed).
inline int closedPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0) {
        port = ntohs(address.sin_port);
    }
    ::close(fd);
    return port;
}

class TestServer {
public:
    static constexpr size_t kFileSize = 200 * 1024 + 123;

    static std::string fileBytes() {
        std::string bytes(kFileSize, '\0');
        for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 31 + i / 977) & 0xff);
        return bytes;
    }

    TestServer() {
        m_server.Get("/hello", [](const httplib::Request&, httplib::Response& res) {
            res.set_header("X-Test", "yes");
            res.set_content("hello", "text/plain");
        });
        m_server.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.get_header_value("X-Name") + ":" + req.body, "text/plain");
        });
        m_server.Get(R"(/status/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            res.status = std::stoi(req.matches[1]);
            res.set_content("nope", "text/plain");
        });
        m_server.Get("/file",
                     [this](const httplib::Request&, httplib::Response& res) { serve(res, kFileSize, kFileSize, 0); });
        // Announces the whole file, sends half, then closes the connection.
        m_server.Get("/drop", [this](const httplib::Request&, httplib::Response& res) {
            serve(res, kFileSize, kFileSize / 2, 0);
        });
        // Sends the whole body, but the announced length is longer.
        m_server.Get("/short", [this](const httplib::Request&, httplib::Response& res) {
            serve(res, kFileSize + 1000, kFileSize, 0);
        });
        // Trickles the file out over a few seconds.
        m_server.Get("/stream",
                     [this](const httplib::Request&, httplib::Response& res) { serve(res, kFileSize, kFileSize, 40); });
        m_server.Get("/sleep", [this](const httplib::Request&, httplib::Response& res) {
            for (int i = 0; i < 300 && !m_stopping; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            res.set_content("late", "text/plain");
        });
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
    }

    ~TestServer() {
        m_stopping = true;
        m_server.stop();
        m_thread.join();
    }

    int port() const { return m_port; }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_port) + path; }

private:
    // Announces `announced` bytes, sends the first `sent` of the file in 16 KiB pieces, then ends; a reply that
    // stops short of its announced length makes the server close the connection.
    void serve(httplib::Response& res, size_t announced, size_t sent, int pauseMs) {
        res.set_content_provider(announced, "application/octet-stream",
                                 [this, sent, pauseMs](size_t offset, size_t, httplib::DataSink& sink) {
                                     static const std::string bytes = fileBytes();
                                     if (offset >= sent || m_stopping) return false;
                                     if (pauseMs) std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
                                     size_t piece = std::min<size_t>(16 * 1024, sent - offset);
                                     sink.write(bytes.data() + offset, piece);
                                     return true;
                                 });
    }

    httplib::Server m_server;
    std::thread m_thread;
    std::atomic<bool> m_stopping{false};
    int m_port = 0;
};

}  // namespace korvane_test
