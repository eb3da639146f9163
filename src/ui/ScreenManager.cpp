/*
 * Hands the back key from one page or dialogue to another as the two stacks change. Operations
 * that touch the stacks call DropGone first, so the pointers they then take from the tops belong
 * to objects that still exist. Each hand-over pairs RemoveFromEvent on one side with AddToEvent on
 * the other; leaving out either half would give the key two handlers or none.
 */
#include "ui/ScreenManager.h"

#include <algorithm>

#include "core/Extensions.h"
#include "platform/Debug.h"
#include "platform/GameObject.h"

namespace UINavigationSystem {

namespace {
template <typename T>
void EraseGone(std::vector<eng::Ref<T>>& stack) {
    // A reference tests false once its object is gone. remove_if keeps the others in order, so the
    // stack still runs from bottom to top.
    stack.erase(std::remove_if(stack.begin(), stack.end(), [](const eng::Ref<T>& r) { return !r; }), stack.end());
}
}  // namespace

UIScreen* ScreenManager::TopScreen() { return screenStack.empty() ? nullptr : screenStack.back().get(); }

UIFragment* ScreenManager::TopFragment() {
    return exitDialougeFragment.empty() ? nullptr : exitDialougeFragment.back().get();
}

void ScreenManager::DropGone() {
    EraseGone(screenStack);
    EraseGone(exitDialougeFragment);
}

void ScreenManager::AddScreen(UIScreen* screen, bool isActive) {
    DropGone();
    if (!screen) return;
    if (UIScreen* top = TopScreen()) {
        top->SetActive(false);
        top->RemoveFromEvent();
    }
    screen->SetActive(isActive);
    screen->AddToEvent();
    screenStack.emplace_back(screen);
    backLock = false;
}

void ScreenManager::AddExitFragment(UIFragment* fragment, bool isActive) {
    DropGone();
    if (!fragment) return;
    fragment->SetActive(isActive);
    exitDialougeFragment.emplace_back(fragment);
    // The top fragment is the one just pushed. One that starts hidden gets its handler later, when
    // BackExitFragment opens it.
    if (isActive) TopFragment()->AddToEvent();
}

void ScreenManager::Back() {
    eng::Debug::Log(std::string("Back Lock :: ") + (backLock ? "True" : "False"));
    if (backLock) return;
    DropGone();
    DisplayStatistics();
    UIScreen* top = TopScreen();
    // A page marked as having an exit dialogue still falls through to BackScreen when no dialogue
    // is stacked, so the key is not lost on it.
    if (top && top->hasExitDialouge && !exitDialougeFragment.empty())
        BackExitFragment();
    else
        BackScreen();
    DisplayStatistics();
}

void ScreenManager::BackExitFragment() {
    DropGone();
    UIFragment* dialogue = TopFragment();
    if (!dialogue) return;
    UIScreen* page = TopScreen();
    // The dialogue's own active flag decides the direction, so no separate open state has to be
    // kept. The page gets the key back on closing and gives it up on opening.
    if (dialogue->gameObject()->activeSelf()) {
        dialogue->RemoveFromEvent();
        dialogue->SetActive(false);
        if (page) page->AddToEvent();
    } else {
        dialogue->AddToEvent();
        dialogue->SetActive(true);
        if (page) page->RemoveFromEvent();
    }
}

void ScreenManager::BackScreen() {
    DropGone();
    // With one page left, or none, nothing happens. With two, the upper one closes and the lower
    // one becomes the top, so the stack is never empty when it is read again below.
    if (screenStack.size() <= 1) return;
    eng::Debug::Log("Back Called");
    // Kept in a pointer because the page is deactivated after its entry has left the stack.
    UIScreen* closing = TopScreen();
    closing->RemoveFromEvent();
    screenStack.pop_back();
    closing->SetActive(false);
    UIScreen* below = TopScreen();
    below->AddToEvent();
    below->SetActive(true);
}

void ScreenManager::Flush() {
    DropGone();
    for (size_t n = screenStack.size(); n > 0; --n) {
        UIScreen* page = TopScreen();
        page->RemoveFromEvent();
        // One dialogue is taken off for each page that has one, and the clear below drops any left
        // over. Pages lose their handlers here but are not deactivated.
        if (page->hasExitDialouge && !exitDialougeFragment.empty()) Tovarn::Extensions::PopWEvent(exitDialougeFragment);
        screenStack.pop_back();
    }
    screenStack.clear();
    exitDialougeFragment.clear();
    backLock = false;
    DisplayStatistics();
}

void ScreenManager::SetBackLock(bool status) { backLock = status; }

void ScreenManager::DisplayStatistics() {
    PringLog(" ScreenStack Count : " + std::to_string(screenStack.size()));
    PringLog("Fragment Count : " + std::to_string(0));
    PringLog("ExitFragment Count " + std::to_string(exitDialougeFragment.size()));
}

void ScreenManager::PringLog(const std::string& message) {
    eng::Debug::Log("<color=red> Stat -->" + message + "</color>");
}

}  // namespace UINavigationSystem
