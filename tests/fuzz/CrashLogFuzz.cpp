// The crash log a previous run left may hold anything: a line cut short by the crash, bytes that
// are no UTF-8, NUL bytes. Read into the report, it goes whole and unchanged into the preview's
// text and the post's Log field, and the preview (the read-only editor, word-wrapped) shows it
// line by line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <curl/curl.h>

#include "editor/text/TextEditor.hpp"
#include "editor/text/utils/LineText.hpp"
#include "fuzz/FuzzScratch.hpp"
#include "platform/display/Stage.hpp"
#include "platform/runtime/FrameLoop.hpp"
#include "platform/runtime/Resources.hpp"
#include "platform/text/FixedAdvanceTextLayoutEngine.hpp"
#include "platform/ui/core/TextEngine.hpp"
#include "platform/ui/style/Theme.hpp"
#include "shared/qorxScripts/crashreport/CrashReport.hpp"

namespace {

using shared::qorxScripts::crashreport::CrashReport;

std::string decoded(const std::string& encoded) {
    int length = 0;
    char* text = curl_easy_unescape(nullptr, encoded.data(), static_cast<int>(encoded.size()), &length);
    if (!text) std::abort();
    std::string out(text, static_cast<std::size_t>(length));
    curl_free(text);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::filesystem::path logFile = [] {
        platform::runtime::FrameLoop::resetForTests();
        platform::ui::Theme::resetForTests();
        platform::ui::setTextLayoutEngineForTests(std::make_shared<platform::text::FixedAdvanceTextLayoutEngine>());
        return korvel::fuzz::scratchFolder("korvel-fuzz-crash-log") / "crash.txt";
    }();
    static const auto stage = platform::display::Stage::create(600, 400);
    // One preview for every input, as the notice shows one: its line models and renderers are
    // made again for each text.
    static const auto preview = [] {
        auto editor = std::make_shared<editor::text::TextEditor>(std::string(), true);
        editor->setShowLineNumbers(false);
        editor->setWordWrap(true);
        editor->setSize(560, 300);
        stage->addChild(editor);
        return editor;
    }();
    // What the report reads with no log at all: the template around an empty log.
    static const std::string withoutLog = CrashReport((logFile.parent_path() / "none.txt").string()).getReportInText();
    static const std::string afterLog = [] {
        const std::string form(platform::runtime::Resources::get(CrashReport::TEMPLATE_RESOURCE).value_or(""));
        const auto at = form.find("$crashLog");
        return at == std::string::npos ? std::string() : form.substr(at + std::string("$crashLog").size());
    }();

    const std::string log(reinterpret_cast<const char*>(data), size);
    std::ofstream(logFile, std::ios::binary | std::ios::trunc) << log;
    const CrashReport report(logFile.string());
    if (report.log() != log) std::abort();

    const std::string text = report.getReportInText();
    const std::string beforeLog = withoutLog.substr(0, withoutLog.size() - afterLog.size());
    if (text != beforeLog + log + afterLog) std::abort();

    const auto form = report.getReportToPost();
    std::string posted;
    for (const auto& [name, value] : form.fields()) {
        if (name == "Log") posted = value;
    }
    if (posted != log) std::abort();
    const std::string encoded = form.toString();
    const auto field = encoded.find("&Log=");
    if (field == std::string::npos) std::abort();
    const auto end = encoded.find('&', field + 1);
    if (decoded(encoded.substr(field + 5, end == std::string::npos ? std::string::npos : end - field - 5)) != log)
        std::abort();

    preview->setText(text);
    stage->dispatchFrame();
    // Drawn as the window draws every frame: the stage forgets what changed only when it draws.
    stage->renderIfNeeded();
    const auto lines = editor::text::utils::splitLines(editor::text::utils::wellFormedUtf8(text));
    if (preview->lines()->length() != lines.size()) std::abort();
    return 0;
}
