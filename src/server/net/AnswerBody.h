#pragma once

#include <boost/asio/buffer.hpp>
#include <boost/beast/core/file.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/optional.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace server {

// The body of every answer the front end writes: a list of parts, each a text followed by a span of one
// open file. A plain answer is one text; a download is one span; a multipart range answer alternates
// the part headers and the spans. The file is read in small pieces while the answer is written, so a
// download costs a fixed buffer whatever its size.
struct AnswerBody {
    struct Part {
        std::string text;
        std::uint64_t offset = 0;  // into the file, after the text
        std::uint64_t length = 0;
    };

    class value_type {
      public:
        boost::beast::file file;
        std::vector<Part> parts;
    };

    static std::uint64_t size(const value_type& body) {
        std::uint64_t total = 0;
        for (const auto& part : body.parts) total += part.text.size() + part.length;
        return total;
    }

    class writer {
      public:
        using const_buffers_type = boost::asio::const_buffer;

        template <bool isRequest, class Fields>
        writer(const boost::beast::http::header<isRequest, Fields>&, value_type& body) : body_(body) {}

        void init(boost::beast::error_code& ec) { ec = {}; }

        boost::optional<std::pair<const_buffers_type, bool>> get(boost::beast::error_code& ec) {
            ec = {};
            while (part_ < body_.parts.size()) {
                const Part& part = body_.parts[part_];
                if (done_ < part.text.size()) {
                    const auto offset = done_;
                    done_ = part.text.size();
                    return std::pair{const_buffers_type(part.text.data() + offset, part.text.size() - offset),
                                     more()};
                }
                const std::uint64_t intoSpan = done_ - part.text.size();
                if (intoSpan < part.length) {
                    // Only a download needs the buffer: a plain answer never allocates it.
                    if (!chunk_) chunk_ = std::make_unique<char[]>(kChunk);
                    const auto want =
                        static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, part.length - intoSpan));
                    body_.file.seek(part.offset + intoSpan, ec);
                    if (ec) return boost::none;
                    const std::size_t got = body_.file.read(chunk_.get(), want, ec);
                    if (ec) return boost::none;
                    if (got == 0) {
                        // The file shrank while it was being served.
                        ec = boost::beast::http::error::short_read;
                        return boost::none;
                    }
                    done_ += got;
                    return std::pair{const_buffers_type(chunk_.get(), got), more()};
                }
                ++part_;
                done_ = 0;
            }
            return boost::none;
        }

      private:
        bool more() const {
            const Part& part = body_.parts[part_];
            if (done_ < part.text.size() + part.length) return true;
            for (std::size_t i = part_ + 1; i < body_.parts.size(); ++i)
                if (!body_.parts[i].text.empty() || body_.parts[i].length > 0) return true;
            return false;
        }

        value_type& body_;
        std::size_t part_ = 0;
        std::uint64_t done_ = 0;
        static constexpr std::size_t kChunk = 16 * 1024;
        std::unique_ptr<char[]> chunk_;
    };
};

using HttpReply = boost::beast::http::response<AnswerBody>;

// A complete answer with a text body.
HttpReply textReply(unsigned status, std::string_view contentType, std::string body);

}  // namespace server
