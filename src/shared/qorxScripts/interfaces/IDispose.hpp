#pragma once

namespace shared::qorxScripts::interfaces {

// Something its owner retires explicitly.
class IDispose {
public:
    virtual ~IDispose() = default;
    virtual void dispose() = 0;
};

}  // namespace shared::qorxScripts::interfaces
