/*
 * Turns a key press into a picture file through the capture callback given to SetUp. LateUpdate
 * starts a coroutine, which waits for the frame to end, builds a path from the folder and the
 * local time, and logs the callback's result. SetUp has to run before the first Update, which logs
 * the folder as it stands then.
 */
#include "apps/tavrin/screen_shot_manager.h"

#include <chrono>
#include <cstdio>
#include <ctime>

#include "platform/engine/input.h"
#include "platform/engine/log.h"
#include "ui/game_keys.h"

void ScreenShotManager::SetUp(std::filesystem::path folder, Capture capture) {
    _folder = std::move(folder);
    _capture = std::move(capture);
}

std::string ScreenShotManager::FileName(int year, int month, int day, int hour, int minute, int second) {
    char name[64];
    // The hour has no leading zero, unlike the other fields: 9:05:07 ends the name in _90507.
    std::snprintf(name, sizeof name, "Screenshot_%04d%02d%02d_%d%02d%02d.png", year, month, day, hour, minute,
                  second);
    return name;
}

void ScreenShotManager::Update() {
    if (_logged)
        return;
    _logged = true;
    GetWorld().GetLog().Write(_folder.string());
}

void ScreenShotManager::LateUpdate() {
    if (GameKeys::Down(GetWorld(), Engine::KeyOf('c')))
        StartCoroutine(TakeScreenShot());
}

Engine::Task ScreenShotManager::TakeScreenShot() {
    co_await Engine::WaitForEndOfFrame{};
    // Without a callback the key press is dropped and nothing is logged.
    if (!_capture)
        co_return;
    // The file is named after the local wall clock, the one place the client reads it.
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    const auto path = _folder / FileName(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                                         local.tm_min, local.tm_sec);
    const std::string error = _capture(path.string());
    GetWorld().GetLog().Write(error.empty() ? "Screen Shot Captured" : "Screen Shot Failed: " + error);
}
