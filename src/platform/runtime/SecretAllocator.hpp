#pragma once

#include <cstddef>

namespace platform::runtime {

// Whatever held a password in passing (a text field's copies of what was typed, a request body,
// a deciphered block, an event's fields) goes back to the allocator wiped: this program's
// operator new and delete are malloc and free, and delete zeroes the whole block before it frees
// it. So a core dump or a look at the process's memory finds a secret only where it is still
// in use, never in a freed block. Explicit wipes (Secret, wipe()) remain where a buffer is reused
// rather than freed.
//
// Not in a sanitizer build: its runtime's own new and delete check that they are paired, and its
// allocator keeps freed blocks from reuse anyway.
bool wipesFreedMemory();

// free and realloc that wipe the block they let go, for a C library whose allocator can be
// chosen (the HTTP library builds a request, body and all, in blocks of its own).
void wipingFree(void* block) noexcept;
void* wipingRealloc(void* block, std::size_t size) noexcept;

}  // namespace platform::runtime
