#include "ui/camera_re_sizer.h"

#include "platform/engine/renderer.h"
#include "platform/engine/world.h"

namespace {

struct MainCamera {
    float orthographicSize = 0;
};

}  // namespace

float CameraReSizer::OrthographicSize(float screenWidth, float screenHeight, float minHeight,
                                      float minWidth) {
    const float a = screenHeight / screenWidth;
    const float b = minHeight / minWidth;
    return a > b ? a * minWidth : a * minHeight;
}

float CameraReSizer::CameraSize(Engine::World& world) {
    return world.GetOrCreate<MainCamera>().orthographicSize;
}

void CameraReSizer::Awake() {
    GetWorld().GetOrCreate<MainCamera>().orthographicSize = OrthographicSize(
        Engine::Renderer::LOGICAL_WIDTH, Engine::Renderer::LOGICAL_HEIGHT, _minHeight, _minWidth);
}
