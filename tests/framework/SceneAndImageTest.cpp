// Ending the scene on scope exit, and loading an image file through the device.
#include <gtest/gtest.h>

#include "support/RecordingContext.h"
#include "support/TempDir.h"

#include <gr/SceneScope.h>
#include <gr/loadImage.h>
#include <io/IOException.h>
#include <lang/Ptr.h>

#include <stdexcept>
#include <string>

using test::RecordingContext;

namespace
{

void frame(gr::Context* device, bool fail)
{
    device->beginScene();
    gr::SceneScope scene(device);
    if (fail)
        throw std::runtime_error("frame failed");
}

} // namespace

TEST(SceneScope, EndsTheSceneOnEveryExit)
{
    for (bool fail : {false, true})
    {
        lang::Ptr<RecordingContext> device(new RecordingContext);
        if (fail)
            EXPECT_THROW(frame(device.get(), true), std::runtime_error);
        else
            frame(device.get(), false);
        EXPECT_EQ("beginScene endScene ", device->frameCalls()) << fail;
        EXPECT_EQ(1, device->referenceCount()) << fail;
    }
}

TEST(SceneScope, HoldsTheDeviceUntilTheSceneEnds)
{
    RecordingContext* raw = new RecordingContext;
    lang::Ptr<RecordingContext> device(raw);
    {
        gr::SceneScope scene(raw);
        EXPECT_EQ(2, raw->referenceCount());
        device.reset(); // the scope's reference keeps the device alive for endScene
        EXPECT_EQ(1, raw->referenceCount());
        EXPECT_EQ("", raw->frameCalls());
    }
    // raw is gone with the scope; nothing left to check on it but that no
    // sanitizer saw a use after free.
}

TEST(SceneScope, EndSceneFailure)
{
    lang::Ptr<RecordingContext> device(new RecordingContext);
    device->failEndScene = true;
    // Alone it is passed on ...
    EXPECT_THROW({ gr::SceneScope scene(device.get()); }, std::runtime_error);
    // ... while the frame's own failure is leaving, that one wins.
    try
    {
        frame(device.get(), true);
        ADD_FAILURE() << "no failure";
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_STREQ("frame failed", e.what());
    }
    EXPECT_EQ(1, device->referenceCount());
    gr::SceneScope none(nullptr); // no device: nothing to end
}

namespace
{

class ImageFileTest : public ::testing::Test
{
protected:
    TempDir folder;
    std::string path;

    void SetUp() override
    {
        ASSERT_FALSE(folder.path().empty());
        path = folder.file("picture.png");
    }
    void write(const std::string& bytes) { folder.write("picture.png", bytes); }
};

} // namespace

TEST_F(ImageFileTest, TheDeviceReadsTheFileUnderItsPath)
{
    const std::string bytes("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    write(bytes);
    lang::Ptr<RecordingContext> device(new RecordingContext);
    device->keepImageBytes = true;
    lang::Ptr<gr::Image> image = gr::loadImage(device.get(), path.c_str());
    ASSERT_TRUE(image);
    EXPECT_EQ(1, image->referenceCount());
    test::RecordingImage* fake = static_cast<test::RecordingImage*>(image.get());
    EXPECT_EQ(bytes, fake->bytes);
    EXPECT_EQ(path, fake->name);
}

TEST_F(ImageFileTest, FailuresPassThrough)
{
    lang::Ptr<RecordingContext> device(new RecordingContext);
    // A missing file never reaches the device.
    EXPECT_THROW(gr::loadImage(device.get(), path.c_str()), io::IOException);
    EXPECT_TRUE(device->loadedImages.empty());

    write("x");
    device->failLoadImage = true;
    EXPECT_THROW(gr::loadImage(device.get(), path.c_str()), std::runtime_error);
    EXPECT_EQ(1u, device->loadedImages.size());
}
