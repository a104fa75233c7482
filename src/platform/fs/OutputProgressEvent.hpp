#pragma once

#include <string>

#include "platform/runtime/Event.hpp"

namespace platform::fs {

// "outputProgress" of an asynchronous write: bytes queued but not yet written, and all bytes
// queued since the stream was opened.
class OutputProgressEvent : public platform::runtime::Event {
public:
    static inline const platform::runtime::EventType<OutputProgressEvent> OUTPUT_PROGRESS{"outputProgress"};

    OutputProgressEvent(double bytesPending, double bytesTotal)
        : Event(OUTPUT_PROGRESS), bytesPending_(bytesPending), bytesTotal_(bytesTotal) {}
    double bytesPending() const { return bytesPending_; }
    double bytesTotal() const { return bytesTotal_; }

    std::shared_ptr<platform::runtime::Event> clone() const override {
        return std::make_shared<OutputProgressEvent>(bytesPending_, bytesTotal_);
    }
    std::string className() const override { return "OutputProgressEvent"; }

private:
    double bytesPending_;
    double bytesTotal_;
};

}  // namespace platform::fs
