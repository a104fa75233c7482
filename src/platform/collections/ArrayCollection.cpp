/*
 * Throws the range error for ArrayCollection outside the template, so that every item type shares
 * one function.
 */
#include "platform/collections/ArrayCollection.hpp"

namespace platform::collections {

void throwIndexOutOfRange(std::size_t index, std::size_t length) {
    throw std::out_of_range("Index " + std::to_string(index) + " is out of range for a collection of length " +
                            std::to_string(length));
}

}  // namespace platform::collections
