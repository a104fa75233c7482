#pragma once

#include <functional>
#include <string>

#include "shared/qorxScripts/valueObjects/ConnectionVO.hpp"

namespace shared::qorxScripts::interfaces {

// Downloads the user's own firewall list and adds every firewall to the connection manager.
class IKorvelConnectionRetriever {
public:
    virtual ~IKorvelConnectionRetriever() = default;
    // success: no arguments; error: one text. On failure the retriever shows its own alert first.
    virtual void retrieve(const std::string& url, std::function<void()> success,
                          std::function<void(const std::string&)> error) = 0;
    // Called with every record the retriever builds, while set; cleared after a retrieval.
    virtual void setNativeConnectionDictionaryUpdateFunction(
        std::function<void(const valueObjects::ConnectionVOPtr&)> function) = 0;
};

}  // namespace shared::qorxScripts::interfaces
