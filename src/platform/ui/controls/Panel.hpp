#pragma once

#include "platform/ui/controls/ScrollContainer.hpp"

namespace platform::ui {

// A scroll container with an optional header above and footer below its content, each as
// wide as the panel.
class Panel : public ScrollContainer {
public:
    const display::DisplayObjectPtr& header() const { return header_; }
    void setHeader(display::DisplayObjectPtr header);
    const display::DisplayObjectPtr& footer() const { return footer_; }
    void setFooter(display::DisplayObjectPtr footer);

    std::optional<StyleContext> styleContext() const override { return StyleContext(typeid(Panel)); }
    std::string className() const override { return "Panel"; }

protected:
    double topViewPortOffset() override;
    double bottomViewPortOffset() override;
    double minimumChromeWidth() override;
    void layoutChrome() override;
    bool isSkinPart(const display::DisplayObject* o) const override;

private:
    double measureBar(const display::DisplayObjectPtr& bar);
    display::DisplayObjectPtr header_, footer_;
};

using PanelPtr = std::shared_ptr<Panel>;

}  // namespace platform::ui
