#include "shared/qorxScripts/utils/ObjectUtil.hpp"

namespace shared::qorxScripts::utils {

using platform::runtime::Value;

void ObjectUtil::applyObject(Value* target, const Value& source) {
    if (!target || !source.isMap()) return;
    if (!target->isMap()) return;
    for (const auto& [name, value] : source.asMap()) target->set(name, value);
}

Value ObjectUtil::copy(const Value& source) {
    Value record = Value::map();
    applyObject(&record, source);
    return record;
}

}  // namespace shared::qorxScripts::utils
