#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform::runtime {

// One frame of a captured call stack.
struct StackFrame {
    // Demangled, with its parameter list; empty when the object file does not name the code
    // (a function with internal linkage, or an executable linked without exported symbols).
    std::string function;
    // The object file the code lies in and the address's offset from where it was loaded, which
    // is what addr2line needs when the function has no name here.
    std::string module;
    std::uintptr_t offset = 0;

    // The function, else "module+0xoffset".
    std::string text() const;
};

// The calling thread's stack, innermost first, starting at the caller of captureStack (skip
// leaves out that many more). Names come from the dynamic symbol tables (glibc backtrace and
// dladdr); the program's executables export theirs so that their own functions are named too.
std::vector<StackFrame> captureStack(int skip = 0);

}  // namespace platform::runtime
