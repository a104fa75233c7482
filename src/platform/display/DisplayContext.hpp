#pragma once

#include <memory>
#include <string>

namespace platform::display {

class Clipboard;
class ImageCache;

// What the display layer keeps for the whole program: the decoded pictures, the display list's
// view of the clipboard and the cursor choice. A part made by its owner (the controls kit's part,
// a test) is the live part from its constructor to its destructor; while none is, the process
// has a part of its own, made on first use. The system's names (ImageCache::getInstance(),
// Clipboard::generalClipboard(), Mouse) go to the live part. Main thread only, as the display
// list is.
//
// Still process-wide: the objects that want a frame event (objects dying during static
// destruction still look the list up), the stages' damage epoch (one counter, so that no two
// stages' epochs meet), and the caches of a measuring surface and of drawn glows, which hold no
// state of the program's.
class DisplayContext {
public:
    // Becomes the live part. Throws std::logic_error while another made part lives.
    DisplayContext();
    ~DisplayContext();
    DisplayContext(const DisplayContext&) = delete;
    DisplayContext& operator=(const DisplayContext&) = delete;

    // The live part, else the process's own.
    static DisplayContext& current();

    // Each made on first use; a null picture cache is made afresh by the next use.
    std::shared_ptr<ImageCache>& imageCache() { return images_; }
    std::shared_ptr<Clipboard> clipboard();

    // The cursor forced by name ("auto" when none) and whether the pointer is hidden.
    std::string& cursor() { return cursor_; }
    bool& pointerHidden() { return hidden_; }

private:
    struct ProcessOwn {};
    explicit DisplayContext(ProcessOwn);

    std::shared_ptr<ImageCache> images_;
    std::shared_ptr<Clipboard> clipboard_;
    std::string cursor_ = "auto";
    bool hidden_ = false;
};

}  // namespace platform::display
