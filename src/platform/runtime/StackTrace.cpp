#include "platform/runtime/StackTrace.hpp"

#include <algorithm>
#include <cstdlib>

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <fmt/format.h>

namespace platform::runtime {

namespace {
constexpr int kMaxFrames = 64;

std::string demangled(const char* symbol) {
    int status = 0;
    char* name = abi::__cxa_demangle(symbol, nullptr, nullptr, &status);
    std::string out = status == 0 && name ? name : symbol;
    std::free(name);
    return out;
}
}  // namespace

std::string StackFrame::text() const {
    if (!function.empty()) return function;
    return fmt::format("{}+{:#x}", module.empty() ? "?" : module, offset);
}

__attribute__((noinline)) std::vector<StackFrame> captureStack(int skip) {
    void* addresses[kMaxFrames];
    const int count = ::backtrace(addresses, kMaxFrames);
    // The caller's frame is the one that returns to where this function was called from; what
    // comes before it (this function, and an unwinder that a sanitizer puts in backtrace's place)
    // differs between builds.
    void* const returnAddress = __builtin_return_address(0);
    int callerFrame = 0;
    while (callerFrame < count && addresses[callerFrame] != returnAddress) ++callerFrame;
    if (callerFrame == count) callerFrame = 1;
    std::vector<StackFrame> frames;
    for (int i = callerFrame + std::max(skip, 0); i < count; ++i) {
        // A return address points after the call; one byte back lies inside the calling function
        // even when the call was its last instruction.
        auto address = reinterpret_cast<std::uintptr_t>(addresses[i]) - 1;
        StackFrame frame;
        Dl_info info{};
        if (::dladdr(reinterpret_cast<void*>(address), &info) != 0) {
            if (info.dli_sname) frame.function = demangled(info.dli_sname);
            if (info.dli_fname) frame.module = info.dli_fname;
            frame.offset = address - reinterpret_cast<std::uintptr_t>(info.dli_fbase);
        } else {
            frame.offset = address;
        }
        frames.push_back(std::move(frame));
    }
    return frames;
}

}  // namespace platform::runtime
