// The update descriptor and the installer name come from the network; the release notes'
// Markdown ships with the program but goes through the same renderer as any text.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "shared/qorxScripts/updater/ApplicationUpdater.hpp"
#include "shared/qorxScripts/whatsnew/MarkdownNotes.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (auto info = shared::qorxScripts::updater::ApplicationUpdater::parseDescriptor(text))
        (void)shared::qorxScripts::updater::ApplicationUpdater::installerFileName(info->url);
    (void)shared::qorxScripts::updater::ApplicationUpdater::installerFileName(text);
    (void)shared::qorxScripts::whatsnew::MarkdownNotes::markdownToHtml(text);
    return 0;
}
