#pragma once

#include <functional>
#include <map>
#include <string>

#include "platform/runtime/Value.hpp"

namespace shared::qorxScripts::ui::navigator::interfaces {

// The members of a view that a navigator may write by name when it shows the view (the data of
// its descriptor). A field is written as it is, without its setter's side effects; a property
// goes through its setter. A name the table does not list is not written.
class ViewDataTable {
public:
    using Writer = std::function<void(const platform::runtime::Value&)>;
    enum class Kind { Field, Property };
    struct Entry {
        Kind kind;
        Writer write;
    };

    ViewDataTable& field(std::string name, Writer write) { return add(std::move(name), Kind::Field, std::move(write)); }
    ViewDataTable& property(std::string name, Writer setter) {
        return add(std::move(name), Kind::Property, std::move(setter));
    }
    // The entry of a name, or null.
    const Entry* find(const std::string& name) const {
        auto it = entries_.find(name);
        return it == entries_.end() ? nullptr : &it->second;
    }

private:
    ViewDataTable& add(std::string name, Kind kind, Writer write) {
        entries_.insert_or_assign(std::move(name), Entry{kind, std::move(write)});
        return *this;
    }
    std::map<std::string, Entry> entries_;
};

// A view that takes data from its descriptor. A writer may throw when a value has the wrong type;
// the navigator then reports the name and goes on with the others.
class IViewDataTarget {
public:
    virtual ~IViewDataTarget() = default;
    virtual const ViewDataTable& viewDataTable() const = 0;
};

}  // namespace shared::qorxScripts::ui::navigator::interfaces
