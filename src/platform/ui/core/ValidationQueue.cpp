#include "platform/ui/core/ValidationQueue.hpp"

#include <algorithm>
#include <exception>
#include <string>
#include <unordered_map>

#include "platform/runtime/Diagnostics.hpp"
#include "platform/ui/core/UIControl.hpp"

namespace platform::ui {

namespace {

// Stage -> its queue. The stage's "render" listener owns the queue, so the queue goes with the
// stage; the map only finds it.
std::unordered_map<const display::Stage*, std::weak_ptr<ValidationQueue>>& queues() {
    static std::unordered_map<const display::Stage*, std::weak_ptr<ValidationQueue>> m;
    return m;
}

int depthOf(const display::DisplayObject& o) {
    int d = 0;
    for (auto p = o.parent(); p; p = p->parent()) ++d;
    return d;
}

// A pass that keeps finding new work is a control that invalidates itself in every update; the
// cap turns an endless loop into one warning.
constexpr int kMaxPasses = 50;

}  // namespace

std::shared_ptr<ValidationQueue> ValidationQueue::forStage(display::Stage& stage) {
    auto& m = queues();
    if (auto it = m.find(&stage); it != m.end())
        if (auto q = it->second.lock()) return q;
    auto owner = stage.sharedAs<display::Stage>();
    auto q = std::make_shared<ValidationQueue>(owner);
    m[&stage] = q;
    stage.addEventListener(runtime::Event::RENDER, [q](runtime::Event&) { q->validateAll(); });
    return q;
}

// By now the weak references to this queue have expired.
ValidationQueue::~ValidationQueue() { std::erase_if(queues(), [](const auto& kv) { return kv.second.expired(); }); }

void ValidationQueue::add(UIControl& control) {
    if (control.queued_) return;
    auto self = control.sharedAs<UIControl>();
    if (!self) return;
    control.queued_ = true;
    queue_.push_back(self);
    if (!validating_)
        if (auto s = stage_.lock()) s->invalidate();
}

void ValidationQueue::validateAll() {
    if (validating_) return;
    validating_ = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{validating_};
    auto stage = stage_.lock();
    int passes = 0;
    while (!queue_.empty()) {
        if (++passes > kMaxPasses) {
            runtime::diagnosticWarning("A control invalidates itself at every validation; the rest waits for the next frame.");
            if (stage) stage->invalidate();
            break;
        }
        std::vector<std::shared_ptr<UIControl>> batch;
        batch.reserve(queue_.size());
        for (auto& w : queue_)
            if (auto c = w.lock()) batch.push_back(std::move(c));
        queue_.clear();
        std::vector<std::pair<int, std::shared_ptr<UIControl>>> ordered;
        ordered.reserve(batch.size());
        for (auto& c : batch) ordered.emplace_back(depthOf(*c), std::move(c));
        std::stable_sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (auto& [depth, c] : ordered) {
            (void)depth;
            c->queued_ = false;
            if (!stage || c->stage() != stage) continue;
            // One control that fails must not leave the others of the pass unvalidated.
            try {
                c->validateNow();
            } catch (const std::exception& e) {
                runtime::diagnosticError(std::string("A control failed to validate (") + c->className() + "): " + e.what());
            }
        }
    }
}

}  // namespace platform::ui
