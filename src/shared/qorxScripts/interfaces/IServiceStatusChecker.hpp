/*
 * Sets out the calls that reachability checkers answer, over a shared list type: set the two
 * times, start with a list, replace it by refresh, and end with dispose.
 */
#pragma once

#include <functional>
#include <memory>

#include "platform/collections/ArrayCollection.hpp"
#include "shared/qorxScripts/valueObjects/KRVServiceVO.hpp"

namespace shared::qorxScripts::interfaces {

using ServiceCollection = platform::collections::ArrayCollection<valueObjects::KRVServiceVOPtr>;

// Watches whether a list of services can be reached.
class IServiceStatusChecker {
public:
    virtual ~IServiceStatusChecker() = default;
    virtual int checkingTimer() const = 0;
    // ServiceStatusCheckerImp hands this to each probe as it is made, so a change reaches later
    // probes only.
    virtual void setCheckingTimer(int ms) = 0;
    virtual int keepAliveTimer() const = 0;
    virtual void setKeepAliveTimer(int ms) = 0;
    virtual void start(const std::shared_ptr<ServiceCollection>& services) = 0;
    virtual void startSingle(const valueObjects::KRVServiceVOPtr& service) = 0;
    virtual void refresh(const std::shared_ptr<ServiceCollection>& services) = 0;
    // One callback at a time: ServiceStatusCheckerImp replaces the earlier one and passes it the
    // count after each final probe result.
    virtual void updateServiceCount(std::function<void(int)> callback) = 0;
    virtual void dispose() = 0;
};

// Declared for a queue-based checker; no class implements it.
class IConnectionQStatusChecker {
public:
    // Has no startSingle() and no count callback, so callers needing either must hold an
    // IServiceStatusChecker.
    virtual ~IConnectionQStatusChecker() = default;
    virtual int checkingTimer() const = 0;
    virtual void setCheckingTimer(int ms) = 0;
    virtual int keepAliveTimer() const = 0;
    virtual void setKeepAliveTimer(int ms) = 0;
    virtual void start(const std::shared_ptr<ServiceCollection>& services) = 0;
    virtual void refresh(const std::shared_ptr<ServiceCollection>& services) = 0;
    virtual void dispose() = 0;
};

}  // namespace shared::qorxScripts::interfaces
