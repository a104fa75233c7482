#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/controls/AssetLoader.hpp"
#include "platform/ui/controls/LayoutGroup.hpp"
#include "shared/qorxScripts/valueObjects/PingState.hpp"

namespace views::renderers {

// The four ping-state dots the grid's ping cell and the tree's firewall rows share, in the order
// they are added. The last one stands for every state that is not one of the others.
struct PingStatePicture {
    const char* path;
    const char* toolTip;
    std::optional<shared::qorxScripts::valueObjects::PingState> state;
};

inline constexpr std::array<PingStatePicture, 4> PING_STATE_PICTURES = {{
    {"theme/images/icoActive.png", "Normal", shared::qorxScripts::valueObjects::PingState::Normal},
    {"theme/images/icoYellow.png", "Packet-loss", shared::qorxScripts::valueObjects::PingState::PacketLoss},
    // The tip names what the user sees, not the engine's "X-failures".
    {"theme/images/icoPending.png", "Failed", shared::qorxScripts::valueObjects::PingState::XFailures},
    {"theme/images/icoOtherStates.png", "Disabled", std::nullopt},
}};

// Which of the pictures shows for a ping state: its own, else (disabled or none) the last.
inline std::size_t pingStatePictureIndex(std::optional<shared::qorxScripts::valueObjects::PingState> state) {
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
inline void showPingStatePicture(const PingStatePictureSet& set,
                                 std::optional<shared::qorxScripts::valueObjects::PingState> state) {
    const std::size_t shown = pingStatePictureIndex(state);
    for (std::size_t i = 0; i < set.size(); ++i) {
        set[i]->setVisible(i == shown);
        set[i]->setIncludeInLayout(i == shown);
    }
}

}  // namespace views::renderers
