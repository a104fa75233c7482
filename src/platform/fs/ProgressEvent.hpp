#pragma once

#include <string>

#include "platform/runtime/Event.hpp"

namespace platform::fs {

// "progress" of an asynchronous read: bytes read so far and the size of the whole file.
class ProgressEvent : public platform::runtime::Event {
public:
    static inline const platform::runtime::EventType<ProgressEvent> PROGRESS{"progress"};

    ProgressEvent(double bytesLoaded, double bytesTotal, std::string type = PROGRESS)
        : Event(std::move(type)), bytesLoaded_(bytesLoaded), bytesTotal_(bytesTotal) {}
    double bytesLoaded() const { return bytesLoaded_; }
    double bytesTotal() const { return bytesTotal_; }

    std::shared_ptr<platform::runtime::Event> clone() const override {
        return std::make_shared<ProgressEvent>(bytesLoaded_, bytesTotal_, type());
    }
    std::string className() const override { return "ProgressEvent"; }

private:
    double bytesLoaded_;
    double bytesTotal_;
};

}  // namespace platform::fs
