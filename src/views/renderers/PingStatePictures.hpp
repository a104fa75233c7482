#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/controls/AssetLoader.hpp"
#include "platform/ui/controls/LayoutGroup.hpp"

namespace views::renderers {

// The four ping-state dots the grid's ping cell and the tree's firewall rows share, in the order
// they are added. The last one stands for every state that is not one of the others.
struct PingStatePicture {
    const char* path;
    const char* toolTip;
    const char* state;
};

inline constexpr std::array<PingStatePicture, 4> PING_STATE_PICTURES = {{
    {"theme/images/icoActive.png", "Normal", "Normal"},
    {"theme/images/icoYellow.png", "Packet-loss", "Packet-loss"},
    // The tip names what the user sees, not the engine's "X-failures".
    {"theme/images/icoPending.png", "Failed", "X-failures"},
    {"theme/images/icoOtherStates.png", "Disabled", nullptr},
}};

// Which of the pictures shows for a ping state: an exact, case-sensitive match, else the last.
inline std::size_t pingStatePictureIndex(const std::optional<std::string>& state) {
    for (std::size_t i = 0; i + 1 < PING_STATE_PICTURES.size(); ++i)
        if (state == PING_STATE_PICTURES[i].state) return i;
    return PING_STATE_PICTURES.size() - 1;
}

using PingStatePictureSet = std::array<std::shared_ptr<platform::ui::AssetLoader>, PING_STATE_PICTURES.size()>;

// The four dots, 11 by 10 with their tips, made and added to `parent` in order.
inline PingStatePictureSet addPingStatePictures(platform::ui::LayoutGroup& parent) {
    PingStatePictureSet set;
    for (std::size_t i = 0; i < set.size(); ++i) {
        set[i] = std::make_shared<platform::ui::AssetLoader>();
        set[i]->setSource(std::string(PING_STATE_PICTURES[i].path));
        set[i]->setWidth(11);
        set[i]->setHeight(10);
        set[i]->setToolTip(std::string(PING_STATE_PICTURES[i].toolTip));
        parent.addChild(set[i]);
    }
    return set;
}

// Shows the one dot for the state and hides the others, each with its place in the layout.
inline void showPingStatePicture(const PingStatePictureSet& set, const std::optional<std::string>& state) {
    const std::size_t shown = pingStatePictureIndex(state);
    for (std::size_t i = 0; i < set.size(); ++i) {
        set[i]->setVisible(i == shown);
        set[i]->setIncludeInLayout(i == shown);
    }
}

}  // namespace views::renderers
