/*
 * Shows a message when the save status changes, and runs both its fade and the save retries from
 * Update on unscaled time, so a paused game holds up neither. shownFor_ is state and clock in one:
 * negative means hidden, otherwise it is the seconds shown so far. Enabling and the status event
 * both lead to OnSaveStatusChange, which speaks only when the status differs from the last one
 * handled by any instance.
 */
#include "ui/SaveNotice.h"

#include "platform/FieldVisitor.h"
#include "platform/Time.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"
#include "services/DataManager.h"

using Tovarn::DataManager;

namespace {
// Class-level, so that a reload of the play scene does not say the same thing again.
eng::SaveState told = eng::SaveState::Saved;
}  // namespace

void SaveNotice::Visit(eng::FieldVisitor& v) {
    eng::Component::Visit(v);
    v("group", group);
    v("message", message);
    v("showSeconds", showSeconds);
    v("retrySeconds", retrySeconds);
}

std::string SaveNotice::MessageFor(eng::SaveState status) {
    switch (status) {
        case eng::SaveState::ReadOnly: return "Progress can't be saved here: the save is read-only. Play on!";
        case eng::SaveState::InUse: return "The game is already running with this save, so progress here won't be saved.";
        case eng::SaveState::Unreadable: return "Your saved progress can't be read, so this game starts fresh and won't be saved.";
        case eng::SaveState::DiskFull: return "The disk is full: progress isn't saved yet. It will be once there is room.";
        case eng::SaveState::WriteFailing: return "Progress couldn't be saved. Trying again...";
        // Saved ends in the empty string, which OnSaveStatusChange takes as the signal to hide the
        // notice.
        case eng::SaveState::Saved: break;
    }
    return {};
}

void SaveNotice::OnEnable() {
    DataManager::SaveStatusEvent += {this, &SaveNotice::OnSaveStatusChange};
    shownFor_ = -1;
    if (group) group->SetAlpha(0);
    // Called directly because a status that changed before the subscription above would otherwise
    // go unnoticed until the next event.
    OnSaveStatusChange();
}

void SaveNotice::OnDisable() { DataManager::SaveStatusEvent -= {this, &SaveNotice::OnSaveStatusChange}; }

void SaveNotice::OnSaveStatusChange() {
    eng::SaveState status = DataManager::SaveStatus();
    if (status == told) return;
    // Recorded before the text is looked at, so a return to Saved counts too, and the same trouble
    // coming back later is told again.
    told = status;
    std::string text = MessageFor(status);
    if (text.empty()) {
        // Saving works again: whatever the notice said no longer holds.
        shownFor_ = -1;
        if (group) group->SetAlpha(0);
        return;
    }
    if (message) message->SetText(text);
    shownFor_ = 0;
    if (group) group->SetAlpha(1);
}

void SaveNotice::Update() {
    float dt = eng::Time::unscaledDeltaTime();
    // This stands before the early return below, so retries go on while the notice is hidden. The
    // clock restarts once nothing is outstanding, which gives the next unsaved change a full
    // retrySeconds before its first retry.
    if (DataManager::HasUnsavedChanges()) {
        sinceRetry_ += dt;
        if (sinceRetry_ >= retrySeconds) {
            sinceRetry_ = 0;
            DataManager::RetrySave();
        }
    } else {
        sinceRetry_ = 0;
    }
    if (shownFor_ < 0) return;
    shownFor_ += dt;
    // Negative until showSeconds has passed, then 0 to 1 over kFadeSeconds. With 8 and 0.5
    // seconds, 8.25 gives a fade of 0.5 and an alpha of 0.5, and 8.5 hides the notice.
    float fade = (shownFor_ - showSeconds) / kFadeSeconds;
    if (fade >= 1) {
        shownFor_ = -1;
        if (group) group->SetAlpha(0);
    } else if (fade > 0 && group) {
        group->SetAlpha(1 - fade);
    }
}
