#pragma once

namespace views::components {

// The two orders of the list-file grid: by title with the newest release first among equal
// titles, or favourites first.
enum class ZELQSortType { Normal, Bookmarked };

}  // namespace views::components
