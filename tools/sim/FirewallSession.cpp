/*
 * Decides how a simulated firewall answers, without touching a socket. Incoming bytes go into a
 * frame reader; each whole request taken from it is recorded and turned into send, close or drop
 * actions for the caller to carry out in order. The firewall's mode, accounts and fixed result
 * codes choose the answer. Once a close or drop has been issued the session is finished and
 * ignores further input.
 */
#include "sim/FirewallSession.hpp"

namespace tools::sim {

using nlohmann::json;

FirewallSession::FirewallSession(const FirewallSpec& firewall, Recorder& recorder, std::string endpoint, std::string peer)
    : spec_(firewall), recorder_(recorder), endpoint_(std::move(endpoint)), peer_(std::move(peer)) {}

// Name and password must both match the same account; with no accounts nothing matches. The
// request's second field plays no part.
bool FirewallSession::credentialsMatch(const Rmc1Request& r) const {
    for (const auto& a : spec_.accounts) {
        if (a.user == r.userName && a.password == r.password) return true;
    }
    return false;
}

void FirewallSession::reply(std::vector<FirewallAction>& actions, Bytes bytes) const {
    if (spec_.mode != FirewallMode::Split) {
        actions.push_back({FirewallAction::Kind::Send, std::move(bytes), 0});
        return;
    }
    // Only the later pieces wait. With chunkSize 8, a reply of 20 bytes becomes pieces of 8, 8 and
    // 4, delayed by 0, chunkDelayMs and chunkDelayMs. chunkSize must be above zero for the loop to
    // advance.
    for (std::size_t at = 0; at < bytes.size(); at += spec_.chunkSize) {
        const std::size_t n = std::min(spec_.chunkSize, bytes.size() - at);
        actions.push_back({FirewallAction::Kind::Send, Bytes(bytes.begin() + long(at), bytes.begin() + long(at + n)),
                           at == 0 ? 0 : spec_.chunkDelayMs});
    }
}

std::vector<FirewallAction> FirewallSession::onData(const std::uint8_t* data, std::size_t size) {
    std::vector<FirewallAction> actions;
    if (finished_) return actions;
    reader_.append(data, size);
    // One call may complete several requests or none; an incomplete one stays in the reader until
    // more bytes arrive.
    while (!finished_) {
        std::optional<Rmc1Request> request;
        try {
            request = reader_.next();
        } catch (const Rmc1FrameError& e) {
            recorder_.record({{"kind", "rmc1-invalid"}, {"firewall", spec_.id}, {"endpoint", endpoint_},
                              {"peer", peer_}, {"error", e.what()}});
            actions.push_back({FirewallAction::Kind::Close, {}, 0});
            // The reader does not skip a bad frame and would throw on it again, so the connection
            // ends here.
            finished_ = true;
            break;
        }
        if (!request) break;

        json entry{{"kind", "rmc1"},          {"firewall", spec_.id},         {"endpoint", endpoint_},
                   {"peer", peer_},           {"command", request->command},  {"size", request->size},
                   {"bodyLength", request->bodyLength}, {"reservedZero", request->reservedZero}};
        if (request->hasCredentials) {
            entry["user"] = request->userName;
            entry["secondField"] = request->secondField;
            entry["password"] = Recorder::MASK;
            entry["passwordEmpty"] = request->password.empty();
            // The verdict is independent of the answer: in Refuse mode a correct password records
            // true next to status 1.
            entry["credentialsMatch"] = credentialsMatch(*request);
            entry["clientAddress"] = request->clientAddress();
        }

        const FirewallMode mode = spec_.mode;
        // These two modes are tested before the command, so they apply to every kind of request.
        if (mode == FirewallMode::Silent) {
            entry["answer"] = "none";
        } else if (mode == FirewallMode::CloseAfterRequest) {
            entry["answer"] = "close";
            actions.push_back({FirewallAction::Kind::Close, {}, 0});
            finished_ = true;
        } else if (request->command == rmc1::COMMAND_AUTH) {
            // Later lines win: the accounts first, then the mode, then a fixed status. Correct
            // credentials in Refuse mode give 1, but an authStatus of 0 turns that back into 0.
            std::int16_t status = credentialsMatch(*request) ? 0 : 1;
            if (mode == FirewallMode::Refuse) status = 1;
            if (spec_.authStatus) status = *spec_.authStatus;
            entry["answer"] = json{{"status", status}};
            reply(actions, encodeAuthReply(status));
        } else if (request->command == rmc1::COMMAND_VERIFY) {
            std::int32_t code = credentialsMatch(*request) ? 0 : 1;
            // RefuseVerify acts only here, so a client can authenticate successfully and then fail
            // verification.
            if (mode == FirewallMode::RefuseVerify || mode == FirewallMode::Refuse) code = 1;
            if (spec_.verifyCode) code = *spec_.verifyCode;
            entry["answer"] = json{{"code", code}};
            reply(actions, encodeVerifyReply(code));
        } else if (request->command == rmc1::COMMAND_KEEP_ALIVE) {
            const bool dropping = mode == FirewallMode::DropAfterKeepAlives;
            // Reached with a true result only if keepAlives is 0 or less, when the first
            // keep-alive is dropped unanswered. With 2, the second is answered and the check below
            // then queues the drop behind that answer.
            if (dropping && keepAlivesAnswered_ >= spec_.keepAlives) {
                entry["answer"] = "drop";
                actions.push_back({FirewallAction::Kind::Drop, {}, 0});
                finished_ = true;
                // The break skips the shared call at the end of the loop, so the entry is recorded
                // here.
                recorder_.record(std::move(entry));
                break;
            }
            ++keepAlivesAnswered_;
            entry["answer"] = "keep-alive";
            reply(actions, encodeKeepAliveAnswer());
            if (dropping && keepAlivesAnswered_ >= spec_.keepAlives) {
                entry["then"] = "drop";
                actions.push_back({FirewallAction::Kind::Drop, {}, 0});
                finished_ = true;
            }
        } else {
            // A command no firewall knows: it is recorded and left unanswered.
            entry["answer"] = "none";
        }
        recorder_.record(std::move(entry));
    }
    return actions;
}

}  // namespace tools::sim
