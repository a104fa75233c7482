/*
 * Keeps an ordered list of search matches in blocks whose items are shared and never changed. Each
 * block carries offsets that are applied on reading, and a parallel list of running totals finds
 * the block for a position. An edit therefore builds a new list that reuses the untouched blocks,
 * moves later ones by their offsets alone and rewrites only those that reach the edited lines.
 */
#include "editor/text/SearchMatches.hpp"

#include <algorithm>

namespace editor::text {

namespace {
constexpr std::size_t kBlock = SearchMatches::BLOCK;
}  // namespace

SearchResultItem SearchMatches::Block::at(std::size_t i) const {
    const SearchResultItem& m = (*items)[i];
    if (shift == 0 && lineShift == 0) return m;
    // Only the index and the lines move; length and columns stay, since the offsets stand for
    // whole lines shifting.
    return SearchResultItem(m.index() + shift, m.length(), m.startLine() + lineShift, m.startChar(),
                            m.endLine() + lineShift, m.endChar());
}

SearchMatches::SearchMatches(std::vector<SearchResultItem> items) { appendItems(std::move(items)); }

void SearchMatches::append(Block block) {
    // Empty blocks are dropped, so the totals rise strictly and each stored block has a first and
    // a last item.
    if (!block.items || block.items->empty()) return;
    // Must be read before the block is moved away in the next statement.
    ends_.push_back(size() + block.items->size());
    blocks_.push_back(std::move(block));
}

void SearchMatches::appendItems(std::vector<SearchResultItem> items) {
    if (items.size() <= kBlock) {
        items.shrink_to_fit();
        append(Block{std::make_shared<const std::vector<SearchResultItem>>(std::move(items))});
        return;
    }
    for (std::size_t from = 0; from < items.size(); from += kBlock) {
        const auto to = items.begin() + std::ptrdiff_t(std::min(items.size(), from + kBlock));
        append(Block{std::make_shared<const std::vector<SearchResultItem>>(items.begin() + std::ptrdiff_t(from), to)});
    }
}

std::size_t SearchMatches::blockOf(std::size_t position) const {
    // Finds the first total greater than the position: with totals 3 and 5, position 2 is in block
    // 0 and position 3 in block 1. A position at or past the size gives no valid block.
    return std::size_t(std::upper_bound(ends_.begin(), ends_.end(), position) - ends_.begin());
}

SearchResultItem SearchMatches::operator[](std::size_t i) const {
    const std::size_t b = blockOf(i);
    return blocks_[b].at(i - (b == 0 ? 0 : ends_[b - 1]));
}

SearchResultItem SearchMatches::at(std::size_t position, std::size_t& hint) const {
    const auto startOf = [this](std::size_t b) { return b == 0 ? 0 : ends_[b - 1]; };
    // The hint is the block of the caller's previous read. Reading in order stays in it or steps
    // to the next one without a search; an outdated hint only costs a search.
    if (hint >= blocks_.size() || position < startOf(hint)) hint = blockOf(position);
    else if (position >= ends_[hint])
        hint = hint + 1 < blocks_.size() && position < ends_[hint + 1] ? hint + 1 : blockOf(position);
    return blocks_[hint].at(position - startOf(hint));
}

void SearchMatches::clear() {
    blocks_.clear();
    ends_.clear();
}

std::vector<SearchResultItem> SearchMatches::toVector() const {
    std::vector<SearchResultItem> out;
    out.reserve(size());
    for (const Block& block : blocks_)
        for (std::size_t i = 0; i < block.items->size(); ++i) out.push_back(block.at(i));
    return out;
}

// Rewrites the one block that holds the match and shares the others. The iterator must point at a
// match, not at the end.
void SearchMatches::erase(const_iterator at) {
    const std::size_t b = blockOf(at.position_);
    const std::size_t first = b == 0 ? 0 : ends_[b - 1];
    std::vector<SearchResultItem> kept;
    kept.reserve(blocks_[b].items->size() - 1);
    for (std::size_t i = 0; i < blocks_[b].items->size(); ++i)
        if (first + i != at.position_) kept.push_back(blocks_[b].at(i));
    SearchMatches out;
    for (std::size_t k = 0; k < blocks_.size(); ++k) {
        if (k != b) out.append(blocks_[k]);
        else out.appendItems(std::move(kept));
    }
    *this = std::move(out);
}

SearchMatches SearchMatches::withLinesReplaced(int firstLine, int lastLine, std::vector<SearchResultItem> found,
                                               int shift, int lineShift) const {
    SearchMatches out;
    // The matches of blocks that reach the edited lines, in order: kept before, found, moved after.
    std::vector<SearchResultItem> middle;
    bool foundPlaced = false;
    const auto placeFound = [&] {
        // Called wherever a later match may come first, but the found matches go in only once.
        if (foundPlaced) return;
        foundPlaced = true;
        middle.insert(middle.end(), found.begin(), found.end());
    };
    const auto flushMiddle = [&] {
        if (!middle.empty()) out.appendItems(std::move(middle));
        // The vector has been moved from; clearing gives it a known empty state for reuse.
        middle.clear();
    };
    for (const Block& block : blocks_) {
        const int firstStart = block.at(0).startLine(), lastStart = block.at(block.items->size() - 1).startLine();
        if (lastStart < firstLine) {
            flushMiddle();
            out.append(block);
            continue;
        }
        if (firstStart > lastLine) {
            placeFound();
            // Shared, moved by its offsets; a block split off above is flushed first to keep the order.
            flushMiddle();
            // Offsets add up over successive edits: a lineShift of 3 followed by one of 2 reads as
            // 5.
            out.append(Block{block.items, block.shift + shift, block.lineShift + lineShift});
            continue;
        }
        for (std::size_t i = 0; i < block.items->size(); ++i) {
            const SearchResultItem m = block.at(i);
            if (m.startLine() < firstLine) {
                middle.push_back(m);
            } else if (m.startLine() > lastLine) {
                placeFound();
                middle.emplace_back(m.index() + shift, m.length(), m.startLine() + lineShift, m.startChar(),
                                    m.endLine() + lineShift, m.endChar());
            }
        }
    }
    // Needed when no match lies after the edited lines, so nothing has placed the found ones yet.
    placeFound();
    flushMiddle();
    // Many edits leave many small blocks: past a bound they are made whole again.
    if (out.blocks_.size() > 2 * (out.size() / kBlock) + 16) return SearchMatches(out.toVector());
    return out;
}

bool operator==(const SearchMatches& a, const SearchMatches& b) {
    // Compares match by match, so two lists split into different blocks can be equal.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

}  // namespace editor::text
