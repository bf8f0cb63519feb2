#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace server {

// The byte ranges a download answers for a "Range" header. Overlapping and adjacent ranges are merged,
// so an answer is never larger than the file however many ranges are asked for; a header with more
// ranges than the cap, or one that cannot be read, is ignored and the whole file is served.
class ByteRanges {
  public:
    struct Span {
        std::uint64_t first = 0;  // inclusive
        std::uint64_t last = 0;   // inclusive
        std::uint64_t length() const { return last - first + 1; }
    };
    enum class Verdict { whole, partial, unsatisfiable };
    struct Plan {
        Verdict verdict = Verdict::whole;
        std::vector<Span> spans;  // sorted and disjoint; only for partial
    };

    static Plan plan(std::string_view header, std::uint64_t fileSize, std::size_t maxRanges);
};

}  // namespace server
