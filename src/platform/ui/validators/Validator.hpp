#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/EventDispatcher.hpp"
#include "platform/runtime/Value.hpp"

namespace platform::ui {

class UIControl;

// One finding of a validator.
struct ValidationResult {
    bool isError = false;
    std::string subField;
    std::string errorCode;
    std::string errorMessage;
};

// "valid" or "invalid", with the findings (only errors for "invalid").
class ValidationResultEvent : public runtime::Event {
public:
    static inline const runtime::EventType<ValidationResultEvent> VALID{"valid"};
    static inline const runtime::EventType<ValidationResultEvent> INVALID{"invalid"};

    explicit ValidationResultEvent(std::string type, std::vector<ValidationResult> results = {})
        : Event(std::move(type)), results(std::move(results)) {}
    std::vector<ValidationResult> results;
    // The error messages, in order, joined by line breaks (what a field shows as its error).
    std::string errorMessages() const;
    std::shared_ptr<runtime::Event> clone() const override {
        return std::make_shared<ValidationResultEvent>(type(), results);
    }
    std::string className() const override { return "ValidationResultEvent"; }
};

using ValidationResultEventPtr = std::shared_ptr<ValidationResultEvent>;

// Checks one value: read from a property of a source control, or from a value function, or
// handed to validate(). A required value that is absent, empty or only spaces fails with
// "This field is required."; an optional one that is empty passes without further checks.
// With a trigger event, the validator runs by itself whenever its trigger (or, without one, its
// source) raises that event; without one it runs only when asked. Each run raises "valid" or
// "invalid" unless told to keep quiet.
class Validator : public runtime::EventDispatcher {
public:
    static inline const std::string REQUIRED_FIELD_ERROR = "This field is required.";

    Validator() = default;
    ~Validator() override;

    std::shared_ptr<UIControl> source() const { return source_.lock(); }
    void setSource(const std::shared_ptr<UIControl>& source);
    const std::string& property() const { return property_; }
    void setProperty(std::string name) { property_ = std::move(name); }
    using ValueFunction = std::function<runtime::Value()>;
    void setValueFunction(ValueFunction fn) { valueFunction_ = std::move(fn); }
    bool required() const { return required_; }
    void setRequired(bool v) { required_ = v; }
    const std::string& requiredFieldError() const { return requiredFieldError_; }
    void setRequiredFieldError(std::string v) { requiredFieldError_ = std::move(v); }
    bool enabled() const { return enabled_; }
    void setEnabled(bool v) { enabled_ = v; }
    // Runs the validator whenever `trigger` (null: the source) raises `triggerEvent` (empty: never).
    void setTrigger(const std::shared_ptr<runtime::EventDispatcher>& trigger);
    const std::string& triggerEvent() const { return triggerEvent_; }
    void setTriggerEvent(std::string type);

    // Validates the given value, or the source's or value function's when none is given.
    ValidationResultEventPtr validate(std::optional<runtime::Value> value = std::nullopt, bool suppressEvents = false);
    // What validateAll does with the keyboard focus when a value fails.
    enum class OnInvalid {
        KeepFocus,
        // The source of the first validator that fails takes the focus: a refused submit leaves
        // the user in the field to mend, where its error shows, not on the button pressed.
        FocusFirstInvalid,
    };
    // Runs each validator in order (each raises its events); returns the "invalid" ones.
    static std::vector<ValidationResultEventPtr> validateAll(const std::vector<std::shared_ptr<Validator>>& validators,
                                                             OnInvalid onInvalid = OnInvalid::KeepFocus);

    std::string className() const override { return "Validator"; }

protected:
    // The checks beyond requiredness, for a value that is present and not empty.
    virtual std::vector<ValidationResult> doValidation(const std::string& value) {
        (void)value;
        return {};
    }
    static ValidationResult error(std::string code, std::string message) {
        return {true, "", std::move(code), std::move(message)};
    }

private:
    runtime::Value currentValue() const;
    void listen();
    void unlisten();
    void onTrigger(runtime::Event&);

    std::weak_ptr<UIControl> source_;
    std::string property_;
    ValueFunction valueFunction_;
    bool required_ = true;
    std::string requiredFieldError_ = REQUIRED_FIELD_ERROR;
    bool enabled_ = true;
    std::weak_ptr<runtime::EventDispatcher> trigger_;
    std::string triggerEvent_;
    std::weak_ptr<runtime::EventDispatcher> listened_;
};

using ValidatorPtr = std::shared_ptr<Validator>;

// A text with an optional minimum and maximum length (in characters).
class StringValidator : public Validator {
public:
    static inline const std::string TOO_SHORT_ERROR = "This text is shorter than the minimum of {0} characters.";
    static inline const std::string TOO_LONG_ERROR = "This text is longer than the maximum of {0} characters.";

    const std::optional<int>& minLength() const { return minLength_; }
    void setMinLength(std::optional<int> v) { minLength_ = v; }
    const std::optional<int>& maxLength() const { return maxLength_; }
    void setMaxLength(std::optional<int> v) { maxLength_ = v; }
    void setTooShortError(std::string v) { tooShortError_ = std::move(v); }
    void setTooLongError(std::string v) { tooLongError_ = std::move(v); }

    std::string className() const override { return "StringValidator"; }

protected:
    std::vector<ValidationResult> doValidation(const std::string& value) override;

private:
    std::optional<int> minLength_, maxLength_;
    std::string tooShortError_ = TOO_SHORT_ERROR, tooLongError_ = TOO_LONG_ERROR;
};

// An e-mail address: one user name, one "@", and a domain of dotted labels (or an IP address in
// square brackets).
class EmailValidator : public Validator {
public:
    static inline const std::string MISSING_AT_SIGN_ERROR = "An at sign (@) is missing in your e-mail address.";
    static inline const std::string MISSING_USERNAME_ERROR = "The username in your e-mail address is missing.";
    static inline const std::string TOO_MANY_AT_SIGNS_ERROR = "Your e-mail address contains too many @ characters.";
    static inline const std::string INVALID_CHAR_ERROR = "Your e-mail address contains invalid characters.";
    static inline const std::string MISSING_PERIOD_IN_DOMAIN_ERROR = "The domain in your e-mail address is missing a period.";
    static inline const std::string INVALID_PERIODS_IN_DOMAIN_ERROR = "The domain in your e-mail address has consecutive periods.";
    static inline const std::string INVALID_DOMAIN_ERROR = "The domain in your e-mail address is incorrectly formatted.";
    static inline const std::string INVALID_IP_DOMAIN_ERROR = "The IP domain in your e-mail address is incorrectly formatted.";

    std::string className() const override { return "EmailValidator"; }

protected:
    std::vector<ValidationResult> doValidation(const std::string& value) override;
};

}  // namespace platform::ui
