// Arbitrary client bytes against a firewall session: whatever arrives, it must record and answer
// or close, never crash or buffer without bound.

#include <cstddef>
#include <cstdint>

#include "sim/FirewallSession.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tools::sim;
    static Recorder recorder{std::filesystem::path()};
    static const FirewallSpec firewall = [] {
        FirewallSpec s;
        s.id = "fuzz";
        s.address = "127.0.0.2";
        s.mode = FirewallMode::DropAfterKeepAlives;
        s.keepAlives = 4;
        s.accounts = {{"alice", "secret"}};
        return s;
    }();
    FirewallSession session(firewall, recorder, "127.0.0.2:1", "127.0.0.1:2");
    // A real exchange first, so that the input also lands mid-conversation; and mostly behind a
    // genuine magic, so that it reaches the header and body parsing rather than the magic check.
    const Bytes auth = encodeRequest(rmc1::COMMAND_AUTH, "alice", "secret");
    session.onData(auth.data(), auth.size());
    Bytes input(data, data + size);
    if (size >= 4 && (data[0] & 3) != 0) {
        input[0] = 'R';
        input[1] = 'M';
        input[2] = 'C';
        input[3] = '1';
    }
    // Fed in pieces whose sizes come from the input itself.
    std::size_t at = 0;
    while (at < input.size() && !session.finished()) {
        const std::size_t n = std::min<std::size_t>(input.size() - at, 1 + input[at] % 97);
        session.onData(input.data() + at, n);
        at += n;
    }
    return 0;
}
