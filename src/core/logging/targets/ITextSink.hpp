#pragma once

#include <string>

namespace core::logging::targets {

// What the text-area target needs of a multi-line text control: its whole text, read and
// written. The UI kit's text area implements it.
class ITextSink {
public:
    virtual ~ITextSink() = default;
    virtual std::string text() const = 0;
    virtual void setText(const std::string& text) = 0;
};

}  // namespace core::logging::targets
