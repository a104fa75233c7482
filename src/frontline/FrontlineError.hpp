#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "frontline/FrontlineMessageCodes.hpp"
#include "platform/runtime/Value.hpp"

namespace frontline {

// The framework's report of a misuse of its registries: a second singleton, a name registered
// twice or not at all, a null argument, an abstract operation. Its message is the code, ": " and
// the catalogue text with {0} replaced by the values in brackets, for example
// "C0008E: HTTPService not found for [httpService]".
class FrontlineError : public std::runtime_error {
public:
    FrontlineError(const std::string& code, const platform::runtime::ValueList& values = {});

    const std::string& code() const { return code_; }
    int errorID() const { return 0; }
    std::string name() const { return "Error"; }
    std::string toString() const { return what(); }

    // The code, ": " and the catalogue text with every "{i}" replaced by args[i].
    static std::string formatMessage(const std::string& code, const std::vector<std::string>& args);
    // The catalogue text of a code; absent for a code that is not in it.
    static const std::string* catalogueText(const std::string& code);

private:
    std::string code_;
};

}  // namespace frontline
