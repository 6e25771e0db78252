#include "ui/delay_call.h"

Engine::Task DelayCall(float delay, std::function<void()> action) {
    co_await Engine::WaitForSeconds{delay};
    if (action)
        action();
}
