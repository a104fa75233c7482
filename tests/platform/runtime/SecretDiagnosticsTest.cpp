/*
 * Checks that a password holder keeps its exact bytes but cannot turn into text, a Value or stream
 * output, and that diagnostics reach an installed handler. The conversion rules are checked while
 * compiling, the rest at run time. The diagnostic handler is shared by the whole process, so the
 * test that installs one also removes it.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/runtime/Diagnostics.hpp"
#include "platform/runtime/Secret.hpp"
#include "platform/runtime/Value.hpp"

using namespace std::string_view_literals;
using platform::runtime::DiagnosticLevel;
using platform::runtime::Secret;
using platform::runtime::Value;

namespace {

// True when writing a const T to an ostream compiles, which lets the assertion below test for a
// missing operator.
template <class T>
concept Streamable = requires(std::ostream& os, const T& t) { os << t; };

static_assert(!std::is_constructible_v<Value, Secret>, "a password must never become a Value");
static_assert(!std::is_convertible_v<Secret, std::string>, "a password must never become text");
static_assert(!std::is_convertible_v<Secret, std::string_view>, "a password must never become text");
static_assert(!Streamable<Secret>, "a password must never reach a stream");

TEST(Secret, KeepsItsBytesThroughCopiesMovesAndSelfAssignment) {
    // The sv suffix keeps all seven bytes; read as a C string, the text would stop after "pa".
    Secret a("pa\0ss\xc3\xa9"sv);
    Secret b = a;
    Secret c = std::move(b);
    EXPECT_EQ(c.reveal(), "pa\0ss\xc3\xa9"sv) << "embedded NUL and UTF-8 bytes survive";
    EXPECT_TRUE(b.empty()) << "a moved-from secret is empty, not a second owner of the bytes";
    // Assigning through a reference makes this a real self-assignment without the compiler warning
    // that a plain c = c can bring.
    const Secret& self = c;
    c = self;
    EXPECT_EQ(c, a);
    // The temporary is built in full before the assignment changes c, so the text it reads from c
    // is still there.
    c = Secret(c.reveal());
    EXPECT_EQ(c, a) << "assigning a secret its own clear text keeps it";
    c.clear();
    EXPECT_TRUE(c.empty());
    EXPECT_EQ(c.reveal(), ""sv);
}

TEST(Secret, ComparesByContent) {
    struct Case {
        const char* story;
        std::string_view left, right;
        bool equal;
    };
    for (const Case& row : {
             Case{"same text", "hunter2", "hunter2", true},
             Case{"differs in the last byte", "hunter2", "hunter3", false},
             Case{"differs in the first byte", "hunter2", "Hunter2", false},
             Case{"prefix is not equal", "hunter", "hunter2", false},
             Case{"two empty passwords", "", "", true},
         })
        EXPECT_EQ(Secret(row.left) == Secret(row.right), row.equal) << row.story;
}

TEST(Diagnostics, ReachTheInstalledHandlerFromAnyThread) {
    std::vector<std::pair<DiagnosticLevel, std::string>> seen;
    std::mutex m;
    platform::runtime::setDiagnosticHandler([&](DiagnosticLevel level, std::string_view text) {
        std::lock_guard lock(m);
        seen.emplace_back(level, std::string(text));
    });
    platform::runtime::diagnosticWarning("main thread");
    // Joining first means the handler has finished with this message before seen is read.
    std::thread([] { platform::runtime::diagnosticError("worker thread"); }).join();
    // The handler refers to seen and m on this stack, so it must be gone before the test returns.
    platform::runtime::setDiagnosticHandler({});
    platform::runtime::diagnosticInfo("after removal: dropped");

    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], std::pair(DiagnosticLevel::Warning, std::string("main thread")));
    EXPECT_EQ(seen[1], std::pair(DiagnosticLevel::Error, std::string("worker thread")));
}

}  // namespace
