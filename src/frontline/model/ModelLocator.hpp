#pragma once

namespace frontline::model {

// Marks a session model; declares nothing, and nothing tests for it.
class IModelLocator {
public:
    virtual ~IModelLocator() = default;
};

class ModelLocator : public IModelLocator {};

}  // namespace frontline::model
