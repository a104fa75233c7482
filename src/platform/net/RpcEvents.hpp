#pragma once

#include <memory>
#include <string>

#include "platform/net/Fault.hpp"
#include "platform/net/HttpTypes.hpp"
#include "platform/runtime/ByteArray.hpp"
#include "platform/runtime/Event.hpp"

namespace platform::net {

class AsyncToken;

// The answer of one HttpService call: the body as text (result format "text") or as bytes
// ("bytes"), with the status and headers of the final answer.
class ResultEvent : public runtime::Event {
public:
    static inline const runtime::EventType<ResultEvent> RESULT{"result"};

    ResultEvent(std::shared_ptr<AsyncToken> token, HttpResponse response, bool binary)
        : Event(RESULT), token_(std::move(token)), response_(std::move(response)), binary_(binary) {}

    // The body as text; empty in the "bytes" format.
    const std::string& result() const { return binary_ ? empty_ : response_.body; }
    // The body as bytes; empty in the "text" format.
    runtime::ByteArray bytes() const { return binary_ ? runtime::ByteArray(response_.body) : runtime::ByteArray(); }
    int statusCode() const { return response_.status; }
    const HttpHeaders& headers() const { return response_.headers; }
    const std::shared_ptr<AsyncToken>& token() const { return token_; }

    std::shared_ptr<Event> clone() const override { return std::make_shared<ResultEvent>(token_, response_, binary_); }
    std::string className() const override { return "ResultEvent"; }

private:
    std::shared_ptr<AsyncToken> token_;
    HttpResponse response_;
    bool binary_;
    std::string empty_;
};

// A failed HttpService call (see Fault for the table of codes).
class FaultEvent : public runtime::Event {
public:
    static inline const runtime::EventType<FaultEvent> FAULT{"fault"};

    FaultEvent(std::shared_ptr<AsyncToken> token, Fault fault, bool bubbles = false, bool cancelable = true)
        : Event(FAULT, bubbles, cancelable), token_(std::move(token)), fault_(std::move(fault)) {}

    const Fault& fault() const { return fault_; }
    const std::shared_ptr<AsyncToken>& token() const { return token_; }

    std::shared_ptr<Event> clone() const override {
        return std::make_shared<FaultEvent>(token_, fault_, bubbles(), cancelable());
    }
    std::string className() const override { return "FaultEvent"; }
    std::string toString() const override {
        return "[FaultEvent fault=[" + fault_.faultCode + "] " + fault_.text() + "]";
    }

private:
    std::shared_ptr<AsyncToken> token_;
    Fault fault_;
};

// The receiver of one call's outcome: exactly one of result or fault, once.
class IResponder {
public:
    virtual ~IResponder() = default;
    virtual void result(ResultEvent& event) = 0;
    virtual void fault(FaultEvent& event) = 0;
};

}  // namespace platform::net
