/*
 * Checks a value taken from a function, from a property of a source control or from the caller,
 * and reports the outcome as a valid or invalid event. A trigger event leads to validate(), which
 * handles blank input itself and passes other text to the doValidation() of the concrete
 * validator. The string and email validators stop at their first failure, so they return at most
 * one error. Changing the source, trigger or event name moves the listener, and validateAll() runs
 * a group and can focus the first invalid control.
 */
#include "platform/ui/validators/Validator.hpp"

#include <algorithm>
#include <cctype>

#include "platform/display/Stage.hpp"
#include "platform/runtime/Utf8.hpp"
#include "platform/ui/core/UIControl.hpp"
#include "platform/ui/focus/FocusManager.hpp"

namespace platform::ui {

namespace {

// Requiredness ignores blanks (the space character only) at both ends.
std::string trimSpaces(const std::string& s) {
    // Text made of spaces alone has no such position and gives an empty string. For " ab " the
    // first is 1 and the last 2, so the length is 2 - 1 + 1 = 2.
    const auto b = s.find_first_not_of(' ');
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

// Replaces the first placeholder; a text without one comes back unchanged.
std::string substitute(std::string text, int n) {
    if (auto at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, std::to_string(n));
    return text;
}

// Spelled-out ranges keep the test independent of the locale, and the bytes of non-ASCII
// characters fail it.
bool isAsciiAlnum(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// The characters a user name may hold besides letters and digits.
bool userChar(char c) { return isAsciiAlnum(c) || std::string_view("!#$%&'*+/=?^_`{|}~.-").find(c) != std::string_view::npos; }

bool domainChar(char c) { return isAsciiAlnum(c) || c == '.' || c == '-'; }

// Dotted IPv4, each part 0 to 255 without leading zeros.
bool ipv4(const std::string& s) {
    int parts = 0;
    std::size_t i = 0;
    // The bound includes the size itself, so "1.2.3." yields an empty last part and is refused, as
    // is an empty string.
    while (i <= s.size()) {
        const std::size_t end = std::min(s.find('.', i), s.size());
        const std::string part = s.substr(i, end - i);
        if (part.empty() || part.size() > 3 || (part.size() > 1 && part[0] == '0')) return false;
        if (!std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; })) return false;
        // The length and digit checks above must come first: they leave one to three digits, which
        // stoi can neither reject nor overflow on.
        if (std::stoi(part) > 255) return false;
        ++parts;
        i = end + 1;
        if (end == s.size()) break;
    }
    return parts == 4;
}

}  // namespace

std::string ValidationResultEvent::errorMessages() const {
    std::string out;
    for (const auto& r : results) {
        if (!r.isError) continue;
        if (!out.empty()) out += "\n";
        out += r.errorMessage;
    }
    return out;
}

// The listener was registered with this pointer, and the target may outlive the validator.
Validator::~Validator() { unlisten(); }

void Validator::setSource(const std::shared_ptr<UIControl>& source) {
    unlisten();
    source_ = source;
    listen();
}

void Validator::setTrigger(const std::shared_ptr<runtime::EventDispatcher>& trigger) {
    unlisten();
    trigger_ = trigger;
    listen();
}

void Validator::setTriggerEvent(std::string type) {
    // Must run before the name changes, because the listener is removed under the name it was
    // added with.
    unlisten();
    triggerEvent_ = std::move(type);
    listen();
}

void Validator::listen() {
    if (triggerEvent_.empty()) return;
    // A living trigger takes precedence over the source, which is the fallback.
    std::shared_ptr<runtime::EventDispatcher> target = trigger_.lock();
    if (!target) target = source_.lock();
    if (!target) return;
    target->addEventListener(triggerEvent_, this, &Validator::onTrigger);
    // Remembers the object actually used, so unlisten() finds it even after the source or trigger
    // has been replaced.
    listened_ = target;
}

void Validator::unlisten() {
    if (auto t = listened_.lock(); t && !triggerEvent_.empty()) t->removeEventListener(triggerEvent_, this, &Validator::onTrigger);
    listened_.reset();
}

void Validator::onTrigger(runtime::Event&) { validate(); }

runtime::Value Validator::currentValue() const {
    if (valueFunction_) return valueFunction_();
    if (auto s = source_.lock(); s && !property_.empty())
        if (auto v = s->propertyValue(property_)) return *v;
    return {};
}

ValidationResultEventPtr Validator::validate(std::optional<runtime::Value> value, bool suppressEvents) {
    // A value passed in, even a null one, takes the place of the source's current value.
    const runtime::Value v = value ? *value : currentValue();
    std::vector<ValidationResult> results;
    // When disabled, the results stay empty and the event raised is the valid one.
    if (enabled_) {
        const std::string text = v.isNull() ? std::string() : v.toString();
        // Blank text never reaches doValidation(), so an optional email field left empty is valid.
        if (trimSpaces(text).empty()) {
            if (required_) results.push_back(error("requiredField", requiredFieldError_));
        } else {
            // The text goes on untrimmed: spaces at its ends count towards a length and are
            // invalid characters in an email.
            results = doValidation(text);
        }
    }
    // Worked out before the results are moved into the event.
    const bool invalid = std::any_of(results.begin(), results.end(), [](const ValidationResult& r) { return r.isError; });
    auto event = std::make_shared<ValidationResultEvent>(invalid ? ValidationResultEvent::INVALID : ValidationResultEvent::VALID,
                                                         std::move(results));
    if (!suppressEvents) dispatchEvent(event);
    return event;
}

std::vector<ValidationResultEventPtr> Validator::validateAll(const std::vector<std::shared_ptr<Validator>>& validators,
                                                             OnInvalid onInvalid) {
    std::vector<ValidationResultEventPtr> invalid;
    std::shared_ptr<UIControl> firstInvalid;
    for (const auto& v : validators) {
        if (!v) continue;
        auto e = v->validate();
        if (e->type() != ValidationResultEvent::INVALID) continue;
        invalid.push_back(e);
        // An invalid validator without a source is passed over here, so focus goes to the first
        // one that has a control.
        if (!firstInvalid) firstInvalid = v->source();
    }
    // After every validator has raised its events, so that each field shows its messages first.
    if (onInvalid == OnInvalid::FocusFirstInvalid && firstInvalid && firstInvalid->stage()) {
        if (auto manager = FocusManager::forObject(*firstInvalid)) manager->setFocus(firstInvalid);
        else firstInvalid->stage()->setFocus(firstInvalid->stageFocusTarget());
    }
    return invalid;
}

std::vector<ValidationResult> StringValidator::doValidation(const std::string& value) {
    // Counts code points rather than bytes, so a character stored in several UTF-8 bytes is not
    // counted several times.
    const int length = static_cast<int>(runtime::codePointCount(value));
    if (minLength_ && length < *minLength_) return {error("tooShort", substitute(tooShortError_, *minLength_))};
    if (maxLength_ && length > *maxLength_) return {error("tooLong", substitute(tooLongError_, *maxLength_))};
    return {};
}

std::vector<ValidationResult> EmailValidator::doValidation(const std::string& value) {
    const auto at = value.find('@');
    if (at == std::string::npos) return {error("missingAtSign", MISSING_AT_SIGN_ERROR)};
    if (value.find('@', at + 1) != std::string::npos) return {error("tooManyAtSigns", TOO_MANY_AT_SIGNS_ERROR)};
    const std::string user = value.substr(0, at), domain = value.substr(at + 1);
    if (user.empty()) return {error("missingUsername", MISSING_USERNAME_ERROR)};
    if (!std::all_of(user.begin(), user.end(), userChar)) return {error("invalidChar", INVALID_CHAR_ERROR)};
    if (!domain.empty() && domain.front() == '[') {
        if (domain.size() < 2 || domain.back() != ']' || !ipv4(domain.substr(1, domain.size() - 2)))
            return {error("invalidIPDomain", INVALID_IP_DOMAIN_ERROR)};
        return {};
    }
    if (!std::all_of(domain.begin(), domain.end(), domainChar)) return {error("invalidChar", INVALID_CHAR_ERROR)};
    // An empty domain passes the character test above and ends here, so "a@" reports a missing
    // period.
    if (domain.find('.') == std::string::npos) return {error("missingPeriodInDomain", MISSING_PERIOD_IN_DOMAIN_ERROR)};
    if (domain.find("..") != std::string::npos) return {error("invalidPeriodsInDomain", INVALID_PERIODS_IN_DOMAIN_ERROR)};
    // Labels: none empty, none starting or ending with a hyphen, and a top level of letters
    // only, two or more of them.
    std::vector<std::string> labels;
    // The last label is added before the loop ends, so the list is never empty. "mail.example.com"
    // gives three labels; a period at either end gives an empty one, refused below.
    for (std::size_t i = 0;;) {
        const auto dot = domain.find('.', i);
        labels.push_back(domain.substr(i, dot == std::string::npos ? std::string::npos : dot - i));
        if (dot == std::string::npos) break;
        i = dot + 1;
    }
    for (const auto& l : labels)
        if (l.empty() || l.front() == '-' || l.back() == '-') return {error("invalidDomain", INVALID_DOMAIN_ERROR)};
    const std::string& top = labels.back();
    if (top.size() < 2 || !std::all_of(top.begin(), top.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)); }))
        return {error("invalidDomain", INVALID_DOMAIN_ERROR)};
    return {};
}

}  // namespace platform::ui
