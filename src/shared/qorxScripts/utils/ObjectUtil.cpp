/*
 * Copies fields by name in two steps: the source is first read into a list of name and value
 * pairs, then each pair is written to the target. Maps and FieldLookup instances are handled
 * alike, and copy is the same path run on a fresh map.
 */
#include "shared/qorxScripts/utils/ObjectUtil.hpp"

#include <string>
#include <utility>
#include <vector>

#include "shared/qorxScripts/valueObjects/FieldLookup.hpp"

namespace shared::qorxScripts::utils {

using platform::runtime::Value;
using valueObjects::FieldLookup;

namespace {

FieldLookup* recordOf(const Value& value) {
    return value.isObject() ? dynamic_cast<FieldLookup*>(value.asObject().get()) : nullptr;
}

// The source's fields in its own order, each with its value.
std::vector<std::pair<std::string, Value>> fieldsOf(const Value& source) {
    std::vector<std::pair<std::string, Value>> fields;
    if (source.isMap()) {
        for (const auto& [name, value] : source.asMap()) fields.emplace_back(name, value);
    } else if (const auto* record = recordOf(source)) {
        for (auto name : record->fieldNames()) {
            // A listed name for which the record gives no value is left out, so the target's field
            // of that name stays untouched.
            if (auto value = record->fieldByName(name)) fields.emplace_back(std::string(name), std::move(*value));
        }
    }
    return fields;
}

}  // namespace

void ObjectUtil::applyObject(Value* target, const Value& source) {
    if (!target) return;
    auto* record = recordOf(*target);
    if (!target->isMap() && !record) return;
    // The pairs are a separate list, so writing cannot disturb the reading even when source and
    // target are the same object.
    for (auto& [name, value] : fieldsOf(source)) {
        if (record) {
            record->setFieldByName(name, value);
        } else {
            target->set(name, std::move(value));
        }
    }
}

Value ObjectUtil::copy(const Value& source) {
    Value record = Value::map();
    applyObject(&record, source);
    return record;
}

}  // namespace shared::qorxScripts::utils
