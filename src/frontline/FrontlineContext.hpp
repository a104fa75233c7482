#pragma once

#include <memory>

namespace frontline {

namespace business {
class ServiceLocator;
}
namespace control {
class FrontlineEventDispatcher;
}
namespace view {
class ViewLocator;
}

// What the front-controller framework keeps for the whole program: the framework bus, the
// service locator and the view locator. A part made by its owner (a test, later the program's one
// context) is the live part from its constructor to its destructor; while none is, the process
// has a part of its own, made on first use. The system's names (getInstance(), install(),
// releaseInstance()) go to the live part, and the part holds what they make, so each comes into
// being on first use as it always did.
class FrontlineContext {
public:
    // Becomes the live part. Throws std::logic_error while another made part lives.
    FrontlineContext();
    // What the part holds goes while it is still live, the bus last, so that whatever those
    // objects reach as they go is this part's.
    ~FrontlineContext();
    FrontlineContext(const FrontlineContext&) = delete;
    FrontlineContext& operator=(const FrontlineContext&) = delete;

    // The live part, else the process's own.
    static FrontlineContext& current();

    // The slots the classes' getInstance() fill; empty until then.
    std::shared_ptr<control::FrontlineEventDispatcher>& eventDispatcher() { return eventDispatcher_; }
    std::shared_ptr<business::ServiceLocator>& serviceLocator() { return serviceLocator_; }
    std::shared_ptr<view::ViewLocator>& viewLocator() { return viewLocator_; }

private:
    struct ProcessOwn {};
    explicit FrontlineContext(ProcessOwn);

    std::shared_ptr<control::FrontlineEventDispatcher> eventDispatcher_;
    std::shared_ptr<business::ServiceLocator> serviceLocator_;
    std::shared_ptr<view::ViewLocator> viewLocator_;
};

}  // namespace frontline
