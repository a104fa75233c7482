#pragma once

namespace korvel::testing {

// Every test binary fails the running test when a typed listener is passed over because the event
// raised under its name is of another class: that is a raiser that makes a plain Event where its
// listeners take the key's class, and in the program the listener would silently not run. A test
// that raises such an event on purpose holds one of these while it does; it counts them instead.
class ExpectEventClassMismatch {
public:
    ExpectEventClassMismatch();
    ~ExpectEventClassMismatch();
    ExpectEventClassMismatch(const ExpectEventClassMismatch&) = delete;
    ExpectEventClassMismatch& operator=(const ExpectEventClassMismatch&) = delete;

    int seen() const { return seen_; }

private:
    friend void noteEventClassMismatch(const char* text);
    int seen_ = 0;
    ExpectEventClassMismatch* outer_;
};

}  // namespace korvel::testing
