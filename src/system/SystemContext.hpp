#pragma once

#include <memory>
#include <mutex>

#include "system/network/PingerEngine.hpp"

namespace korvel::system {

// What the system services keep for the whole program: the ICMP echo engine behind the static
// Pinger calls. A part made by its owner (a test, later the program's one context) is the live
// part from its constructor to its destructor; while none is, the process has a part of its own,
// made on first use. Pinger's calls go to the live part's engine.
//
// The list of running child processes stays process-wide: their reader and waiter threads are
// detached and may take a process off the list after any part is gone.
class SystemContext {
public:
    struct Options {
        // What the engine is made of when it is first asked for (the real socket layer and
        // threads when it names none).
        network::PingerEngine::Config pinger = {};
    };

    // Becomes the live part. Throws std::logic_error while another made part lives.
    SystemContext();
    explicit SystemContext(Options options);
    // The engine ends (its threads joined) while the part is still live: its threads look for
    // the part they post to.
    ~SystemContext();
    SystemContext(const SystemContext&) = delete;
    SystemContext& operator=(const SystemContext&) = delete;

    // The live part, else the process's own.
    static SystemContext& current();

    // Made from the part's engine configuration on first use.
    network::PingerEngine& pinger();
    // Ends the engine there (its threads joined) and puts one made from the config in its place.
    network::PingerEngine& replacePinger(network::PingerEngine::Config config);

private:
    struct ProcessOwn {};
    explicit SystemContext(ProcessOwn);

    // The engine is asked for from worker threads too.
    std::mutex mutex_;
    network::PingerEngine::Config pingerConfig_;
    std::unique_ptr<network::PingerEngine> pinger_;
};

}  // namespace korvel::system
