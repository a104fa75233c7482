#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "shared/qorxScripts/interfaces/IKorvelConnectionRetriever.hpp"
#include "shared/qorxScripts/interfaces/IKorvelSocketListener.hpp"
#include "shared/qorxScripts/valueObjects/ConnectionVO.hpp"
#include "shared/qorxScripts/valueObjects/KRVServiceVO.hpp"

namespace shared::qorxScripts::interfaces {

// The product's bridge from the shared code to its screens and firewall services; the application
// shell implements it and hands it to the interface provider at start-up.
class ISharedKorvelBridge {
public:
    using FirewallDictionary = std::map<std::string, valueObjects::ConnectionVOPtr>;

    virtual ~ISharedKorvelBridge() = default;
    // A new one at every call.
    virtual std::shared_ptr<IKorvelSocketListener> korvelSocketListener() = 0;
    virtual std::shared_ptr<IKorvelConnectionRetriever> korvelConnectionRetriever() = 0;
    // Looks the service's host up and stores the reverse lookup's name in lookupIP; errors ignored.
    virtual void getDNSResolver(const valueObjects::KRVServiceVOPtr& service) = 0;
    // Connects every record that is neither connected nor connecting, with the listener following
    // its socket; a record without a socket goes into the dictionary (when given) under its unid.
    virtual void connect(const std::vector<valueObjects::ConnectionVOPtr>& items,
                         const std::shared_ptr<IKorvelSocketListener>& listener, FirewallDictionary* dictionary) = 0;
    virtual void disconnect(const std::vector<valueObjects::ConnectionVOPtr>& items) = 0;
};

}  // namespace shared::qorxScripts::interfaces
