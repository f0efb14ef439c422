// The masked image on a display-less device with a recording effect: quad
// positions and their cut-off at the screen edges, texture coordinates that
// follow the world, the effect by renderer kind, and one draw per run of quads
// that share their images.
#include "scene/MaskedImage.h"

#include "support/FakeRenderDevice.h"
#include "support/RecordingContext.h"

#include <game/Sprite.h>
#include <game/SpriteSheet.h>

#include <gtest/gtest.h>

#include <string>

namespace
{

// Notes the draw range and the images of every render.
class RangePrimitive : public test::FakePrimitive
{
public:
    std::string renders;

    RangePrimitive(const gr::VertexFormat& format, int vertices) : FakePrimitive(PRIM_TRIANGLELIST, format, vertices, 0)
    {
    }
    void render() override
    {
        gr::Shader* effect = getShader();
        renders += std::to_string(getFirstVertex()) + "-" + std::to_string(getEndVertex()) + ":" +
                   effect->getTexture("BASEMAP")->getName().c_str() + " ";
    }
};

// The recording effect, with the colour texture it was last given.
class MaskDevice : public test::FakeRenderDevice
{
public:
    lang::Ptr<RangePrimitive> primitive;
    gr::VertexFormat format;
    int minVertices = 0;

    MaskDevice() { setSize(1024, 768); }

    gr::Primitive* getPooledPrimitive(gr::Primitive::PrimitiveType, const gr::VertexFormat& f, int vertices,
                                      int) override
    {
        format = f;
        minVertices = vertices;
        primitive = new RangePrimitive(f, vertices);
        return primitive.get();
    }
};

class MaskedImageTest : public ::testing::Test
{
protected:
    lang::Ptr<MaskDevice> device = new MaskDevice;
    // Images with textures of their own size (powers of two) from the recording device.
    lang::Ptr<test::RecordingContext> images = new test::RecordingContext;
    lang::Ptr<gr::Image> sheetImage = image(256, 128, "sheet");
    lang::Ptr<game::SpriteSheet> sheet = new game::SpriteSheet(sheetImage.get());
    game::Sprite* sprite = sheet->addSprite("brick", 32, 16, 64, 32, 0);

    lang::Ptr<gr::Image> image(int width, int height, const char* name)
    {
        lang::Ptr<gr::Image> made = images->makeImage(width, height);
        made->getTexture()->setName(name);
        return made;
    }
};

TEST_F(MaskedImageTest, AQuadIsPlacedInDeviceCoordinatesWithWorldTextureCoordinates)
{
    MaskedImage masked(device.get());
    lang::Ptr<gr::Image> texture = image(256, 256, "stone");
    masked.update(*sprite, 0, 0, texture.get());
    const lang::Array<math::float4>& p = masked.getPositions();
    ASSERT_EQ(p.size(), 6);
    const float expected[6][2] = {{-1, 1},          {-0.875f, 1}, {-1, 0.9166667f},
                                  {-1, 0.9166667f}, {-0.875f, 1}, {-0.875f, 0.9166667f}};
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_NEAR(p[i].x, expected[i][0], 1e-6) << i;
        EXPECT_NEAR(p[i].y, expected[i][1], 1e-6) << i;
        EXPECT_FLOAT_EQ(p[i].z, 0.001f);
        EXPECT_FLOAT_EQ(p[i].w, 1);
    }
    // The sprite's own rectangle on its sheet.
    EXPECT_FLOAT_EQ(masked.getSpriteCoords()[0].x, 32.0f / 256);
    EXPECT_FLOAT_EQ(masked.getSpriteCoords()[5].y, 48.0f / 128);

    // The colour repeats by world position, whatever the translation.
    device->getRenderState().translationX = -256;
    masked.update(*sprite, 256, 0, texture.get());
    EXPECT_FLOAT_EQ(masked.getTextureCoords()[6].x, 1.0f);
    EXPECT_FLOAT_EQ(masked.getTextureCoords()[7].x, 1.25f);
    EXPECT_NEAR(masked.getPositions()[6].x, -1, 1e-6);
}

TEST_F(MaskedImageTest, QuadsWhollyOffTheScreenAreDropped)
{
    MaskedImage masked(device.get());
    lang::Ptr<gr::Image> texture = image(64, 64, "stone");
    struct Case
    {
        float x, y;
        bool kept;
    };
    // 1024 wide: x 1024 starts at device x 1.0; 1018.88 at 0.99. Device y
    // grows upwards: a quad ending at the top edge (y 0) is gone, one starting
    // at the bottom edge (y 768, device y -1) still counts.
    const Case cases[] = {{1024, 0, false}, {1018.88f, 0, true}, {-64, 0, true}, {-64.5f, 0, false},
                          {0, 768, true},   {0, 768.5f, false},  {0, -31, true}, {0, -32, false}};
    for (const Case& c : cases)
    {
        const int before = masked.getPositions().size();
        masked.update(*sprite, c.x, c.y, texture.get());
        EXPECT_EQ(masked.getPositions().size() - before, c.kept ? 6 : 0) << c.x << ", " << c.y;
    }
}

TEST_F(MaskedImageTest, EachRunOfQuadsIsDrawnWithItsOwnTextures)
{
    MaskedImage masked(device.get());
    ASSERT_NE(masked.getEffect(), nullptr);
    EXPECT_EQ(device->shaderLoads.count("2d-sprite-alpha-masked"), 1u);
    test::FakeShader* effect = device->lastShader.get();

    // Nothing collected: the effect is not even begun.
    masked.draw();
    EXPECT_EQ(effect->calls, "");

    lang::Ptr<gr::Image> stone = image(64, 64, "stone");
    lang::Ptr<gr::Image> grass = image(64, 64, "grass");
    masked.update(*sprite, 0, 0, stone.get());
    masked.update(*sprite, 100, 0, stone.get());
    masked.update(*sprite, 200, 0, grass.get());
    masked.draw();
    ASSERT_TRUE(device->primitive);
    EXPECT_EQ(device->primitive->renders, "0-12:stone 12-18:grass ");
    EXPECT_EQ(device->minVertices, 18);
    EXPECT_EQ(device->primitive->flags, 2);
    EXPECT_EQ(device->format.getDataFormat(gr::VertexFormat::DT_TEX1), gr::VertexFormat::V2_32);
    EXPECT_NE(effect->calls.find("WORLDTM=I VIEWTM=I"), std::string::npos);
    EXPECT_EQ(masked.getPositions().size(), 0);

    // One texture for all: one draw.
    masked.update(*sprite, 0, 0, grass.get());
    masked.update(*sprite, 100, 0, grass.get());
    masked.draw();
    EXPECT_EQ(device->primitive->renders, "0-12:grass ");
}

TEST_F(MaskedImageTest, TheEffectFollowsTheRendererKind)
{
    device->setShaderPath("fx");
    const struct
    {
        int kind;
        const char* effect;
    } cases[] = {{gr::Context::RENDERER_OPENGL_1_4, "fx/sprite-straightalpha"},
                 {gr::Context::RENDERER_OPENGL_ES_1_1, "fx/sprite-straightalpha"},
                 {gr::Context::RENDERER_OPENGL_ES_2_0, "fx/2d-sprite-alpha-masked"},
                 {gr::Context::RENDERER_OPENGL_2_0, "fx/2d-sprite-alpha-masked"},
                 {gr::Context::RENDERER_SOFTWARE, nullptr}};
    for (const auto& c : cases)
    {
        device->rendererType = c.kind;
        device->shaderLoads.clear();
        MaskedImage masked(device.get());
        if (c.effect)
            EXPECT_EQ(device->shaderLoads.count(c.effect), 1u) << c.kind;
        else
            EXPECT_EQ(masked.getEffect(), nullptr);
    }
    // Without an effect the collection is still emptied by the draw.
    MaskedImage none(device.get());
    lang::Ptr<gr::Image> stone = image(64, 64, "stone");
    none.update(*sprite, 0, 0, stone.get());
    none.draw();
    EXPECT_EQ(none.getPositions().size(), 0);
}

} // namespace
