/*
 * Builds the text of the framework's errors from a fixed catalogue. The constructor turns its
 * value list into one bracketed string and hands it with the code to formatMessage, which looks
 * the text up through catalogueText and fills in the placeholders. The finished message goes to
 * std::runtime_error, so what() returns it, while the bare code is kept beside it.
 */
#include "frontline/FrontlineError.hpp"

#include <map>

namespace frontline {

namespace {

const std::map<std::string, std::string>& catalogue() {
    // Built on the first call and kept until the program ends, so the pointers that catalogueText
    // hands out stay valid.
    static const std::map<std::string, std::string> texts = {
        {"C0001E", "Only one {0} instance can be instantiated"},
        {"C0002E", "Service not found for {0}"},
        {"C0003E", "Command already registered for {0}"},
        {"C0004E", "Command not found for {0}"},
        {"C0005E", "View already registered for {0}"},
        {"C0006E", "View not found for {0}"},
        {"C0007E", "RemoteObject not found for {0}"},
        {"C0008E", "HTTPService not found for {0}"},
        {"C0009E", "WebService not found for {0}"},
        {"C0010E", "Consumer not found for {0}"},
        {"C0012E", "Producer not found for {0}"},
        {"C0013E", "DataService not found for {0}"},
        {"C0014E", "Abstract method called {0}"},
        {"C0015E", "Command not registered for {0}"},
        {"C0016E", "The 'commandRef' argument cannot be null"},
        {"C0017E", "The 'commandRef' argument '{0}' should implement the ICommand interface"},
        {"C0018E", "The 'commandName' argument cannot be null"},
    };
    return texts;
}

void replaceAll(std::string& text, const std::string& what, const std::string& with) {
    // The search resumes behind the inserted text, so a value that itself contains the placeholder
    // is not expanded again and the loop ends.
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size())) {
        text.replace(at, what.size(), with);
    }
}

}  // namespace

const std::string* FrontlineError::catalogueText(const std::string& code) {
    auto found = catalogue().find(code);
    return found == catalogue().end() ? nullptr : &found->second;
}

std::string FrontlineError::formatMessage(const std::string& code, const std::vector<std::string>& args) {
    const std::string* known = catalogueText(code);
    // An unknown code gives an empty text instead of a failure: C0011E becomes "C0011E: ".
    std::string text = known ? *known : "";
    for (std::size_t i = 0; i < args.size(); ++i) replaceAll(text, "{" + std::to_string(i) + "}", args[i]);
    return code + ": " + text;
}

FrontlineError::FrontlineError(const std::string& code, const platform::runtime::ValueList& values)
    // The values travel as one argument, their list text: "[a,b]", "[]", null as "null".
    : std::runtime_error(formatMessage(code, {platform::runtime::Value(values).toString()})), code_(code) {}

}  // namespace frontline
