// Particle systems: loading, copies, pools, the frame table, the start state
// and drawing.
#include <hgr/ParticleSystem.h>

#include <gr/Context.h>
#include <gr/Primitive.h>
#include <gr/Shader.h>
#include <gr/Texture.h>
#include <hgr/Camera.h>
#include <hgr/ParticleSystemDescription.h>
#include <hgr/ResourceManager.h>
#include <io/FileInputStream.h>
#include <io/IOException.h>
#include <io/PathName.h>
#include <lang/debugPrint.h>
#include <math/constants.h>
#include <math/normalize.h>

#include <cfloat>
#include <cmath>

namespace hgr
{

namespace
{

// A file name in folder; the folder is used whole, however long.
lang::String inFolder(const lang::String& folder, const lang::String& name)
{
    // Joins a folder and a name. An empty folder gives the name, a folder ending in '/' or '\\'
    // gets no extra separator, and otherwise "/" is inserted, so "fx" and "smoke.png" give
    // "fx/smoke.png".
    if (folder.isEmpty())
        return name;
    const char last = folder[folder.length() - 1];
    if (last == '/' || last == '\\')
        return folder + name;
    return folder + "/" + name;
}

lang::String folderOf(const lang::String& path, const lang::String& chosen)
{
    // An empty chosen folder falls back to the directory of path.
    return chosen.isEmpty() ? io::PathName(path).getParent().toString() : chosen;
}

// The rotation that turns (0, 1, 0) onto the direction of normal.
math::float3x3 rotationFromUp(const math::float3& normal)
{
    const math::float3 up(0.f, 1.f, 0.f);
    const math::float3 n = math::normalize(normal);
    math::float3x3 rotation = math::float3x3::identity();
    // The rotation axis is up × n and its angle is acos(up · n). The dot product is clamped
    // because rounding can push it just outside [-1, 1], where acos has no result.
    const math::float3 axis = up.cross(n);
    if (axis.lengthSquared() >= 1e-12f)
    {
        float d = up.dot(n);
        d = d < -1.f ? -1.f : (d > 1.f ? 1.f : d);
        rotation.setRotation(axis, std::acos(d));
    }
    else if (n.y < 0.f)
    {
        rotation.setRotation(math::float3(1.f, 0.f, 0.f), math::PI);
    }
    return rotation;
}

math::float3 rotate(const math::float4x4& m, const math::float3& v)
{
    // Applies only the upper 3x3 of m to v as a column vector. transformPoint() adds column 3 as
    // the translation.
    return math::float3(m.m[0][0] * v.x + m.m[0][1] * v.y + m.m[0][2] * v.z,
                        m.m[1][0] * v.x + m.m[1][1] * v.y + m.m[1][2] * v.z,
                        m.m[2][0] * v.x + m.m[2][1] * v.y + m.m[2][2] * v.z);
}

math::float3 transformPoint(const math::float4x4& m, const math::float3& v)
{
    return rotate(m, v) + math::float3(m.m[0][3], m.m[1][3], m.m[2][3]);
}

uint32_t channel(float value)
{
    const float scaled = value * 255.f;
    // Maps 0..1 onto 0..255 by truncation. Zero, negatives and NaN give 0, and anything from 1 up
    // gives 255, so 0.5 becomes 127.5 and then 127.
    if (!(scaled > 0.f))
        return 0;
    return scaled >= 255.f ? 255u : static_cast<uint32_t>(scaled);
}

uint32_t colourOf(const ParticleSystem::Particle& p)
{
    // Packs the colour as alpha, red, green, blue from the high byte down.
    return channel(p.alpha) << 24 | channel(p.red) << 16 | channel(p.green) << 8 | channel(p.blue);
}

// The four corners of a sprite in the order top left, top right, bottom
// right, bottom left, which is also the order of their texture coordinates.
struct Quad
{
    math::float3 corner[4];
};

// Writes one vertex element; stream is null when the layout lacks it.
void put(gr::VertexFormat::DataFormat df, uint8_t* stream, int stride, int vertex, float x, float y, float z = 0.f,
         float w = 0.f)
{
    const float v[4] = {x, y, z, w};
    gr::VertexFormat::writeElement(df, v, stream + static_cast<ptrdiff_t>(vertex) * stride);
}

void putColour(uint8_t* stream, int stride, int vertex, uint32_t colour)
{
    uint8_t* p = stream + static_cast<ptrdiff_t>(vertex) * stride;
    // The bytes are written low byte first, so 0xAARRGGBB lands in memory as BB, GG, RR, AA.
    p[0] = static_cast<uint8_t>(colour);
    p[1] = static_cast<uint8_t>(colour >> 8);
    p[2] = static_cast<uint8_t>(colour >> 16);
    p[3] = static_cast<uint8_t>(colour >> 24);
}

// Holds the locked streams of one primitive. data is reset before each lock so that a stream the
// primitive does not give back stays null instead of repeating the previous pointer.
struct Streams
{
    uint8_t* position = nullptr;
    int positionStride = 0;
    uint8_t* diffuse = nullptr;
    int diffuseStride = 0;
    uint8_t* tex = nullptr;
    int texStride = 0;
    uint16_t* indices = nullptr;
    int indexStride = 0;

    void lock(gr::Primitive& primitive, gr::VertexFormat::DataType positionType)
    {
        void* data = nullptr;
        primitive.lockVertexStream(positionType, &data, &positionStride);
        position = static_cast<uint8_t*>(data);
        data = nullptr;
        primitive.lockVertexStream(gr::VertexFormat::DT_DIFFUSE, &data, &diffuseStride);
        diffuse = static_cast<uint8_t*>(data);
        data = nullptr;
        primitive.lockVertexStream(gr::VertexFormat::DT_TEX0, &data, &texStride);
        tex = static_cast<uint8_t*>(data);
        primitive.lockIndices(&indices, &indexStride);
    }
};

const char* const NOT_IMPLEMENTED =
    "Particle systems used but ParticleSystem::render() not implemented on this platform!\n";

} // namespace

ParticleSystem::Particle::Particle() :
    angle(0.f), elasticity(0.f), size(0.f), red(0.f), green(0.f), blue(0.f), alpha(0.f), frame(0)
{
}

ParticleSystem::Emission::Emission() : state{0.f, 0.f, 0.f, 0.f, 0.f, 0.f, 0.f}
{
}

// Never grows past the capacity buildPools() set and returns null when the emission is full.
ParticleSystem::Particle* ParticleSystem::Emission::addParticle()
{
    if (particles.size() >= particles.capacity())
        return nullptr;
    particles.add(Particle());
    return &particles[particles.size() - 1];
}

ParticleSystem::ParticleSystem(gr::Context* device, const lang::String& name, ResourceManager* manager,
                               const lang::String& texturePath, const lang::String& shaderPath) :
    m_description(new Description),
    m_activeEmissions(0), m_time(0.f), m_lastEmissionTime(-FLT_MAX), m_emissionsStarted(0), m_systemStopTime(0.f),
    m_systemLifetime(0.f), m_userNormalRotation(math::float3x3::identity())
{
    // Keeps every flag bit outside 0x1F0; within that mask it sets only 0x90.
    setFlags(static_cast<uint16_t>((getFlags() & 0xFE0F) | 0x90));
    setName(name);
    load(device, manager, texturePath, shaderPath);
}

// The copy shares its description with the original. The emissions copied here are cleared and
// rebuilt by buildPools(), so no live particles carry over, and resetState() draws a new stop time
// and lifetime.
ParticleSystem::ParticleSystem(const ParticleSystem& other) :
    Visual(other), m_description(other.m_description), m_emissions(other.m_emissions), m_activeEmissions(0),
    m_time(0.f), m_lastEmissionTime(-FLT_MAX), m_emissionsStarted(0), m_systemStopTime(0.f), m_systemLifetime(0.f),
    m_userNormalRotation(other.m_userNormalRotation)
{
    buildPools();
    buildFrameTable();
    resetState();
}

ParticleSystem::~ParticleSystem()
{
}

void ParticleSystem::load(gr::Context* device, ResourceManager* manager, const lang::String& texturePath,
                          const lang::String& shaderPath)
{
    const lang::String& name = getName();
    const lang::String textureFolder = folderOf(name, texturePath);
    const lang::String shaderFolder = folderOf(name, shaderPath);
    {
        // The stream lives in its own scope, so the file is closed before validation and resource
        // lookups.
        io::FileInputStream in(name);
        m_description->read(in);
    }
    m_description->validate(name);
    if (!manager)
        manager = ResourceManager::getDefault(device);
    // The texture must be resolved before checkFramesFit(), which reads its size. A null manager
    // is replaced with the device's default manager.
    m_description->texture = manager->getTexture(inFolder(textureFolder, m_description->textureName));
    m_description->shader = manager->getShader(inFolder(shaderFolder, m_description->shaderName), 0);
    if (m_description->shader)
        m_description->shader->setTexture("BASEMAP", m_description->texture.get());
    checkFramesFit();
    buildPools();
    buildFrameTable();
    m_userNormalRotation = rotationFromUp(m_description->particleUserNormal);
    resetState();
}

// The frame count is only known to be a square; the table holds two floats
// per frame, so a count the texture cannot show is refused before it is built.
void ParticleSystem::checkFramesFit() const
{
    // Frame counts below 2 pass unchecked. For 16 frames the grid side is 4, so the texture must
    // be at least 4 pixels on each side. Without a texture both sides count as 0, and any count of
    // 2 or more is refused.
    const Description& d = *m_description;
    if (d.textureFrames < 2)
        return;
    const long long side = std::llround(std::sqrt(static_cast<double>(d.textureFrames)));
    const gr::Texture* texture = d.texture.get();
    const int width = texture ? texture->getWidth() : 0;
    const int height = texture ? texture->getHeight() : 0;
    if (side > width || side > height)
        throw io::IOException(lang::Format(
            "Invalid value in \"{0}\": TextureFrames={1,d} (a {2,d} x {2,d} grid of frames does not fit the {3,d} x "
            "{4,d} texture)",
            getName(), d.textureFrames, static_cast<int>(side), width, height));
}

// Makes systemMaxEmissions emission slots, each holding up to emissionMaxParticles particles, and
// marks none of them active.
void ParticleSystem::buildPools()
{
    const int emissions = m_description->systemMaxEmissions;
    const int particles = m_description->emissionMaxParticles;
    m_emissions.clear();
    m_emissions.resize(emissions);
    for (Emission& emission : m_emissions)
        emission.particles.setCapacity(particles);
    m_activeEmissions = 0;
}

// Frames lie row by row on a square grid of side round(sqrt(textureFrames)), with frame j at
// column j % side and row j / side. For example, 4 frames give side 2, a step of 0.5, and offsets
// (0,0), (0.5,0), (0,0.5), (0.5,0.5). A count of 0 or 1 gives one frame at (0,0) with a step of 1.
void ParticleSystem::buildFrameTable()
{
    Description& d = *m_description;
    int side = 1;
    if (d.textureFrames >= 2)
        side = static_cast<int>(std::lround(std::sqrt(static_cast<double>(d.textureFrames))));
    d.frameStep = 1.f / static_cast<float>(side);
    const int frames = d.textureFrames < 1 ? 1 : d.textureFrames;
    d.frameOffsets.clear();
    for (int j = 0; j < frames; ++j)
    {
        d.frameOffsets.add(d.frameStep * static_cast<float>(j % side));
        d.frameOffsets.add(d.frameStep * static_cast<float>(j / side));
    }
}

void ParticleSystem::resetState()
{
    m_time = 0.f;
    m_lastEmissionTime = -FLT_MAX;
    m_emissionsStarted = 0;
    // Only the x component of each random draw is used.
    m_systemStopTime = m_description->systemStopTime.getRandom().x;
    m_systemLifetime = m_description->systemLifetime.getRandom().x;
    m_activeEmissions = 0;
}

Node* ParticleSystem::clone() const
{
    return new ParticleSystem(*this);
}

void ParticleSystem::update(float)
{
}

void ParticleSystem::collectShaders(lang::Array<gr::Shader*>& shaders)
{
    shaders.add(m_description->shader.get());
}

ParticleSystem::Emission* ParticleSystem::addEmission()
{
    // Slots are handed out in order and reused: the next free slot is cleared and returned. When
    // every slot is active the result is null. Slots at or beyond m_activeEmissions are not drawn.
    if (m_activeEmissions >= m_emissions.size())
        return nullptr;
    Emission& emission = m_emissions[m_activeEmissions++];
    emission.particles.clear();
    for (float& word : emission.state)
        word = 0.f;
    return &emission;
}

void ParticleSystem::render(gr::Context* device, const Camera& camera, int priority)
{
    gr::Shader* shader = m_description->shader.get();
    // The system draws only in the pass whose priority matches its shader, and only when some
    // emission is active.
    if (!shader || priority != shader->getPriority() || m_activeEmissions == 0)
        return;
    switch (device->getRendererType())
    {
    case gr::Context::RENDERER_DIRECTX:
    case gr::Context::RENDERER_N3D:
    case gr::Context::RENDERER_OPENGL_ES_2_0:
        buildQuads(device, camera, device->getRendererType());
        break;
    default:
        // Other renderers print the message on every call and draw nothing.
        lang::debugPrint("%s", NOT_IMPLEMENTED);
        break;
    }
}

void ParticleSystem::buildQuads(gr::Context* device, const Camera& camera, int rendererType)
{
    const Description& d = *m_description;
    // Buffers are sized for every particle of every slot at once: for N3D 4 vertices and 6 indices
    // per quad, for DirectX 6 vertices per quad. Under OpenGL ES 2.0 a pooled primitive of 6
    // vertices per quad is fetched on every call.
    const int capacity = d.systemMaxEmissions * d.emissionMaxParticles;
    gr::Primitive* primitive = nullptr;
    gr::VertexFormat format;
    switch (rendererType)
    {
    case gr::Context::RENDERER_N3D:
        format.addPosition(gr::VertexFormat::V3_16).addTexCoords(gr::VertexFormat::V2_16);
        if (!m_primitive)
        {
            m_primitive =
                device->createPrimitive(gr::Primitive::PRIM_TRIANGLELIST, format, 4 * capacity, 6 * capacity, 0);
            // Texture coordinates are written as 16-bit values times 4096 below, matched by the
            // 1/4096 given here as scale. For example, u = 0.25 is stored as 1024.
            m_primitive->setTexCoordScaleBias(math::float4(1.f / 4096.f, 0.f, 0.f, 0.f));
        }
        primitive = m_primitive.get();
        break;
    case gr::Context::RENDERER_DIRECTX:
        format.setDataFormat(gr::VertexFormat::DT_POSITIONT, gr::VertexFormat::V4_32)
            .addDiffuse(gr::VertexFormat::V4_8)
            .addTexCoords(gr::VertexFormat::V2_32);
        if (!m_primitive)
            m_primitive = device->createPrimitive(gr::Primitive::PRIM_TRIANGLELIST, format, 6 * capacity, 0, 0);
        primitive = m_primitive.get();
        break;
    case gr::Context::RENDERER_OPENGL_ES_2_0:
        format.addPosition(gr::VertexFormat::V4_32)
            .addDiffuse(gr::VertexFormat::V4_8)
            .addTexCoords(gr::VertexFormat::V2_32);
        primitive = device->getPooledPrimitive(gr::Primitive::PRIM_TRIANGLELIST, format, 6 * capacity, 0);
        break;
    default:
        return;
    }

    primitive->setFlags(2);
    Streams streams;
    streams.lock(*primitive, rendererType == gr::Context::RENDERER_DIRECTX ? gr::VertexFormat::DT_POSITIONT
                                                                           : gr::VertexFormat::DT_POSITION);

    // Sprites of a world-up view are rolled so that their up follows the
    // world's up as seen by the camera: a world up toward the camera's x axis
    // needs a clockwise roll.
    float roll = 0.f;
    if (d.textureView == ViewType::WORLDUP)
    {
        const math::float3 worldUp(0.f, 1.f, 0.f);
        const math::float3 viewAxis = camera.getViewAxis();
        // World up is projected onto the view plane by removing its part along the view axis. The
        // roll is the angle between that projection and the camera's up.
        math::float3 up = math::normalize(worldUp - viewAxis * worldUp.dot(viewAxis));
        if (up == math::float3())
            up = camera.getUpAxis();
        float cosine = up.dot(camera.getUpAxis());
        cosine = cosine < -1.f ? -1.f : (cosine > 1.f ? 1.f : cosine);
        roll = std::acos(cosine);
        if (up.dot(camera.getXAxis()) > 0.f)
            roll = -roll;
    }

    const math::float4x4& view = camera.getViewTransform();
    const math::float4x4& projection = device->getProjectionTransform();
    const gr::Rect& viewport = device->getViewport();
    // Viewport halves in pixels; the normalised layout measures them across
    // the drawable as the orientation turns it.
    const int halfWidth = viewport.width() / 2 > 0 ? viewport.width() / 2 : 1;
    const int halfHeight = viewport.height() / 2 > 0 ? viewport.height() / 2 : 1;
    const int orientation = device->getOrientation();
    const bool turned = orientation == 1 || orientation == 3;
    const float ndcHalfWidth = static_cast<float>(turned ? halfHeight : halfWidth);
    const float ndcHalfHeight = static_cast<float>(turned ? halfWidth : halfHeight);
    const float step = d.frameStep;
    const int frames = d.frameOffsets.size() / 2;
    int quads = 0;

    for (int e = 0; e < m_activeEmissions; ++e)
    {
        const Emission& emission = m_emissions[e];
        for (const Particle& p : emission.particles)
        {
            const math::float3 c = transformPoint(view, p.position);
            // Particles in front of the near distance, plus a small margin, are skipped.
            if (c.z < camera.getNearDistance() + 0.00001f)
                continue;
            const float h = p.size * 0.5f;
            const float b = p.angle + roll;
            // A frame outside the table falls back to frame 0.
            const int frame = p.frame >= 0 && p.frame < frames ? p.frame : 0;
            const float tu = frames > 0 ? d.frameOffsets[2 * frame] : 0.f;
            const float tv = frames > 0 ? d.frameOffsets[2 * frame + 1] : 0.f;
            // The texture corners follow the Quad order, starting with (tu, tv) at the top left.
            const float texU[4] = {tu, tu + step, tu + step, tu};
            const float texV[4] = {tv, tv, tv + step, tv + step};

            if (rendererType == gr::Context::RENDERER_N3D)
            {
                Quad q;
                if (p.elasticity != 0.f)
                {
                    // A stretched sprite runs along the velocity in view space scaled by
                    // elasticity, and is h wide across it in the view's xy plane. For example, a
                    // view velocity of (2,0,0) with elasticity 0.5 gives along (1,0,0) and across
                    // (0,h,0).
                    const math::float3 along = rotate(view, p.velocity) * p.elasticity;
                    const math::float3 across = math::normalize(math::float3(-along.y, along.x, 0.f)) * h;
                    q.corner[0] = c - along + across;
                    q.corner[1] = c + along + across;
                    q.corner[2] = c + along - across;
                    q.corner[3] = c - along - across;
                }
                else
                {
                    math::float3 right;
                    math::float3 up;
                    if (d.particleAlignedToUserNormal)
                    {
                        // The sprite's axes are the particle's first two orientation columns, spun
                        // by angle plus roll about the third column and then turned into view
                        // space.
                        math::float3x3 turned = p.orientation;
                        const math::float3 axis = p.orientation.getColumn(2);
                        if (axis.lengthSquared() > 0.f)
                        {
                            math::float3x3 spin;
                            spin.setRotation(axis, b);
                            turned = spin * p.orientation;
                        }
                        right = rotate(view, turned.getColumn(0)) * h;
                        up = rotate(view, turned.getColumn(1)) * h;
                    }
                    else
                    {
                        // A screen-facing sprite turns its right and up axes by angle plus roll
                        // within the view's xy plane.
                        right = math::float3(std::cos(b), std::sin(b), 0.f) * h;
                        up = math::float3(-std::sin(b), std::cos(b), 0.f) * h;
                    }
                    q.corner[0] = c + up - right;
                    q.corner[1] = c + up + right;
                    q.corner[2] = c - up + right;
                    q.corner[3] = c - up - right;
                }
                const int first = 4 * quads;
                for (int i = 0; i < 4; ++i)
                {
                    put(gr::VertexFormat::V3_16, streams.position, streams.positionStride, first + i, q.corner[i].x,
                        q.corner[i].y, q.corner[i].z);
                    put(gr::VertexFormat::V2_16, streams.tex, streams.texStride, first + i, texU[i] * 4096.f,
                        texV[i] * 4096.f);
                }
                uint16_t* index = streams.indices + 6 * quads;
                const uint16_t base = static_cast<uint16_t>(first);
                // Each quad is two triangles over its four vertices. For the quad starting at
                // vertex 8 the indices are 8, 10, 9, 8, 11, 10.
                const uint16_t order[6] = {0, 2, 1, 0, 3, 2};
                for (int i = 0; i < 6; ++i)
                    index[i] = static_cast<uint16_t>(base + order[i]);
                ++quads;
                continue;
            }

            // Kinds 0 and 5: the centre through the projection, the sprite
            // upright in the view, its half size scaled as the projection
            // scales x at that depth and measured in viewport pixels.
            const math::float4 clip = projection.transform(math::float4(c.x, c.y, c.z, 1.f));
            // Points with a clip w at or below zero are at or behind the eye and are skipped.
            if (clip.w <= 1e-9f)
                continue;
            const float ndcX = clip.x / clip.w;
            const float ndcY = clip.y / clip.w;
            const float depth = clip.z / clip.w;
            // h times projection[0][0] over w is the half size in normalised units, and the half
            // width turns it into pixels. For example, h = 1, a scale of 1.5, w = 10 and a half
            // width of 400 give 0.15, which is 60 pixels.
            const float pixels =
                h * projection.m[0][0] / clip.w *
                (rendererType == gr::Context::RENDERER_DIRECTX ? static_cast<float>(halfWidth) : ndcHalfWidth);
            const float rightX = std::cos(b) * pixels, rightY = std::sin(b) * pixels;
            const float upX = -std::sin(b) * pixels, upY = std::cos(b) * pixels;
            // Corner offsets in pixels, y up: top left, top right, bottom right, bottom left.
            const float offsetX[4] = {upX - rightX, upX + rightX, -upX + rightX, -upX - rightX};
            const float offsetY[4] = {upY - rightY, upY + rightY, -upY + rightY, -upY - rightY};
            // Two triangles per quad: in pixels bottom left, bottom right, top
            // right, then bottom left, top right, top left; normalised top
            // left, top right, bottom right, then top left, bottom right, bottom left.
            static const int PIXEL_CORNERS[6] = {3, 2, 1, 3, 1, 0};
            static const int NORMALISED_CORNERS[6] = {0, 1, 2, 0, 2, 3};
            const int* corners = rendererType == gr::Context::RENDERER_DIRECTX ? PIXEL_CORNERS : NORMALISED_CORNERS;
            const uint32_t colour = colourOf(p);
            const int first = 6 * quads;
            for (int i = 0; i < 6; ++i)
            {
                const int k = corners[i];
                if (rendererType == gr::Context::RENDERER_DIRECTX)
                {
                    // Pixel x is the viewport centre plus ndcX half widths plus the offset. Y is
                    // flipped so that it grows downward, and the last element carries 1/w. For
                    // example, ndcX 0.5 with left 0 and a half width of 400 lands at 600 plus the
                    // offset.
                    const float x = static_cast<float>(viewport.left + halfWidth) +
                                    ndcX * static_cast<float>(halfWidth) + offsetX[k];
                    const float y = static_cast<float>(viewport.top + halfHeight) -
                                    ndcY * static_cast<float>(halfHeight) - offsetY[k];
                    put(gr::VertexFormat::V4_32, streams.position, streams.positionStride, first + i, x, y, depth,
                        1.f / clip.w);
                }
                else
                {
                    // The pixel offsets are divided back into normalised units. W is 1 because the
                    // division by clip w is already done, which is why the projection is set to
                    // identity below.
                    put(gr::VertexFormat::V4_32, streams.position, streams.positionStride, first + i,
                        ndcX + offsetX[k] / ndcHalfWidth, ndcY + offsetY[k] / ndcHalfHeight, depth, 1.f);
                }
                putColour(streams.diffuse, streams.diffuseStride, first + i, colour);
                put(gr::VertexFormat::V2_32, streams.tex, streams.texStride, first + i, texU[k], texV[k]);
            }
            ++quads;
        }
    }

    const bool indexed = rendererType == gr::Context::RENDERER_N3D;
    const int vertices = (indexed ? 4 : 6) * quads;
    primitive->setFirstVertex(0);
    primitive->setEndVertex(vertices);
    primitive->setFirstIndex(0);
    // Only N3D draws indexed. The ranges are committed even when no quad was built, and then
    // nothing is drawn.
    primitive->setEndIndex(indexed ? 6 * quads : 0);
    primitive->commit();
    if (vertices < 1)
        return;
    gr::Shader* shader = d.shader.get();
    primitive->setShader(shader);
    const int passes = shader->begin();
    const math::float4x4 identity = math::float4x4::identity();
    // N3D positions are already in view space, so world and view are set to identity. OpenGL ES
    // positions are already normalised, so projection is set to identity. DirectX positions are
    // pretransformed and get no matrices.
    if (rendererType == gr::Context::RENDERER_N3D)
    {
        shader->setMatrix(gr::Shader::PT_WORLDTM, identity);
        shader->setMatrix(gr::Shader::PT_VIEWTM, identity);
    }
    else if (rendererType == gr::Context::RENDERER_OPENGL_ES_2_0)
    {
        shader->setMatrix(gr::Shader::PT_PROJTM, identity);
    }
    for (int pass = 0; pass < passes; ++pass)
    {
        // Each shader pass draws the whole primitive once.
        shader->beginPass(pass);
        primitive->render();
        shader->endPass();
    }
    shader->end();
}

} // namespace hgr
