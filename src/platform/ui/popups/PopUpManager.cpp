/*
 * Keeps the list of open pop-ups and puts them on the stage, with an overlay and a modal focus
 * scope for the modal ones. addPopUp records an entry and attaches a shared watcher; the entry
 * leaves through removePopUp or, when the pop-up is taken off by other means, through the watcher,
 * and both ways end in retire. The state hangs on the current UiContext, and the order of its
 * entries is the order of adding, which the modal checks rely on.
 */
#include "platform/ui/popups/PopUpManager.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/display/Stage.hpp"
#include "platform/ui/controls/Application.hpp"
#include "platform/ui/core/UiContext.hpp"
#include "platform/ui/focus/FocusManager.hpp"
#include "platform/ui/skins/Skins.hpp"
#include "platform/ui/style/FallbackTheme.hpp"

namespace platform::ui {

using runtime::Event;

namespace {

// Weak pointers throughout: an entry does not keep its pop-up alive, so whoever reads one has to
// expect it to have expired.
struct PopUpEntry {
    std::weak_ptr<display::DisplayObject> popUp;
    std::weak_ptr<display::DisplayObject> overlay;
    std::weak_ptr<display::Stage> stage;
    bool modal = false;
    bool centred = false;
};

void sizeOverlay(const display::DisplayObjectPtr& overlay, const display::Stage& stage) {
    overlay->setX(0);
    overlay->setY(0);
    overlay->setWidth(stage.stageWidth());
    overlay->setHeight(stage.stageHeight());
    if (auto c = std::dynamic_pointer_cast<UIControl>(overlay)) c->validateNow();
}

// Follows the stages and pop-ups of the entries: a resized window re-centres and re-sizes, a
// resized pop-up is centred again, and a pop-up taken off the stage by other means loses its
// overlay and gives the focus back.
class Watcher : public runtime::EventDispatcher {
public:
    void onStageResize(Event& e);
    void onPopUpResize(Event& e);
    void onPopUpRemoved(Event& e);
};

}  // namespace

struct PopUpState {
    std::vector<PopUpEntry> entries;
    std::shared_ptr<Watcher> watcher = std::make_shared<Watcher>();
    PopUpManager::OverlayFactory factory;
    // Above the default priority, so that pop-ups hear Escape before the rest of the stage.
    int escapePriority = 1000;
};

namespace {

// Created at first use, separately for each context.
PopUpState& state() {
    auto& slot = UiContext::current().popUps();
    if (!slot) slot = std::make_shared<PopUpState>();
    return *slot;
}

// Compares addresses. The iterator holds until the list next changes, so callers copy the entry
// before erasing it.
std::vector<PopUpEntry>::iterator find(const display::DisplayObject* popUp) {
    auto& e = state().entries;
    return std::find_if(e.begin(), e.end(), [&](const PopUpEntry& x) { return x.popUp.lock().get() == popUp; });
}

void stopWatching(const PopUpEntry& entry) {
    auto* w = state().watcher.get();
    if (auto p = entry.popUp.lock()) {
        p->removeEventListener(Event::RESIZE, w, &Watcher::onPopUpResize);
        p->removeEventListener(Event::REMOVED_FROM_STAGE, w, &Watcher::onPopUpRemoved);
    }
    auto stage = entry.stage.lock();
    if (!stage) return;
    // Expects the entry to be out of the list already; otherwise it would find itself here and the
    // stage's resize listener would stay on after the last pop-up.
    const bool others = std::any_of(state().entries.begin(), state().entries.end(),
                                    [&](const PopUpEntry& x) { return x.stage.lock() == stage; });
    if (!others) stage->removeEventListener(Event::RESIZE, w, &Watcher::onStageResize);
}

// Takes an entry out: its overlay leaves, the focus comes back.
void retire(PopUpEntry entry, bool removePopUp) {
    // Listeners come off first, so that removing the pop-up below does not call onPopUpRemoved for
    // it.
    stopWatching(entry);
    if (auto o = entry.overlay.lock())
        if (auto parent = o->parent()) parent->removeChild(o);
    auto popUp = entry.popUp.lock();
    if (removePopUp && popUp)
        if (auto parent = popUp->parent()) parent->removeChild(popUp);
    // Undoes the pushModal of addPopUp, under the same condition that the pop-up is a container.
    if (entry.modal && popUp)
        if (auto stage = entry.stage.lock())
            if (auto fm = FocusManager::forStage(*stage))
                if (auto c = std::dynamic_pointer_cast<display::DisplayObjectContainer>(popUp)) fm->popModal(*c);
}

void Watcher::onStageResize(Event& e) {
    auto* stage = e.targetAs<display::Stage>();
    if (!stage) return;
    // A copy, because centring validates controls and may run code that changes the list.
    auto entries = state().entries;
    for (const auto& entry : entries) {
        if (entry.stage.lock().get() != stage) continue;
        if (auto o = entry.overlay.lock()) sizeOverlay(o, *stage);
        if (auto p = entry.popUp.lock(); p && entry.centred) PopUpManager::centerPopUp(p);
    }
}

void Watcher::onPopUpResize(Event& e) {
    auto it = find(dynamic_cast<display::DisplayObject*>(e.target()));
    // A pop-up that was not added as centred, such as a callout, keeps the place it chose.
    if (it == state().entries.end() || !it->centred) return;
    if (auto p = it->popUp.lock()) PopUpManager::centerPopUp(p);
}

void Watcher::onPopUpRemoved(Event& e) {
    // Events from something inside the pop-up do not retire it.
    if (e.target() != e.currentTarget()) return;
    auto it = find(dynamic_cast<display::DisplayObject*>(e.target()));
    if (it == state().entries.end()) return;
    PopUpEntry entry = *it;
    state().entries.erase(it);
    // Passes false because the pop-up is already leaving its parent.
    retire(entry, false);
}

}  // namespace

void PopUpManager::addPopUp(const display::DisplayObjectPtr& popUp, const display::DisplayObjectPtr& parent,
                            bool isModal, bool isCentered, OverlayFactory customOverlayFactory) {
    if (!popUp) return;
    // The parent serves just to find the stage; without one on a stage, the top-level
    // application's stage is used, and with neither nothing is shown.
    std::shared_ptr<display::Stage> stage = parent ? parent->stage() : nullptr;
    if (!stage)
        if (auto app = Application::topLevelApplication()) stage = app->stage();
    if (!stage) return;
    // A pop-up already listed is added to the stage again but gets no second entry: its first
    // modal and centred settings stay, and the new ones are ignored.
    if (auto it = find(popUp.get()); it != state().entries.end()) {
        stage->addChild(popUp);
        return;
    }
    PopUpEntry entry;
    entry.popUp = popUp;
    entry.stage = stage;
    entry.modal = isModal;
    entry.centred = isCentered;
    if (isModal) {
        // The caller's factory goes before the one set for the manager, and that before the
        // default. A factory may return null: the pop-up is then modal without an overlay. The
        // overlay is added before the pop-up so that it lies beneath it.
        auto overlay = customOverlayFactory ? customOverlayFactory()
                                            : (state().factory ? state().factory() : defaultOverlay());
        if (overlay) {
            sizeOverlay(overlay, *stage);
            stage->addChild(overlay);
            entry.overlay = overlay;
        }
    }
    stage->addChild(popUp);
    state().entries.push_back(entry);
    auto* w = state().watcher.get();
    stage->addEventListener(Event::RESIZE, w, &Watcher::onStageResize);
    popUp->addEventListener(Event::RESIZE, w, &Watcher::onPopUpResize);
    popUp->addEventListener(Event::REMOVED_FROM_STAGE, w, &Watcher::onPopUpRemoved);
    // Centring needs the pop-up on the stage, so it follows addChild.
    if (isCentered) centerPopUp(popUp);
    if (isModal)
        if (auto fm = FocusManager::forStage(*stage))
            if (auto c = std::dynamic_pointer_cast<display::DisplayObjectContainer>(popUp)) fm->pushModal(c);
}

void PopUpManager::removePopUp(const display::DisplayObjectPtr& popUp) {
    auto it = find(popUp.get());
    if (it == state().entries.end()) return;
    PopUpEntry entry = *it;
    state().entries.erase(it);
    retire(entry, true);
}

void PopUpManager::removeAllPopUps() {
    // Walks a copy from newest to oldest, so modal scopes end in the reverse of their order of
    // opening. One that a handler has removed meanwhile is skipped by removePopUp, and the final
    // clear drops expired entries.
    auto entries = state().entries;
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
        if (auto p = it->popUp.lock()) removePopUp(p);
    state().entries.clear();
}

void PopUpManager::centerPopUp(const display::DisplayObjectPtr& popUp) {
    auto stage = popUp ? popUp->stage() : nullptr;
    if (!stage) return;
    if (auto c = std::dynamic_pointer_cast<UIControl>(popUp)) c->validateNow();
    // A pop-up 301 wide on a stage of 800 gives 249.5, rounded to 250. One larger than the stage
    // gets a negative position and hangs over both edges.
    popUp->setX(std::round((stage->stageWidth() - popUp->width()) / 2));
    popUp->setY(std::round((stage->stageHeight() - popUp->height()) / 2));
}

bool PopUpManager::isPopUp(const display::DisplayObject* object) { return find(object) != state().entries.end(); }

bool PopUpManager::isModal(const display::DisplayObject* object) {
    auto it = find(object);
    return it != state().entries.end() && it->modal;
}

bool PopUpManager::isTopLevelPopUp(const display::DisplayObject* object) {
    auto it = find(object);
    if (it == state().entries.end()) return false;
    // Only live modal pop-ups added later count. With A, then modal B, then plain C, both B and C
    // are top level and A is not.
    return std::none_of(it + 1, state().entries.end(), [](const PopUpEntry& e) { return e.modal && !e.popUp.expired(); });
}

int PopUpManager::popUpCount() {
    // Expired entries are dropped first, so counting also tidies the list.
    std::erase_if(state().entries, [](const PopUpEntry& e) { return e.popUp.expired(); });
    return static_cast<int>(state().entries.size());
}

void PopUpManager::setOverlayFactory(OverlayFactory factory) { state().factory = std::move(factory); }

display::DisplayObjectPtr PopUpManager::defaultOverlay() {
    auto theme = Theme::fallbackTheme();
    return std::make_shared<RectangleSkin>(FillStyle::solidColor(theme->overlayColor(), theme->overlayAlpha()));
}

// Increments before returning: the first caller gets 1001, the next 1002, so the pop-up opened
// last is asked first.
int PopUpManager::escapeKeyPriority() { return ++state().escapePriority; }

void PopUpManager::resetForTests() {
    removeAllPopUps();
    state().factory = {};
}

}  // namespace platform::ui
