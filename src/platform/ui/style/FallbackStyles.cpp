#include "platform/ui/style/FallbackStyles.hpp"

#include "platform/ui/style/FallbackTheme.hpp"

namespace platform::ui::fallback_styles {

void registerAll(FallbackTheme& theme) { (void)theme; }

}  // namespace platform::ui::fallback_styles
