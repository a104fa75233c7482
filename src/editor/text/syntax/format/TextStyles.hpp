#pragma once

#include <map>
#include <memory>

#include "platform/text/TextFormat.hpp"

namespace editor::text::syntax::format {

// An editor's text styles: the text format of each style context of its line parser. One map is
// shared by the editor and every line renderer it binds; the renderers compare it by identity,
// so a changed set of styles is a new map.
using TextStyles = std::map<int, platform::text::TextFormat>;
using TextStylesPtr = std::shared_ptr<const TextStyles>;

}  // namespace editor::text::syntax::format
