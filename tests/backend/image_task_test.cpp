/*
 * Drives image tasks against a running test server and checks when they finish, what they show and
 * what the cache keeps. A task is built inside a world scope, and RunUntil then runs the client
 * until the download has been answered. Built-in avatars and cached URLs are done straight from
 * the constructor. The decoder test at the end needs no server and feeds bytes in directly.
 */
#include "backend/image_task.h"

#include <gtest/gtest.h>

#include "platform/images/picture_decoder.h"
#include "platform/images/picture_downloader.h"
#include "services/profile_picture.h"
#include "services/server_services.h"
#include "services/social_network.h"
#include "tests/backend/backend_fixture.h"

namespace Tavrin::Testing {
namespace {

class ImageTaskTest : public BackendFixture {
  protected:
    // Adds another user on each call, with the counter keeping the emails distinct, so a test gets
    // a picture address that earlier calls have not already put in the cache.
    std::string PictureUrl(const std::string& type = "normal") {
        auto user = GetServer().GetServices().GetSocialNetwork().AddUser(
            "Ada", "Bo", "ada" + std::to_string(++_users) + "@social.example", "social-pw");
        return ServerUrl() + "/social/graph/" + user.id + "/picture?type=" + type;
    }
    // The scope ends on return, so a caller that builds more tasks must open its own. A timeout is
    // a non-fatal failure and the unfinished task is still returned.
    ImageTask Load(TestClient& client, const std::string& url) {
        Engine::World::Scope scope(*client.world);
        ImageTask task(url);
        EXPECT_TRUE(RunUntil(client, [&] { return task.IsDone(); })) << url;
        return task;
    }
    int _users = 0;
};

TEST_P(ImageTaskTest, APictureIsDownloadedOnceAndSharedByLaterTasks) {
    auto& client = NewClient();
    const std::string url = PictureUrl();
    Engine::World::Scope scope(*client.world);
    ImageTask first(url);
    EXPECT_FALSE(first.IsDone());
    ASSERT_TRUE(RunUntil(client, [&] { return first.IsDone(); }));
    ASSERT_TRUE(first.Sprite()) << first.Error().value_or("");
    EXPECT_FALSE(first.Error());
    EXPECT_EQ(first.Sprite()->width, Services::ProfilePicture::NORMAL);
    EXPECT_EQ(first.Sprite()->rgba.size(), std::size_t(first.Sprite()->width) * first.Sprite()->height * 4);

    ImageTask second(url);
    EXPECT_TRUE(second.IsDone());  // from the cache, in the constructor
    EXPECT_EQ(second.Sprite(), first.Sprite());
    // Cancelling a finished task sets the error but leaves it done, unlike a cancel during the
    // download.
    second.Cancel();
    EXPECT_EQ(second.Error(), "Canceled");
    EXPECT_TRUE(second.IsDone());

    // The last argument skips the cache: the URL is already held, yet this task has to wait for a
    // download.
    ImageTask reloaded(url, true, true);
    EXPECT_FALSE(reloaded.IsDone());
}

TEST_P(ImageTaskTest, AScreenOfAvatarsLoadsWithinTheServersConnectionCap) {
    auto& client = NewClient();
    Engine::World::Scope scope(*client.world);
    std::vector<ImageTask> tasks;
    // Thirty different users give thirty URLs, so the cache cannot stand in for the downloads, and
    // all are requested before the client runs.
    for (int i = 0; i < 30; ++i)
        tasks.emplace_back(PictureUrl());
    ASSERT_TRUE(RunUntil(client, [&] {
        return std::all_of(tasks.begin(), tasks.end(), [](const ImageTask& task) { return task.IsDone(); });
    }));
    for (const auto& task : tasks)
        EXPECT_TRUE(task.Sprite()) << task.Error().value_or("");
}

TEST_P(ImageTaskTest, BuiltInAvatarsNeedNoDownload) {
    auto& client = NewClient();
    Engine::World::Scope scope(*client.world);
    ImageTask task("local/2");
    EXPECT_TRUE(task.IsDone());
    ASSERT_TRUE(task.Sprite());
    EXPECT_EQ(task.Sprite()->builtInAvatar, 2);
    // No built-in avatar has this number, so the task ends without a sprite, but SpriteOrBuiltIn
    // still yields one to show.
    ImageTask missing("local/99");
    EXPECT_TRUE(missing.IsDone());
    EXPECT_FALSE(missing.Sprite());
    EXPECT_TRUE(missing.SpriteOrBuiltIn()->builtInAvatar.has_value());
}

TEST_P(ImageTaskTest, MissingBrokenOrForbiddenPicturesFallBackToABuiltInAvatar) {
    auto& client = NewClient();
    struct Case {
        std::string url;
        std::string error;
    };
    // The cases fail at different stages: the URL scheme, the HTTP status, the content of a
    // successful reply, and the connection itself.
    const Case cases[] = {
        {"file:///etc/passwd", "only http and https"},
        {"ftp://127.0.0.1/a.png", "only http and https"},
        {ServerUrl() + "/social/graph/nobody/picture?type=normal", "status 404"},
        {ServerUrl() + "/health", "not a PNG or JPEG"},
        {"http://127.0.0.1:1/a.png", "cannot connect"},
    };
    for (const auto& c : cases) {
        ImageTask task = Load(client, c.url);
        Engine::World::Scope scope(*client.world);
        EXPECT_FALSE(task.Sprite()) << c.url;
        ASSERT_TRUE(task.Error()) << c.url;
        EXPECT_NE(task.Error()->find(c.error), std::string::npos) << c.url << ": " << *task.Error();
        auto shown = task.SpriteOrBuiltIn();
        ASSERT_TRUE(shown);
        EXPECT_TRUE(shown->builtInAvatar.has_value());
        // A failed URL is cached like a loaded one.
        ImageTask again(c.url);
        EXPECT_TRUE(again.IsDone()) << c.url;
    }
}

TEST_P(ImageTaskTest, PicturesOverTheByteOrPixelCapsAreRefused) {
    struct Case {
        PictureDownloader::Limits limits;
        const char* error;
    };
    // Limits are bytes first, then pixels a side. Each case makes one cap tiny and leaves the
    // other roomy, so the error shows which one refused the picture.
    const Case cases[] = {{{100, 1024}, "larger than 100 bytes"}, {{2 << 20, 16}, "16 pixels a side"}};
    for (const auto& c : cases) {
        auto& client = NewClient();
        // The limited downloader must be in place before Load creates the task.
        client.world->SetService<PictureDownloader>(
            std::make_shared<PictureDownloader>(client.world->Queue(), _web, c.limits));
        ImageTask task = Load(client, PictureUrl("large"));
        EXPECT_FALSE(task.Sprite()) << c.error;
        ASSERT_TRUE(task.Error()) << c.error;
        EXPECT_NE(task.Error()->find(c.error), std::string::npos) << *task.Error();
    }
}

TEST_P(ImageTaskTest, ACancelledLoadNeverFinishes) {
    auto& client = NewClient();
    Engine::World::Scope scope(*client.world);
    const std::string url = PictureUrl();
    ImageTask task(url);
    task.Cancel();
    // It skips the cache, so it really downloads and its result is not cached either.
    ImageTask probe(url, false, true);  // a second download of the same URL, to know when the first is back
    ASSERT_TRUE(RunUntil(client, [&] { return probe.IsDone(); }));
    Settle(client);
    // A cancel before the answer leaves the task undone for good, so waiting on IsDone alone would
    // never end.
    EXPECT_FALSE(task.IsDone());
    EXPECT_EQ(task.Error(), "Canceled");
    EXPECT_FALSE(ImageTask(url).IsDone());  // neither was cached
}

TEST(PictureDecoderTest, AHeaderDeclaringAHugePictureIsRefusedBeforeDecoding) {
    // A PNG signature and IHDR chunk with no image data. Width and height are both 0x000186a0, or
    // 100000, which at four bytes a pixel would need 40 GB once decoded.
    const unsigned char header[] = {0x89, 'P',  'N',  'G',  '\r', '\n', 0x1a, '\n', 0,    0,
                                    0,    13,   'I',  'H',  'D',  'R',  0,    0x01, 0x86, 0xa0,
                                    0,    0x01, 0x86, 0xa0, 8,    6,    0,    0,    0};
    // The length is passed explicitly because the header contains zero bytes, which would end a C
    // string early.
    const std::string png(reinterpret_cast<const char*>(header), sizeof header);
    auto size = PictureDecoder::Probe(png);
    ASSERT_TRUE(size);
    EXPECT_EQ(size->width, 100000);
    auto result = PictureDecoder::Decode(png, 1024);
    EXPECT_FALSE(result.picture);
    EXPECT_NE(result.error.find("larger"), std::string::npos);
    EXPECT_FALSE(PictureDecoder::Probe("GIF89a...."));
    EXPECT_FALSE(PictureDecoder::Probe(""));
    // Twenty bytes stop right after the width, so the height is missing and the size cannot be
    // read.
    EXPECT_EQ(PictureDecoder::Decode(std::string(png.data(), 20), 1024).error, "not a PNG or JPEG picture");
}

INSTANTIATE_TEST_SUITE_P(Downloads, ImageTaskTest, ::testing::Values(Adapter::Http), AdapterName);

}  // namespace
}  // namespace Tavrin::Testing
