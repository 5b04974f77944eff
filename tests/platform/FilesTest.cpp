/*
 * Checks the reading of outside data: base64 text, property lists, plain files, PNG and JPEG
 * images, and the sizes of pictures. Resource tests write their input into a temporary folder that
 * Settings points to, call the reader, and look at the result and often at the captured log. Small
 * images are made in memory, and two helpers patch their headers so that a tiny file claims a
 * large size. Settings, Pictures, TextureCache and Log are shared, so the fixture resets them
 * after a test.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include <sys/resource.h>
#include <zlib.h>

#include "platform/engine/Files.h"
#include "platform/engine/ImageDecoder.h"
#include "platform/engine/Log.h"
#include "platform/engine/Pictures.h"
#include "platform/engine/Settings.h"
#include "platform/engine/Texture.h"
#include "support/TempDir.h"
#include "tests/platform/ImageBytes.h"

namespace {

using engine::Bytes;

// Stores the lowest `width` bytes of the value, highest byte first: 0x0102 with width 2 becomes 01
// 02. The caller must see to it that at + width stays within the bytes.
void putBigEndian(Bytes& bytes, size_t at, uint32_t value, int width)
{
    for (int i = 0; i < width; ++i) bytes[at + i] = static_cast<unsigned char>(value >> (8 * (width - 1 - i)));
}

// The process's peak resident memory so far.
long peakMemoryKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // On Linux this is counted in kilobytes. A peak does not go down again, so the difference
    // between two calls shows how much it grew.
    return usage.ru_maxrss;
}

// The same picture with a header claiming another size (the header's checksum made to match).
Bytes pngClaiming(uint32_t width, uint32_t height)
{
    Bytes png = pngBytes(1, 1);
    // A PNG starts with 8 signature bytes, then the header chunk's length at 8 and its type at 12,
    // which puts the width at 16 and the height at 20.
    putBigEndian(png, 16, width, 4);
    putBigEndian(png, 20, height, 4);
    // The checksum covers the chunk's type and its 13 data bytes, 17 from offset 12, so it has to
    // be computed after both sizes are in place. With a wrong checksum the image could be refused
    // for that instead of for its size.
    putBigEndian(png, 29, static_cast<uint32_t>(crc32(0, png.data() + 12, 17)), 4);
    return png;
}

// Overwrites the sizes in the first baseline frame header. The JPEG header has no checksum to
// repair, and bytes without such a header come back unchanged.
Bytes jpegClaiming(uint16_t width, uint16_t height)
{
    Bytes jpeg = jpegBytes(1, 1);
    // Starts behind the two bytes of the start marker. The bound keeps the last byte written, at i
    // + 8, inside the data.
    for (size_t i = 2; i + 9 < jpeg.size(); ++i) {
        if (jpeg[i] == 0xff && jpeg[i + 1] == 0xc0) {  // the frame header: length, precision, height, width
            putBigEndian(jpeg, i + 5, height, 2);
            putBigEndian(jpeg, i + 7, width, 2);
            break;
        }
    }
    return jpeg;
}

// Copies byte for byte, zero bytes included, so images can be passed to dir.write as text.
std::string asString(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Every test runs against its own resource folder.
class ResourceTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Settings::get().resourceDir = dir.path(); }
    void TearDown() override
    {
        // Sizes and textures learned from this test's folder must not reach the next test, which
        // may use the same names for other content.
        engine::Settings::reset();
        engine::Pictures::get().reset();
        engine::TextureCache::get().clear();
        engine::Log::reset();
    }

    TempDir dir;
};

TEST(Base64Test, KnownVectorsEncodeAndDecode)
{
    // The lengths 1 to 6 go through two, one and no padding signs twice. The last pair has bytes
    // above 127 and needs the "/" of the standard alphabet.
    const std::pair<std::string, std::string> vectors[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {"\xff\xfe", "//4="},
    };
    for (const auto& [plain, encoded] : vectors) {
        EXPECT_EQ(engine::base64Encode(plain), encoded);
        const auto decoded = engine::base64Decode(encoded);
        // Stops the test here on a failure, because the next line reads the value.
        ASSERT_TRUE(decoded.has_value()) << encoded;
        EXPECT_EQ(asString(*decoded), plain);
    }
}

TEST(Base64Test, EveryByteValueSurvivesARoundTrip)
{
    Bytes all;
    for (int i = 0; i < 256; ++i) all.push_back(static_cast<unsigned char>(i));
    const std::string encoded = engine::base64Encode(all);
    // Some encoders break long lines; 256 bytes give 344 characters, long enough to show it.
    EXPECT_EQ(encoded.find('\n'), std::string::npos);
    EXPECT_EQ(engine::base64Decode(encoded), all);
}

TEST(Base64Test, MalformedTextIsRejected)
{
    // Covers a length that is no multiple of four, padding in the middle or on its own, text after
    // the padding, a lone character (6 bits, less than a byte), and characters outside the
    // alphabet. The last text needs its explicit length, or it would end at the zero byte.
    const std::string badTexts[] = {
        "Zg=", "Zg===", "Zm9v\n", "Zm=v", "Zg==Zg==", "====", "Z===", "Zm9v!A==", "Zm9 v", std::string("Zm\0v", 4)};
    for (const std::string& bad : badTexts) {
        EXPECT_FALSE(engine::base64Decode(bad).has_value()) << bad;
    }
}

TEST_F(ResourceTest, PropertyListDictionaryReadsTextsAndScalarValues)
{
    // Mixes the cases that the reader must tell apart: an escaped ampersand, an empty element, a
    // number, a truth value and a nested dictionary.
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
    // Numbers and truth values come back as text. The nested dictionary is left out as a whole,
    // and its inner key must not turn up at the top level.
    const std::map<std::string, std::string> expected = {
        {"Name_0", "Afghanistan"}, {"Name_1", "Bosnia & Herzegovina"}, {"Empty", ""}, {"Count", "2"}, {"Shown", "true"},
    };
    EXPECT_EQ(engine::Files::readPlistDictionary("CountryName.plist"), expected);
}

TEST_F(ResourceTest, MissingOrBrokenPropertyListGivesAnEmptyDictionary)
{
    engine::Log::startCapture();
    // The string element is not closed before the dictionary ends, so this is not well-formed XML.
    dir.write("broken.plist", "<plist><dict><key>a</key><string>b</dict>");
    EXPECT_TRUE(engine::Files::readPlistDictionary("absent.plist").empty());
    EXPECT_TRUE(engine::Files::readPlistDictionary("broken.plist").empty());
    // Both failures leave one line in the log, so a caller that gets an empty dictionary can still
    // learn why.
    EXPECT_EQ(engine::Log::captured().size(), 2u);
}

TEST_F(ResourceTest, ReadBytesReadsTheWholeFileFromTheResourceFolder)
{
    // The explicit length keeps the zero byte and what follows it; a reader that stopped at the
    // zero would return one byte instead of four.
    dir.write("data.bin", std::string("a\0b\xff", 4));
    EXPECT_EQ(engine::Files::readBytes("data.bin"), (Bytes{'a', 0, 'b', 0xff}));
    // A path from dir.file works as well as a bare name, which is looked up in the resource
    // folder.
    EXPECT_EQ(engine::Files::readBytes(dir.file("data.bin"))->size(), 4u);
    EXPECT_FALSE(engine::Files::readBytes("absent.bin").has_value());
    EXPECT_TRUE(engine::Files::exists("data.bin"));
}

TEST_F(ResourceTest, TextureFromImageBytesKnowsItsSizeAndRejectsWhatDoesNotDecode)
{
    for (const auto& [format, bytes] : {std::pair{"png", pngBytes(5, 3)}, std::pair{"jpeg", jpegBytes(5, 3)}}) {
        SCOPED_TRACE(format);
        const engine::TexturePtr texture = engine::textureFromImageBytes(bytes, "avatar");
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->key, "avatar");
        EXPECT_EQ(texture->width, 5);
        EXPECT_EQ(texture->height, 3);

        // Half a file still begins like a proper image, so the decoder must notice the missing
        // rest and give nothing instead of a partly filled picture.
        const Bytes truncated(bytes.begin(), bytes.begin() + static_cast<long>(bytes.size() / 2));
        EXPECT_EQ(engine::textureFromImageBytes(truncated, "truncated"), nullptr);
    }

    engine::TextureCache& cache = engine::TextureCache::get();
    const engine::TexturePtr texture = engine::textureFromImageBytes(pngBytes(1, 1), "avatar");
    cache.add("avatar", texture);
    EXPECT_EQ(cache.find("avatar"), texture);
    // Removing drops the cache's entry only; the local pointer keeps the texture alive, and it is
    // added again below.
    cache.remove("avatar");
    EXPECT_EQ(cache.find("avatar"), nullptr);

    // Only what no one else holds is dropped as unused.
    cache.add("held", texture);
    // The pointer passed here is a temporary, so afterwards the cache is the only holder, while
    // "held" is also kept by the local variable.
    cache.add("unused", engine::textureFromImageBytes(pngBytes(1, 1), "unused"));
    cache.removeUnusedTextures();
    EXPECT_EQ(cache.find("held"), texture);
    EXPECT_EQ(cache.find("unused"), nullptr);
}

// Outside bytes: only PNG and JPEG are read, and tiny or lying headers give nothing.
TEST_F(ResourceTest, OnlyWholePngAndJpegImagesDecode)
{
    const Bytes png = pngBytes(1, 1);
    // The JPEG with FF DB opens a table of 0x0043 = 67 bytes, its two length bytes included, but
    // ends after 37 of them. The PNG cut at 20 bytes has its signature, chunk length, type and
    // width, but no height.
    const std::string badInputs[] = {
        "",
        "not an img",
        "P6\n99999999 99999999\n255\n",  // other formats are not read at all
        "GIF89a\x01\x00\x01\x00\x80\x00\x00",
        std::string("BM\x3a\x00\x00\x00\x00\x00\x00\x00\x36\x00\x00\x00\x28\x00", 16),
        "\xff\xd8\xff",  // a JPEG start and nothing more
        std::string("\xff\xd8\xff\xdb\x00\x43\x00", 7) + std::string(34, '\x01'),
        std::string(png.begin(), png.begin() + 8),   // the PNG signature alone
        std::string(png.begin(), png.begin() + 20),  // cut inside the header chunk
    };
    for (const std::string& bad : badInputs) {
        const Bytes bytes(bad.begin(), bad.end());
        // Reading the size and decoding are separate ways in, so both have to refuse the input.
        EXPECT_FALSE(engine::imageSizeFromHeader(bytes).has_value()) << bad;
        EXPECT_EQ(engine::textureFromImageBytes(bytes, "bad"), nullptr) << bad;
    }
}

// The area decides, not each side: a picture larger than a screen can use is refused before its
// pixels are allocated, while its header still reads.
TEST_F(ResourceTest, ImagesLargerThanAScreenAreRefusedFromTheirHeader)
{
    // The areas run from 2049 x 2048 = 4,196,352 pixels to 65000 x 65000 = 4,225,000,000. The last
    // is beyond a signed 32-bit number, where it would turn negative and look small, so the area
    // needs a wider type.
    const std::pair<const char*, Bytes> huge[] = {
        {"png 16384 x 16384", pngClaiming(16384, 16384)},
        {"png 3000 x 3000", pngClaiming(3000, 3000)},
        {"jpeg 2049 x 2048", jpegClaiming(2049, 2048)},
        {"jpeg 65000 x 65000", jpegClaiming(65000, 65000)},
    };
    for (const auto& [name, bytes] : huge) {
        SCOPED_TRACE(name);
        engine::Log::startCapture();
        // Empties the log for each image, so that the "too large" of the one before can't satisfy
        // the check.
        engine::Log::clear();
        EXPECT_EQ(engine::textureFromImageBytes(bytes, "huge"), nullptr);
        EXPECT_TRUE(engine::Log::contains("too large"));
        // The header still gives a size, which shows that the refusal came from the size and not
        // from damaged bytes.
        EXPECT_TRUE(engine::imageSizeFromHeader(bytes).has_value());
    }
}

// Any player's photo reaches the reader: a chunk that claims more than the file holds must not
// make it allocate what the chunk claims (here 2 GB for 64 bytes).
TEST_F(ResourceTest, APngChunkLongerThanTheFileIsRefusedWithoutAllocatingIt)
{
    const Bytes png = pngWithAnOversizedChunk();
    ASSERT_EQ(png.size(), 64u);
    // Taken after the image is built, so that only the reading and decoding count towards the
    // growth.
    const long peakBefore = peakMemoryKilobytes();
    engine::Log::startCapture();
    EXPECT_FALSE(engine::imageSizeFromHeader(png).has_value());
    EXPECT_FALSE(engine::decodeImage(png, "photo").has_value());
    // 64 * 1024 kilobytes are 64 MB: room for ordinary work, but far below the roughly 2 GB that
    // the chunk claims.
    EXPECT_LT(peakMemoryKilobytes() - peakBefore, 64 * 1024);
    // The claimed length is still below 2^31, so the PNG format itself allows it; only a
    // comparison with the size of the file can expose it.
    EXPECT_TRUE(engine::Log::contains("claims 2052348020 bytes"));
}

TEST_F(ResourceTest, PictureSizeComesFromTheFileThenTheManifestThenTheDefault)
{
    const Bytes png = pngBytes(4, 2);
    dir.write("real.png", asString(png));
    dir.write("photo.jpg", asString(jpegBytes(3, 5)));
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
    const auto photo = pictures.sizeOf("photo.jpg");
    ASSERT_TRUE(photo);
    EXPECT_EQ(photo->width, 3);
    EXPECT_EQ(photo->height, 5);
    const auto listed = pictures.sizeOf("listed.png");
    ASSERT_TRUE(listed);
    EXPECT_EQ(listed->width, 70);
    // Sizes may have fractions; 80.5 can be held exactly in a float, so a plain comparison works.
    EXPECT_EQ(listed->height, 80.5f);
    const auto unknown = pictures.sizeOf("unknown.png");
    ASSERT_TRUE(unknown);
    // Neither a file nor an entry in the manifest, so the default of 100 applies.
    EXPECT_EQ(unknown->width, 100);
    EXPECT_TRUE(engine::Log::contains("line 5"));

    // A size set by hand wins even over the file, which says 4.
    pictures.setSize("real.png", 9, 9);
    EXPECT_EQ(pictures.sizeOf("real.png")->width, 9);
}

// A name that is a folder in the resource folder is no picture file: its size comes from the
// manifest, or the default, and reading it never throws.
TEST_F(ResourceTest, AFolderNamedLikeAPictureIsNoPictureFile)
{
    // "." is the resource folder itself: it exists but holds no picture data, so the manifest's 30
    // applies. ".." has no entry and falls back to 100.
    dir.write("pictures.txt", ". 30 40\n");
    engine::Pictures& pictures = engine::Pictures::get();
    const auto listed = pictures.sizeOf(".");
    ASSERT_TRUE(listed);
    EXPECT_EQ(listed->width, 30);
    ASSERT_TRUE(pictures.sizeOf(".."));
    EXPECT_EQ(pictures.sizeOf("..")->width, 100);
}

TEST_F(ResourceTest, MissingPictureIsLoggedOnceAndOnlyStrictModeRefusesIt)
{
    dir.write("pictures.txt", "listed.png 70 80\n");
    engine::Pictures& pictures = engine::Pictures::get();
    engine::Log::startCapture();

    pictures.sizeOf("unknown.png");
    // Asked twice on purpose: the log below must hold a single line, so a picture drawn again and
    // again does not flood it.
    pictures.sizeOf("unknown.png");
    EXPECT_EQ(engine::Log::captured(), std::vector<std::string>{"engine: missing picture unknown.png"});

    pictures.markMissing("listed.png");
    EXPECT_EQ(pictures.sizeOf("listed.png")->width, 70);  // the placeholder keeps the known size

    // Strict mode returns no size for a missing picture, not even for listed.png, whose size is
    // known from the manifest but which was marked as missing.
    pictures.setStrict(true);
    EXPECT_FALSE(pictures.sizeOf("unknown.png"));
    EXPECT_FALSE(pictures.sizeOf("listed.png"));

    // Reset ends strict mode and forgets the mark on listed.png, while its size from the manifest
    // can still be had.
    pictures.reset();
    EXPECT_FALSE(pictures.strict());
    EXPECT_EQ(pictures.sizeOf("listed.png")->width, 70);
}

}  // namespace
