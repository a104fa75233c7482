/*
 * Adapts a pair of callables to the responder interface, passing each outcome on by reference to
 * the matching one.
 */
#pragma once

#include <functional>

#include "platform/net/RpcEvents.hpp"

namespace platform::net {

// An IResponder made of two functions; either may be empty.
class Responder : public IResponder {
public:
    Responder(std::function<void(ResultEvent&)> onResult, std::function<void(FaultEvent&)> onFault)
        : onResult_(std::move(onResult)), onFault_(std::move(onFault)) {}
    void result(ResultEvent& event) override {
        // Calling an empty std::function would throw std::bad_function_call; with this check an
        // outcome without a handler is dropped silently.
        if (onResult_) onResult_(event);
    }
    void fault(FaultEvent& event) override {
        if (onFault_) onFault_(event);
    }

private:
    std::function<void(ResultEvent&)> onResult_;
    std::function<void(FaultEvent&)> onFault_;
};

}  // namespace platform::net
