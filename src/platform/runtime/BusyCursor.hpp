#pragma once

namespace platform::runtime {

// Work that asks for the busy cursor while it runs (an HTTP call of a service that shows it)
// holds a Hold for that time; the window shows the busy cursor over everything while any Hold
// lives. A count, not a flag, so that two overlapping calls keep it until the last one ends.
// Main thread only.
class BusyCursor {
public:
    class Hold {
    public:
        Hold() { ++holds_; }
        ~Hold() { --holds_; }
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;
    };

    static bool shown() { return holds_ > 0; }

private:
    static inline int holds_ = 0;
};

}  // namespace platform::runtime
