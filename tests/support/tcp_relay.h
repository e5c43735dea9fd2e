#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <set>
#include <thread>
#include <vector>

// A relay on loopback between a program and a server, as the network between two offices:
// it listens on 127.0.0.1 only and passes every connection it takes on to the target port
// of 127.0.0.1. stop() cuts every connection at once, as a network that fails, and refuses
// new ones; start() takes connections again on the same port. cutAtNextAnswer() loses the
// next thing a server sends, as a network that fails after a request went out and before
// its answer came back.
class TcpRelay
{
public:
    explicit TcpRelay(std::uint16_t targetPort) : m_target(targetPort) {}
    ~TcpRelay() { stop(); }
    TcpRelay(const TcpRelay &) = delete;
    TcpRelay &operator=(const TcpRelay &) = delete;

    // Listens (on a free port the first time, on the same one afterwards); false when it
    // cannot.
    bool start()
    {
        if (m_listener >= 0)
            return true;
        m_listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const int on = 1;
        setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in address = loopback(m_port);
        socklen_t length = sizeof address;
        if (bind(m_listener, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
            listen(m_listener, 8) != 0 ||
            getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length) != 0) {
            close(m_listener);
            m_listener = -1;
            return false;
        }
        m_port = ntohs(address.sin_port);
        if (pipe2(m_wake, O_CLOEXEC) != 0) {
            close(m_listener);
            m_listener = -1;
            return false;
        }
        m_thread = std::thread([this] { run(); });
        return true;
    }

    // Cuts every relayed connection and stops listening.
    void stop()
    {
        if (m_listener < 0)
            return;
        const char wake = 1;
        if (write(m_wake[1], &wake, 1) != 1) {
            // The thread polls the pipe only: without the byte it would never end.
        }
        m_thread.join();
        for (const auto &[from, to] : m_peers)
            close(from);
        m_peers.clear();
        m_servers.clear();
        close(m_listener);
        close(m_wake[0]);
        close(m_wake[1]);
        m_listener = -1;
    }

    std::uint16_t port() const { return m_port; }

    // The next data a server sends is dropped, and its connection cut at once: the server
    // has done what the client asked, and the client never hears it.
    void cutAtNextAnswer() { m_cutAtAnswer = true; }
    bool answerCut() const { return m_answerCut; }

    // What the clients have sent so far, in bytes.
    std::uint64_t clientBytes() const { return m_clientBytes; }
    // Waits until the clients have sent more than sentBefore bytes and then nothing more for
    // the quiet time (a client waiting for an answer the server keeps back); false when that
    // did not happen within the limit.
    bool clientsQuietFor(std::uint64_t sentBefore, std::chrono::milliseconds quiet,
                         std::chrono::milliseconds limit)
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        std::uint64_t seen = m_clientBytes;
        auto since = std::chrono::steady_clock::now();
        while (std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            const std::uint64_t sent = m_clientBytes;
            if (sent == sentBefore || sent != seen) {
                seen = sent;
                since = std::chrono::steady_clock::now();
            } else if (std::chrono::steady_clock::now() - since >= quiet) {
                return true;
            }
        }
        return false;
    }

private:
    static sockaddr_in loopback(std::uint16_t port)
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return address;
    }

    void accept_one()
    {
        const int client = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            return;
        const int server = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const sockaddr_in target = loopback(m_target);
        if (connect(server, reinterpret_cast<const sockaddr *>(&target), sizeof target) != 0) {
            close(server);
            close(client);
            return;
        }
        m_peers[client] = server;
        m_peers[server] = client;
        m_servers.insert(server);
    }

    // Passes what one side sent to the other; false when that side closed.
    bool pass(int from)
    {
        char buffer[64 * 1024];
        const ssize_t got = read(from, buffer, sizeof buffer);
        if (got <= 0)
            return false;
        if (m_servers.count(from)) {
            if (m_cutAtAnswer.exchange(false)) {
                m_answerCut = true;
                return false;
            }
        } else {
            m_clientBytes += std::uint64_t(got);
        }
        for (ssize_t sent = 0; sent < got;) {
            const ssize_t n = write(m_peers[from], buffer + sent, size_t(got - sent));
            if (n <= 0)
                return false;
            sent += n;
        }
        return true;
    }

    void run()
    {
        for (;;) {
            std::vector<pollfd> watched{{m_wake[0], POLLIN, 0}, {m_listener, POLLIN, 0}};
            for (const auto &[from, to] : m_peers)
                watched.push_back({from, POLLIN, 0});
            if (poll(watched.data(), watched.size(), -1) < 0)
                continue;
            if (watched[0].revents)
                return;
            if (watched[1].revents & POLLIN)
                accept_one();
            for (size_t i = 2; i < watched.size(); ++i) {
                const int from = watched[i].fd;
                if (!watched[i].revents || !m_peers.count(from) || pass(from))
                    continue;
                const int to = m_peers[from];
                m_peers.erase(from);
                m_peers.erase(to);
                m_servers.erase(from);
                m_servers.erase(to);
                close(from);
                close(to);
            }
        }
    }

    std::uint16_t m_target;
    std::uint16_t m_port = 0;
    int m_listener = -1;
    int m_wake[2] = {-1, -1};
    std::map<int, int> m_peers; // each side to the other
    std::set<int> m_servers;    // the sides towards the server
    std::atomic<bool> m_cutAtAnswer{false};
    std::atomic<bool> m_answerCut{false};
    std::atomic<std::uint64_t> m_clientBytes{0};
    std::thread m_thread;
};
