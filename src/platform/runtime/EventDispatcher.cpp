#include "platform/runtime/EventDispatcher.hpp"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <new>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "platform/runtime/Diagnostics.hpp"
#include "platform/runtime/MainThread.hpp"
#include "platform/runtime/StackTrace.hpp"

namespace platform::runtime {

std::uint64_t EventDispatcher::nextId_ = 1;

// An event name shared by every listener of the process that names it, counted: a table entry
// names its type with one pointer, however long the name, and a name nobody listens to any more
// goes. Entries may die on any thread (with the object that holds their dispatcher), hence the
// lock.
class EventDispatcher::NameRef {
public:
    explicit NameRef(const std::string& text) {
        Names& names = table();
        std::lock_guard lock(names.mutex);
        auto it = names.byText.find(text);
        if (it == names.byText.end()) {
            auto name = std::make_unique<Name>(Name{text, 0});
            const std::string_view key = name->text;
            it = names.byText.emplace(key, std::move(name)).first;
        }
        name_ = it->second.get();
        ++name_->uses;
    }
    NameRef(NameRef&& other) noexcept : name_(std::exchange(other.name_, nullptr)) {}
    NameRef& operator=(NameRef&& other) noexcept {
        if (this != &other) {
            release();
            name_ = std::exchange(other.name_, nullptr);
        }
        return *this;
    }
    NameRef(const NameRef&) = delete;
    NameRef& operator=(const NameRef&) = delete;
    ~NameRef() { release(); }

    const std::string& text() const { return name_->text; }

private:
    struct Name {
        std::string text;
        std::size_t uses;
    };
    struct Names {
        std::mutex mutex;
        std::unordered_map<std::string_view, std::unique_ptr<Name>> byText;
    };
    // Never destroyed: dispatchers that live until the process ends still name their types.
    static Names& table() {
        static auto* names = new Names;
        return *names;
    }
    void release() {
        if (!name_) return;
        Names& names = table();
        std::lock_guard lock(names.mutex);
        if (--name_->uses == 0) names.byText.erase(names.byText.find(name_->text));
        name_ = nullptr;
    }

    Name* name_ = nullptr;
};

// A lambda listener tied to its owner's life.
struct EventDispatcher::Owned {
    Callback fn;
    std::weak_ptr<void> life;
};

struct EventDispatcher::Entry {
    NameRef type;
    std::uint64_t id;
    int priority;
    bool capture;
    // Which of the two below the entry holds.
    bool hasLife;
    // A lambda whose `held` is an Owned: it lives as long as its owner.
    bool owned = false;
    Key key;
    // A member listener's call; null for a lambda, whose Callback is `held`.
    Invoke invoke;
    // One or the other, as a listener needs only one: a member listener held weakly watches its
    // object's life; one held strongly keeps its object (which cannot die meanwhile); a lambda
    // keeps its Callback, shared so that a call runs on when the listener removes itself or adds
    // others.
    union {
        std::shared_ptr<void> held;
        std::weak_ptr<void> life;
    };

    Entry(NameRef t, std::uint64_t i, int p, bool c, const Key& k, Invoke call, std::shared_ptr<void> h)
        : type(std::move(t)),
          id(i),
          priority(p),
          capture(c),
          hasLife(false),
          key(k),
          invoke(call),
          held(std::move(h)) {}
    Entry(NameRef t, std::uint64_t i, int p, bool c, const Key& k, Invoke call, std::weak_ptr<void> l)
        : type(std::move(t)), id(i), priority(p), capture(c), hasLife(true), key(k), invoke(call), life(std::move(l)) {}
    Entry(Entry&& other) noexcept
        : type(std::move(other.type)),
          id(other.id),
          priority(other.priority),
          capture(other.capture),
          hasLife(other.hasLife),
          owned(other.owned),
          key(other.key),
          invoke(other.invoke) {
        takeHold(other);
    }
    Entry& operator=(Entry&& other) noexcept {
        if (this != &other) {
            dropHold();
            type = std::move(other.type);
            id = other.id;
            priority = other.priority;
            capture = other.capture;
            hasLife = other.hasLife;
            owned = other.owned;
            key = other.key;
            invoke = other.invoke;
            takeHold(other);
        }
        return *this;
    }
    Entry(const Entry&) = delete;
    Entry& operator=(const Entry&) = delete;
    ~Entry() { dropHold(); }

private:
    void takeHold(Entry& other) noexcept {
        if (hasLife) {
            new (&life) std::weak_ptr<void>(std::move(other.life));
        } else {
            new (&held) std::shared_ptr<void>(std::move(other.held));
        }
    }
    void dropHold() noexcept {
        if (hasLife) {
            life.~weak_ptr();
        } else {
            held.~shared_ptr();
        }
    }
};

// Where a running dispatch is in its table: the next entry to call and the end of its type's
// run of entries.
struct EventDispatcher::Cursor {
    std::size_t next;
    std::size_t end;
    Cursor* outer;
};

// Every listener of one dispatcher in one array, ordered by type (its text), then priority
// (highest first), then registration, so that a type's listeners are one run found by a binary
// search, and a dispatch walks that run in place instead of copying it.
struct EventDispatcher::Table {
    std::vector<Entry> entries;
    // The dispatches running over this table, innermost first. An entry added or removed while
    // they run moves their places with it, so each goes on with the entry it would have had next.
    Cursor* cursors = nullptr;
    // The dispatcher died while a dispatch ran over its table: the outermost one deletes it.
    bool orphaned = false;

    std::pair<std::size_t, std::size_t> range(const std::string& type) const {
        const auto lo =
            std::partition_point(entries.begin(), entries.end(), [&](const Entry& e) { return e.type.text() < type; });
        const auto hi = std::partition_point(lo, entries.end(), [&](const Entry& e) { return e.type.text() == type; });
        return {static_cast<std::size_t>(lo - entries.begin()), static_cast<std::size_t>(hi - entries.begin())};
    }
    void insertAt(std::size_t pos, Entry&& entry) {
        // One entry at a time while the table is small: most have one listener (a timer's) or a
        // dozen (a socket's), and a doubled array would be half empty.
        if (const std::size_t n = entries.size(); n == entries.capacity()) entries.reserve(n < 16 ? n + 1 : n + n / 2);
        entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(pos), std::move(entry));
        for (Cursor* c = cursors; c; c = c->outer) {
            if (pos < c->next) ++c->next;
            if (pos < c->end) ++c->end;
        }
    }
    void eraseAt(std::size_t pos) {
        entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(pos));
        for (Cursor* c = cursors; c; c = c->outer) {
            if (pos < c->next) --c->next;
            if (pos < c->end) --c->end;
        }
    }
    // Links a dispatch's cursor into the table for as long as the dispatch runs.
    struct Running {
        Table& table;
        Cursor cursor;
        Running(Table& t, std::size_t next, std::size_t end) : table(t), cursor{next, end, t.cursors} {
            // Unlinked by the destructor, which every way out of the dispatch runs.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdangling-pointer"
#endif
            table.cursors = &cursor;
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
        }
        Running(const Running&) = delete;
        Running& operator=(const Running&) = delete;
        ~Running() {
            table.cursors = cursor.outer;
            if (!table.cursors && table.orphaned) delete &table;
        }
    };
    void clear() {
        entries.clear();
        for (Cursor* c = cursors; c; c = c->outer) c->next = c->end = 0;
    }
};

void EventDispatcher::TableDelete::operator()(Table* table) const { delete table; }

EventDispatcher::~EventDispatcher() {
    if (listeners_ && listeners_->cursors) {
        listeners_->orphaned = true;
        (void)listeners_.release();
    }
}

bool EventDispatcher::isLive(const Entry& e) {
    if (e.hasLife) return !e.life.expired();
    return !e.owned || !static_cast<const Owned*>(e.held.get())->life.expired();
}

ListenerToken EventDispatcher::addEventListener(const std::string& type, Callback listener, bool useCapture,
                                                int priority) {
    requireMainThread("EventDispatcher::addEventListener", type);
    Entry entry(NameRef(type), nextId_++, priority, useCapture, Key{}, nullptr,
                std::static_pointer_cast<void>(std::make_shared<Callback>(std::move(listener))));
    ListenerToken token{entry.id};
    insert(type, std::move(entry));
    return token;
}

ListenerToken EventDispatcher::addEventListener(const std::string& type, const LifeWatch& owner, Callback listener,
                                                bool useCapture, int priority) {
    requireMainThread("EventDispatcher::addEventListener", type);
    Entry entry(NameRef(type), nextId_++, priority, useCapture, Key{}, nullptr,
                std::static_pointer_cast<void>(std::make_shared<Owned>(Owned{std::move(listener), owner.token()})));
    entry.owned = true;
    ListenerToken token{entry.id};
    insert(type, std::move(entry));
    return token;
}

void EventDispatcher::addMember(const std::string& type, const Key& key, Invoke invoke, std::weak_ptr<void> life,
                                std::shared_ptr<void> strong, bool useCapture, int priority) {
    requireMainThread("EventDispatcher::addEventListener", type);
    if (listeners_) {
        const auto [lo, hi] = listeners_->range(type);
        for (std::size_t i = lo; i < hi; ++i) {
            const Entry& e = listeners_->entries[i];
            if (e.invoke && e.capture == useCapture && e.key == key && isLive(e)) return;
        }
    }
    if (strong) {
        insert(type, Entry(NameRef(type), nextId_++, priority, useCapture, key, invoke, std::move(strong)));
    } else {
        insert(type, Entry(NameRef(type), nextId_++, priority, useCapture, key, invoke, std::move(life)));
    }
}

void EventDispatcher::insert(const std::string& type, Entry&& entry) {
    typeBits_ |= typeBits(type);
    if (!listeners_) listeners_.reset(new Table);
    Table& table = *listeners_;
    // Drop entries whose objects have died, so that a long-lived dispatcher does not collect
    // them; not under a running dispatch, whose places they would move.
    if (!table.cursors) std::erase_if(table.entries, [](const Entry& e) { return !isLive(e); });
    const auto pos = std::partition_point(table.entries.begin(), table.entries.end(), [&](const Entry& e) {
        const int order = e.type.text().compare(type);
        return order < 0 || (order == 0 && e.priority >= entry.priority);
    });
    table.insertAt(static_cast<std::size_t>(pos - table.entries.begin()), std::move(entry));
    listenerAdded(type);
}

void EventDispatcher::removeByKey(const std::string& type, const Key& key, bool useCapture) {
    if (!listeners_) return;
    Table& table = *listeners_;
    auto [lo, hi] = table.range(type);
    // The live registration and any dead one of an object that had the same address.
    for (std::size_t i = lo; i < hi;) {
        const Entry& e = table.entries[i];
        if (e.invoke && e.capture == useCapture && e.key == key) {
            table.eraseAt(i);
            --hi;
        } else {
            ++i;
        }
    }
}

void EventDispatcher::removeEventListener(ListenerToken token) {
    if (!token || !listeners_) return;
    Table& table = *listeners_;
    for (std::size_t i = 0; i < table.entries.size(); ++i) {
        const Entry& e = table.entries[i];
        if (!e.invoke && e.id == token.id) {
            table.eraseAt(i);
            return;
        }
    }
}

void EventDispatcher::removeAllEventListeners() {
    if (listeners_) listeners_->clear();
}

namespace {
std::atomic<EventDispatcher::ClassMismatchHook> classMismatchHook{nullptr};
}  // namespace

void EventDispatcher::setClassMismatchHook(ClassMismatchHook hook) { classMismatchHook.store(hook); }

void EventDispatcher::reportEventOfOtherClass(const Event& event, const std::type_info& expected) {
    const std::string text = "A listener of \"" + event.type() + "\" takes " + demangledName(expected.name()) +
                             ", but the event raised under that name is " + demangledName(typeid(event).name()) +
                             ": that listener was not called";
    diagnosticError(text);
    if (auto hook = classMismatchHook.load()) hook(text);
}

bool EventDispatcher::hasEventListener(const std::string& type) const {
    const std::uint32_t bits = typeBits(type);
    if ((typeBits_ & bits) != bits || !listeners_) return false;
    const auto [lo, hi] = listeners_->range(type);
    for (std::size_t i = lo; i < hi; ++i)
        if (isLive(listeners_->entries[i])) return true;
    return false;
}

bool EventDispatcher::willTrigger(const std::string& type) const {
    if (hasEventListener(type)) return true;
    for (const auto& ancestor : eventAncestors())
        if (ancestor && ancestor->hasEventListener(type)) return true;
    return false;
}

void EventDispatcher::invokePhase(Event& event, bool capture) {
    Table* table = listeners_.get();
    if (!table) return;
    const auto [lo, hi] = table->range(event.type());
    if (lo == hi) return;
    event.currentTarget_ = this;
    // Entries with this id or a later one were added after the dispatch began.
    const std::uint64_t limit = nextId_;
    // Listeners may throw; the table is left as it would be after a normal end. From here on
    // only the table is used: a listener may destroy this dispatcher.
    Table::Running running(*table, lo, hi);
    Cursor& cursor = running.cursor;
    while (cursor.next < cursor.end) {
        const Entry& e = table->entries[cursor.next++];
        if (e.id >= limit || e.capture != capture || !isLive(e)) continue;
        // Copied out first: the call may add listeners, which can move the entry, or remove it.
        // A strongly held listener object stays alive for the call even if the listener removes
        // itself, as does a lambda.
        const std::shared_ptr<void> pin = e.hasLife ? nullptr : e.held;
        if (const Invoke invoke = e.invoke) {
            const Key key = e.key;
            invoke(key, event);
        } else if (e.owned) {
            static_cast<Owned*>(pin.get())->fn(event);
        } else {
            (*static_cast<Callback*>(pin.get()))(event);
        }
        if (event.stopImmediate_) break;
    }
}

bool EventDispatcher::dispatchEvent(const EventPtr& incoming) {
    requireMainThread("EventDispatcher::dispatchEvent", incoming ? std::string_view(incoming->type()) : "");
    if (!incoming) return true;
    EventPtr event = incoming->target_ ? incoming->clone() : incoming;
    auto selfHold = weak_from_this().lock();
    const auto ancestors = eventAncestors();

    event->target_ = this;
    event->defaultPrevented_ = event->defaultPrevented_ && event->cancelable_;

    event->phase_ = EventPhase::Capturing;
    for (auto a = ancestors.rbegin(); a != ancestors.rend() && !event->stopPropagation_; ++a) {
        if (*a) (*a)->invokePhase(*event, true);
    }
    if (!event->stopPropagation_) {
        event->phase_ = EventPhase::AtTarget;
        invokePhase(*event, false);
    }
    if (event->bubbles_) {
        event->phase_ = EventPhase::Bubbling;
        for (auto a = ancestors.begin(); a != ancestors.end() && !event->stopPropagation_; ++a) {
            if (*a) (*a)->invokePhase(*event, false);
        }
    }
    event->currentTarget_ = nullptr;
    event->phase_ = EventPhase::None;
    return !event->defaultPrevented_;
}

}  // namespace platform::runtime
