#pragma once

#include <string>
#include <vector>

namespace core::tools {
class Serializer;
class Unserializer;
}  // namespace core::tools

namespace core::interfaces {

// An object with its own hooks in the text serialization of core::tools::Serializer.
class ISerializable {
public:
    virtual ~ISerializable() = default;
    // The serialized text of this object alone.
    virtual std::string getState(const std::vector<std::string>& fields = {}) = 0;
    virtual void hxSerialize(core::tools::Serializer& serializer) = 0;
    virtual void hxUnserialize(core::tools::Unserializer& unserializer) = 0;
};

}  // namespace core::interfaces
