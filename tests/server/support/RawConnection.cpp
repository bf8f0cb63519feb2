/*
 * Drives one blocking loopback socket from the test side, in plain TCP or, once handshake() has
 * set ssl_, through OpenSSL. All reading passes through readSome(), whose result has three
 * meanings: a positive byte count, 0 for a closed connection, -1 when time is up. The callers turn
 * that into whole answers, a close check or a signal to stop sending. Bytes read too early or past
 * the end of an answer wait in pending_, where the next readAnswer() starts.
 */
#include "server/support/RawConnection.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace server::testing {

namespace {

using Clock = std::chrono::steady_clock;

// Clamped at 0 because poll() takes a negative timeout as "wait for ever"; a passed deadline thus
// becomes a single check without waiting.
int millisLeft(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left < 0 ? 0 : static_cast<int>(left);
}

}  // namespace

RawConnection::RawConnection(int port) {
    // TLS writes to a connection the server has closed must fail, not end the test process.
    ::signal(SIGPIPE, SIG_IGN);
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd_ < 0 || ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        throw std::runtime_error("cannot connect to the test server");
    // Without this the kernel may hold back small writes and join them, so a test that sends a
    // request in pieces would not put them on the wire one by one.
    const int one = 1;
    ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    // A server that stops reading fills the socket buffers. After five seconds a blocked write
    // then fails and send() returns false, instead of hanging the test.
    const timeval sendLimit{5, 0};
    ::setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &sendLimit, sizeof sendLimit);
}

RawConnection::~RawConnection() {
    // SSL_free() leaves the descriptor open, since SSL_set_fd() does not hand over its ownership,
    // so it is closed separately. No SSL_shutdown() is made: the server sees the TCP connection
    // end without a TLS goodbye.
    if (ssl_) SSL_free(ssl_);
    if (ctx_) SSL_CTX_free(ctx_);
    if (fd_ >= 0) ::close(fd_);
}

bool RawConnection::handshake(const std::filesystem::path& caFile) {
    ctx_ = SSL_CTX_new(TLS_client_method());
    if (!ctx_ || SSL_CTX_load_verify_locations(ctx_, caFile.c_str(), nullptr) != 1) return false;
    // With peer verification on, SSL_connect() fails unless the server's certificate chains to a
    // certificate in caFile.
    SSL_CTX_set_verify(ctx_, SSL_VERIFY_PEER, nullptr);
    // A read that meets only TLS housekeeping returns instead of waiting for data that may never come.
    SSL_CTX_clear_mode(ctx_, SSL_MODE_AUTO_RETRY);
    ssl_ = SSL_new(ctx_);
    SSL_set_fd(ssl_, fd_);
    return SSL_connect(ssl_) == 1;
}

bool RawConnection::send(std::string_view bytes) {
    // One write may take only part of the bytes: if 4000 of 10000 go out, the loop continues with
    // the other 6000. False can therefore follow a partial send. Empty input returns true without
    // touching the socket.
    while (!bytes.empty()) {
        const int sent = ssl_ ? SSL_write(ssl_, bytes.data(), static_cast<int>(bytes.size()))
                              : static_cast<int>(::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL));
        if (sent <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
}

std::size_t RawConnection::sendUntilAnswered(const std::function<std::string()>& next) {
    std::size_t total = 0;
    while (true) {
        pollfd readable{fd_, POLLIN, 0};
        // A zero timeout only peeks, so sending goes on at full speed while the server is silent.
        if (::poll(&readable, 1, 0) > 0) {
            // Readable may be only TLS housekeeping (session tickets); an answer or a close ends it.
            char buffer[4096];
            const int got = readSome(buffer, sizeof buffer, std::chrono::milliseconds(0));
            // Zero (closed) ends the loop like real data does, while -1 means no application bytes
            // came and sending continues. Data is kept in pending_, or readAnswer() would miss the
            // start of the answer.
            if (got >= 0) {
                if (got > 0) pending_.append(buffer, static_cast<std::size_t>(got));
                break;
            }
        }
        const std::string piece = next();
        if (piece.empty() || !send(piece)) break;
        // Counted only after the whole piece went out; a piece that failed halfway adds nothing.
        total += piece.size();
    }
    return total;
}

int RawConnection::readSome(char* into, int size, std::chrono::milliseconds within) {
    const auto deadline = Clock::now() + within;
    while (true) {
        // OpenSSL may already hold decrypted bytes from an earlier record while the socket itself
        // is empty. Polling then would wait for data that has in fact arrived.
        if (!ssl_ || SSL_pending(ssl_) == 0) {
            pollfd readable{fd_, POLLIN, 0};
            if (::poll(&readable, 1, millisLeft(deadline)) <= 0) return -1;  // time is up
        }
        const int got = ssl_ ? SSL_read(ssl_, into, size) : static_cast<int>(::recv(fd_, into, size, 0));
        if (got > 0) return got;
        // The record held no application data, so poll again with whatever time is left.
        if (ssl_ && SSL_get_error(ssl_, got) == SSL_ERROR_WANT_READ) continue;
        return 0;  // closed (or reset)
    }
}

RawConnection::Answer RawConnection::readAnswer(std::chrono::milliseconds within) {
    const auto deadline = Clock::now() + within;
    Answer answer;
    std::string data = std::move(pending_);
    pending_.clear();
    char buffer[16 * 1024];
    std::size_t end = std::string::npos;
    std::size_t length = 0;
    while (true) {
        if (end == std::string::npos) {
            end = data.find("\r\n\r\n");
            if (end != std::string::npos) {
                // Keeps the line break of the last header line but not the blank line after it.
                answer.head = data.substr(0, end + 2);
                // In "HTTP/1.1 200 OK" the first nine characters are the version and a space, so
                // the three from index 9 are "200".
                answer.status = std::stoi(answer.head.substr(9, 3));
                std::string lower = answer.head;
                for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                const auto at = lower.find("\r\ncontent-length:");
                // The searched text is 17 characters long, line break included, which ties the
                // match to the start of a header line. stoull() skips the space before the number
                // and stops at the line's end. Without the header the body counts as empty.
                length = at == std::string::npos ? 0 : std::stoull(lower.substr(at + 17));
                // From here on `end` is the offset of the body. With the blank line found at 40
                // and a length of 5, the body starts at 44 and the answer is whole at 49 bytes.
                end += 4;
            }
        }
        if (end != std::string::npos && data.size() >= end + length) {
            answer.body = data.substr(end, length);
            pending_ = data.substr(end + length);
            return answer;
        }
        const int got = readSome(buffer, sizeof buffer, std::chrono::milliseconds(millisLeft(deadline)));
        if (got <= 0) {
            // A body cut short is still returned; with an unfinished head the answer keeps status
            // 0 and no text.
            if (end != std::string::npos) answer.body = data.substr(end);
            return answer;
        }
        data.append(buffer, static_cast<std::size_t>(got));
    }
}

bool RawConnection::closedWithin(std::chrono::milliseconds within) {
    const auto deadline = Clock::now() + within;
    char buffer[16 * 1024];
    while (true) {
        // Whatever arrives is dropped, so an answer sent just before the close does not hide it. A
        // reset counts as closed too, and -1 means the connection was still open at the deadline.
        const int got = readSome(buffer, sizeof buffer, std::chrono::milliseconds(millisLeft(deadline)));
        if (got == 0) return true;
        if (got < 0) return false;
    }
}

}  // namespace server::testing
