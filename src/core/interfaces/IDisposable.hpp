#pragma once

namespace core::interfaces {

// An object that can release what it holds; a second dispose() does nothing.
class IDisposable {
public:
    virtual ~IDisposable() = default;
    virtual void dispose() = 0;
    bool disposed() const { return _disposed; }

protected:
    bool _disposed = false;
};

}  // namespace core::interfaces
