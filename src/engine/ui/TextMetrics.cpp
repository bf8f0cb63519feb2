/*
 * Keeps the process-wide text metrics, headless until others are installed, and a counter that
 * goes up with each setCurrent call.
 */
#include "engine/ui/TextMetrics.h"

#include "engine/ui/HeadlessTextMetrics.h"

namespace engine {
namespace {
std::uint64_t installedGeneration = 0;
std::shared_ptr<const TextMetrics>& installed() {
    static std::shared_ptr<const TextMetrics> metrics = std::make_shared<HeadlessTextMetrics>();
    return metrics;
}
}  // namespace

// The reference does not keep the object alive; setCurrent may release it, so don't hold on to it.
const TextMetrics& TextMetrics::current() {
    return *installed();
}

void TextMetrics::setCurrent(std::shared_ptr<const TextMetrics> metrics) {
    installed() = metrics ? std::move(metrics) : std::make_shared<HeadlessTextMetrics>();
    ++installedGeneration;
}

std::uint64_t TextMetrics::generation() {
    return installedGeneration;
}

}  // namespace engine
