#pragma once

#include <memory>
#include <vector>

#include "platform/display/Stage.hpp"

namespace platform::ui {

class UIControl;

// The controls of one stage that wait for validation. The queue asks the stage for a "render"
// event and validates every waiting control there, parents before children, so that all the
// property changes of a frame cost one validation per control just before the stage draws.
// Controls invalidated by that pass join the same pass.
class ValidationQueue {
public:
    // The stage's queue, created on first use; it lives as long as the stage.
    static std::shared_ptr<ValidationQueue> forStage(display::Stage& stage);

    void add(UIControl& control);
    // Validates everything waiting now (what the stage's "render" does).
    void validateAll();
    bool isValidating() const { return validating_; }
    std::size_t size() const { return queue_.size(); }

    explicit ValidationQueue(std::weak_ptr<display::Stage> stage) : stage_(std::move(stage)) {}
    ~ValidationQueue();

private:
    std::weak_ptr<display::Stage> stage_;
    std::vector<std::weak_ptr<UIControl>> queue_;
    bool validating_ = false;
};

}  // namespace platform::ui
