#pragma once
// The menu's page stack and its exit dialogue, kept at class level so that they outlive the
// pages' own lifecycles: emptied by Flush when play starts and rebuilt by the menu's UIManager
// each time the menu scene starts. The back key reaches exactly one handler: the top page's,
// or the exit dialogue's while it is open.
#include <string>
#include <vector>

#include "platform/Ref.h"
#include "ui/UIFragment.h"
#include "ui/UIScreen.h"

namespace UINavigationSystem {

class ScreenManager {
public:
    ScreenManager() = delete;

    /// Open pages, bottom first; the back is the visible page.
    static inline std::vector<eng::Ref<UIScreen>> screenStack;
    /// Exit dialogues; the top one belongs to the pages with `hasExitDialouge`.
    static inline std::vector<eng::Ref<UIFragment>> exitDialougeFragment;
    /// While set, Back does nothing; AddScreen and Flush clear it.
    static inline bool backLock = false;

    /// Pushes `screen` over the current top page, which is hidden and loses the back key.
    static void AddScreen(UIScreen* screen, bool isActive);
    /// Stacks an exit dialogue; it takes the back key only when it starts shown.
    static void AddExitFragment(UIFragment* fragment, bool isActive);
    /// The back key's action: the exit dialogue on a page that has one, else the page closes.
    static void Back();
    /// Opens the exit dialogue, or closes it when it is shown.
    static void BackExitFragment();
    /// Closes the top page and shows the one below; the bottom page is never closed.
    static void BackScreen();
    /// Empties both stacks (leaving the menu for play): no handler keeps the back key.
    static void Flush();
    static void SetBackLock(bool status);
    static void DisplayStatistics();
    static void PringLog(const std::string& message);

private:
    static UIScreen* TopScreen();
    static UIFragment* TopFragment();
    /// Entries whose page went with its scene are dropped, so a stale page never gets the key.
    static void DropGone();
};

}  // namespace UINavigationSystem
