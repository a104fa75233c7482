// The update descriptor and the installer name come from the network; the release notes'
// Markdown ships with the program but goes through the same renderer as any text.
//
// The Markdown library is not built with the sanitizers, so a read of it past the end of the
// notes shows only through what it does next. The notes are therefore handed over ending where a
// page that cannot be read begins: such a read faults at once.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "shared/qorxScripts/updater/ApplicationUpdater.hpp"
#include "shared/qorxScripts/whatsnew/MarkdownNotes.hpp"

namespace {

constexpr std::size_t GUARDED_CAPACITY = 1 << 20;

// A text placed to end right before an unreadable page; texts longer than the room go unguarded.
std::string_view atPageEnd(std::string_view text) {
    static const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    static char* const readableEnd = [] {
        const std::size_t readable = (GUARDED_CAPACITY / page + 1) * page;
        void* base = ::mmap(nullptr, readable + page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (base == MAP_FAILED || ::mprotect(static_cast<char*>(base) + readable, page, PROT_NONE) != 0) std::abort();
        return static_cast<char*>(base) + readable;
    }();
    if (text.size() > GUARDED_CAPACITY) return text;
    char* start = readableEnd - text.size();
    std::memmove(start, text.data(), text.size());
    return {start, text.size()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using shared::qorxScripts::updater::ApplicationUpdater;
    using shared::qorxScripts::whatsnew::MarkdownNotes;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (auto info = ApplicationUpdater::parseDescriptor(text)) (void)ApplicationUpdater::installerFileName(info->url);
    (void)ApplicationUpdater::installerFileName(text);

    const std::string html = MarkdownNotes::markdownToHtml(atPageEnd(text));
    if (text.empty() || text.back() != '\n') {
        // Notes that end with a line end reach the library as they are; a final line end changes
        // nothing in Markdown, so the notes with one read the same.
        const std::string terminated = std::string(text) + '\n';
        if (MarkdownNotes::markdownToHtml(atPageEnd(terminated)) != html) std::abort();
    }
    return 0;
}
