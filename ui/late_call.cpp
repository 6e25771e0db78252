/*
 * Polls a condition from a coroutine and, once it holds, runs a callback and removes what Create
 * added. Call starts the wait, and both the finished wait and Cancel end in CompleteAndDestroy.
 * The ownership flag set in Create decides whether the whole object goes or just the component.
 */
#include "ui/late_call.h"

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"

LateCall* LateCall::Create(Engine::GameObject* host) {
    if (host && host->IsAlive())
        return Create(host->GetWorld(), host);
    return Create(Engine::World::RequireCurrent(), nullptr);
}

LateCall* LateCall::Create(Engine::World& world, Engine::GameObject* host) {
    if (host && host->IsAlive())
        return host->AddComponent<LateCall>();
    Engine::GameObject* own = world.CreateObject("LateCall");
    auto* call = own->AddComponent<LateCall>();
    call->_ownsHost = true;
    return call;
}

void LateCall::Call(Condition condition, std::function<void()> onFinished) {
    StartCoroutine(Wait(std::move(condition), std::move(onFinished)));
}

Engine::Task LateCall::Wait(Condition condition, std::function<void()> onFinished) {
    // An empty condition counts as met, so the callback then runs without waiting a frame.
    while (condition && !condition())
        co_await Engine::NextFrame{};
    CompleteAndDestroy(std::move(onFinished));
}

void LateCall::Cancel() {
    // Stopped first, so that Wait cannot resume and run its callback after the cancel.
    StopAllCoroutines();
    CompleteAndDestroy(nullptr);
}

void LateCall::CompleteAndDestroy(std::function<void()> onFinished) {
    if (!IsAlive())
        return;
    if (onFinished)
        onFinished();
    if (!IsAlive())
        return;  // the callback may have removed us already
    if (_ownsHost)
        GetWorld().Destroy(&GetGameObject());
    else
        GetWorld().Destroy(this);
}
