#pragma once

#include <openssl/ssl.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace server::testing {

// A client connection that sends exactly the bytes a test gives it, however wrong: the hostile peer of
// the front end's tests. TCP first; TLS only once handshake() is called.
class RawConnection {
  public:
    explicit RawConnection(int port);
    ~RawConnection();
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool handshake(const std::filesystem::path& caFile);
    bool send(std::string_view bytes);
    // Sends what `next` produces (an empty piece ends it) until the server answers or a send fails;
    // returns how many bytes went out.
    std::size_t sendUntilAnswered(const std::function<std::string()>& next);

    struct Answer {
        int status = 0;  // 0: none came
        std::string head;
        std::string body;
    };
    // One whole answer (by its Content-Length), or what came before `within` ran out or the peer closed.
    Answer readAnswer(std::chrono::milliseconds within);
    // True when the server closes the connection within the time (reading and dropping what it sends).
    bool closedWithin(std::chrono::milliseconds within);

  private:
    int readSome(char* into, int size, std::chrono::milliseconds within);

    int fd_ = -1;
    SSL_CTX* ctx_ = nullptr;
    SSL* ssl_ = nullptr;
    std::string pending_;
};

}  // namespace server::testing
