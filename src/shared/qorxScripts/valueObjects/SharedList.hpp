#pragma once

#include <memory>
#include <string>
#include <utility>

#include "platform/runtime/Object.hpp"
#include "platform/runtime/Value.hpp"

namespace shared::qorxScripts::valueObjects {

// A plain list that a record holds by reference, as its field table gives it out. A Value's own
// list is a value and would be copied with it; handed out in this wrapper, the list stays one list
// for everyone who stores the wrapper, so a record copied field by field shares it with its
// source, as it shares a collection or a record.
class SharedList : public platform::runtime::Object {
public:
    using ListPtr = std::shared_ptr<platform::runtime::ValueList>;

    explicit SharedList(ListPtr items) : items_(std::move(items)) {}

    // Never null.
    const ListPtr& items() const { return items_; }

    std::string className() const override { return "SharedList"; }
    std::string toString() const override { return platform::runtime::Value(*items_).toString(); }

private:
    ListPtr items_;
};

}  // namespace shared::qorxScripts::valueObjects
