// The resource manager on a fake device: texture caching and the base-name
// retry, shaders, cube textures, particle-system prototypes and copies, and
// the default manager.
#include "DescriptionFiles.h"
#include "support/FakeRenderDevice.h"

#include <gr/GraphicsException.h>
#include <hgr/DefaultResourceManager.h>
#include <hgr/Globals.h>
#include <hgr/ParticleSystem.h>
#include <hgr/ParticleSystemDescription.h>

#include <gtest/gtest.h>

#include <cfloat>
#include <filesystem>

namespace
{

using test::FakeRenderDevice;

// Calls getTexture and returns the message of any lang::Throwable it throws. A successful load
// returns an empty string and drops the texture, so an unexpected success shows up as a mismatch
// against the expected message.
std::string loadFailure(hgr::ResourceManager& manager, const char* name)
{
    try
    {
        manager.getTexture(name);
    }
    catch (const lang::Throwable& e)
    {
        return messageOf(e);
    }
    return "";
}

// Repeat requests for one name return the same texture pointer, and the fake device counts one
// load per distinct name.
TEST(ResourceManager, TexturesLoadOnce)
{
    lang::Ptr<FakeRenderDevice> device = new FakeRenderDevice;
    lang::Ptr<hgr::DefaultResourceManager> manager = new hgr::DefaultResourceManager(device.get());
    gr::Texture* first = manager->getTexture("gfx/spark.png");
    EXPECT_EQ(first, manager->getTexture("gfx/spark.png"));
    EXPECT_EQ("gfx/spark.png", toStd(first->getName()));
    EXPECT_NE(first, manager->getTexture("gfx/smoke.png"));
    // The whole map is compared: two names with one load each means the second "gfx/spark.png"
    // request came from the cache.
    EXPECT_EQ((std::map<std::string, int>{{"gfx/spark.png", 1}, {"gfx/smoke.png", 1}}), device->textureLoads);
}

// With 1 in failingTextures, the direct load fails once, and the retry through the base name loads
// the full name again and succeeds.
TEST(ResourceManager, FailedLoadRetriesThroughTheBaseName)
{
    lang::Ptr<FakeRenderDevice> device = new FakeRenderDevice;
    lang::Ptr<hgr::DefaultResourceManager> manager = new hgr::DefaultResourceManager(device.get());
    // The first load fails; the retry under "spark" loads the full name again.
    device->failingTextures["gfx/spark.png"] = 1;
    gr::Texture* texture = manager->getTexture("gfx/spark.png");
    ASSERT_NE(nullptr, texture);
    EXPECT_EQ("gfx/spark.png", toStd(texture->getName()));
    // Two loads: the failed direct attempt and the successful retry.
    EXPECT_EQ(2, device->textureLoads["gfx/spark.png"]);

    // The base-name entry now holds it: the bare name finds it without a load,
    // and so does another failing name with the same base name.
    EXPECT_EQ(texture, manager->getTexture("spark"));
    // At 100 this name keeps failing, so only the base-name entry "spark", filled above, can
    // answer it.
    device->failingTextures["other/spark.tga"] = 100;
    EXPECT_EQ(texture, manager->getTexture("other/spark.tga"));
    // One load, not two: the base-name entry already holds a texture, so the retry does not load
    // the full name again.
    EXPECT_EQ(1, device->textureLoads["other/spark.tga"]);
    // The bare base name never reaches the device; the retry loads under the full name.
    EXPECT_EQ(0, device->textureLoads["spark"]);

    // The full name kept its empty entry and is tried again at each request.
    device->failingTextures["gfx/spark.png"] = 100;
    // The third load is the fresh direct attempt on the full name's empty entry; when it fails,
    // the base-name entry supplies the texture.
    EXPECT_EQ(texture, manager->getTexture("gfx/spark.png"));
    EXPECT_EQ(3, device->textureLoads["gfx/spark.png"]);
}

// Each request for a name that never loads costs two device loads, the direct attempt and the
// base-name retry. Nothing is cached, so the count goes 2, then 4, then 5 when the single direct
// load finally succeeds.
TEST(ResourceManager, NameThatAlwaysFailsIsTriedAgain)
{
    lang::Ptr<FakeRenderDevice> device = new FakeRenderDevice;
    lang::Ptr<hgr::DefaultResourceManager> manager = new hgr::DefaultResourceManager(device.get());
    device->failingTextures["gfx/missing.png"] = 100;
    EXPECT_EQ("Failed to load texture gfx/missing.png", loadFailure(*manager, "gfx/missing.png"));
    EXPECT_EQ(2, device->textureLoads["gfx/missing.png"]);
    EXPECT_EQ("Failed to load texture gfx/missing.png", loadFailure(*manager, "gfx/missing.png"));
    EXPECT_EQ(4, device->textureLoads["gfx/missing.png"]);
    // Once the file can be read, the next request loads it.
    device->failingTextures.clear();
    EXPECT_NE(nullptr, manager->getTexture("gfx/missing.png"));
    EXPECT_EQ(5, device->textureLoads["gfx/missing.png"]);
}

// Every getShader call reaches the device and returns a new object. Cube textures throw on each of
// two attempts with the same message.
TEST(ResourceManager, ShadersAreNotCachedAndCubeTexturesFail)
{
    lang::Ptr<FakeRenderDevice> device = new FakeRenderDevice;
    lang::Ptr<hgr::DefaultResourceManager> manager = new hgr::DefaultResourceManager(device.get());
    lang::Ptr<gr::Shader> a = manager->getShader("fx/glow.fx", 0);
    lang::Ptr<gr::Shader> b = manager->getShader("fx/glow.fx", 0);
    EXPECT_NE(a, b);
    EXPECT_EQ(2, device->shaderLoads["fx/glow.fx"]);
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        try
        {
            manager->getCubeTexture("sky.dds");
            // Reached only if getCubeTexture returned instead of throwing.
            FAIL() << "a cube texture loaded";
        }
        catch (const gr::GraphicsException& e)
        {
            EXPECT_EQ("Cube textures not supported", messageOf(e));
        }
    }
}

// Reference counts show ownership: the manager holds a reference to its device and to each texture
// it caches, and destroying the manager releases both.
TEST(ResourceManager, ManagerHoldsItsDeviceAndReleasesItsObjects)
{
    lang::Ptr<FakeRenderDevice> device = new FakeRenderDevice;
    lang::Ptr<gr::Texture> texture;
    {
        lang::Ptr<hgr::DefaultResourceManager> manager = new hgr::DefaultResourceManager(device.get());
        // Two references: the test's pointer and the manager's.
        EXPECT_EQ(2, device->referenceCount());
        texture = manager->getTexture("a.png");
        // Two references: the manager's cache and the local texture pointer.
        EXPECT_EQ(2, texture->referenceCount());
    }
    // With the manager gone, only the test's own references remain.
    EXPECT_EQ(1, device->referenceCount());
    EXPECT_EQ(1, texture->referenceCount());
}

// Releases the global holder after each test, so a default manager created in one test does not
// carry over into the next.
class DefaultManager : public testing::Test
{
protected:
    void TearDown() override { hgr::Globals::releaseResourceManagerHolder(); }
};

// getDefault creates a manager on the device it is given, stores it in the global holder, and
// returns the stored one while the holder keeps it.
TEST_F(DefaultManager, CreatedOnFirstNeedAndReplacedWithTheHolder)
{
    lang::Ptr<FakeRenderDevice> device = new FakeRenderDevice;
    // Starts from no holder, whatever earlier tests left.
    hgr::Globals::releaseResourceManagerHolder();
    EXPECT_EQ(nullptr, hgr::Globals::getResourceManagerHolder());
    hgr::ResourceManager* first = hgr::ResourceManager::getDefault(device.get());
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(first, hgr::ResourceManager::getDefault(device.get()));
    EXPECT_EQ(first, hgr::Globals::getResourceManagerHolder()->manager.get());
    EXPECT_EQ(device.get(), static_cast<hgr::DefaultResourceManager*>(first)->getContext());

    // The entry's way: a fresh holder, then its own manager stored in it.
    lang::Ptr<hgr::ResourceManager> kept = first;
    hgr::Globals::ResourceManagerHolder* holder = hgr::Globals::createResourceManagerHolder();
    EXPECT_EQ(nullptr, holder->manager.get());
    // A count of 1 means creating the new holder dropped the old holder's reference; only kept
    // still holds the first manager.
    EXPECT_EQ(1, kept->referenceCount());
    lang::Ptr<hgr::ResourceManager> own = new hgr::DefaultResourceManager(device.get());
    holder->manager = own;
    // getDefault returns the manager stored in the holder instead of creating one.
    EXPECT_EQ(own.get(), hgr::ResourceManager::getDefault(device.get()));

    // An empty holder gets a new manager.
    holder->manager = nullptr;
    hgr::ResourceManager* next = hgr::ResourceManager::getDefault(device.get());
    EXPECT_NE(nullptr, next);
    EXPECT_NE(own.get(), next);
}

// Each test gets its own temporary folder, fake device and manager. write returns the full path
// that dir.write gives, and that path is then passed to getParticleSystem.
class ParticleSystems : public testing::Test
{
protected:
    TempDir dir;
    lang::Ptr<FakeRenderDevice> device = new FakeRenderDevice;
    lang::Ptr<hgr::DefaultResourceManager> manager = new hgr::DefaultResourceManager(device.get());

    std::string write(const std::string& name, const std::string& text)
    {
        // A fresh temporary folder has no "fx" subfolder, so it must be created before a file can
        // be written into it.
        std::filesystem::create_directories(std::filesystem::path(dir.file(name)).parent_path());
        return dir.write(name, text);
    }
};

// The first request loads the description and caches the system as a prototype. Later requests
// return new copies that share the prototype's description object.
TEST_F(ParticleSystems, PrototypeThenCopies)
{
    const std::string path = write("fx/fountain.txt", hgrtest::baseDescription());
    lang::Ptr<hgr::ParticleSystem> prototype = manager->getParticleSystem(path.c_str(), "", "");
    ASSERT_NE(nullptr, prototype.get());
    EXPECT_EQ(2, prototype->referenceCount()); // the cache and this test
    lang::Ptr<hgr::ParticleSystem> copy = manager->getParticleSystem(path.c_str(), "", "");
    EXPECT_NE(prototype, copy);
    // Only the test holds the copy; the cache keeps the prototype alone.
    EXPECT_EQ(1, copy->referenceCount());
    EXPECT_EQ(&prototype->getDescription(), &copy->getDescription());
    EXPECT_EQ(path, toStd(copy->getName()));
    // The description file, texture and shader were read once.
    EXPECT_EQ(1, device->textureLoads[dir.file("fx/spark.png")]);
    EXPECT_EQ(1, device->shaderLoads[dir.file("fx/particle.fx")]);

    // Another folder and extension with the same base name finds the prototype.
    lang::Ptr<hgr::ParticleSystem> elsewhere = manager->getParticleSystem("nowhere/fountain.prt", "", "");
    EXPECT_NE(prototype, elsewhere);
    EXPECT_EQ(&prototype->getDescription(), &elsewhere->getDescription());
}

// A missing file and then an invalid description both throw and leave no cache entry. A later
// valid file is therefore read and becomes the prototype.
TEST_F(ParticleSystems, FailedLoadCachesNothing)
{
    const std::string path = dir.file("fx/fountain.txt");
    EXPECT_THROW(manager->getParticleSystem(path.c_str(), "", ""), io::IOException);
    write("fx/fountain.txt", hgrtest::describe({{"textureframes", "12"}}));
    try
    {
        manager->getParticleSystem(path.c_str(), "", "");
        FAIL() << "an invalid description loaded";
    }
    catch (const io::IOException& e)
    {
        // The message names the file and the field; 12 is rejected because it is not the square of
        // an integer.
        EXPECT_EQ("Invalid value in \"" + path + "\": TextureFrames=12 (not square of integer)", messageOf(e));
    }
    write("fx/fountain.txt", hgrtest::baseDescription());
    lang::Ptr<hgr::ParticleSystem> system = manager->getParticleSystem(path.c_str(), "", "");
    // A count of 2 (cache and test) marks a newly cached prototype; a copy would have a count of
    // 1.
    EXPECT_EQ(2, system->referenceCount());
}

// A copy takes its settings from the prototype but none of its run state: no emissions, time zero
// and no emissions started.
TEST_F(ParticleSystems, CopyOfARunningPrototypeStartsAfresh)
{
    const std::string path = write("fx/fountain.txt", hgrtest::baseDescription());
    lang::Ptr<hgr::ParticleSystem> prototype = manager->getParticleSystem(path.c_str(), "", "");
    hgr::ParticleSystem::Emission* emission = prototype->addEmission();
    ASSERT_NE(nullptr, emission);
    // Gives the prototype's run a visible particle, so the test can confirm the copy did not
    // disturb it.
    emission->addParticle()->size = 3;
    ASSERT_EQ(1, prototype->getEmissionCount());

    lang::Ptr<hgr::ParticleSystem> copy = manager->getParticleSystem(path.c_str(), "", "");
    EXPECT_EQ(0, copy->getEmissionCount());
    EXPECT_EQ(0.f, copy->getTime());
    EXPECT_EQ(-FLT_MAX, copy->getLastEmissionTime());
    EXPECT_EQ(0, copy->getEmissionsStarted());
    // The stop time varies between systems, so the test checks the range [5, 10) rather than an
    // exact value.
    EXPECT_GE(copy->getSystemStopTime(), 5.f);
    EXPECT_LT(copy->getSystemStopTime(), 10.f);
    EXPECT_EQ(20.f, copy->getSystemLifetime());
    EXPECT_EQ(prototype->getUserNormalRotation(), copy->getUserNormalRotation());
    // The prototype's own run is untouched by the copy.
    EXPECT_EQ(1, prototype->getEmissionCount());
    EXPECT_EQ(3.f, prototype->getEmission(0).particles[0].size);
}

} // namespace
