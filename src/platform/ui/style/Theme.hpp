#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <utility>

#include "platform/runtime/EventDispatcher.hpp"
#include "platform/ui/core/UIControl.hpp"

namespace platform::ui {

class FallbackTheme;

using StyleFunction = std::function<void(UIControl&)>;

// Where style functions come from.
class StyleProvider : public runtime::EventDispatcher {
public:
    // The function for a class and a variant (none: the class's default style); empty when there
    // is none. No fallback from a variant to the default here: that is the theme's lookup order.
    virtual StyleFunction getStyleFunction(StyleContext context, const std::optional<std::string>& variant) const = 0;
};

using StyleProviderPtr = std::shared_ptr<StyleProvider>;

// One style function per pair of control class and variant.
class ClassVariantStyleProvider : public StyleProvider {
public:
    StyleFunction getStyleFunction(StyleContext context, const std::optional<std::string>& variant) const override;
    // Registers (or, with an empty function, removes) the function of a pair; controls of that
    // class that were styled already are styled again at their next validation.
    void setStyleFunction(StyleContext context, const std::optional<std::string>& variant, StyleFunction fn);

    // Typed forms: the function receives the control as its class (it is only ever handed
    // controls of that class).
    template <class T>
    void setStyleFunction(const std::optional<std::string>& variant, std::function<void(T&)> fn) {
        if (!fn) return setStyleFunction(typeid(T), variant, StyleFunction{});
        setStyleFunction(typeid(T), variant, [fn = std::move(fn)](UIControl& c) {
            if (auto* t = dynamic_cast<T*>(&c)) fn(*t);
        });
    }
    template <class T>
    StyleFunction getStyleFunction(const std::optional<std::string>& variant = std::nullopt) const {
        return getStyleFunction(typeid(T), variant);
    }
    std::size_t size() const { return functions_.size(); }

    std::string className() const override { return "ClassVariantStyleProvider"; }

private:
    std::map<std::pair<std::type_index, std::optional<std::string>>, StyleFunction> functions_;
};

using ClassVariantStyleProviderPtr = std::shared_ptr<ClassVariantStyleProvider>;

// A theme hands each control the provider of its styles.
class ITheme : public runtime::EventDispatcher {
public:
    virtual StyleProviderPtr getStyleProvider(const UIControl& control) const = 0;
    // Called when another theme replaces this one (and the old one is to be disposed).
    virtual void dispose() {}
};

using ThemePtr = std::shared_ptr<ITheme>;

// The theme of one class-and-variant style provider.
class ClassVariantTheme : public ITheme {
public:
    ClassVariantTheme() : styleProvider_(std::make_shared<ClassVariantStyleProvider>()) {}
    StyleProviderPtr getStyleProvider(const UIControl&) const override { return styleProvider_; }
    const ClassVariantStyleProviderPtr& styleProvider() const { return styleProvider_; }
    std::string className() const override { return "ClassVariantTheme"; }

private:
    ClassVariantStyleProviderPtr styleProvider_;
};

// The themes in force. Lookup for a control of class C with variant V: the installed theme's
// function for (C, V); else the fallback theme's for (C, V); else the installed theme's for
// (C, no variant); else the fallback's for (C, no variant). Without a variant, the installed
// theme's default for C, else the fallback's.
class Theme {
public:
    // Installs the theme of every control; every control styled already is styled again. The
    // theme it replaces is disposed unless told otherwise.
    static void setTheme(ThemePtr theme, bool disposeOldTheme = true);
    static ThemePtr theme();
    // The kit's own theme, the last word of every lookup.
    static std::shared_ptr<FallbackTheme> fallbackTheme();
    // Styles the control by the lookup order (called by the control's validation).
    static void applyStyles(UIControl& control);
    // The function the lookup order picks for a class and variant (empty when none).
    static StyleFunction resolve(StyleContext context, const std::optional<std::string>& variant,
                                 const UIControl* control = nullptr);
    // Drops the installed theme and builds a new fallback theme.
    static void resetForTests();
};

}  // namespace platform::ui
