#pragma once

namespace views {

// Puts the product's screens into the shell's factory tables (the bridge's screens and the main
// class's views). Runs before the main object is made; whatever it leaves empty the shell fills
// with a placeholder.
void installProductViews();

}  // namespace views
