/*
 * Works out the order in which Tab visits objects by flattening the tree afresh on each call, so
 * no order is stored that a tree change could outdate. The root itself is left out, and its own
 * visibility and tabChildren are not consulted.
 */
#include "platform/display/FocusManager.hpp"

#include <algorithm>

#include "platform/display/DisplayObjectContainer.hpp"

namespace platform::display {

namespace {

void collect(const DisplayObjectPtr& o, std::vector<InteractiveObjectPtr>& out) {
    if (!o->visible()) return;
    auto io = std::dynamic_pointer_cast<InteractiveObject>(o);
    // An object that is not tab-enabled is left out, yet its children are still searched.
    if (io && io->tabEnabled()) out.push_back(io);
    if (auto c = std::dynamic_pointer_cast<DisplayObjectContainer>(o); c && c->tabChildren())
        for (const auto& child : c->children()) collect(child, out);
}

}  // namespace

std::vector<InteractiveObjectPtr> FocusManager::tabOrder(DisplayObjectContainer& root) {
    std::vector<InteractiveObjectPtr> all;
    for (const auto& child : root.children()) collect(child, all);
    // Tab indexes -1, 2, -1, 0 become 2, 0, -1, -1 here and 0, 2, -1, -1 after the sort; stability
    // keeps equal indexes in tree order.
    std::stable_partition(all.begin(), all.end(), [](const InteractiveObjectPtr& o) { return o->tabIndex() >= 0; });
    auto indexed = std::find_if(all.begin(), all.end(), [](const InteractiveObjectPtr& o) { return o->tabIndex() < 0; });
    std::stable_sort(all.begin(), indexed,
                     [](const InteractiveObjectPtr& a, const InteractiveObjectPtr& b) { return a->tabIndex() < b->tabIndex(); });
    return all;
}

InteractiveObjectPtr FocusManager::next(DisplayObjectContainer& root, const InteractiveObject* from, bool backwards) {
    auto order = tabOrder(root);
    if (order.empty()) return nullptr;
    auto it = std::find_if(order.begin(), order.end(), [&](const InteractiveObjectPtr& o) { return o.get() == from; });
    if (it == order.end()) return backwards ? order.back() : order.front();
    auto i = static_cast<std::size_t>(it - order.begin());
    std::size_t n = order.size();
    // Adding n first keeps the unsigned subtraction from wrapping: with n = 3, backwards from 0
    // gives 2.
    return order[backwards ? (i + n - 1) % n : (i + 1) % n];
}

}  // namespace platform::display
