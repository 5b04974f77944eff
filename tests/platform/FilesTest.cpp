#include <gtest/gtest.h>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#pragma GCC diagnostic pop

#include "platform/engine/Files.h"
#include "platform/engine/Log.h"
#include "platform/engine/Pictures.h"
#include "platform/engine/Settings.h"
#include "platform/engine/Texture.h"
#include "tests/platform/TempDir.h"

namespace {

using engine::Bytes;

Bytes pngBytes(int width, int height) {
    std::vector<unsigned char> pixels(static_cast<size_t>(width * height * 3), 0x80);
    Bytes out;
    auto append = [](void* context, void* data, int size) {
        auto* bytes = static_cast<unsigned char*>(data);
        static_cast<Bytes*>(context)->insert(static_cast<Bytes*>(context)->end(), bytes, bytes + size);
    };
    stbi_write_png_to_func(append, &out, width, height, 3, pixels.data(), width * 3);
    return out;
}

std::string asString(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Every test runs against its own resource folder.
class ResourceTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Settings::get().resourceDir = dir.path(); }
    void TearDown() override {
        engine::Settings::reset();
        engine::Pictures::get().reset();
        engine::TextureCache::get().clear();
        engine::Log::reset();
    }

    TempDir dir;
};

TEST(Base64Test, KnownVectorsEncodeAndDecode) {
    const std::pair<std::string, std::string> vectors[] = {
        {"", ""},          {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}, {"\xff\xfe", "//4="},
    };
    for (const auto& [plain, encoded] : vectors) {
        EXPECT_EQ(engine::base64Encode(plain), encoded);
        const auto decoded = engine::base64Decode(encoded);
        ASSERT_TRUE(decoded.has_value()) << encoded;
        EXPECT_EQ(asString(*decoded), plain);
    }
}

TEST(Base64Test, EveryByteValueSurvivesARoundTrip) {
    Bytes all;
    for (int i = 0; i < 256; ++i) all.push_back(static_cast<unsigned char>(i));
    const std::string encoded = engine::base64Encode(all);
    EXPECT_EQ(encoded.find('\n'), std::string::npos);
    EXPECT_EQ(engine::base64Decode(encoded), all);
}

TEST(Base64Test, MalformedTextIsRejected) {
    const std::string badTexts[] = {"Zg=", "Zg===", "Zm9v\n", "Zm=v", "Zg==Zg==", "====", "Z===",
                                    "Zm9v!A==", "Zm9 v", std::string("Zm\0v", 4)};
    for (const std::string& bad : badTexts) {
        EXPECT_FALSE(engine::base64Decode(bad).has_value()) << bad;
    }
}

TEST_F(ResourceTest, PropertyListDictionaryReadsTextsAndScalarValues) {
    dir.write("CountryName.plist", R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
    <key>Name_0</key>
    <string>Afghanistan</string>
    <key>Name_1</key>
    <string>Bosnia &amp; Herzegovina</string>
    <key>Empty</key>
    <string/>
    <key>Count</key>
    <integer>2</integer>
    <key>Shown</key>
    <true/>
    <key>Nested</key>
    <dict><key>Inner</key><string>skipped</string></dict>
</dict>
</plist>
)");
    const std::map<std::string, std::string> expected = {
        {"Name_0", "Afghanistan"}, {"Name_1", "Bosnia & Herzegovina"}, {"Empty", ""},
        {"Count", "2"},            {"Shown", "true"},
    };
    EXPECT_EQ(engine::Files::readPlistDictionary("CountryName.plist"), expected);
}

TEST_F(ResourceTest, MissingOrBrokenPropertyListGivesAnEmptyDictionary) {
    engine::Log::startCapture();
    dir.write("broken.plist", "<plist><dict><key>a</key><string>b</dict>");
    EXPECT_TRUE(engine::Files::readPlistDictionary("absent.plist").empty());
    EXPECT_TRUE(engine::Files::readPlistDictionary("broken.plist").empty());
    EXPECT_EQ(engine::Log::captured().size(), 2u);
}

TEST_F(ResourceTest, ReadBytesReadsTheWholeFileFromTheResourceFolder) {
    dir.write("data.bin", std::string("a\0b\xff", 4));
    EXPECT_EQ(engine::Files::readBytes("data.bin"), (Bytes{'a', 0, 'b', 0xff}));
    EXPECT_EQ(engine::Files::readBytes(dir.file("data.bin"))->size(), 4u);
    EXPECT_FALSE(engine::Files::readBytes("absent.bin").has_value());
    EXPECT_TRUE(engine::Files::exists("data.bin"));
}

TEST_F(ResourceTest, TextureFromImageBytesKnowsItsSizeAndRejectsWhatDoesNotDecode) {
    const Bytes png = pngBytes(5, 3);
    const engine::TexturePtr texture = engine::textureFromImageBytes(png, "avatar");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->key, "avatar");
    EXPECT_EQ(texture->width, 5);
    EXPECT_EQ(texture->height, 3);

    const Bytes truncated(png.begin(), png.begin() + static_cast<long>(png.size() / 2));
    for (const Bytes& bad : {Bytes{}, Bytes{'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'g'}, truncated}) {
        EXPECT_EQ(engine::textureFromImageBytes(bad, "bad"), nullptr);
    }

    // A header claiming a huge picture is refused before its pixels are allocated.
    Bytes huge = pngBytes(1, 1);
    const Bytes hugeWidth = {0x00, 0x00, 0x4e, 0x20};  // 20000, big-endian, in the header chunk
    std::copy(hugeWidth.begin(), hugeWidth.end(), huge.begin() + 16);
    engine::Log::startCapture();
    EXPECT_EQ(engine::textureFromImageBytes(huge, "huge"), nullptr);
    EXPECT_TRUE(engine::Log::contains("too large"));

    engine::TextureCache& cache = engine::TextureCache::get();
    cache.add("avatar", texture);
    EXPECT_EQ(cache.find("avatar"), texture);
    cache.remove("avatar");
    EXPECT_EQ(cache.find("avatar"), nullptr);
}

TEST_F(ResourceTest, PictureSizeComesFromTheFileThenTheManifestThenTheDefault) {
    const Bytes png = pngBytes(4, 2);
    dir.write("real.png", asString(png));
    dir.write("pictures.txt",
              "# name width height\n"
              "real.png 50 60\n"
              "listed.png 70 80.5\n"
              "\n"
              "broken.png seventy 80\n");
    engine::Log::startCapture();
    engine::Pictures& pictures = engine::Pictures::get();

    const auto real = pictures.sizeOf("real.png");
    ASSERT_TRUE(real);
    EXPECT_EQ(real->width, 4);
    EXPECT_EQ(real->height, 2);
    const auto listed = pictures.sizeOf("listed.png");
    ASSERT_TRUE(listed);
    EXPECT_EQ(listed->width, 70);
    EXPECT_EQ(listed->height, 80.5f);
    const auto unknown = pictures.sizeOf("unknown.png");
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown->width, 100);
    EXPECT_TRUE(engine::Log::contains("line 5"));

    pictures.setSize("real.png", 9, 9);
    EXPECT_EQ(pictures.sizeOf("real.png")->width, 9);
}

TEST_F(ResourceTest, MissingPictureIsLoggedOnceAndOnlyStrictModeRefusesIt) {
    dir.write("pictures.txt", "listed.png 70 80\n");
    engine::Pictures& pictures = engine::Pictures::get();
    engine::Log::startCapture();

    pictures.sizeOf("unknown.png");
    pictures.sizeOf("unknown.png");
    EXPECT_EQ(engine::Log::captured(), std::vector<std::string>{"engine: missing picture unknown.png"});

    pictures.markMissing("listed.png");
    EXPECT_EQ(pictures.sizeOf("listed.png")->width, 70);  // the placeholder keeps the known size

    pictures.setStrict(true);
    EXPECT_FALSE(pictures.sizeOf("unknown.png"));
    EXPECT_FALSE(pictures.sizeOf("listed.png"));

    pictures.reset();
    EXPECT_FALSE(pictures.strict());
    EXPECT_EQ(pictures.sizeOf("listed.png")->width, 70);
}

}  // namespace
