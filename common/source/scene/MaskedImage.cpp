// The masked image: the quad and visibility arithmetic of a collected sprite,
// and the drawing of the collection run by run from one pooled primitive.
#include "MaskedImage.h"

#include <game/Sprite.h>
#include <game/SpriteSheet.h>
#include <gr/Context.h>
#include <gr/Image.h>
#include <gr/Primitive.h>
#include <gr/RenderState.h>
#include <gr/ShaderPassScope.h>
#include <gr/ShaderScope.h>
#include <gr/Texture.h>
#include <gr/VertexFormat.h>
#include <gr/commitAndRelease.h>
#include <io/PathName.h>
#include <math/float4x4.h>

#include <algorithm>

namespace
{

// Picks the masking shader's file name for the device's renderer kind. Any other kind gets null,
// and the constructor then leaves m_effect empty.
const char* effectName(int rendererType)
{
    switch (rendererType)
    {
    case gr::Context::RENDERER_OPENGL_ES_1_1:
    case gr::Context::RENDERER_OPENGL_1_4:
        return "sprite-straightalpha";
    case gr::Context::RENDERER_OPENGL_ES_2_0:
    case gr::Context::RENDERER_OPENGL_2_0:
        return "2d-sprite-alpha-masked";
    default:
        return nullptr;
    }
}

// Each vertex carries a three-float position and two two-float coordinate sets: the world
// texture's in set 0 and the sprite sheet's in set 1, matching the three arrays that update fills.
gr::VertexFormat vertexFormat()
{
    gr::VertexFormat format;
    format.setDataFormat(gr::VertexFormat::DT_POSITION, gr::VertexFormat::V3_32);
    format.setDataFormat(gr::VertexFormat::DT_TEX0, gr::VertexFormat::V2_32);
    format.setDataFormat(gr::VertexFormat::DT_TEX1, gr::VertexFormat::V2_32);
    return format;
}

} // namespace

MaskedImage::MaskedImage(gr::Context* device) : m_device(device)
{
    const char* name = effectName(device->getRendererType());
    if (!name)
        return;
    io::PathName path(device->getShaderPath(), name);
    m_effect = device->createShader(path.toString(), 0);
}

MaskedImage::~MaskedImage()
{
}

void MaskedImage::update(const game::Sprite& sprite, float x, float y, gr::Image* textureImage)
{
    const gr::RenderState& rs = m_device->getRenderState();
    const float w = static_cast<float>(sprite.getWidth());
    const float h = static_cast<float>(sprite.getHeight());
    const float px = static_cast<float>(sprite.getPivotX());
    const float py = static_cast<float>(sprite.getPivotY());
    const float screenWidth = static_cast<float>(m_device->getWidth());
    const float screenHeight = static_cast<float>(m_device->getHeight());
    // The sprite's corners in its own pixels, in the order top-left, top-right, bottom-left,
    // bottom-right; ORDER below relies on this order.
    const float corners[4][2] = {{0, 0}, {w, 0}, {0, h}, {w, h}};

    float deviceX[4];
    float deviceY[4];
    float offsetX[4];
    float offsetY[4];
    for (int i = 0; i < 4; ++i)
    {
        // Each corner is rotated about the render state's origin. The rotated offset is kept
        // because the world texture coordinates below reuse it.
        const float lx = corners[i][0] - rs.originX;
        const float ly = corners[i][1] - rs.originY;
        offsetX[i] = rs.rotation[0] * lx + rs.rotation[2] * ly;
        offsetY[i] = rs.rotation[1] * lx + rs.rotation[3] * ly;
        const float pixelX = (x - px) + rs.originX + rs.translationX + offsetX[i];
        const float pixelY = (y - py) + rs.originY + rs.translationY + offsetY[i];
        // Pixels map to device coordinates with y flipped. At scale 1 on a 480-pixel-wide screen,
        // pixel 0 gives -1, 240 gives 0 and 480 gives 1; pixel row 0 gives +1 in y.
        deviceX[i] = pixelX * 2 * rs.scaleX / screenWidth - 1;
        deviceY[i] = pixelY * (-2 * rs.scaleY) / screenHeight + 1;
    }
    const float minX = *std::min_element(deviceX, deviceX + 4);
    const float maxX = *std::max_element(deviceX, deviceX + 4);
    const float minY = *std::min_element(deviceY, deviceY + 4);
    const float maxY = *std::max_element(deviceY, deviceY + 4);
    // The quad is dropped only when its bounding box lies wholly past one edge of the -1..1
    // square; a quad partly on screen is kept whole.
    if (maxX < -1 || maxY < -1 || minX >= 1 || minY >= 1)
        return;

    // Without textures behind both images there is nothing to sample.
    gr::Image* spriteImage = sprite.getSheet()->getImage();
    if (!textureImage || !textureImage->getTexture() || !spriteImage || !spriteImage->getTexture())
        return;
    m_textureImage = textureImage;
    m_spriteImage = spriteImage;

    // The texture repeats every image width of world pixels from the world
    // origin, whatever the translation and scale.
    const gr::Texture* texture = textureImage->getTexture();
    const float imageWidth = static_cast<float>(textureImage->getWidth());
    const float imageHeight = static_cast<float>(textureImage->getHeight());
    // Dividing by the image size twice scales world pixels by the texture's size over the image's.
    // A 64-pixel image in a 64-pixel texture gives kx = 1/64, so u runs from 0 to 1 across 64
    // world pixels.
    const float kx = static_cast<float>(texture->getWidth()) / (imageWidth * imageWidth);
    const float ky = static_cast<float>(texture->getHeight()) / (imageHeight * imageHeight);

    const gr::Texture* sheetTexture = spriteImage->getTexture();
    const float sheetWidth = static_cast<float>(sheetTexture->getWidth());
    const float sheetHeight = static_cast<float>(sheetTexture->getHeight());
    const float rx = static_cast<float>(sprite.getX());
    const float ry = static_cast<float>(sprite.getY());
    const float spriteU[4] = {rx / sheetWidth, (rx + w) / sheetWidth, rx / sheetWidth, (rx + w) / sheetWidth};
    const float spriteV[4] = {ry / sheetHeight, ry / sheetHeight, (ry + h) / sheetHeight, (ry + h) / sheetHeight};

    // Two triangles per quad, sharing corners 1 and 2 along the diagonal.
    static const int ORDER[6] = {0, 1, 2, 2, 1, 3};
    for (int corner : ORDER)
    {
        m_positions.add(math::float4(deviceX[corner], deviceY[corner], 0.001f, 1.0f));
        // The world texture is sampled at the pivot's world position plus the rotated corner
        // offset.
        m_textureCoords.add(math::float4((x + offsetX[corner]) * kx, (y + offsetY[corner]) * ky, 0, 0));
        m_spriteCoords.add(math::float4(spriteU[corner], spriteV[corner], 0, 0));
    }

    // A quad on the same two images as the previous quad extends its run. A change of either image
    // starts a new run, so alternating images cost one draw per quad.
    if (!m_runs.isEmpty() && m_runs[m_runs.size() - 1].textureImage == textureImage &&
        m_runs[m_runs.size() - 1].spriteImage == spriteImage)
        m_runs[m_runs.size() - 1].end = m_positions.size();
    else
        m_runs.add(Run{textureImage, spriteImage, m_positions.size()});
}

void MaskedImage::draw()
{
    const int n = m_positions.size();
    if (n == 0)
        return;
    if (!m_effect)
    {
        // Nothing to draw with: the collection still ends with the frame.
        clearCollection();
        return;
    }

    gr::Shader* effect = m_effect.get();
    // begin gives the pass count used for every run below.
    const int passes = effect->begin();
    gr::ShaderScope effectScope(effect);

    lang::Ptr<gr::Primitive> primitive =
        m_device->getPooledPrimitive(gr::Primitive::PRIM_TRIANGLELIST, vertexFormat(), n, 0);
    gr::Primitive* quads = primitive.get();
    quads->setFlags(2);
    quads->setPositions(0, m_positions.data(), n);
    quads->setTexCoords(0, 0, m_textureCoords.data(), n);
    quads->setTexCoords(0, 1, m_spriteCoords.data(), n);
    quads->setFirstVertex(0);
    quads->setEndVertex(n);
    // The pool keeps the primitive; this use of it ends with the draw.
    gr::commitAndRelease(primitive);

    m_device->resetProjectionTransform();
    // The alpha is read at draw time, so every collected quad shares the render state's alpha of
    // this moment, not the alpha current when the quad was collected.
    effect->setFloat("ALPHA_FACTOR", m_device->getRenderState().alpha);
    effect->setMatrix("PROJTM", m_device->getProjectionTransform());
    quads->setShader(effect);
    // The world and view matrices are identity because update already put the positions in device
    // coordinates.
    effect->setMatrix(gr::Shader::PT_WORLDTM, math::float4x4::identity());
    effect->setMatrix(gr::Shader::PT_VIEWTM, math::float4x4::identity());

    int first = 0;
    for (const Run& run : m_runs)
    {
        effect->setTexture("BASEMAP", run.textureImage->getTexture());
        effect->setTexture("BASEMAP1", run.spriteImage->getTexture());
        // Each run draws the vertices from the previous run's end up to its own end, once for
        // every pass of the effect.
        quads->setFirstVertex(first);
        quads->setEndVertex(run.end);
        for (int pass = 0; pass < passes; ++pass)
        {
            effect->beginPass(pass);
            gr::ShaderPassScope passScope(effect);
            quads->render();
        }
        first = run.end;
    }
    clearCollection();
}

void MaskedImage::clearCollection()
{
    m_positions.resize(0);
    m_textureCoords.resize(0);
    m_spriteCoords.resize(0);
    m_runs.resize(0);
    m_textureImage = nullptr;
    m_spriteImage = nullptr;
}
