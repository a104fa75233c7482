/*
 * Builds the program's global operator new and delete on malloc and free, so that a block handed
 * to delete is zeroed before it returns to the heap. The new forms lead to one of two allocate
 * overloads, the nothrow ones by way of allocateOrNull, and the delete forms lead to wipingFree.
 * wipingRealloc gives a C library the same guarantee for blocks it resizes. In a sanitizer build
 * the operators are compiled out while the two wiping functions stay, and wipesFreedMemory tells
 * which build is running.
 */
#include "platform/runtime/SecretAllocator.hpp"

#include <malloc.h>
#include <string.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// GCC announces these sanitizers by predefined macros, clang by __has_feature. The second test is
// nested because a compiler without __has_feature could not parse it in the same condition.
#define KORVEL_SANITIZED_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define KORVEL_SANITIZED_ALLOCATOR 1
#endif
#endif

namespace platform::runtime {

namespace {

// The whole block as the allocator made it, not only the bytes asked for: a string's spare
// capacity holds what a longer text left.
void wipeBlock(void* block) noexcept {
    // explicit_bzero is used because a plain memset just before free is a dead store that the
    // optimizer may drop.
    if (block) explicit_bzero(block, malloc_usable_size(block));
}

}  // namespace

bool wipesFreedMemory() {
#ifdef KORVEL_SANITIZED_ALLOCATOR
    return false;
#else
    return true;
#endif
}

void wipingFree(void* block) noexcept {
    wipeBlock(block);
    std::free(block);
}

// Follows realloc's contract: a null block is a plain allocation, and size 0 frees the block and
// returns null.
void* wipingRealloc(void* block, std::size_t size) noexcept {
    if (!block) return std::malloc(size);
    if (size == 0) {
        wipingFree(block);
        return nullptr;
    }
    // realloc would free the old block as it stands; the copy is made here so that it is wiped.
    void* moved = std::malloc(size);
    // On failure the old block is neither wiped nor freed, so the caller still owns it with its
    // content intact.
    if (!moved) return nullptr;
    // The smaller size bounds the copy: growing a block of 24 usable bytes to 100 copies 24,
    // shrinking it to 10 copies 10.
    std::memcpy(moved, block, std::min(size, malloc_usable_size(block)));
    wipingFree(block);
    return moved;
}

}  // namespace platform::runtime

#ifndef KORVEL_SANITIZED_ALLOCATOR

namespace {

void* allocate(std::size_t size) {
    // operator new must return a non-null pointer even for size 0, where malloc may return null
    // and look like a failure.
    if (size == 0) size = 1;
    for (;;) {
        if (void* block = std::malloc(size)) return block;
        std::new_handler handler = std::get_new_handler();
        if (!handler) throw std::bad_alloc();
        // The handler may free some memory, install another handler or throw; if it returns, the
        // allocation is tried again.
        handler();
    }
}

void* allocate(std::size_t size, std::align_val_t alignment) {
    // posix_memalign refuses an alignment below the size of a pointer, so a request for 4 becomes
    // 8 on a 64-bit platform. Its blocks are released with free, which lets the aligned deletes
    // share wipingFree.
    const auto align = std::max(static_cast<std::size_t>(alignment), sizeof(void*));
    if (size == 0) size = 1;
    for (;;) {
        void* block = nullptr;
        if (::posix_memalign(&block, align, size) == 0) return block;
        std::new_handler handler = std::get_new_handler();
        if (!handler) throw std::bad_alloc();
        handler();
    }
}

template <class... Alignment>
void* allocateOrNull(std::size_t size, Alignment... alignment) noexcept {
    try {
        return allocate(size, alignment...);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

}  // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocateOrNull(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocateOrNull(size); }
void* operator new(std::size_t size, std::align_val_t alignment) { return allocate(size, alignment); }
void* operator new[](std::size_t size, std::align_val_t alignment) { return allocate(size, alignment); }
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return allocateOrNull(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return allocateOrNull(size, alignment);
}

void operator delete(void* block) noexcept { platform::runtime::wipingFree(block); }
void operator delete[](void* block) noexcept { platform::runtime::wipingFree(block); }
// The size passed in is not needed: wipingFree asks the allocator for the block's real size.
void operator delete(void* block, std::size_t) noexcept { platform::runtime::wipingFree(block); }
void operator delete[](void* block, std::size_t) noexcept { platform::runtime::wipingFree(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { platform::runtime::wipingFree(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { platform::runtime::wipingFree(block); }
void operator delete(void* block, std::align_val_t) noexcept { platform::runtime::wipingFree(block); }
void operator delete[](void* block, std::align_val_t) noexcept { platform::runtime::wipingFree(block); }
void operator delete(void* block, std::size_t, std::align_val_t) noexcept { platform::runtime::wipingFree(block); }
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept { platform::runtime::wipingFree(block); }
void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept {
    platform::runtime::wipingFree(block);
}
void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept {
    platform::runtime::wipingFree(block);
}

#endif
