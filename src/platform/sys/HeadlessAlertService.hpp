#pragma once

#include <mutex>
#include <vector>

#include "platform/sys/AlertService.hpp"

namespace platform::sys {

// Records every alert and writes it to standard error; tests read the record and answer.
class HeadlessAlertService : public AlertService {
public:
    void show(AlertRequest request) override;

    std::vector<AlertRequest> shown() const;
    // Answers the oldest unanswered alert with the button index; false when none is waiting.
    bool answer(int buttonIndex);

private:
    mutable std::mutex mutex_;
    std::vector<AlertRequest> shown_;
    std::size_t answered_ = 0;
};

}  // namespace platform::sys
