// What the program frees holds no password any more: a core dump or a look at the memory finds
// one only where it is still in use.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/Secret.hpp"
#include "platform/runtime/SecretAllocator.hpp"
#include "support/HeapSecret.hpp"

namespace {

using korvel::testing::HeapSecret;
using korvel::testing::keepCopy;
using platform::runtime::Secret;
using platform::runtime::wipe;

// Skips each test in the fixture when freed memory is not wiped, because the scans below would
// then report text left behind by an allocator the program does not control.
class SecretAllocatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!platform::runtime::wipesFreedMemory())
            GTEST_SKIP() << "a sanitizer build keeps its own allocator, which does not wipe";
    }
};

TEST_F(SecretAllocatorTest, TheScanFindsACopyInUseAndOneFreedWithoutWiping) {
    HeapSecret secret;
    // The scan cannot tell one copy from another, so each test wipes its own clear text before
    // scanning. Otherwise this string alone would make inHeap() true.
    std::string clear = secret.clearText();
    auto held = std::make_unique<std::string>(clear);
    wipe(clear);
    EXPECT_TRUE(secret.inHeap()) << "a string in use holds it";
    // Wiped by hand before it is freed, so this check covers the scan alone and does not depend on
    // the allocator.
    wipe(*held);
    held.reset();
    EXPECT_FALSE(secret.inHeap()) << "wiped and freed";

    // Freed past the program's allocator, as a C library's own free would.
    HeapSecret other;
    // A second secret keeps this half independent of whatever the first one left behind.
    std::string text = other.clearText();
    auto* raw = static_cast<char*>(std::malloc(text.size()));
    std::memcpy(raw, text.data(), text.size());
    keepCopy(raw);
    wipe(text);
    // Freeing may overwrite the start of a block with the C library's own bookkeeping, which is
    // why the control relies on the end of the text still being there.
    std::free(raw);
    EXPECT_TRUE(other.inHeap()) << "the control: a block freed as it stood keeps its end";
}

// Each case makes its copies and lets go of them inside use(), so after the caller's clear text is
// wiped only freed blocks could still hold the secret.
TEST_F(SecretAllocatorTest, WhatTheProgramFreesIsWipedFirst) {
    struct Case {
        const char* story;
        std::function<void(const std::string& clear)> use;
    };
    const std::vector<Case> cases{
        {"a text copied and dropped",
         [](const std::string& clear) {
             std::string copy = clear;
             keepCopy(copy.data());
         }},
        {"a text that grew character by character, moving to a larger block each time",
         [](const std::string& clear) {
             std::string grown;
             // Growing one character at a time leaves a shorter prefix of the text in each block
             // that is outgrown, so the blocks given up on the way matter as much as the last one.
             for (char c : clear) {
                 grown.push_back(c);
                 keepCopy(grown.data());
             }
         }},
        {"a text held as UTF-32 characters, as a text field holds it",
         [](const std::string& clear) {
             std::u32string wide(clear.begin(), clear.end());
             keepCopy(wide.data());
         }},
        {"bytes in a vector that grew",
         [](const std::string& clear) {
             std::vector<unsigned char> bytes;
             for (char c : clear) {
                 bytes.push_back(static_cast<unsigned char>(c));
                 keepCopy(bytes.data());
             }
         }},
        {"a Secret made and destroyed", [](const std::string& clear) { Secret kept(clear); }},
        {"a block a C library grows through the wiping realloc",
         [](const std::string& clear) {
             auto* block = static_cast<char*>(std::malloc(clear.size()));
             std::memcpy(block, clear.data(), clear.size());
             keepCopy(block);
             // Asking for 64 times the size makes growth in place unlikely, so the old block is
             // normally given up while it holds the text.
             block = static_cast<char*>(platform::runtime::wipingRealloc(block, clear.size() * 64));
             platform::runtime::wipingFree(block);
         }},
    };
    for (const auto& c : cases) {
        // A new secret for each case keeps a copy left by one story from failing the next.
        HeapSecret secret;
        std::string clear = secret.clearText();
        c.use(clear);
        wipe(clear);
        EXPECT_FALSE(secret.inHeap()) << c.story;
    }
}

}  // namespace
