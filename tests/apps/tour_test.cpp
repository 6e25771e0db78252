/*
 * Runs the whole picture tour into a temporary folder, then registers the same steps again to
 * learn which file names to expect there.
 */
#include "apps/tavrin/tour.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

#include "apps/tavrin/client_options.h"
#include "apps/tavrin/tour_registry.h"

namespace {

TEST(Tour, WritesOnePictureForEveryPanel) {
    std::random_device random;
    const auto dir =
        std::filesystem::temp_directory_path() / ("tavrin-tour-test-" + std::to_string(random()));
    ClientOptions options;
    options.tour = dir.string();
    ASSERT_EQ(RunTour(options), 0);
    TourRegistry registry;
    AddMenuTourSteps(registry);
    AddStoreTourSteps(registry);
    AddSocialTourSteps(registry);
    AddTableTourSteps(registry);
    AddFriendsTourSteps(registry);
    // Guards the loop below, which would pass without checking a file if no steps were registered.
    ASSERT_GE(registry.Steps().size(), 17u);
    for (const TourStep& step : registry.Steps()) {
        const auto file = dir / (step.name + ".png");
        ASSERT_TRUE(std::filesystem::exists(file)) << file;
        // A size above 10000 bytes serves as a cheap sign that something was drawn.
        EXPECT_GT(std::filesystem::file_size(file), 10000u) << file << " looks empty";
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
