/*
 * Builds the toast panel once on the shared interface and connects it to whichever service shows
 * in-game notifications. From then on a notification reaches ShowToast through that service's
 * callback, which sets the text, opens the panel if needed and starts a timer to close it. The
 * counter _shown ties each timer to its own toast.
 */
#include "social/toast_panel.h"

#include <memory>

#include "platform/engine/game_object.h"
#include "platform/engine/ui/animator.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/text.h"
#include "platform/engine/world.h"
#include "platform/notifications/desktop_notifications.h"
#include "platform/notifications/toast_notifications.h"
#include "ui/delay_call.h"
#include "ui/shared_ui_manager.h"
#include "ui/ui_factory.h"
#include "ui/ui_theme.h"

void ToastPanel::SetParts(Engine::Text* text) {
    _text = Engine::HandleOf(text);
}

void ToastPanel::ShowToast(const std::string& title, const std::string& text) {
    // Without a title the text stands alone, with no leading colon: "Table" and "Your turn" give
    // "Table: Your turn".
    if (Engine::Text* label = _text.Get())
        label->text = title.empty() ? text : title + ": " + text;
    // With a toast at 0 s and another at 3 s, the first timer fires at 4 s, finds _shown at 2
    // instead of 1 and leaves the panel up; the second closes it at 7 s.
    const std::uint64_t shown = ++_shown;
    if (!Showing())
        Show(true, nullptr);
    // Each toast gets its full time; the timer of one it replaced does nothing.
    StartCoroutine(DelayCall(TOAST_TIME, [this, shown] {
        if (shown == _shown && Showing() && CurrentShowState() != ShowState::HideAnimation)
            Hide(true, nullptr);
    }));
}

std::string ToastPanel::Text() const {
    const Engine::Text* label = _text.Get();
    return label ? label->text : std::string();
}

ToastPanel* BuildToastPanel(SharedUIManager& shared) {
    Engine::World& world = shared.GetWorld();
    // A repeated call returns the panel already there, so the interface never gets a second one.
    if (auto* existing = shared.GetGameObject().GetComponentInChildren<ToastPanel>(true))
        return existing;
    Engine::GameObject* panelObject = UiFactory::Element(world, &shared.GetGameObject(), "ToastPanel");
    UiFactory::RectOf(*panelObject).Place({0.5f, 1}, {0.5f, 1}, {0, -24}, {640, 70});
    Engine::Image* window = UiFactory::Window(*panelObject, "Window", {640, 70});
    window->raycastTarget = false;
    Engine::Text* text = UiFactory::Label(window->GetGameObject(), "Text", "", 22, UiTheme::BODY);
    // Notifications come as their senders wrote them.
    text->localise = false;
    UiFactory::RectOf(text->GetGameObject()).Place({0.5f, 0.5f}, {0, 0}, {600, 56});
    auto* panel = panelObject->AddComponent<ToastPanel>();
    panel->SetParts(text);
    panel->anim = Engine::HandleOf(
        UiFactory::AddShowHideAnimation(*panelObject, &UiFactory::RectOf(window->GetGameObject())));
    panelObject->SetActive(false);

    Notifications::ToastNotifications* toasts = nullptr;
    auto* service = world.GetService<Notifications::LocalNotifications>();
    // The desktop service keeps its in-game toasts in a fallback object, so the callback goes
    // there; otherwise the service itself may be the toast one. With neither, the panel is built
    // but stays unconnected.
    if (auto* desktop = dynamic_cast<Notifications::DesktopNotifications*>(service))
        toasts = &desktop->Fallback();
    else
        toasts = dynamic_cast<Notifications::ToastNotifications*>(service);
    if (toasts)
        toasts->SetToast(
            [handle = Engine::HandleOf(panel)](const Notifications::LocalNotification& notification) {
                // The service keeps this callback, so it holds a weak handle and does nothing once
                // the panel has gone.
                if (handle)
                    handle->ShowToast(notification.title, notification.text);
            });
    return panel;
}
