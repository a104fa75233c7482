// Stand-in for libFuzzer where the compiler has none: replays every file of the corpus folders
// given on the command line, then feeds -runs=N inputs made by mutating them (or from nothing)
// with a fixed seed, so that a run is repeatable. Understands -runs=, -seed= and -max_len=; other
// flags are ignored.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

int main(int argc, char** argv) {
    long runs = 10000;
    unsigned seed = 1;
    std::size_t maxLen = 4096;
    std::vector<std::vector<std::uint8_t>> corpus;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg.rfind("-runs=", 0) == 0) runs = std::atol(arg.c_str() + 6);
        else if (arg.rfind("-seed=", 0) == 0) seed = static_cast<unsigned>(std::atol(arg.c_str() + 6));
        else if (arg.rfind("-max_len=", 0) == 0) maxLen = static_cast<std::size_t>(std::atol(arg.c_str() + 9));
        else if (arg[0] != '-' && std::filesystem::is_directory(arg)) {
            for (const auto& entry : std::filesystem::directory_iterator(arg)) {
                std::ifstream in(entry.path(), std::ios::binary);
                corpus.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            }
        }
    }
    for (const auto& input : corpus) LLVMFuzzerTestOneInput(input.data(), input.size());
    std::mt19937 rng(seed);
    std::vector<std::uint8_t> buf;
    for (long r = 0; r < runs; ++r) {
        if (!corpus.empty() && rng() % 4 != 0) buf = corpus[rng() % corpus.size()];
        else buf.clear();
        int edits = 1 + static_cast<int>(rng() % 8);
        for (int e = 0; e < edits; ++e) {
            switch (rng() % 4) {
                case 0: if (!buf.empty()) buf[rng() % buf.size()] = static_cast<std::uint8_t>(rng()); break;
                case 1: if (buf.size() < maxLen) buf.insert(buf.begin() + static_cast<long>(buf.empty() ? 0 : rng() % buf.size()), static_cast<std::uint8_t>(rng())); break;
                case 2: if (!buf.empty()) buf.erase(buf.begin() + static_cast<long>(rng() % buf.size())); break;
                case 3: if (buf.size() >= 2) { auto a = rng() % buf.size(), b = rng() % buf.size(); std::swap(buf[a], buf[b]); } break;
            }
        }
        if (buf.size() > maxLen) buf.resize(maxLen);
        LLVMFuzzerTestOneInput(buf.data(), buf.size());
    }
    std::printf("Done %ld runs (%zu corpus inputs)\n", runs, corpus.size());
    return 0;
}
