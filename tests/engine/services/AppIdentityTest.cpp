/*
 * Checks an identity object that holds an application id setting and a device id kept in a file.
 * The device id is made on first use as a version 4 UUID and written out, so later objects on the
 * same folder return the same value. Unusable file content is replaced and logged. An unwritable
 * folder or a memory-only object still yields an id, just without a file behind it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "ServicesTestSupport.hpp"
#include "engine/core/Log.hpp"
#include "engine/services/AppIdentity.hpp"

using namespace eng;

namespace {

TEST(AppIdentityTest, ApplicationIdIsASettingWithADefault) {
    AppIdentity id = AppIdentity::memoryOnly();
    EXPECT_EQ(id.applicationId(), "com.strikeforce.game");
    id.setApplicationId("com.example.other");
    EXPECT_EQ(id.applicationId(), "com.example.other");
}

TEST(AppIdentityTest, DeviceIdIsCreatedOnceAndKept) {
    svc_test::TempDir dir;
    // A subfolder that nothing has created yet, so the first deviceId() call has to make the
    // folder as well as the file.
    const std::string folder = dir.file("strikeforce");
    std::string first;
    {
        AppIdentity id(folder);
        EXPECT_FALSE(std::filesystem::exists(id.deviceIdPath())) << "nothing is written before first use";
        first = id.deviceId();
        EXPECT_TRUE(AppIdentity::isUuidV4(first)) << first;
        EXPECT_EQ(id.deviceId(), first);
        EXPECT_EQ(id.deviceIdPath(), folder + "/device-id");
        EXPECT_EQ(svc_test::readFile(id.deviceIdPath()), first + "\n");
    }
    AppIdentity again(folder);
    EXPECT_EQ(again.deviceId(), first) << "the next run reads the same identifier";

    svc_test::TempDir otherInstall;
    AppIdentity other(otherInstall.path());
    EXPECT_NE(other.deviceId(), first) << "another install gets its own";
}

TEST(AppIdentityTest, CorruptFileIsReplaced) {
    // The third text has the wrong version and variant digits. The last has the right shape,
    // version and variant, and is refused for its uppercase letters.
    const std::string corrupt[] = {"", "garbage", "00000000-0000-0000-0000-000000000000",
                                   std::string(5000, 'a'), "A1B2C3D4-0000-4000-8000-000000000000"};
    for (const auto& text : corrupt) {
        SCOPED_TRACE(text.substr(0, 40));
        svc_test::TempDir dir;
        svc_test::writeFile(dir.file("device-id"), text);
        Log::clear();
        AppIdentity id(dir.path());
        const std::string fresh = id.deviceId();
        EXPECT_TRUE(AppIdentity::isUuidV4(fresh));
        EXPECT_TRUE(Log::contains("is corrupt")) << "logged";
        EXPECT_EQ(svc_test::readFile(dir.file("device-id")), fresh + "\n");
        // A new object reads the replacement back, so what was written passes the check that the
        // old text failed.
        EXPECT_EQ(AppIdentity(dir.path()).deviceId(), fresh);
    }
}

TEST(AppIdentityTest, UnwritableFolderStillGivesAnIdForThisRun) {
    svc_test::TempDir dir;
    // A plain file sits where the folder should go, so the folder cannot be made and saving has to
    // fail.
    svc_test::writeFile(dir.file("blocker"), "a file where the folder should be");
    AppIdentity id(dir.file("blocker"));
    Log::clear();
    const std::string value = id.deviceId();
    EXPECT_TRUE(AppIdentity::isUuidV4(value));
    EXPECT_TRUE(Log::contains("for this run only"));
}

TEST(AppIdentityTest, MemoryOnlyWritesNothing) {
    AppIdentity id = AppIdentity::memoryOnly();
    EXPECT_TRUE(AppIdentity::isUuidV4(id.deviceId()));
    EXPECT_EQ(id.deviceIdPath(), "");
}

TEST(AppIdentityTest, UuidsAreVersionFourAndDistinct) {
    std::set<std::string> seen;
    for (int i = 0; i < 500; ++i) {
        const std::string u = AppIdentity::newUuidV4();
        ASSERT_TRUE(AppIdentity::isUuidV4(u)) << u;
        seen.insert(u);
    }
    // A set drops duplicates, so 500 entries mean that no two were equal.
    EXPECT_EQ(seen.size(), 500u);
    EXPECT_FALSE(AppIdentity::isUuidV4("123e4567-e89b-12d3-a456-426614174000")) << "version 1";
    EXPECT_FALSE(AppIdentity::isUuidV4("123e4567-e89b-42d3-c456-426614174000")) << "wrong variant";
    // Has the full 36 characters, but the first hyphen has moved to the end, so length alone is
    // not enough.
    EXPECT_FALSE(AppIdentity::isUuidV4("123e4567e89b-42d3-a456-426614174000-"));
    EXPECT_TRUE(AppIdentity::isUuidV4("123e4567-e89b-42d3-a456-426614174000"));
}

}  // namespace
