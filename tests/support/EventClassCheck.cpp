#include "support/EventClassCheck.hpp"

#include <gtest/gtest.h>

#include <string>

#include "platform/runtime/EventDispatcher.hpp"

namespace korvel::testing {

namespace {
// Dispatch and tests run on the main thread: no lock.
ExpectEventClassMismatch* expected = nullptr;
}  // namespace

void noteEventClassMismatch(const char* text) {
    if (expected) {
        ++expected->seen_;
        return;
    }
    ADD_FAILURE() << text;
}

ExpectEventClassMismatch::ExpectEventClassMismatch() : outer_(expected) { expected = this; }
ExpectEventClassMismatch::~ExpectEventClassMismatch() { expected = outer_; }

namespace {
// Linked into every test binary (not through the support library, whose unreferenced objects the
// linker would leave out), so that no suite can forget it.
[[maybe_unused]] const bool installed = (platform::runtime::EventDispatcher::setClassMismatchHook(
                                             [](const std::string& text) { noteEventClassMismatch(text.c_str()); }),
                                         true);
}  // namespace

}  // namespace korvel::testing
