#pragma once

#include <cstdint>
#include <string_view>

namespace core::logging::targets {

// A target that cannot write a line (or rotate its files) has nobody to tell but standard error:
// logging through the logger would loop back into the failing target. Every failure is counted;
// the first at each place and every 1000th after it go to standard error with the reason of the
// exception being handled. Call it inside the catch block; `where` names the step that failed.
void reportTargetFailure(std::string_view where) noexcept;

// Failures of every target of the process so far.
std::uint64_t targetFailureCount() noexcept;

// Forgets which places have failed, so that the next failure at each is the first again and
// reaches standard error. For tests, which may run more than once in one process.
void resetTargetFailurePlacesForTests() noexcept;

}  // namespace core::logging::targets
