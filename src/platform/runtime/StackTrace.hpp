#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform::runtime {

// One frame of a captured call stack.
struct StackFrame {
    // Demangled, with its parameter list; empty when neither the object file's symbol table nor
    // its dynamic symbols name the code.
    std::string function;
    // The object file the code lies in and the address's offset from where it was loaded, which
    // is what addr2line needs when the function has no name here.
    std::string module;
    std::uintptr_t offset = 0;
    // The source file and line of the code, where the object file carries debug information;
    // empty and 0 otherwise.
    std::string file;
    int line = 0;

    // The function, else "module+0xoffset"; " (file:line)" after it when the line is known.
    std::string text() const;
};

// The calling thread's stack, innermost first, starting at the caller of captureStack (skip
// leaves out that many more). Names and source lines come from each object file's own symbol
// table and debug information (elfutils' libdwfl), so functions that export no symbol (internal
// linkage, static helpers) are named too; the dynamic symbols (dladdr) are the fallback.
std::vector<StackFrame> captureStack(int skip = 0);

// The readable form of a mangled function or type name (a typeid's name() too); the text itself
// when it is not one.
std::string demangledName(const char* mangled);

}  // namespace platform::runtime
