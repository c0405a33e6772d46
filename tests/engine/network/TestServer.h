// A loopback HTTP server for the network tests, on a free port, with the replies the tests need: plain
// bodies, error statuses, a file, connections cut half-way, bodies shorter than announced, slow and crawling replies.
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

/// A server that speaks HTTP only as far as a misbehaving peer does: every connection gets `reply` verbatim,
/// then the server closes it. For replies the HTTP library will not produce (no framing, too much body).
class RawServer {
public:
    explicit RawServer(std::string reply) : m_reply(std::move(reply)) {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        ::bind(m_fd, reinterpret_cast<sockaddr*>(&address), size);
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &size);
        m_port = ntohs(address.sin_port);
        ::listen(m_fd, 4);
        m_thread = std::thread([this] {
            for (;;) {
                int peer = ::accept(m_fd, nullptr, nullptr);
                if (peer < 0 || m_stopping) {
                    if (peer >= 0) ::close(peer);
                    return;
                }
                char request[4096];
                (void)::recv(peer, request, sizeof request, 0);
                (void)::send(peer, m_reply.data(), m_reply.size(), MSG_NOSIGNAL);
                ::shutdown(peer, SHUT_RDWR);
                ::close(peer);
            }
        });
    }
    ~RawServer() {
        m_stopping = true;
        ::shutdown(m_fd, SHUT_RDWR);
        ::close(m_fd);
        m_thread.join();
    }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_port) + path; }

private:
    std::string m_reply;
    int m_fd = -1;
    int m_port = 0;
    std::atomic<bool> m_stopping{false};
    std::thread m_thread;
};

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
        // Crawls: 100 bytes every quarter of a second (400 B/s), for as long as the client stays.
        m_server.Get("/trickle", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(kFileSize, "application/octet-stream",
                                     [this](size_t offset, size_t, httplib::DataSink& sink) {
                                         static const std::string bytes = fileBytes();
                                         if (offset >= kFileSize || m_stopping) return false;
                                         std::this_thread::sleep_for(std::chrono::milliseconds(250));
                                         sink.write(bytes.data() + offset, std::min<size_t>(100, kFileSize - offset));
                                         return true;
                                     });
        });
        // A 200 page where a file was asked for.
        m_server.Get("/page", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<html><body>Sorry, try later</body></html>", "text/html");
        });
        // Streams the file without announcing a length (chunked framing).
        m_server.Get("/chunked", [](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("application/octet-stream", [](size_t offset, httplib::DataSink& sink) {
                static const std::string bytes = fileBytes();
                if (offset >= bytes.size()) {
                    sink.done();
                    return true;
                }
                sink.write(bytes.data() + offset, std::min<size_t>(16 * 1024, bytes.size() - offset));
                return true;
            });
        });
        m_server.Get(R"(/redirect-to/(.+))", [](const httplib::Request& req, httplib::Response& res) {
            res.set_redirect(req.matches[1].str());
        });
        m_server.Get("/sleep", [this](const httplib::Request&, httplib::Response& res) {
            for (int i = 0; i < 300 && !m_stopping; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            res.set_content("late", "text/plain");
        });
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        // stop() before the loop runs is lost and the join would wait forever: a test that makes no request
        // ends that early on a loaded machine.
        while (!m_server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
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
