// Runs a fuzz target without libFuzzer (builds with other compilers): each file named on the command
// line is fed once, then random and mutated inputs for the given number of seconds
// (--seconds=N, default 5). A crash or an abort is the finding.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

// Defined by the fuzz target linked with this driver; C linkage keeps the name the same on both
// sides.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

int main(int argc, char** argv) {
    double seconds = 5;
    std::vector<std::string> corpus;
    for (int i = 1; i < argc; ++i) {
        // The prefix is 10 characters long, so the number starts at argv[i] + 10. Text that is not
        // a number gives 0, and then only the corpus runs.
        if (std::strncmp(argv[i], "--seconds=", 10) == 0) {
            seconds = std::atof(argv[i] + 10);
            continue;
        }
        std::ifstream in(argv[i], std::ios::binary);
        corpus.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // These built-in inputs also keep the corpus from being empty, which the modulo by its size
    // below relies on.
    corpus.push_back(R"({"ret":1,"msg":"ok","data":{"shelf":[{"id":1}],"time":5}})");
    corpus.push_back(R"({"code":0,"data":"{\"isDebug\":true}","msg":"","type":98,"eventType":0})");
    for (const std::string& input : corpus)
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
    // A fixed seed repeats the same sequence of draws; the time limit decides how far it gets.
    std::mt19937 random(20261223);
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    std::size_t runs = 0;
    // The clock is read between inputs, so a slow input can overrun the limit.
    while (std::chrono::steady_clock::now() < end) {
        std::string input = corpus[random() % corpus.size()];
        const int edits = 1 + static_cast<int>(random() % 8);
        for (int e = 0; e < edits; ++e) {
            // Position 0 is valid for an insert even when earlier edits emptied the input.
            const std::size_t at = input.empty() ? 0 : random() % input.size();
            switch (random() % 4) {
                case 0:
                    if (!input.empty()) input[at] = static_cast<char>(random());
                    break;
                case 1:
                    // The literal holds 13 characters, all used in JSON syntax; the modulo must
                    // match that count.
                    input.insert(at, 1, "{}[]\":,0.-e\\u"[random() % 13]);
                    break;
                case 2:
                    // Removes 1 to 4 bytes, fewer at the end of the string.
                    if (!input.empty()) input.erase(at, 1 + random() % 4);
                    break;
                default:
                    input.insert(at, corpus[random() % corpus.size()].substr(0, random() % 32));
                    break;
            }
        }
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
        ++runs;
    }
    std::printf("%zu inputs without a crash\n", runs);
    return 0;
}
