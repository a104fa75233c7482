/*
 * Picks the release notes of the running version and remembers in a JSON file which versions have
 * been displayed. isWhatsNewUpdateAvailable() cuts the version's section out of the changelog,
 * leaves it in the context's state and answers from the records. getWhatsNewWrapper() then records
 * the version and hands that stored text to the view factory. The availability check has to run
 * first, or the factory gets whatever notes were stored before.
 */
#include "shared/qorxScripts/utils/WhatsNewChecker.hpp"

#include "platform/fs/File.hpp"
#include "platform/runtime/Regex.hpp"
#include "platform/runtime/Resources.hpp"
#include "shared/qorxScripts/SharedContext.hpp"
#include "shared/qorxScripts/utils/FileUtil.hpp"
#include "shared/qorxScripts/valueObjects/ConstantsCoreVO.hpp"

namespace shared::qorxScripts::utils {

using platform::fs::File;
using platform::runtime::Value;
using valueObjects::ConstantsCoreVO;

namespace {

// Lives in a slot of the current SharedContext; the references returned by extractedNotes() and
// viewFactory() point into it.
struct State {
    WhatsNewChecker::Text extractedNotes;
    WhatsNewChecker::ViewFactory viewFactory;
    WhatsNewChecker::ChangelogSource changelogSource;
};

State& state() { return SharedContext::current().slot<State>(); }

// Null without metadata or a "version" entry. An absent version finds no changelog section and
// matches only a record whose version is null.
WhatsNewChecker::Text runningVersion() {
    const auto& meta = ConstantsCoreVO::APPLICATION_META();
    if (!meta) return std::nullopt;
    auto it = meta->find("version");
    if (it == meta->end()) return std::nullopt;
    return it->second;
}

constexpr const char* kWhiteSpace = " \t\n\r\f\v";

std::string trim(const std::string& text) {
    auto first = text.find_first_not_of(kWhiteSpace);
    if (first == std::string::npos) return {};
    auto last = text.find_last_not_of(kWhiteSpace);
    // For "  a b " first is 2 and last is 4, so three characters remain.
    return text.substr(first, last - first + 1);
}

bool isBlank(const WhatsNewChecker::Text& text) { return !text || trim(*text).empty(); }

File::Ptr recordFile() { return File::applicationStorageDirectory()->resolvePath(WhatsNewChecker::RELEASE_NOTES_FILE); }

// The parsed record file: the array, or null for anything else.
Value readRecords(const File& file) {
    // Exceptions raised here pass through to the two callers, which catch them and carry on as if
    // there were no records.
    Value parsed = Value::parseJson(FileUtil::readFromFile(file).text);
    return parsed.isList() ? parsed : Value();
}

}  // namespace

WhatsNewChecker::Text& WhatsNewChecker::extractedNotes() { return state().extractedNotes; }
WhatsNewChecker::ViewFactory& WhatsNewChecker::viewFactory() { return state().viewFactory; }

void WhatsNewChecker::setChangelogSourceForTests(ChangelogSource source) {
    state().changelogSource = std::move(source);
}

void WhatsNewChecker::resetForTests() { state() = State{}; }

WhatsNewChecker::Text WhatsNewChecker::stripIssueLinks(const Text& text) {
    if (!text) return std::nullopt;
    // The match starts at the white space before the link and runs to the end of the line, so "Fix
    // crash: ([#12](x)) more" becomes "Fix crash".
    static const platform::runtime::Regex link(R"(\s*:?\s*\(\[.*)", "g");
    try {
        return link.replace(*text, "");
    } catch (const std::exception&) {
        // Text that is not valid UTF-8 cannot be searched; it is shown as it is.
        return text;
    }
}

WhatsNewChecker::Text WhatsNewChecker::getFullNotes() {
    Text changelog;
    if (const auto& source = state().changelogSource) {
        changelog = source();
    } else if (auto resource = platform::runtime::Resources::get(CHANGELOG_FILE)) {
        changelog = std::string(*resource);
    }
    return stripIssueLinks(changelog);
}

WhatsNewChecker::Text WhatsNewChecker::extractReleaseNotes(const Text& changelog, const Text& version) {
    if (!changelog || !version) return std::nullopt;
    // The closing bracket keeps version 1.2 from matching a heading that carries [1.2.3].
    const std::string marker = "[" + *version + "]";
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (;;) {
        auto pos = changelog->find('\n', start);
        // The piece after the last newline is added too, so a section on an unterminated last line
        // is not lost.
        lines.push_back(changelog->substr(start, pos == std::string::npos ? std::string::npos : pos - start));
        if (pos == std::string::npos) break;
        start = pos + 1;
    }
    // The space is part of the test: a "### " subheading does not match and stays inside its
    // section.
    auto isSectionHeading = [](const std::string& line) { return line.rfind("## ", 0) == 0; };
    std::size_t heading = lines.size();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (isSectionHeading(lines[i]) && lines[i].find(marker) != std::string::npos) {
            heading = i;
            break;
        }
    }
    if (heading == lines.size()) return std::nullopt;
    std::string section = lines[heading];
    for (std::size_t i = heading + 1; i < lines.size() && !isSectionHeading(lines[i]); ++i) section += "\n" + lines[i];
    return trim(section);
}

const Value* WhatsNewChecker::findVersionEntry(const Value* list, const Text& version) {
    if (!list || !list->isList()) return nullptr;
    for (const auto& element : list->asList()) {
        if (element.isNull()) continue;
        const Value& entryVersion = element.get("version");
        // A null version in a record matches only an absent running version; a version that is
        // neither null nor text matches nothing.
        const bool matches = entryVersion.isNull()
                                 ? !version
                                 : (version && entryVersion.isString() && entryVersion.asString() == *version);
        if (matches) return &element;
    }
    return nullptr;
}

Value* WhatsNewChecker::findVersionEntry(Value* list, const Text& version) {
    // The cast only restores the write access that the caller's own non-const list already had.
    return const_cast<Value*>(findVersionEntry(static_cast<const Value*>(list), version));
}

bool WhatsNewChecker::isWhatsNewUpdateAvailable() {
    auto file = recordFile();
    const Text fullNotes = getFullNotes();
    const Text version = runningVersion();
    Text& notes = extractedNotes();
    // notes refers to the stored text, so this assignment and the fallback below decide what
    // getWhatsNewWrapper() shows.
    notes = extractReleaseNotes(fullNotes, version);
    // With no readable record file the view is due in any case, and a version without a section
    // falls back to the whole changelog.
    auto dueWithoutRecords = [&] {
        if (isBlank(notes)) notes = fullNotes;
        return true;
    };
    if (!file->exists()) return dueWithoutRecords();
    Value records;
    try {
        records = readRecords(*file);
    } catch (const std::exception&) {
        return dueWithoutRecords();
    }
    const Value* entry = findVersionEntry(&records, version);
    // Also reached when the file holds JSON other than an array. Here the view is due only if the
    // version has a section; the whole changelog is not used instead.
    if (!entry) return !isBlank(notes);
    const Value& displayed = entry->get("displayed");
    // Anything but a boolean true, such as the text "true", leaves the view due.
    return !(displayed.isBool() && displayed.asBool());
}

void WhatsNewChecker::updateDisplayedAppVersion() {
    try {
        auto file = recordFile();
        const Text version = runningVersion();
        // Starting from an empty list lets a damaged or non-array file be replaced by one holding
        // just this version.
        Value records = Value::list();
        if (file->exists()) {
            try {
                Value parsed = readRecords(*file);
                if (parsed.isList()) records = std::move(parsed);
            } catch (const std::exception&) {
                // A damaged record file only makes notes show again; it is replaced below.
            }
        }
        if (Value* entry = findVersionEntry(&records, version)) {
            if (entry->isMap()) entry->set("displayed", true);
        } else {
            // An absent version is stored as null, which findVersionEntry() matches next time, so
            // no second record is added.
            Value added = Value::map({{"displayed", true}, {"version", version ? Value(*version) : Value()}});
            records.push(std::move(added));
        }
        FileUtil::writeToFile(*file, records.stringifyJson());
    } catch (const std::exception&) {
        // The record only decides whether the notes show again; nothing depends on writing it.
    }
}

std::shared_ptr<platform::runtime::Object> WhatsNewChecker::getWhatsNewWrapper() {
    // Recording comes before the factory is looked up, so the version counts as displayed even
    // when no view is built.
    updateDisplayedAppVersion();
    const ViewFactory factory = viewFactory();
    if (!factory) return nullptr;
    return factory(extractedNotes());
}

}  // namespace shared::qorxScripts::utils
