#pragma once

// A password made up at random for one test, and a look through this process's heap for a copy
// of it: what a core dump would hold. The test itself never keeps the clear text in the heap: it
// is stored masked and unmasked only into the buffers the test hands on (and wipes), and the
// scan unmasks byte by byte as it compares, so every copy found is one the code under test left.
//
// The scan reads the main thread's heap ("[heap]" of /proc/self/maps, through /proc/self/mem):
// the tests run their flows on the main thread, whose blocks all come from there; a block freed
// without being wiped keeps all but its first 16 to 32 bytes (the allocator's list pointers), so
// a copy is recognised by the last 16 characters, as UTF-8 bytes or as UTF-32 characters.
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

namespace korvel::testing {

// Keeps the compiler from leaving out a copy that a case makes only to drop it.
inline void keepCopy(const void* copy) { asm volatile("" : : "g"(copy) : "memory"); }

class HeapSecret {
public:
    static constexpr std::size_t LENGTH = 48;
    static constexpr std::size_t TAIL = 16;

    HeapSecret() {
        static constexpr char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
        std::random_device random;
        std::uniform_int_distribution<std::size_t> pick(0, sizeof(letters) - 2);
        std::uniform_int_distribution<int> byte(1, 255);
        for (std::size_t i = 0; i < LENGTH; ++i) {
            mask_[i] = static_cast<unsigned char>(byte(random));
            masked_[i] = static_cast<unsigned char>(letters[pick(random)] ^ mask_[i]);
        }
    }

    // The clear text; the caller wipes the string when it is done with it.
    std::string clearText() const {
        std::string text(LENGTH, '\0');
        for (std::size_t i = 0; i < LENGTH; ++i) text[i] = at(i);
        return text;
    }

    // Whether the main heap holds the secret's end in either form.
    bool inHeap() const {
        std::uintptr_t begin = 0, end = 0;
        if (!mainHeap(begin, end)) return false;
        const int memory = ::open("/proc/self/mem", O_RDONLY | O_CLOEXEC);
        if (memory < 0) return false;
        // Outside the heap, so that the copy being searched is never searched itself.
        constexpr std::size_t CHUNK = 1 << 20;
        constexpr std::size_t OVERLAP = TAIL * 4;
        auto* buffer = static_cast<unsigned char*>(
            ::mmap(nullptr, CHUNK + OVERLAP, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
        bool found = false;
        for (std::uintptr_t at = begin; buffer != MAP_FAILED && at < end && !found; at += CHUNK) {
            const std::size_t want = std::min<std::uintptr_t>(CHUNK + OVERLAP, end - at);
            const ssize_t got = ::pread(memory, buffer, want, static_cast<off_t>(at));
            if (got <= 0) break;
            found = holds(buffer, static_cast<std::size_t>(got));
        }
        if (buffer != MAP_FAILED) ::munmap(buffer, CHUNK + OVERLAP);
        ::close(memory);
        return found;
    }

private:
    char at(std::size_t i) const { return static_cast<char>(masked_[i] ^ mask_[i]); }

    bool holds(const unsigned char* bytes, std::size_t size) const {
        const std::size_t first = LENGTH - TAIL;
        for (std::size_t i = 0; i + TAIL <= size; ++i) {
            if (bytes[i] != static_cast<unsigned char>(at(first))) continue;
            bool utf8 = true;
            for (std::size_t k = 1; k < TAIL && utf8; ++k)
                utf8 = bytes[i + k] == static_cast<unsigned char>(at(first + k));
            if (utf8) return true;
            bool utf32 = i + TAIL * 4 <= size;
            for (std::size_t k = 0; k < TAIL && utf32; ++k) {
                const unsigned char* c = bytes + i + k * 4;
                utf32 = c[0] == static_cast<unsigned char>(at(first + k)) && c[1] == 0 && c[2] == 0 && c[3] == 0;
            }
            if (utf32) return true;
        }
        return false;
    }

    static bool mainHeap(std::uintptr_t& begin, std::uintptr_t& end) {
        std::ifstream maps("/proc/self/maps");
        for (std::string line; std::getline(maps, line);) {
            if (line.size() < 6 || line.compare(line.size() - 6, 6, "[heap]") != 0) continue;
            std::istringstream range(line.substr(0, line.find(' ')));
            char dash = 0;
            range >> std::hex >> begin >> dash >> end;
            return end > begin;
        }
        return false;
    }

    std::array<unsigned char, LENGTH> masked_{};
    std::array<unsigned char, LENGTH> mask_{};
};

}  // namespace korvel::testing
