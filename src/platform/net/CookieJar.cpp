/*
 * Holds cookies in a libcurl share handle; clear() and size() reach them by attaching a
 * short-lived easy handle to it.
 */
#include "platform/net/CookieJar.hpp"

#include "platform/net/CurlEngine.hpp"

namespace platform::net {

CookieJar::CookieJar() {
    CurlEngine::globalInit();
    share_ = curl_share_init();
    curl_share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
}

// libcurl does not free a share still in use, so attached easy handles must be gone first.
CookieJar::~CookieJar() { curl_share_cleanup(share_); }

void CookieJar::clear() {
    CURL* easy = curl_easy_init();
    curl_easy_setopt(easy, CURLOPT_SHARE, share_);
    curl_easy_setopt(easy, CURLOPT_COOKIELIST, "ALL");
    curl_easy_cleanup(easy);
}

std::size_t CookieJar::size() const {
    CURL* easy = curl_easy_init();
    curl_easy_setopt(easy, CURLOPT_SHARE, share_);
    curl_easy_setopt(easy, CURLOPT_COOKIEFILE, "");
    curl_slist* list = nullptr;
    // The list is allocated for the caller, who must free it.
    curl_easy_getinfo(easy, CURLINFO_COOKIELIST, &list);
    std::size_t n = 0;
    for (auto* p = list; p; p = p->next) ++n;
    curl_slist_free_all(list);
    curl_easy_cleanup(easy);
    return n;
}

}  // namespace platform::net
