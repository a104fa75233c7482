#pragma once

#include <memory>

#include <curl/curl.h>

namespace platform::net {

// An in-memory cookie store shared by the calls of one HttpService (or the loaders given it). It
// keeps the server's session between calls and is never written to disk.
class CookieJar {
public:
    CookieJar();
    ~CookieJar();
    CookieJar(const CookieJar&) = delete;
    CookieJar& operator=(const CookieJar&) = delete;

    // Forgets every cookie (logout).
    void clear();
    // Number of cookies held; for diagnostics and tests.
    std::size_t size() const;

    CURLSH* share() const { return share_; }

private:
    CURLSH* share_ = nullptr;
};

}  // namespace platform::net
