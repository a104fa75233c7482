// Outside input of the editor library: the text edits, ranges and positions of a language
// server's messages. Any JSON must either parse into a record or be refused with a parse error.
#include <cstddef>
#include <cstdint>
#include <string>

#include "editor/lsp/LspParseError.hpp"
#include "editor/lsp/TextEdit.hpp"
#include "platform/runtime/Value.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    platform::runtime::Value message;
    try {
        message = platform::runtime::Value::parseJson(text);
    } catch (const std::invalid_argument&) {
        return 0;  // not JSON: the message parser's business, not the records'
    }
    const auto attempt = [](auto parse) {
        try {
            parse();
        } catch (const editor::lsp::LspParseError&) {
            // A message without the record is refused; that is an expected outcome.
        }
    };
    attempt([&] { (void)editor::lsp::TextEdit::parse(message); });
    attempt([&] { (void)editor::lsp::Range::parse(message); });
    attempt([&] { (void)editor::lsp::Position::parse(message); });
    if (message.isList())
        for (std::size_t i = 0; i < message.size(); ++i)
            attempt([&] { (void)editor::lsp::TextEdit::parse(message.at(i)); });
    return 0;
}
