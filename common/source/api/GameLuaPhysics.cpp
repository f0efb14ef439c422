// The script entries of the physics scene: named boxes, circles and polygons
// with their Lua body tables, and the entries that remove, push, move, turn
// and query them. Each reads its arguments, makes one call on the scene and
// writes the body's Lua table where the entry's contract needs it at once.
#include "GameLua.h"

#include "RenderObjectData.h"
#include "physics/PhysicsJoint.h"
#include "physics/PhysicsScene.h"

#include <game/Resources.h>
#include <game/SpriteSheet.h>
#include <lang/Exception.h>
#include <lang/Format.h>
#include <lang/debugPrint.h>
#include <lua/LuaState.h>

#include <cmath>

namespace
{

// Points nearer than this are one point to the physics library's hull.
const float WELD_DISTANCE = 0.5f * b2_linearSlop;

// What setObjectParameter's second argument names.
enum ObjectParameter
{
    LATE_DRAWN = 1,
    BODY_TYPE = 2,
    DRAWING_SCALE = 5,
    SCALED_DRAWING = 6
};

// A projectile spins down faster than a block.
const float PROJECTILE_ANGULAR_DAMPING = 2.0f;

bool isFarLayer(float zOrder)
{
    return lua::LuaObject::toInteger(zOrder) == 999;
}

// Whether the vertices make a polygon the physics library keeps as given:
// at least three distinct points that span an area. (The library would
// otherwise put a 2 x 2 box in its place.)
bool spansPolygon(const lang::Array<b2Vec2>& points)
{
    lang::Array<b2Vec2> distinct;
    for (const b2Vec2& point : points)
    {
        bool unique = true;
        for (const b2Vec2& kept : distinct)
        {
            if (b2DistanceSquared(point, kept) < WELD_DISTANCE * WELD_DISTANCE)
                unique = false;
        }
        if (unique)
            distinct.add(point);
    }
    for (int i = 0; i < distinct.size(); ++i)
    {
        for (int j = i + 1; j < distinct.size(); ++j)
        {
            for (int k = j + 1; k < distinct.size(); ++k)
            {
                float area = b2Cross(distinct[j] - distinct[i], distinct[k] - distinct[i]);
                if (std::fabs(area) > 2 * b2_epsilon)
                    return true;
            }
        }
    }
    return false;
}

// The two numbers after the body name of a raw entry.
b2Vec2 readPoint(lua::LuaState* state, int index)
{
    float x = state->toNumber(index);
    float y = state->toNumber(index + 1);
    return b2Vec2(x, y);
}

} // namespace

const float GameLua::STEP = PhysicsScene::STEP;
const float GameLua::SNAPSHOT_BOUND = PhysicsScene::SNAPSHOT_BOUND;

PhysicsScene& GameLua::getScene()
{
    return *m_scene;
}

b2World* GameLua::getWorld()
{
    return m_scene->getWorld();
}

float GameLua::getStepAccumulator() const
{
    return m_scene->getStepAccumulator();
}

const lang::Array<GameLua::JointData>& GameLua::getJoints() const
{
    return m_scene->getJoints();
}

const lang::Array<GameLua::JointData>& GameLua::getTimedLinks() const
{
    return m_scene->getTimedLinks();
}

bool GameLua::refuseWhileStepping(const char* what, const char* verb, const lang::String& name) const
{
    if (!m_scene->isStepping())
        return false;
    // For entries that log their failures rather than throw; nothing has changed yet.
    lang::debugPrint("%s: cannot %s \"%s\" while the physics world steps; %s it after the step\n", what, verb,
                     name.c_str(), verb);
    return true;
}

lua::LuaTable GameLua::subTableOfObjects(const char* key)
{
    if (!m_objectsTable.isTable(key))
    {
        lua::LuaTable table(getState());
        m_objectsTable.setTable(key, &table);
        return table;
    }
    return m_objectsTable.getTable(key);
}

GameLua::RenderObjectData* GameLua::createBody(const char* what, const lang::String& name, const lang::String& sprite,
                                               const char* type, float x, float y, float density, const b2Shape& shape,
                                               float friction, float restitution)
{
    RenderObjectData* record = static_cast<RenderObjectData*>(m_scene->createBody(
        what, std::unique_ptr<PhysicsBody>(new RenderObjectData), name, x, y, density, shape, friction, restitution));
    record->spriteName = sprite;

    lua::LuaTable& table = record->table;
    table = lua::LuaTable(getState());
    table.setString("name", name);
    table.setString("sprite", sprite);
    table.setString("type", type);
    table.setNumber("x", x);
    table.setNumber("y", y);
    table.setNumber("angle", 0);
    table.setNumber("density", density);
    table.setNumber("friction", friction);
    table.setNumber("restitution", restitution);
    table.setNumber("mass", record->body->GetMass());
    table.setNumber("xVel", 0);
    table.setNumber("yVel", 0);
    subTableOfObjects("world").setTable(name, &table);
    return record;
}

void GameLua::createBox(const lang::String& name, const lang::String& sprite, float x, float y, float width,
                        float height, float density, float friction, float restitution, bool collides, bool projectile,
                        float zOrder)
{
    m_scene->checkNotStepping("createBox", name);
    b2PolygonShape box;
    box.SetAsBox(width / 2, height / 2);
    RenderObjectData* record = createBody("createBox", name, sprite, "box", x, y, density, box, friction, restitution);
    record->table.setNumber("width", width);
    record->table.setNumber("height", height);
    record->table.setNumber("z_order", zOrder);
    record->sprite = sprite.isEmpty() ? nullptr : spriteProvider()->getSprite(sprite);
    record->zOrder = zOrder;
    record->collides = collides;
    record->isProjectile = projectile;
}

void GameLua::createCircle(const lang::String& name, const lang::String& sprite, float x, float y, float radius,
                           float density, float friction, float restitution, bool projectile, float zOrder)
{
    m_scene->checkNotStepping("createCircle", name);
    b2CircleShape circle;
    circle.m_radius = radius;
    // Only circles go into the projectile list (the record was added while it
    // was no projectile yet).
    RenderObjectData* record =
        createBody("createCircle", name, sprite, "circle", x, y, density, circle, friction, restitution);
    record->table.setNumber("radius", radius);
    record->table.setNumber("z_order", zOrder);
    record->sprite = sprite.isEmpty() ? nullptr : spriteProvider()->getSprite(sprite);
    record->radius = radius;
    record->zOrder = zOrder;
    record->isCircle = true;
    record->farLayer = isFarLayer(zOrder);
    if (projectile)
    {
        record->isProjectile = true;
        record->body->SetAngularDamping(PROJECTILE_ANGULAR_DAMPING);
        m_scene->addProjectile(record);
    }
}

void GameLua::createPolygon(const lang::String& name, const lang::String& sprite, float x, float y, float width,
                            float height, float density, float friction, float restitution, bool collides,
                            bool projectile, float zOrder)
{
    m_scene->checkNotStepping("createPolygon", name);
    int count = m_polygonVertices.size();
    if (count < 3 || count > b2_maxPolygonVertices)
        throw lang::Exception(lang::Format("createPolygon: body \"{0}\" has {1} vertices; a polygon takes 3 to {2}",
                                           name, count, b2_maxPolygonVertices));
    lang::Array<b2Vec2> vertices;
    for (const math::float2& vertex : m_polygonVertices)
        vertices.add(b2Vec2(vertex.x, vertex.y));
    if (!spansPolygon(vertices))
        throw lang::Exception(lang::Format("createPolygon: the vertices of body \"{0}\" span no area", name));
    b2PolygonShape polygon;
    polygon.Set(vertices.data(), count);
    RenderObjectData* record =
        createBody("createPolygon", name, sprite, "polygon", x, y, density, polygon, friction, restitution);
    record->table.setNumber("width", width);
    record->table.setNumber("height", height);
    record->table.setNumber("z_order", zOrder);
    if (!sprite.isEmpty())
    {
        record->sprite = spriteProvider()->getSprite(sprite);
        if (!record->sprite)
            lang::debugPrint("Sprite not found: %s\n", sprite.c_str());
    }
    record->zOrder = zOrder;
    record->collides = collides;
    record->isProjectile = projectile;
    if (projectile)
        record->body->SetAngularDamping(PROJECTILE_ANGULAR_DAMPING);
}

void GameLua::clearVertices()
{
    m_polygonVertices.clear();
}

void GameLua::addVertex(float x, float y)
{
    m_polygonVertices.add(math::float2(x, y));
}

game::SpriteProvider* GameLua::spriteProvider() const
{
    if (m_spriteProvider)
        return m_spriteProvider;
    return m_resources;
}

void GameLua::removeObject(const lang::String& name)
{
    m_scene->removeBody(name);
}

void GameLua::jointRemoved(const lang::String& name)
{
    subTableOfObjects("joints").remove(name);
}

float GameLua::timedLinkDelay(const PhysicsJoint& link)
{
    lua::LuaTable joints = subTableOfObjects("joints");
    return joints.isTable(link.name) ? joints.getTable(link.name).getNumber("destroyTimer") : 0;
}

void GameLua::removeAllPhysicsObjects()
{
    m_scene->removeAll();
}

void GameLua::setObjectParameter(const lang::String& name, float parameter, float value)
{
    RenderObjectData* object = findObject(name);
    if (!object)
        return;
    switch (toInteger(parameter))
    {
    case LATE_DRAWN:
        object->lateDrawn = toInteger(value) == 1;
        break;
    case BODY_TYPE:
        m_scene->setBodyDynamic(name, value != 0);
        break;
    case DRAWING_SCALE:
        for (float& scale : object->drawingScales)
            scale = value;
        break;
    case SCALED_DRAWING:
        object->scaledDrawing = toInteger(value) == 1;
        break;
    default:
        break;
    }
}

int GameLua::applyImpulse(lua::LuaState* state)
{
    lang::String name;
    state->toString(1, name);
    b2Vec2 impulse = readPoint(state, 2);
    bool atPoint = lua_gettop(state->getLua()) >= 5;
    b2Vec2 point = atPoint ? readPoint(state, 4) : b2Vec2(0, 0);
    RenderObjectData* object = findObject(name);
    if (object && object->body)
        object->body->ApplyLinearImpulse(impulse, atPoint ? point : object->body->GetPosition(), true);
    return 0;
}

void GameLua::applyForceNative(const lang::String& name, float fx, float fy, float px, float py)
{
    RenderObjectData* object = findObject(name);
    if (object && object->body)
        object->body->ApplyForce(b2Vec2(fx, fy), b2Vec2(px, py), true);
}

void GameLua::setPosition(const lang::String& name, float x, float y)
{
    m_scene->moveBody(name, x, y);
}

void GameLua::bodyMoved(PhysicsBody& body)
{
    RenderObjectData& object = static_cast<RenderObjectData&>(body);
    object.table.setNumber("x", object.x);
    object.table.setNumber("y", object.y);
}

void GameLua::setRotation(const lang::String& name, float angle)
{
    m_scene->turnBody(name, angle);
}

void GameLua::bodyTurned(PhysicsBody& body)
{
    RenderObjectData& object = static_cast<RenderObjectData&>(body);
    object.table.setNumber("angle", object.angle);
}

void GameLua::setVelocity(const lang::String& name, float vx, float vy)
{
    RenderObjectData* object = findObject(name);
    if (object && object->body)
        object->body->SetLinearVelocity(b2Vec2(vx, vy));
}

void GameLua::setAngularVelocity(const lang::String& name, float w)
{
    RenderObjectData* object = findObject(name);
    if (object && object->body)
        object->body->SetAngularVelocity(w);
}

void GameLua::setLinearDamping(const lang::String& name, float damping)
{
    RenderObjectData* object = findObject(name);
    if (!object || !object->body)
    {
        lang::debugPrint("Body name : %s", name.c_str());
        return;
    }
    object->body->SetLinearDamping(damping);
}

void GameLua::setSleeping(const lang::String& name, bool sleep)
{
    RenderObjectData* object = findObject(name);
    if (object && object->body)
        object->body->SetAwake(!sleep);
}

float GameLua::getAngle(const lang::String& name)
{
    RenderObjectData* object = findObject(name);
    return object ? object->angle : 0.0f;
}

int GameLua::getWorldPoint(lua::LuaState* state)
{
    return pushConvertedPoint(state, true);
}

int GameLua::getLocalPoint(lua::LuaState* state)
{
    return pushConvertedPoint(state, false);
}

int GameLua::pushConvertedPoint(lua::LuaState* state, bool toWorld)
{
    lang::String name;
    state->toString(1, name);
    b2Vec2 point = readPoint(state, 2);
    RenderObjectData* object = findObject(name);
    b2Vec2 converted(0, 0);
    if (object && object->body)
        converted = toWorld ? object->body->GetWorldPoint(point) : object->body->GetLocalPoint(point);
    lua_pushnumber(state->getLua(), converted.x);
    lua_pushnumber(state->getLua(), converted.y);
    return 2;
}

void GameLua::setWorldGravity(float x, float y)
{
    m_scene->setGravity(b2Vec2(x, y));
}

void GameLua::setTopLeft(float x, float y)
{
    m_view.setTopLeft(x, y);
}

void GameLua::setWorldScale(float scale)
{
    m_view.setWorldScale(scale, isNumber("minWorldScale") ? getNumber("minWorldScale") : 1.0f);
}

void GameLua::setSprite(const lang::String& name, const lang::String& spriteName)
{
    RenderObjectData* object = findObject(name);
    if (object)
        object->sprite = spriteProvider()->getSprite(spriteName);
}

void GameLua::setRollingSound(const lang::String& name, const lang::String& sound)
{
    RenderObjectData* object = findObject(name);
    if (!object)
        return;
    object->rollingSound = sound;
    object->hasRollingSound = !sound.isEmpty();
}

void GameLua::setTexture(const lang::String& name, const lang::String& sheetName)
{
    RenderObjectData* object = findObject(name);
    game::SpriteSheet* sheet = m_resources ? m_resources->getSpriteSheet(sheetName) : nullptr;
    if (object && sheet)
        object->maskedTexture = sheet->getImage();
}

void GameLua::setLevelLimits(float left, float, float right, float)
{
    setLevelLimits(toInteger(left), toInteger(right));
}

void GameLua::setMaxTranslation(float distance)
{
    m_scene->setMaxTranslation(distance);
}

void GameLua::bindLevelTables()
{
    m_worldTable = m_objectsTable.getTable("world");
    m_deadBlocksTable = getTable("deadBlocks");
    m_blockTableCopy = getTable("blockTable");
}
