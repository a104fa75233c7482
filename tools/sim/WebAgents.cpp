/*
 * Answers a client's HTTP requests the way the simulated web server does, following the scenario,
 * and records what was asked and what was answered. handle() is the way in: under one lock it
 * parses the query, works out which scenario faults apply, lets route() pick the agent by path,
 * and writes a single record entry that the steps along the way have added to. signIn() creates a
 * session and sends its token as a cookie; the list and configuration agents look that token up
 * through session(), which also counts calls and ends sessions. Agents build their XML with
 * pugixml, and lists name firewalls by the endpoints handed to the constructor, so the firewalls'
 * ports must be known before this object is made.
 */
#include "sim/WebAgents.hpp"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>

#include <fmt/format.h>
#include <pugixml.hpp>

#include "sim/PasswordCipher.hpp"
#include "sim/ZelqDocument.hpp"

namespace tools::sim {

using nlohmann::json;

namespace {

// The record's names of WebAgents::SessionState, in its order.
constexpr const char* kSessionNames[] = {"none", "valid", "expired", "unknown"};

// Agent paths carry no leading slash: handle() strips it from the request path before route()
// compares, and the same text can be appended to baseUrl_, which ends in one.
constexpr const char* AUTH_TEST = "Flex.nsf/XMLAuthenticationTest";
// These two texts go both into the status element the client reads and into the record's "answer"
// for the authentication test, so changing one changes what either side sees.
constexpr const char* STATUS_AUTHENTICATED = "authenticated";
constexpr const char* STATUS_UNAUTHENTICATED = "session-not-authenticated";

// The cast to unsigned char matters: std::tolower is undefined for negative values, which a plain
// char holding a non-ASCII byte can be.
std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

// Raw format adds no indentation or line breaks between elements, so the client sees no whitespace
// text nodes that the agents did not put there.
std::string xmlText(const pugi::xml_document& doc) {
    std::ostringstream out;
    doc.save(out, "", pugi::format_raw, pugi::encoding_utf8);
    return out.str();
}

// Starts an answer with its declaration and root element. A null status leaves the status element
// out, as the public address answer needs. The returned node is a handle into doc, so doc must
// outlive it.
pugi::xml_node newRoot(pugi::xml_document& doc, const char* status) {
    auto decl = doc.append_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = "UTF-8";
    auto root = doc.append_child("root");
    if (status) root.append_child("status").text().set(status);
    return root;
}

WebResponse xmlResponse(const pugi::xml_document& doc) {
    WebResponse r;
    r.body = xmlText(doc);
    return r;
}

// A request without a valid session is told so inside the XML, by the status element and the user
// name Anonymous, and no HTTP error status is set here.
WebResponse unauthenticated() {
    pugi::xml_document doc;
    auto root = newRoot(doc, STATUS_UNAUTHENTICATED);
    root.append_child("username").text().set("Anonymous");
    return xmlResponse(doc);
}

// Title and body are pasted in as markup without escaping, so callers pass finished HTML.
WebResponse htmlPage(int status, const std::string& title, const std::string& body) {
    // Written the way such servers write them: not well-formed XML.
    WebResponse r;
    r.status = status;
    r.contentType = "text/html; charset=UTF-8";
    r.body = "<!DOCTYPE html>\n<html><head><title>" + title + "</title></head>\n<body>" + body + "<br></body></html>\n";
    return r;
}

WebResponse signInPage() {
    return htmlPage(200, "Sign In",
                    "<form method=post action=\"/names.nsf?login\"><p>User name: <input name=username>"
                    "<p>Password: <input type=password name=password><input type=submit value=\"Sign In\"></form>");
}

// Turns a date into a number that sorts by time: "03-07-2024" gives 2024 * 10000 + 3 * 100 + 7 =
// 20240307. Text without three numbers gives -1, which is below every real date and which
// releasedLists() reads as "no date".
int dateKey(const std::string& mmddyyyy) {
    int m = 0, d = 0, y = 0;
    if (std::sscanf(mmddyyyy.c_str(), "%2d-%2d-%4d", &m, &d, &y) != 3) return -1;
    return y * 10000 + m * 100 + d;
}

// The first field of that name wins when it is repeated. A missing field and an empty one both
// give "", and hasField() tells them apart.
std::string fieldValue(const Fields& fields, const std::string& name) {
    for (const auto& [k, v] : fields) {
        if (k == name) return v;
    }
    return {};
}

bool hasField(const Fields& fields, const std::string& name) {
    return std::any_of(fields.begin(), fields.end(), [&](const auto& f) { return f.first == name; });
}

// Fields become an array of [name, value] pairs rather than an object, so that their order and any
// repeated names survive in the record. Names listed in secret keep their place but have their
// value replaced by the mask; the names are compared exactly.
json fieldsJson(const Fields& fields, const std::vector<std::string>& secret = {}) {
    json out = json::array();
    for (const auto& [k, v] : fields) {
        const bool mask = std::find(secret.begin(), secret.end(), k) != secret.end();
        out.push_back(json::array({k, mask ? std::string(Recorder::MASK) : v}));
    }
    return out;
}

// A stable 32-digit document id for entries the scenario gives none.
std::string documentId(const std::string& seed) {
    // Two running 64-bit values are mixed with every byte of the seed and printed as 16 hex digits
    // each. Nothing random goes in, so the same seed gives the same id in every run and a client
    // can recognise an entry it has seen before.
    std::uint64_t a = 1469598103934665603ull, b = 1099511628211ull;
    for (unsigned char c : seed) {
        a = (a ^ c) * 1099511628211ull;
        b = (b + c) * 6364136223846793005ull + 1442695040888963407ull;
    }
    return fmt::format("{:016X}{:016X}", a, b);
}

// Four draws, each padded to 8 hex digits, make a token of 32 characters. The random device is
// shared by all callers, hence the lock of its own.
std::string newToken() {
    static std::mutex m;
    static std::random_device device;
    std::lock_guard lock(m);
    std::string token;
    for (int i = 0; i < 4; ++i) token += fmt::format("{:08x}", device());
    return token;
}

}  // namespace

// Header names are compared without regard to case, as HTTP requires. The first match wins, and an
// absent header gives "" just like an empty one.
std::string WebRequest::header(const std::string& name) const {
    const std::string want = lower(name);
    for (const auto& [k, v] : headers) {
        if (lower(k) == want) return v;
    }
    return {};
}

// Decodes form encoding, where "+" stands for a blank: "a+b%2Fc" becomes "a b/c". A "%" not
// followed by two hex digits, as in "50%" or "%zz", is kept as it stands instead of being refused.
std::string WebAgents::percentDecode(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
                   std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            // Steps over the two digits; the loop's own increment steps over the "%".
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

// Splits first and decodes afterwards, so an encoded "%26" or "%3D" stays part of its name or
// value. "a=1&&login" gives (a, 1) and (login, ""): empty pieces are dropped, and a name without
// "=" gets an empty value. Only the first "=" separates, so "k=x=y" has the value "x=y".
Fields WebAgents::parseFormEncoded(const std::string& text) {
    Fields fields;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('&', start);
        if (end == std::string::npos) end = text.size();
        const std::string pair = text.substr(start, end - start);
        if (!pair.empty()) {
            const std::size_t eq = pair.find('=');
            if (eq == std::string::npos) fields.emplace_back(percentDecode(pair), "");
            else fields.emplace_back(percentDecode(pair.substr(0, eq)), percentDecode(pair.substr(eq + 1)));
        }
        // When the last piece ends at text.size(), this moves start one past it and so ends the
        // loop.
        start = end + 1;
    }
    return fields;
}

WebAgents::WebAgents(const Scenario& scenario, std::string baseUrl, std::map<std::string, FirewallEndpoint> endpoints,
                     Recorder& recorder)
    : scenario_(scenario), baseUrl_(std::move(baseUrl)), endpoints_(std::move(endpoints)), recorder_(recorder) {
    // The trailing slash is guaranteed here because other methods append agent paths to baseUrl_
    // directly.
    if (baseUrl_.empty() || baseUrl_.back() != '/') baseUrl_ += '/';
    const std::size_t scheme = baseUrl_.find("://");
    const std::size_t slash = baseUrl_.find('/', scheme == std::string::npos ? 0 : scheme + 3);
    origin_ = baseUrl_.substr(0, slash);
}

// Finds the session named by the request's cookie. With count set the call is charged against the
// session's allowance, so one request must pass true at most once; route() does this, and the
// agents it calls look the session up again with false. The pointer leads into sessions_ and is
// null for every state but Valid; it holds only under handle()'s lock and while the session is not
// erased.
std::pair<WebAgents::SessionState, const WebAgents::Session*> WebAgents::session(const WebRequest& request,
                                                                                 bool count) {
    std::string token;
    const std::string cookies = request.header("Cookie");
    const std::string key = std::string(SESSION_COOKIE) + "=";
    for (std::size_t at = 0; at < cookies.size();) {
        while (at < cookies.size() && (cookies[at] == ' ' || cookies[at] == ';')) ++at;
        // The end found here is the next ";" or the end of the text. The skip at the top of the
        // loop steps over that ";", which is what moves the loop forward. If the cookie appears
        // twice, the later one counts.
        std::size_t end = cookies.find(';', at);
        if (end == std::string::npos) end = cookies.size();
        const std::string part = cookies.substr(at, end - at);
        if (part.rfind(key, 0) == 0) token = part.substr(key.size());
        at = end;
    }
    if (token.empty()) return {SessionState::None, nullptr};
    auto it = sessions_.find(token);
    if (it == sessions_.end()) return {SessionState::Unknown, nullptr};
    if (count) {
        ++it->second.calls;
        // With a limit of 3, calls 1 to 3 are answered and the fourth finds the session expired.
        // The token is erased at that point, so Expired is reported once and any later request
        // with the same token counts as Unknown.
        if (scenario_.sessionExpiresAfterCalls && it->second.calls > *scenario_.sessionExpiresAfterCalls) {
            sessions_.erase(it);
            return {SessionState::Expired, nullptr};
        }
    }
    return {SessionState::Valid, &it->second};
}

// The lock is held for the whole request, so sessions, fault counters and the public address
// counter need no protection of their own and the other private methods rely on it. Nothing waits
// in here: a delay is only handed back in the response.
WebResponse WebAgents::handle(const WebRequest& request) {
    std::lock_guard lock(mutex_);
    const std::string path = request.path.empty() ? std::string() : request.path.substr(1);
    const Fields query = parseFormEncoded(request.query);

    json entry{{"kind", "http"},
               {"method", request.method},
               {"path", path},
               {"query", fieldsJson(query)},
               {"remote", request.remoteAddress}};
    json headers = json::object();
    // Only these headers are recorded, and only when they have a value. The session cookie is not
    // among them; what it led to is recorded as "session" instead.
    for (const char* name : {"Cache-Control", "Pragma", "If-Modified-Since", "Content-Type", "User-Agent"}) {
        const std::string v = request.header(name);
        if (!v.empty()) headers[name] = v;
    }
    entry["headers"] = headers;

    WebResponse response;
    std::optional<FaultKind> fault;
    std::string faultBody;
    int delay = 0;
    for (std::size_t i = 0; i < scenario_.faults.size(); ++i) {
        const WebFault& f = scenario_.faults[i];
        if (f.path != path) continue;
        // Each fault counts the requests to its own path, including those it lets through. With
        // skip 2 and count 3, hits 1 and 2 are answered normally, hits 3 to 5 get the fault, and
        // from hit 6 on answers are normal again.
        const int hit = ++faultHits_[i];
        if (hit <= f.skip || (f.count && hit > f.skip + *f.count)) continue;
        if (f.kind == FaultKind::Slow) {
            // Slow combines with any other fault, and the longest delay wins. Of the remaining
            // kinds the first in scenario order is used, though later ones still count their hits.
            delay = std::max(delay, f.delayMs);
        } else if (!fault) {
            fault = f.kind;
            // This status serves the Answer and Html faults. For Malformed it is replaced along
            // with the whole response when route() returns.
            response.status = f.status;
            faultBody = f.body;
        }
    }

    if (fault == FaultKind::Answer) {
        // The scenario's own answer stands in for the agent, which does not run (no session is made
        // or used, no call is counted).
        response.body = faultBody;
        entry["fault"] = "answer";
    } else if (fault == FaultKind::Html) {
        // The agent is not run here either, so this request leaves sessions and counters other
        // than the fault's untouched.
        response = htmlPage(response.status, "Error", "<h1>Error</h1><p>The server could not run the agent.");
        entry["fault"] = "html";
    } else {
        response = route(request, path, query, entry);
        if (fault == FaultKind::Malformed) {
            // Cut in the middle: whatever the agent was, the answer no longer parses.
            response.body.resize(response.body.size() / 2);
            entry["fault"] = "malformed";
        }
    }
    if (delay > 0) entry["delayMs"] = delay;
    response.delayMs = delay;
    entry["status"] = response.status;
    // Recorded last, so that the entry holds what the agent added and the final status.
    recorder_.record(std::move(entry));
    return response;
}

WebResponse WebAgents::route(const WebRequest& request, const std::string& path, const Fields& query, json& entry) {
    // Notes in the entry what kind of answer was given and passes the response through. signIn()
    // has two outcomes and writes its own note.
    const auto answer = [&](WebResponse r, const char* what) {
        entry["answer"] = what;
        return r;
    };
    // The sign-in address has the form "names.nsf?login": parsing turns that into a first field
    // named "login" with no value, and its letter case does not matter.
    if (path == "names.nsf" && !query.empty() && lower(query.front().first) == "login") {
        if (request.method == "POST") return signIn(request, entry);
        return answer(signInPage(), "sign-in page");
    }
    if (path == AUTH_TEST) {
        // Not counted, so a client may test its session as often as it likes without using it up.
        auto [state, s] = session(request, false);
        entry["session"] = state == SessionState::Valid ? "valid" : state == SessionState::None ? "none" : "unknown";
        return answer(authenticationTest(request), s ? STATUS_AUTHENTICATED : STATUS_UNAUTHENTICATED);
    }
    const bool configuration = path == "Flex.nsf/XMLKorvelConfig_v2";
    const bool lists = path == LIST_AGENT;
    const bool own = path == "Flex.nsf/XMLKorvelGetAppletConfig_v2_0";
    if (configuration || lists || own) {
        // The one counted lookup of a request. The agents called below use their session pointer
        // without checking it, which is sound only because a request without a session has been
        // answered here already.
        auto [state, s] = session(request, true);
        entry["session"] = kSessionNames[int(state)];
        if (!s) return answer(unauthenticated(), STATUS_UNAUTHENTICATED);
        entry["account"] = scenario_.accounts[s->account].user;
        if (configuration) return answer(this->configuration(request, query), "configuration");
        if (lists) return answer(releasedLists(request, query), "lists");
        return answer(ownList(request), "own list");
    }
    if (path == "servlet/GetIPAddress" || path == "Flex.nsf/XMLGetIPAddress") {
        return answer(publicIp(request), "public ip");
    }
    if (path == "qorx/Korvel3/updater.xml" || path == "flex/Korvel2/updater.xml") {
        // The descriptor can be fetched without a session, under either path. Without an update in
        // the scenario the answer is a 404 page.
        return answer(updateDescriptor(), scenario_.update ? "update descriptor" : "not found");
    }
    if (scenario_.update && path == "qorx/Korvel3/" + scenario_.update->fileName) {
        return answer(updatePackage(), "update package");
    }
    // Any other method on this path falls through to the 404 below.
    if (path == "CrashReports.nsf/CrashReportCreate" && request.method == "POST") {
        return answer(crashReport(request, entry), "crash report");
    }
    return answer(htmlPage(404, "Not Found", "<h1>Not Found</h1><p>No agent answers here."), "not found");
}

std::string WebAgents::redirectTarget(const std::string& redirectto) const {
    // Only targets on this server are followed; anything else lands on the authentication test.
    if (redirectto.empty()) return baseUrl_ + AUTH_TEST;
    if (redirectto.rfind(origin_ + "/", 0) == 0) return redirectto;
    if (redirectto.find("://") != std::string::npos || redirectto.rfind("//", 0) == 0 ||
        redirectto.find_first_of("\r\n") != std::string::npos) {
        return baseUrl_ + AUTH_TEST;
    }
    if (redirectto.front() == '/') return origin_ + redirectto;
    return baseUrl_ + redirectto;
}

// Checks the form against the scenario's accounts. A match creates a session and redirects with
// its cookie; a mismatch gets the sign-in page again with status 200, so a client has to recognise
// a failed sign-in by the page and not by the status.
WebResponse WebAgents::signIn(const WebRequest& request, json& entry) {
    const Fields form = parseFormEncoded(request.body);
    entry["form"] = fieldsJson(form, {"password"});
    // The session the sign-in still carries: after a logout the client must send none.
    entry["session"] = kSessionNames[int(session(request, false).first)];
    const std::string user = fieldValue(form, "username");
    const std::string password = fieldValue(form, "password");
    std::optional<std::size_t> account;
    for (std::size_t i = 0; i < scenario_.accounts.size(); ++i) {
        // The sign-in name is matched without regard to letter case, the password exactly.
        if (lower(scenario_.accounts[i].user) == lower(user) && scenario_.accounts[i].password == password) account = i;
    }
    // The record holds the password only as a mask, so this verdict is how a test learns whether
    // the right one arrived.
    entry["credentialsMatch"] = account.has_value();
    if (!account) {
        entry["answer"] = "sign-in page";
        return signInPage();
    }
    const std::string token = newToken();
    // The new session starts with no calls counted. Sessions from earlier sign-ins stay valid
    // beside it.
    sessions_[token] = Session{*account, 0};
    entry["answer"] = "signed in";
    entry["account"] = scenario_.accounts[*account].user;
    WebResponse r;
    r.status = 302;
    r.contentType = "text/html; charset=UTF-8";
    r.headers.emplace_back("Set-Cookie", fmt::format("{}={}; Path=/; Secure; HttpOnly", SESSION_COOKIE, token));
    // A missing field and an empty one are treated alike: redirectTarget() sends both to the
    // authentication test.
    const std::string target = hasField(form, "redirectto") ? fieldValue(form, "redirectto") : "";
    r.headers.emplace_back("Location", redirectTarget(target));
    r.body = "<html><body>Moved</body></html>";
    return r;
}

WebResponse WebAgents::authenticationTest(const WebRequest& request) {
    auto [state, s] = session(request, false);
    if (!s) return unauthenticated();
    pugi::xml_document doc;
    auto root = newRoot(doc, STATUS_AUTHENTICATED);
    root.append_child("username").text().set(scenario_.accounts[s->account].directoryName.c_str());
    root.append_child("message");
    return xmlResponse(doc);
}

// Tells the client where to fetch the lists. The address is built from baseUrl_ and the path that
// route() recognises, so the two cannot drift apart.
WebResponse WebAgents::configuration(const WebRequest&, const Fields&) {
    pugi::xml_document doc;
    auto root = newRoot(doc, STATUS_AUTHENTICATED);
    root.append_child("agent").append_child("agent_url").text().set((baseUrl_ + LIST_AGENT + "?OpenAgent").c_str());
    return xmlResponse(doc);
}

std::string WebAgents::zelqFor(const ReleasedList& list) const {
    std::vector<ZelqEntry> entries;
    for (const auto& item : list.items) {
        // Address and port come from the endpoint and not from the scenario, where port 0 means
        // one chosen at start. An item naming a firewall without an endpoint makes at() throw.
        const auto& ep = endpoints_.at(item.firewall);
        entries.push_back({ep.address, ep.port, item.bindWith, item.user, item.password.value_or(""), item.desc,
                           item.unid, item.hostid, item.room, item.rack, item.vm});
    }
    return ZelqDocument::write(list.title, entries);
}

WebResponse WebAgents::releasedLists(const WebRequest& request, const Fields& query) {
    auto [state, s] = session(request, false);
    const std::string& user = scenario_.accounts[s->account].user;
    const int since = dateKey(fieldValue(query, "LastUpdated"));
    pugi::xml_document doc;
    auto releases = newRoot(doc, STATUS_AUTHENTICATED).append_child("releaselist");
    for (const auto& list : scenario_.lists) {
        // A list without accounts is meant for everyone; otherwise the name must match exactly,
        // letter case included. The user compared is the scenario's spelling, not the one typed at
        // sign-in.
        if (!list.accounts.empty() &&
            std::find(list.accounts.begin(), list.accounts.end(), user) == list.accounts.end()) {
            continue;
        }
        // Lists released after the date the client last updated; all of them without a date.
        if (since >= 0 && dateKey(list.date) <= since) continue;
        auto release = releases.append_child("release");
        release.append_attribute("type") = list.type.c_str();
        release.append_attribute("date") = list.date.c_str();
        // The answer's own writing escapes the list's markup once as element text; the twice form
        // writes its angle brackets as entities before that.
        std::string text = zelqFor(list);
        if (scenario_.listEscaping == ListEscaping::Twice) {
            std::string escaped;
            for (char c : text) {
                // A "<" of the list reaches the wire as "&lt;" in the once form and as "&amp;lt;"
                // in the twice form, since pugixml then escapes the "&" written here. Ampersands
                // already in the text are left alone by this loop.
                if (c == '<') escaped += "&lt;";
                else if (c == '>') escaped += "&gt;";
                else escaped += c;
            }
            text = std::move(escaped);
        }
        release.append_child("zelq").text().set(text.c_str());
    }
    return xmlResponse(doc);
}

WebResponse WebAgents::ownList(const WebRequest& request) {
    auto [state, s] = session(request, false);
    const WebAccount& account = scenario_.accounts[s->account];
    pugi::xml_document doc;
    auto config = newRoot(doc, STATUS_AUTHENTICATED).append_child("korvelappletconfig");
    auto firewalls = config.append_child("firewalls");
    for (const auto& item : account.ownFirewalls) {
        const auto& ep = endpoints_.at(item.firewall);
        auto f = firewalls.append_child("firewall");
        f.append_attribute("host") = ep.address.c_str();
        f.append_attribute("port") = ep.port;
        // The generated id depends on the firewall's id alone, so entries for the same firewall
        // without a unid of their own share one.
        f.append_attribute("unid") = item.unid.value_or(documentId(item.firewall)).c_str();
        f.append_attribute("id") = item.user.c_str();
        // The user name is the cipher's key, so the password can be decrypted only together with
        // the id written just above.
        f.append_attribute("password") = PasswordCipher::encrypt(item.user, item.password.value_or("")).c_str();
        if (!item.bindWith.empty()) f.append_attribute("bindWith") = item.bindWith.c_str();
        if (!item.desc.empty()) f.append_attribute("desc") = item.desc.c_str();
        const std::pair<const char*, const std::optional<std::string>*> extras[] = {
            {"hostid", &item.hostid}, {"room", &item.room}, {"rack", &item.rack}, {"vm", &item.vm}};
        for (const auto& [name, value] : extras) {
            // An extra that is set but empty still gets its element; one that is absent gets none.
            if (*value) f.append_child(name).text().set((*value)->c_str());
        }
    }
    auto services = config.append_child("services");
    for (const auto& sv : account.services) {
        auto e = services.append_child("service");
        e.append_attribute("description") = sv.description.c_str();
        e.append_attribute("ip") = sv.ip.c_str();
        e.append_attribute("host") = sv.host.c_str();
        e.append_attribute("port") = sv.port;
    }
    return xmlResponse(doc);
}

namespace {

// The first line of the file, without blanks; absent when there is no such file or no text.
std::optional<std::string> addressOverride(const std::filesystem::path& file) {
    // The file is read anew for each request, so a change to it shows in the next answer. Only the
    // first line counts: if it is blank there is no override, whatever follows.
    if (file.empty()) return std::nullopt;
    std::ifstream in(file);
    std::string line;
    if (!in || !std::getline(in, line)) return std::nullopt;
    const auto first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos) return std::nullopt;
    return line.substr(first, line.find_last_not_of(" \t\r") - first + 1);
}

}  // namespace

WebResponse WebAgents::publicIp(const WebRequest& request) {
    std::string address = request.remoteAddress;
    if (!scenario_.publicIps.empty()) {
        const std::size_t n = scenario_.publicIps.size();
        // Each address is given callsPerPublicIp times in turn, then the list starts over. With
        // two addresses and 2 calls each, calls 0 and 1 get the first, 2 and 3 the second, and 4
        // the first again. callsPerPublicIp must not be 0, as it divides.
        address = scenario_.publicIps[std::size_t(publicIpCalls_ / scenario_.callsPerPublicIp) % n];
    }
    ++publicIpCalls_;
    // The file outranks both the scenario and the caller's own address. The counter has moved on
    // regardless, so the rotation does not pause while an override is in force.
    if (auto given = addressOverride(publicIpFile_)) address = *given;
    pugi::xml_document doc;
    newRoot(doc, nullptr).append_child("caller_address").text().set(address.c_str());
    WebResponse r = xmlResponse(doc);
    r.headers.emplace_back("Cache-Control", "no-cache, no-store, must-revalidate");
    return r;
}

WebResponse WebAgents::updateDescriptor() {
    if (!scenario_.update) return htmlPage(404, "Not Found", "<h1>Not Found</h1><p>No update is published.");
    const UpdateOffer& u = *scenario_.update;
    pugi::xml_document doc;
    // The document's root is "update", not the "root" element that newRoot() makes, so the
    // declaration is written here.
    auto decl = doc.append_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = "UTF-8";
    auto pkg = doc.append_child("update").append_child("pkg");
    pkg.append_child("version").text().set(u.version.c_str());
    // This must stay the path under which route() serves the package.
    pkg.append_child("url").text().set((baseUrl_ + "qorx/Korvel3/" + u.fileName).c_str());
    // As CDATA, the description can hold markup characters without their being escaped.
    pkg.append_child("description").append_child(pugi::node_cdata).set_value(u.description.c_str());
    return xmlResponse(doc);
}

// route() calls this only when the scenario has an update, so the optional is read unchecked. The
// pattern is repeated past the wanted size and then cut: 4096 bytes take 158 copies of 26 bytes,
// 4108 in all, less the last 12.
WebResponse WebAgents::updatePackage() {
    static const std::string pattern = "KORVEL SIM UPDATE PACKAGE\n";
    WebResponse r;
    r.contentType = "application/octet-stream";
    r.body.reserve(scenario_.update->packageSize);
    while (r.body.size() < scenario_.update->packageSize) r.body += pattern;
    r.body.resize(scenario_.update->packageSize);
    return r;
}

WebResponse WebAgents::crashReport(const WebRequest& request, json& entry) {
    const Fields form = parseFormEncoded(request.body);
    entry["form"] = fieldsJson(form);
    WebResponse r;
    r.contentType = "application/json";
    // Building the body as JSON takes care of quotes and line breaks in the scenario's message.
    r.body = json{{"errorMessage", scenario_.crashReportErrorMessage}}.dump();
    return r;
}

}  // namespace tools::sim
