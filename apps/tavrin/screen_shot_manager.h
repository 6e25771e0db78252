#pragma once
// Saves a screenshot when the C key goes down (not while a text field has the focus): at the
// end of that frame, the drawn picture at its own size goes into the data directory as
// "Screenshot_{yyyyMMdd_Hmmss}.png", and "Screen Shot Captured" goes to the log. On its first frame it logs
// the data directory. One per world, kept across scene loads.

#include <filesystem>
#include <functional>
#include <string>

#include "platform/engine/singleton.h"
#include "platform/engine/task.h"

class ScreenShotManager : public Engine::Singleton<ScreenShotManager> {
  public:
    // Writes the frame drawn last to a path; the reason on failure, empty on success.
    using Capture = std::function<std::string(const std::string& path)>;

    void SetUp(std::filesystem::path folder, Capture capture);
    // The file name for a local date and time.
    static std::string FileName(int year, int month, int day, int hour, int minute, int second);

  protected:
    void Update() override;
    void LateUpdate() override;

  private:
    Engine::Task TakeScreenShot();

    std::filesystem::path _folder;
    Capture _capture;
    bool _logged = false;
};
