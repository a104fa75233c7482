/*
 * Lets the ping engine run without a real socket. Echoes go into `sent`, datagrams come out of the
 * front of `inbox`, and answers get there through autoReply, reply or queue. Public fields steer
 * how the calls behave. The mutex is not recursive, so a test that holds it to read the fields
 * must not call a method that locks it.
 */
#pragma once

#include <arpa/inet.h>

#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "system/network/IcmpSocketLayer.hpp"

namespace korvel::testing {

using namespace korvel::system::network;

// The engine's network, in memory: records what is sent and hands out the datagrams a test
// queues. Guarded by one lock so that a threaded engine can use it too.
class FakeIcmpLayer : public IcmpSocketLayer {
public:
    struct Sent {
        int identifier;
        int sequence;
        std::string to;
        std::vector<std::uint8_t> bytes;
    };

    IcmpSocketHandle open() override {
        std::lock_guard lock(mutex);
        // Refused attempts count as well: after one refusal the next handle gets 1002.
        ++opens;
        if (refuseOpen) return nullptr;
        auto h = std::make_shared<native::ICMPSocketWrapper>();
        h->fd = 1000 + opens;
        return h;
    }
    void setBlocking(const IcmpSocketHandle& s, bool) override {
        if (!s) throw IcmpSocketError("Invalid socket handle");
    }
    bool waitWritable(const IcmpSocketHandle&, double) override {
        std::lock_guard lock(mutex);
        return writable;
    }
    // Always readable, so an empty inbox shows itself as the "Blocking" error from receive
    // instead.
    bool waitReadable(const IcmpSocketHandle&, double) override { return true; }
    void sendEcho(const IcmpSocketHandle&, std::vector<std::uint8_t>& request, const IcmpAddress& address, int seq,
                  int id) override {
        std::lock_guard lock(mutex);
        // Each failure uses up one and records nothing: with 2 set, two sends throw and the third
        // lands in `sent`.
        if (failSends > 0) {
            --failSends;
            throw IcmpSocketError("EOF");
        }
        sent.push_back({id, seq, native::icmpHostToString(address.host), request});
        // Pushes directly, since reply would lock the mutex already held here.
        if (autoReply) inbox.push_back(replyFor(sent.back()));
    }
    std::size_t receive(const IcmpSocketHandle&, std::uint8_t* buffer, std::size_t size, bool) override {
        std::lock_guard lock(mutex);
        if (inbox.empty()) throw IcmpSocketError("Blocking");
        auto d = std::move(inbox.front());
        inbox.pop_front();
        // Bytes beyond the buffer are lost with the datagram; the next call starts on the next
        // one.
        const std::size_t n = std::min(size, d.size());
        std::copy(d.begin(), d.begin() + static_cast<long>(n), buffer);
        return n;
    }
    void close(const IcmpSocketHandle&) override {
        std::lock_guard lock(mutex);
        ++closes;
    }
    IcmpAddress resolve(const std::string& host) override {
        in_addr a{};
        if (::inet_pton(AF_INET, host.c_str(), &a) == 1) return {a.s_addr, 0};
        std::lock_guard lock(mutex);
        // A name has to map to a dotted address, which the inner call returns before it reaches
        // the lock held here.
        if (auto it = names.find(host); it != names.end()) return resolve(it->second);
        throw IcmpSocketError("Unknown host:" + host);
    }

    // A reply as a datagram socket gives it: the request echoed, type changed, identifier field
    // rewritten by the kernel.
    static std::vector<std::uint8_t> replyFor(const Sent& s, int type = 0) {
        auto d = s.bytes;
        d[0] = static_cast<std::uint8_t>(type);
        d[4] = 0x99;
        d[5] = 0x99;
        return d;
    }
    // The index counts from zero in the order of sending; `at` throws std::out_of_range for an
    // echo that was never sent.
    void reply(std::size_t sentIndex, int type = 0) {
        std::lock_guard lock(mutex);
        inbox.push_back(replyFor(sent.at(sentIndex), type));
    }
    void queue(std::vector<std::uint8_t> datagram) {
        std::lock_guard lock(mutex);
        inbox.push_back(std::move(datagram));
    }

    std::mutex mutex;
    bool refuseOpen = false;
    bool writable = true;
    bool autoReply = false;
    int failSends = 0;
    int opens = 0;
    int closes = 0;
    std::map<std::string, std::string> names;
    std::vector<Sent> sent;
    std::deque<std::vector<std::uint8_t>> inbox;
};

}  // namespace korvel::testing
