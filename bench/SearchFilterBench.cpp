// Filtering 100 000 list titles with the search filter, in regular-expression and plain mode, each
// with the title copied out of its item and read in place, against a baseline of one
// std::string::find per already lower-cased title. Prints the times per item and the ratios to the
// baseline (aim: the regular expression within 5 times it). They take turns for seven rounds and
// each keeps its best, so that a busy machine disturbs them alike.
//
//   ninja -C build bench_search_filter && build/bench_search_filter [items]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/runtime/Value.hpp"
#include "shared/qorxScripts/utils/SearchFilter.hpp"

using Clock = std::chrono::steady_clock;
using platform::runtime::Value;
using shared::qorxScripts::utils::SearchFilter;

namespace {
double seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }
}  // namespace

int main(int argc, char** argv) {
    const int count = argc > 1 ? std::atoi(argv[1]) : 100'000;
    std::vector<Value> items;
    std::vector<std::string> lowered;
    items.reserve(count);
    for (int i = 0; i < count; ++i) {
        std::string title = "Firewall List " + std::to_string(i) + (i % 7 == 0 ? " Office-Berlin" : " Remote-Site");
        items.push_back(Value::map({{"title", title}}));
        std::string low = title;
        std::transform(low.begin(), low.end(), low.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        lowered.push_back(low);
    }
    auto titleOf = [](const Value& item) { return item.get("title").toOptionalString(); };
    auto titleIn = [](const Value& item) -> const std::string* {
        const Value& title = item.get("title");
        return title.isString() ? &title.asString() : nullptr;
    };

    double regexTime = 1e9, plainTime = 1e9, baseTime = 1e9, regexInTime = 1e9, plainInTime = 1e9;
    long regexHits = 0, plainHits = 0, baseHits = 0, regexInHits = 0, plainInHits = 0;
    for (int round = 0; round < 7; ++round) {
        auto t0 = Clock::now();
        auto regex = SearchFilter::search(titleOf, "office-b.r");
        regexHits = 0;
        for (const auto& item : items) regexHits += regex(item);
        auto t1 = Clock::now();
        auto plain = SearchFilter::search(titleOf, "OFFICE-BER", false);
        plainHits = 0;
        for (const auto& item : items) plainHits += plain(item);
        auto t2 = Clock::now();
        baseHits = 0;
        for (const auto& low : lowered) baseHits += low.find("office-ber") != std::string::npos;
        auto t3 = Clock::now();
        auto regexIn = SearchFilter::searchIn(titleIn, "office-b.r");
        regexInHits = 0;
        for (const auto& item : items) regexInHits += regexIn(item);
        auto t4 = Clock::now();
        auto plainIn = SearchFilter::searchIn(titleIn, "OFFICE-BER", false);
        plainInHits = 0;
        for (const auto& item : items) plainInHits += plainIn(item);
        auto t5 = Clock::now();
        regexInTime = std::min(regexInTime, seconds(t3, t4));
        plainInTime = std::min(plainInTime, seconds(t4, t5));
        regexTime = std::min(regexTime, seconds(t0, t1));
        plainTime = std::min(plainTime, seconds(t1, t2));
        baseTime = std::min(baseTime, seconds(t2, t3));
    }
    std::printf("items %d, matches regex %ld plain %ld baseline %ld\n", count, regexHits, plainHits, baseHits);
    std::printf("regex    %8.1f ns/item  ratio %.1f  (aim 5)\n", regexTime / count * 1e9, regexTime / baseTime);
    std::printf("plain    %8.1f ns/item  ratio %.1f\n", plainTime / count * 1e9, plainTime / baseTime);
    std::printf("regex, title read in place  %8.1f ns/item  ratio %.1f  (aim 5)\n", regexInTime / count * 1e9,
                regexInTime / baseTime);
    std::printf("plain, title read in place  %8.1f ns/item  ratio %.1f\n", plainInTime / count * 1e9,
                plainInTime / baseTime);
    std::printf("baseline %8.1f ns/item\n", baseTime / count * 1e9);
    return regexHits == baseHits && plainHits == baseHits && regexInHits == baseHits && plainInHits == baseHits ? 0 : 1;
}
