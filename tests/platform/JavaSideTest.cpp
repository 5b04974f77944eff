#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/KeyValueStore.h"
#include "platform/engine/Log.h"
#include "platform/engine/MainQueue.h"
#include "platform/engine/Random.h"
#include "platform/javaside/JavaSide.h"

using namespace javaside;

namespace {

const std::string kClass = "org/test/Activity";

class JavaSideTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Registry::clear();
        engine::MainQueue::clear();
        engine::Random::get().reset();
        engine::KeyValueStore::open("");
    }
    void TearDown() override
    {
        Registry::clear();
        engine::MainQueue::clear();
        engine::Random::get().reset();
        engine::KeyValueStore::open("");
        engine::Log::stopCapture();
        engine::Log::clear();
    }
};

TEST_F(JavaSideTest, MissingMethodsAreNoOpsReturningFalseOrEmpty)
{
    Registry::registerStatic(kClass, "isConnected", "()Z", [](const Args&) { return std::string("true"); });
    // Handlers return text even for a boolean method, and the caller converts it, so "yes" reads
    // as false.
    Registry::registerStatic(kClass, "answer", "()Z", [](const Args&) { return std::string("yes"); });

    EXPECT_TRUE(callStaticBool(kClass, "isConnected", "()Z"));
    EXPECT_FALSE(callStaticBool(kClass, "isConnected", "()V")) << "the signature is part of the key";
    EXPECT_FALSE(callStaticBool("org/other/Activity", "isConnected", "()Z"));
    EXPECT_FALSE(callStaticBool(kClass, "answer", "()Z")) << "only \"true\" counts as true";
    EXPECT_EQ(callStaticString(kClass, "getUniqueID", "()Ljava/lang/String;"), "");
    // Nothing is registered under this name, so the call only has to return without failing.
    callStaticVoid(kClass, "shareMessage", "(Ljava/lang/String;)V", {"hello"});
}

TEST_F(JavaSideTest, ArgumentsReachTheMethod)
{
    std::string received;
    Registry::registerStatic(kClass, "shareMessage", "(Ljava/lang/String;)V", [&](const Args& args) {
        received = args.at(0);
        return std::string();
    });
    callStaticVoid(kClass, "shareMessage", "(Ljava/lang/String;)V", {"code 123 & more"});
    EXPECT_EQ(received, "code 123 & more");
}

TEST_F(JavaSideTest, NativeFromAnotherThreadRunsOnMainThreadAtNextDrain)
{
    bool applied = false;
    std::thread::id ranOn;
    std::thread javaThread([&] {
        postNative([&] {
            applied = true;
            ranOn = std::this_thread::get_id();
        });
    });
    // Joined before the check, so the work is known to be posted; that it has not run yet then
    // proves it waits for a drain.
    javaThread.join();
    EXPECT_FALSE(applied);

    engine::MainQueue::drain();
    EXPECT_TRUE(applied);
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST_F(JavaSideTest, DesktopUniqueIdIsMadeOncePerStoreAndSurvivesARestart)
{
    registerDesktopHost(kClass);
    std::vector<std::string> ids;
    for (const char* name : {"first", "second"}) {
        auto path = std::filesystem::temp_directory_path() /
                    ("javaside-" + std::string(name) + "-" + std::to_string(::getpid()) + ".db");
        // A file left by an earlier process with the same id would bring its old unique id along.
        std::filesystem::remove(path);
        engine::KeyValueStore::open(path.string());
        // Both stores play with the same seed, as two scripted runs do.
        engine::Random::get().seed(1);
        // The generator starts from the same seed in both rounds, so an id drawn from it alone
        // would come out equal and fail the last check.
        const std::string id = callStaticString(kClass, "getUniqueID", "()Ljava/lang/String;");
        EXPECT_EQ(id.size(), 16u);
        // The new id must be written out at once, or a program killed right after would come back
        // as another account.
        EXPECT_FALSE(engine::KeyValueStore::get().hasUnflushed());

        engine::KeyValueStore::get().restart();
        EXPECT_EQ(callStaticString(kClass, "getUniqueID", "()Ljava/lang/String;"), id);
        ids.push_back(id);
        std::filesystem::remove(path);
    }
    EXPECT_NE(ids[0], ids[1]) << "two seeded stores are two accounts";
}

TEST_F(JavaSideTest, DesktopHostAnswersConnectedAndLogsMessages)
{
    registerDesktopHost(kClass);
    // Capturing has to start before the calls whose messages are looked up; TearDown ends it even
    // when a check fails.
    engine::Log::startCapture();

    EXPECT_TRUE(callStaticBool(kClass, "isConnected", "()Z"));
    callStaticVoid(kClass, "shareMessage", "(Ljava/lang/String;)V", {"Join me: ABC123"});
    callStaticVoid(kClass, "showNetworkErrorMessage", "()V");

    EXPECT_TRUE(engine::Log::contains("Join me: ABC123"));
    EXPECT_TRUE(engine::Log::contains("showNetworkErrorMessage"));
}

}  // namespace
