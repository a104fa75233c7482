#include "views/ProductViews.hpp"

namespace views {

void installProductViews() {}

}  // namespace views
