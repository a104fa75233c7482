#pragma once

#include <memory>
#include <string>

#include "platform/display/Handle.hpp"
#include "platform/runtime/Event.hpp"
#include "platform/ui/controls/Label.hpp"
#include "platform/ui/controls/LayoutGroup.hpp"
#include "platform/ui/data/ItemRendererInterfaces.hpp"
#include "platform/ui/layout/AnchorLayout.hpp"
#include "platform/ui/layout/LinearLayout.hpp"
#include "platform/ui/renderers/LayoutGroupItemRenderer.hpp"
#include "views/renderers/FirewallStatusIcon.hpp"
#include "views/renderers/FolderIcon.hpp"
#include "views/renderers/PingStatusIcon.hpp"

namespace views::renderers {

// One row of the location tree. Its item is a node's ConnectionNode. A site or location row
// (a branch) shows a folder and "label (Connected: n/total)", on light red while a firewall below
// is not connected; a firewall row shows its lock, its ping dot, the last round trip, its
// identifier and its virtual-machine text. Every part is made once; binding only changes texts,
// visibility, the indent and the background fill. A click on a branch row opens or closes it.
class ZELQTreeViewItemRenderer : public platform::ui::LayoutGroupItemRenderer,
                                 public platform::ui::ITreeViewItemRenderer {
public:
    static constexpr std::uint32_t DISCONNECTED_FILL = 0xFF9B87;
    static constexpr std::uint32_t DEFAULT_FILL = 0xFFFFFF;

    ZELQTreeViewItemRenderer();

    bool branch() const { return _branch; }
    void setBranch(bool value) override;
    int hierarchyDepth() const { return _hierarchyDepth; }
    void setHierarchyDepth(int value) override;
    const platform::ui::Location& location() const { return _location; }
    void setLocation(const platform::ui::Location& value) override;
    bool opened() const override { return _opened; }
    // A change raises "open" or "close" on the row, which the tree answers by opening or closing
    // the branch.
    void setOpened(bool value) override;

    void toggle();
    void _onRowClick(platform::runtime::Event&);

    std::shared_ptr<platform::ui::AnchorLayout> internalLayout;
    std::shared_ptr<platform::ui::HorizontalLayout> groupLayout;
    platform::display::Handle<platform::ui::LayoutGroup> branchGroup;
    platform::display::Handle<FolderIcon> folderIcon;
    platform::display::Handle<platform::ui::Label> branchLabel;
    platform::display::Handle<platform::ui::LayoutGroup> leafGroup;
    platform::display::Handle<FirewallStatusIcon> firewallStatusIcon;
    platform::display::Handle<PingStatusIcon> pingStatusIcon;
    platform::display::Handle<platform::ui::Label> pingTimeLabel;
    platform::display::Handle<platform::ui::Label> firewallLabel;
    platform::display::Handle<platform::ui::Label> vmLabel;

    std::string className() const override { return "ZELQTreeViewItemRenderer"; }

protected:
    void initialize() override;
    void update() override;

private:
    void paintBackground(std::uint32_t colour);

    bool _branch = false;
    int _hierarchyDepth = 0;
    platform::ui::Location _location;
    bool _opened = false;
};

}  // namespace views::renderers
