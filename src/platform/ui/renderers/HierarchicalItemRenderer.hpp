#pragma once

#include "platform/display/Sprite.hpp"
#include "platform/ui/renderers/ItemRenderer.hpp"

namespace platform::ui {

// The kit's default row of a tree: the item's text, indented by its depth, after a disclosure
// mark on branches (pointing right while closed, down while open). A click on the mark opens or
// closes the branch: the row raises "open" or "close", which its tree follows.
class HierarchicalItemRenderer : public ItemRenderer, public ITreeViewItemRenderer {
public:
    HierarchicalItemRenderer();

    const Location& location() const { return location_; }
    void setLocation(const Location& value) override { location_ = value; }
    bool branch() const { return branch_; }
    void setBranch(bool value) override;
    int hierarchyDepth() const { return depth_; }
    void setHierarchyDepth(int value) override;
    bool opened() const override { return opened_; }
    // Raises "open" or "close" when it changes.
    void setOpened(bool value) override;

    // Styles.
    double indentation() const { return indentation_; }
    void setIndentation(double v) { setStyleValue("indentation", indentation_, v, 16.0); }
    std::uint32_t disclosureColor() const { return disclosureColor_; }
    void setDisclosureColor(std::uint32_t v) {
        setStyleValue("disclosureColor", disclosureColor_, v, std::uint32_t(0x555555));
    }

    // The width of the indentation and the mark, where a click opens or closes the branch.
    double disclosureWidth() const;

    std::optional<StyleContext> styleContext() const override { return StyleContext(typeid(HierarchicalItemRenderer)); }
    std::string className() const override { return "HierarchicalItemRenderer"; }

protected:
    void update() override;
    display::DisplayObjectPtr iconForCurrentState() const override { return disclosure_; }
    void handleClick(display::MouseEvent& e) override;

private:
    void drawDisclosure();
    Location location_;
    bool branch_ = false;
    int depth_ = 0;
    bool opened_ = false;
    double indentation_ = 16;
    std::uint32_t disclosureColor_ = 0x555555;
    std::shared_ptr<display::Sprite> disclosure_;
};

}  // namespace platform::ui
