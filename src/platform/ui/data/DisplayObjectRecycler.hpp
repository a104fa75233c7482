#pragma once

#include <functional>
#include <memory>

#include "platform/display/DisplayObject.hpp"

namespace platform::ui {

// How a view that shows many items (a list, a grid's cells, a tab bar's tabs) makes its renderers
// and moves them from item to item: create makes a new one, update binds it to an item (with the
// item's state: its data, index, selection, text), reset unbinds it before it is used for another
// item or put aside, destroy discards it. Any function may be absent; the view then skips that
// step (a missing create makes the view's default renderer). The view sets its own properties on
// the renderer (data, selection, text) before update and clears them after reset, so update and
// reset only need to do what is particular to the renderer: listeners on the item, extra fields.
template <class State>
class DisplayObjectRecycler {
public:
    using Create = std::function<display::DisplayObjectPtr()>;
    using Bind = std::function<void(display::DisplayObject&, const State&)>;
    using Destroy = std::function<void(display::DisplayObject&)>;

    DisplayObjectRecycler() = default;
    DisplayObjectRecycler(Create create, Bind update = {}, Bind reset = {}, Destroy destroy = {})
        : create(std::move(create)), update(std::move(update)), reset(std::move(reset)), destroy(std::move(destroy)) {}

    // A recycler whose functions receive the renderer as its own class R (a view only ever hands
    // them renderers it made with create).
    template <class R>
    static std::shared_ptr<DisplayObjectRecycler> withFunction(std::function<std::shared_ptr<R>()> create,
                                                               std::function<void(R&, const State&)> update = {},
                                                               std::function<void(R&, const State&)> reset = {},
                                                               std::function<void(R&)> destroy = {}) {
        auto r = std::make_shared<DisplayObjectRecycler>();
        r->create = [create = std::move(create)]() -> display::DisplayObjectPtr { return create(); };
        if (update)
            r->update = [update = std::move(update)](display::DisplayObject& o, const State& s) {
                if (auto* t = dynamic_cast<R*>(&o)) update(*t, s);
            };
        if (reset)
            r->reset = [reset = std::move(reset)](display::DisplayObject& o, const State& s) {
                if (auto* t = dynamic_cast<R*>(&o)) reset(*t, s);
            };
        if (destroy)
            r->destroy = [destroy = std::move(destroy)](display::DisplayObject& o) {
                if (auto* t = dynamic_cast<R*>(&o)) destroy(*t);
            };
        return r;
    }
    // A recycler that makes a new R for every renderer and nothing else.
    template <class R>
    static std::shared_ptr<DisplayObjectRecycler> withClass() {
        return withFunction<R>([] { return std::make_shared<R>(); });
    }

    Create create;
    Bind update;
    Bind reset;
    Destroy destroy;
};

template <class State>
using DisplayObjectRecyclerPtr = std::shared_ptr<DisplayObjectRecycler<State>>;

// Something that makes one display object on request, and takes it back (a navigator's view of an
// item, made when the item is shown).
class DisplayObjectFactory {
public:
    std::function<display::DisplayObjectPtr()> create;
    std::function<void(const display::DisplayObjectPtr&)> destroy;

    // A factory that always hands out the same object and never discards it.
    static DisplayObjectFactory withDisplayObject(display::DisplayObjectPtr object) {
        DisplayObjectFactory f;
        f.create = [object = std::move(object)] { return object; };
        return f;
    }
    static DisplayObjectFactory withFunction(std::function<display::DisplayObjectPtr()> create,
                                             std::function<void(const display::DisplayObjectPtr&)> destroy = {}) {
        DisplayObjectFactory f;
        f.create = std::move(create);
        f.destroy = std::move(destroy);
        return f;
    }
    template <class T>
    static DisplayObjectFactory withClass() {
        return withFunction([] { return std::make_shared<T>(); });
    }
    explicit operator bool() const { return static_cast<bool>(create); }
};

}  // namespace platform::ui
