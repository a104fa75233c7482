#include "platform/runtime/StackTrace.hpp"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>

#include <cxxabi.h>
#include <dlfcn.h>
#include <elfutils/libdw.h>
#include <elfutils/libdwfl.h>
#include <execinfo.h>
#include <fmt/format.h>

namespace platform::runtime {

namespace {
constexpr int kMaxFrames = 64;

// The process's object files as libdwfl sees them, read once and again when an address lies in
// none of them (a library loaded since). libdwfl is not thread-safe: one lock around every use.
// Never destroyed: worker threads may log a stack while the process ends.
class Symbolizer {
public:
    static Symbolizer& instance() {
        static auto* symbolizer = new Symbolizer();
        return *symbolizer;
    }

    // Fills in the name (when the frame has none better), the source file and the line.
    void describe(std::uintptr_t address, StackFrame& frame) {
        std::lock_guard lock(mutex_);
        Dwfl_Module* module = moduleOf(address);
        if (!module) return;
        const auto dwAddress = static_cast<Dwarf_Addr>(address);
        if (const char* name = dwfl_module_addrname(module, dwAddress)) {
            // A versioned symbol ("name@@GLIBC_2.34") is named without its version.
            std::string symbol = name;
            symbol = symbol.substr(0, symbol.find('@'));
            if (!symbol.empty()) frame.function = demangledName(symbol.c_str());
        }
        if (Dwfl_Line* line = dwfl_module_getsrc(module, dwAddress)) {
            int lineNumber = 0;
            if (const char* source = dwfl_lineinfo(line, nullptr, &lineNumber, nullptr, nullptr, nullptr)) {
                frame.file = source;
                frame.line = lineNumber;
            }
            return;
        }
        sourceFromUnits(module, dwAddress, frame);
    }

private:
    Symbolizer() : dwfl_(dwfl_begin(&callbacks_)) {}

    // Without an address table (.debug_aranges, which clang leaves out unless asked) the unit
    // that holds the address is found by asking each unit for its ranges.
    static void sourceFromUnits(Dwfl_Module* module, Dwarf_Addr address, StackFrame& frame) {
        Dwarf_Addr bias = 0;
        for (Dwarf_Die* unit = dwfl_module_nextcu(module, nullptr, &bias); unit;
             unit = dwfl_module_nextcu(module, unit, &bias)) {
            if (dwarf_haspc(unit, address - bias) != 1) continue;
            Dwarf_Line* line = dwarf_getsrc_die(unit, address - bias);
            int lineNumber = 0;
            const char* source = line ? dwarf_linesrc(line, nullptr, nullptr) : nullptr;
            if (source && dwarf_lineno(line, &lineNumber) == 0) {
                frame.file = source;
                frame.line = lineNumber;
            }
            return;
        }
    }

    Dwfl_Module* moduleOf(std::uintptr_t address) {
        if (!dwfl_) return nullptr;
        if (!reported_) report();
        Dwfl_Module* module = dwfl_addrmodule(dwfl_, static_cast<Dwarf_Addr>(address));
        if (!module) {
            report();
            module = dwfl_addrmodule(dwfl_, static_cast<Dwarf_Addr>(address));
        }
        return module;
    }
    void report() {
        dwfl_report_begin(dwfl_);
        dwfl_linux_proc_report(dwfl_, ::getpid());
        dwfl_report_end(dwfl_, nullptr, nullptr);
        reported_ = true;
    }

    char* debugInfoPath_ = nullptr;
    Dwfl_Callbacks callbacks_{dwfl_linux_proc_find_elf, dwfl_standard_find_debuginfo, nullptr, &debugInfoPath_};
    Dwfl* dwfl_;
    bool reported_ = false;
    std::mutex mutex_;
};

}  // namespace

std::string StackFrame::text() const {
    std::string out = !function.empty() ? function : fmt::format("{}+{:#x}", module.empty() ? "?" : module, offset);
    if (!file.empty()) out += fmt::format(" ({}:{})", file, line);
    return out;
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
            if (info.dli_sname) frame.function = demangledName(info.dli_sname);
            if (info.dli_fname) frame.module = info.dli_fname;
            frame.offset = address - reinterpret_cast<std::uintptr_t>(info.dli_fbase);
        } else {
            frame.offset = address;
        }
        // The symbol table holds every function with its size: its name is exact, where the
        // nearest exported symbol may belong to a function before a static one.
        Symbolizer::instance().describe(address, frame);
        frames.push_back(std::move(frame));
    }
    return frames;
}

std::string demangledName(const char* mangled) {
    int status = 0;
    char* name = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string out = status == 0 && name ? name : mangled;
    std::free(name);
    return out;
}

}  // namespace platform::runtime
