#pragma once

#include <cstddef>
#include <list>
#include <string>
#include <unordered_map>
#include <vector>

namespace qorxScripts::managers {

// The hosts whose records show one ping state, in the order they entered it, each at most once.
// Adding, removing and asking take constant time, so that a frame of a thousand ping results
// costs a thousand small steps, not a walk of the list for each.
class HostList {
public:
    // Appends the host unless it is there already.
    void add(const std::string& host) {
        if (index_.contains(host)) return;
        index_.emplace(host, hosts_.insert(hosts_.end(), host));
    }
    bool remove(const std::string& host) {
        auto it = index_.find(host);
        if (it == index_.end()) return false;
        hosts_.erase(it->second);
        index_.erase(it);
        return true;
    }
    // Moves a host already there to the end, as removing and adding it would, without giving
    // up and taking again its place: a thousand unchanged ping states a frame stay cheap.
    bool moveToEnd(const std::string& host) {
        auto it = index_.find(host);
        if (it == index_.end()) return false;
        hosts_.splice(hosts_.end(), hosts_, it->second);
        return true;
    }
    bool contains(const std::string& host) const { return index_.contains(host); }
    std::size_t size() const { return hosts_.size(); }
    bool empty() const { return hosts_.empty(); }
    void clear() {
        hosts_.clear();
        index_.clear();
    }
    std::vector<std::string> toVector() const { return {hosts_.begin(), hosts_.end()}; }

private:
    std::list<std::string> hosts_;
    std::unordered_map<std::string, std::list<std::string>::iterator> index_;
};

}  // namespace qorxScripts::managers
