/*
 * Lets a test point a real client at a socket it controls. The constructor binds, reads back the
 * port and starts the thread, so url() can be used at once. The thread takes one connection at a
 * time, parses and records its request, then answers or holds it. Tests read copies of the records
 * while it runs, and the destructor stops and joins it before closing the remaining sockets.
 */
#pragma once
// A tiny HTTP server on 127.0.0.1 for the tests: one thread, an ephemeral
// port, at most maxRequests requests, and a hard deadline after which the
// thread ends whatever happens. It records each request and answers with a
// fixed status, or holds the connection open without answering.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace httptest {

struct Request {
    std::string method, path, headers, body;
};

class LocalHttpServer {
public:
    // status 0: read the request and never answer.
    explicit LocalHttpServer(int status = 200, int maxRequests = 8, std::chrono::milliseconds deadline = std::chrono::seconds(10))
        : status_(status), maxRequests_(maxRequests), deadline_(std::chrono::steady_clock::now() + deadline) {
        listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
        int yes = 1;
        ::setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the kernel pick a free port, which getsockname() then reads back, so servers
        // running in parallel do not collide.
        addr.sin_port = 0;
        ::bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(listen_, 16);
        socklen_t len = sizeof addr;
        ::getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        // The thread starts last because run() uses the listening socket set up above.
        thread_ = std::thread([this] { run(); });
    }
    ~LocalHttpServer() {
        // The flag must be set before the join, or the join would wait for the deadline or the
        // connection limit. The thread sees it within about one 20 ms poll, and after the join
        // held_ can be read without a lock.
        stop_ = true;
        thread_.join();
        for (int fd : held_) ::close(fd);
        ::close(listen_);
    }

    int port() const { return port_; }
    std::string url(const std::string& path = "/track") const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    std::size_t connections() const { return connections_; }
    // Returns a copy made under the lock, since the thread may append and move the vector's
    // storage meanwhile.
    std::vector<Request> requests() const {
        std::lock_guard lock(mutex_);
        return requests_;
    }

private:
    bool expired() const { return stop_ || std::chrono::steady_clock::now() > deadline_; }

    // Reads one request (headers and a Content-Length body); false on time-out or close.
    bool readRequest(int fd, Request& r) {
        std::string data;
        std::size_t headerEnd = std::string::npos, need = 0;
        char buf[4096];
        while (!expired()) {
            pollfd p{fd, POLLIN, 0};
            // The short wait brings the loop back to expired(), so a silent client cannot keep the
            // thread past a stop.
            if (::poll(&p, 1, 20) <= 0) continue;
            ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n <= 0) return false;
            data.append(buf, static_cast<std::size_t>(n));
            // The end of the headers is searched until found and then kept, so later reads only
            // add to the body.
            if (headerEnd == std::string::npos && (headerEnd = data.find("\r\n\r\n")) != std::string::npos) {
                r.headers = data.substr(0, headerEnd);
                auto sp1 = r.headers.find(' '), sp2 = r.headers.find(' ', sp1 + 1);
                r.method = r.headers.substr(0, sp1);
                r.path = r.headers.substr(sp1 + 1, sp2 - sp1 - 1);
                auto cl = r.headers.find("Content-Length: ");
                // 16 is the length of "Content-Length: ", and stoul stops at the line end after
                // the digits.
                need = cl == std::string::npos ? 0 : std::stoul(r.headers.substr(cl + 16));
            }
            // The 4 covers the blank-line separator: with headerEnd 100 and a body of 20, the
            // request is complete at 124 bytes.
            if (headerEnd != std::string::npos && data.size() >= headerEnd + 4 + need) {
                r.body = data.substr(headerEnd + 4, need);
                return true;
            }
        }
        return false;
    }

    void run() {
        // The limit counts accepted connections, including those whose request never became
        // complete.
        while (!expired() && static_cast<int>(connections_) < maxRequests_) {
            pollfd p{listen_, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            int fd = ::accept(listen_, nullptr, nullptr);
            if (fd < 0) continue;
            ++connections_;
            Request r;
            bool ok = readRequest(fd, r);
            // The request is recorded before the answer goes out, so a client that has seen the
            // answer finds it in requests().
            if (ok) {
                std::lock_guard lock(mutex_);
                requests_.push_back(r);
            }
            if (ok && status_ != 0) {
                std::string answer =
                    "HTTP/1.1 " + std::to_string(status_) + " X\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok";
                ::send(fd, answer.data(), answer.size(), MSG_NOSIGNAL);
                ::close(fd);
            } else {
                // Connections whose request could not be read end up here as well.
                held_.push_back(fd);  // never answered; closed when the server goes
            }
        }
    }

    int status_;
    int maxRequests_;
    std::chrono::steady_clock::time_point deadline_;
    int listen_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<std::size_t> connections_{0};
    mutable std::mutex mutex_;
    std::vector<Request> requests_;
    std::vector<int> held_;
    std::thread thread_;
};

}  // namespace httptest
