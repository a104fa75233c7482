#pragma once

#include <string>

namespace platform::fs {

// One entry of a file dialog's type list: a description and its patterns ("*.zelq", or several
// separated by ";", such as "*.xml;*.zelq").
struct FileFilter {
    std::string description;
    std::string extension;
};

}  // namespace platform::fs
