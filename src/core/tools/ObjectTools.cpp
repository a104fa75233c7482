/*
 * Copies fields between loosely typed values in two steps: the source is first flattened into a
 * list of name and value pairs, then each pair is set on the target, either as a map entry or
 * through field access.
 */
#include "core/tools/ObjectTools.hpp"

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/interfaces/IFieldAccess.hpp"

namespace core::tools {

using platform::runtime::Value;

namespace {
// A source that is neither a map nor an object with field access gives an empty list, so copying
// from it changes nothing.
std::vector<std::pair<std::string, Value>> fieldsOf(const Value& source) {
    std::vector<std::pair<std::string, Value>> fields;
    if (source.isMap()) {
        for (const auto& [name, value] : source.asMap()) fields.emplace_back(name, value);
    } else if (auto object = source.asObjectOf<interfaces::IFieldAccess>()) {
        for (const auto& name : object->fieldNames()) fields.emplace_back(name, object->getField(name));
    }
    return fields;
}
}  // namespace

void ObjectTools::applyObject(Value& target, const Value& source) {
    if (target.isNull()) return;
    // The names are taken once, before anything is copied.
    auto fields = fieldsOf(source);
    if (target.isMap()) {
        for (auto& [name, value] : fields) target.set(name, std::move(value));
        return;
    }
    auto object = target.asObjectOf<interfaces::IFieldAccess>();
    for (auto& [name, value] : fields) {
        // A target without field access fails here on the first field.
        if (!object || !object->setField(name, value)) throw std::invalid_argument("Invalid field:" + name);
    }
}

Value ObjectTools::copyObject(const Value& source) {
    // The target is a map, so no field name can be refused.
    Value record = Value::map();
    applyObject(record, source);
    return record;
}

}  // namespace core::tools
