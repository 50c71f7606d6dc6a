#pragma once

// A small TCP proxy of the benchmarks' own between a desk and its database server
// on 127.0.0.1, standing in for a slow network (the kernel here has no netem):
// every piece of data is held `delay` before it goes on, in each direction, so a
// question and its answer cost two delays, as a round trip over a VPN does. Data
// keep their order and are not held longer while others wait (each piece is due
// at its own arrival time plus the delay).
//
// It also counts the desk's turns: each time the desk sends after it has heard
// from the server (or first), which is a round trip of the desk's protocol.

#include <QRegularExpression>
#include <QString>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace bench {

class LatencyProxy
{
public:
    // Listens on 127.0.0.1 at a free port; passes each connection on to serverPort there.
    LatencyProxy(int serverPort, std::chrono::milliseconds delay) : m_serverPort(serverPort), m_delay(delay)
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        const int yes = 1;
        ::setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in address = loopback(0);
        if (::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(m_listener, 16) != 0) {
            std::perror("latency proxy");
            std::exit(1);
        }
        socklen_t length = sizeof address;
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        m_acceptor = std::thread([this] { acceptConnections(); });
    }

    ~LatencyProxy()
    {
        m_stopping = true;
        ::shutdown(m_listener, SHUT_RDWR);
        ::close(m_listener);
        m_acceptor.join();
        std::lock_guard lock(m_mutex);
        for (auto& link : m_links)
            link->stop();
        m_links.clear();
    }

    LatencyProxy(const LatencyProxy&) = delete;
    LatencyProxy& operator=(const LatencyProxy&) = delete;

    int port() const { return m_port; }
    long long deskTurns() const { return m_turns; }

private:
    using Clock = std::chrono::steady_clock;

    static sockaddr_in loopback(int port)
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return address;
    }

    static void noDelay(int socket)
    {
        const int yes = 1;
        ::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    }

    // One direction of one connection: a reader that stamps each piece as it comes,
    // and a writer that sends it when it is due.
    struct Direction
    {
        int from = -1;
        int to = -1;
        std::mutex mutex;
        std::condition_variable ready;
        std::deque<std::pair<Clock::time_point, std::string>> pieces;
        bool ended = false;
        std::thread reader;
        std::thread writer;
    };

    struct Link
    {
        Direction up;   // desk to server
        Direction down; // server to desk
        int desk = -1;
        int server = -1;
        std::atomic<bool> serverSpokeLast{true};

        void stop()
        {
            ::shutdown(desk, SHUT_RDWR);
            ::shutdown(server, SHUT_RDWR);
            for (Direction* d : {&up, &down}) {
                d->reader.join();
                d->writer.join();
            }
            ::close(desk);
            ::close(server);
        }
    };

    void acceptConnections()
    {
        while (!m_stopping) {
            const int desk = ::accept(m_listener, nullptr, nullptr);
            if (desk < 0)
                return;
            const int server = ::socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in address = loopback(m_serverPort);
            if (::connect(server, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
                ::close(desk);
                ::close(server);
                continue;
            }
            noDelay(desk);
            noDelay(server);
            auto link = std::make_unique<Link>();
            link->desk = desk;
            link->server = server;
            start(*link, link->up, desk, server, true);
            start(*link, link->down, server, desk, false);
            std::lock_guard lock(m_mutex);
            m_links.push_back(std::move(link));
        }
    }

    void start(Link& link, Direction& d, int from, int to, bool fromDesk)
    {
        d.from = from;
        d.to = to;
        d.reader = std::thread([this, &link, &d, fromDesk] {
            std::vector<char> buffer(64 * 1024);
            for (;;) {
                const ssize_t n = ::recv(d.from, buffer.data(), buffer.size(), 0);
                if (n <= 0)
                    break;
                if (fromDesk) {
                    if (link.serverSpokeLast.exchange(false))
                        ++m_turns;
                } else {
                    link.serverSpokeLast = true;
                }
                std::lock_guard lock(d.mutex);
                d.pieces.emplace_back(Clock::now() + m_delay, std::string(buffer.data(), size_t(n)));
                d.ready.notify_one();
            }
            std::lock_guard lock(d.mutex);
            d.ended = true;
            d.ready.notify_one();
        });
        d.writer = std::thread([&d] {
            for (;;) {
                std::unique_lock lock(d.mutex);
                d.ready.wait(lock, [&] { return d.ended || !d.pieces.empty(); });
                if (d.pieces.empty()) {
                    ::shutdown(d.to, SHUT_WR);
                    return;
                }
                auto [due, piece] = std::move(d.pieces.front());
                d.pieces.pop_front();
                lock.unlock();
                std::this_thread::sleep_until(due);
                size_t sent = 0;
                while (sent < piece.size()) {
                    const ssize_t n = ::send(d.to, piece.data() + sent, piece.size() - sent, MSG_NOSIGNAL);
                    if (n <= 0)
                        return;
                    sent += size_t(n);
                }
            }
        });
    }

    int m_serverPort;
    std::chrono::milliseconds m_delay;
    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stopping{false};
    std::atomic<long long> m_turns{0};
    std::thread m_acceptor;
    std::mutex m_mutex;
    std::vector<std::unique_ptr<Link>> m_links;
};

// A server text (host=...;port=...;...) naming the same server at another port of 127.0.0.1.
inline QString serverAtPort(const QString& server, int port)
{
    QString text = server;
    static const QRegularExpression portPart(QStringLiteral("(^|;)\\s*port\\s*=[^;]*"));
    text.replace(portPart, QStringLiteral("\\1port=%1").arg(port));
    if (!text.contains(QStringLiteral("port=%1").arg(port)))
        text += QStringLiteral(";port=%1").arg(port);
    return text;
}

} // namespace bench
