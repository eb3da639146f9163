/*
 * Ties an overlay's back handler to the shared back event and its visibility to its scene object;
 * destruction drops the subscription, so the event isn't left calling an overlay that is gone.
 */
#include "ui/UIFragment.h"

#include "core/Extensions.h"
#include "ui/ScreenManager.h"
#include "ui/UIManager.h"

namespace UINavigationSystem {

void UIFragment::OnDestroy() { RemoveFromEvent(); }

void UIFragment::OnBackPress() { ScreenManager::Back(); }

void UIFragment::SetActive(bool status) { Tovarn::Extensions::ToggleGameObject(gameObject(), status); }

void UIFragment::AddToEvent() { Tovarn::UIManager::OnBackPress += {this, &UIFragment::OnBackPress}; }

void UIFragment::RemoveFromEvent() { Tovarn::UIManager::OnBackPress -= {this, &UIFragment::OnBackPress}; }

}  // namespace UINavigationSystem
