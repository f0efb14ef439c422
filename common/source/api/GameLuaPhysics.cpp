// The body entries that read their arguments into the scene's terms: named
// boxes, circles and polygons made from a BodyDefinition with their Lua body
// tables, the entries that push, speed up, damp, query and restyle them.
// Each reads its arguments, makes one call on the scene or the body's record
// and writes the body's Lua table where the entry's contract needs it at
// once. The entries whose arguments pass through unchanged (removing,
// moving, turning, sleeping, gravity) are bound to the scene itself.
#include "GameLua.h"

#include "RenderObjectData.h"
#include "physics/ArgumentCheck.h"
#include "physics/PhysicsScene.h"

#include <game/Resources.h>
#include <game/SpriteSheet.h>
#include <lang/debugPrint.h>
#include <lua/LuaState.h>

namespace
{

// What setObjectParameter's second argument names.
enum ObjectParameter
{
    // These are the numbers scripts pass; any other number, 3 and 4 included, falls to the default
    // case and does nothing.
    LATE_DRAWN = 1,
    BODY_TYPE = 2,
    DRAWING_SCALE = 5,
    SCALED_DRAWING = 6
};

// The two numbers after the body name of a raw entry.
math::float2 readPoint(lua::LuaState* state, int index)
{
    // The two numbers are taken from consecutive stack positions, x at index and y at index + 1.
    float x = state->toNumber(index);
    float y = state->toNumber(index + 1);
    return math::float2(x, y);
}

BodyDefinition definitionOf(BodyDefinition::Shape shape, const lang::String& name, float x, float y, float density,
                            float friction, float restitution, bool projectile, float zOrder)
{
    // Only the fields common to all three shapes are filled; the callers add size, vertices and
    // collides.
    BodyDefinition definition;
    definition.name = name;
    definition.shape = shape;
    definition.x = x;
    definition.y = y;
    definition.density = density;
    definition.friction = friction;
    definition.restitution = restitution;
    definition.projectile = projectile;
    definition.zOrder = zOrder;
    return definition;
}

} // namespace

GameLua::RenderObjectData* GameLua::createObject(const BodyDefinition& definition, const lang::String& sprite,
                                                 const char* type)
{
    // The scene takes ownership of the new body. The cast relies on createBody returning the body
    // it was given.
    RenderObjectData* record = static_cast<RenderObjectData*>(
        m_scene->createBody(definition, std::unique_ptr<PhysicsBody>(new RenderObjectData)));
    record->spriteName = sprite;
    record->zOrder = definition.zOrder;

    // The record keeps the table that objects.world exposes, so scripts and the native side share
    // one table per body.
    lua::LuaTable& table = record->table;
    table = lua::LuaTable(getState());
    table.setString("name", definition.name);
    table.setString("sprite", sprite);
    table.setString("type", type);
    table.setNumber("x", definition.x);
    table.setNumber("y", definition.y);
    table.setNumber("angle", 0);
    table.setNumber("density", definition.density);
    table.setNumber("friction", definition.friction);
    table.setNumber("restitution", definition.restitution);
    // Mass is read after the scene created the body, so it reflects the body's density and size.
    table.setNumber("mass", record->getMass());
    table.setNumber("xVel", 0);
    table.setNumber("yVel", 0);
    // A circle's table gets radius; boxes and polygons get width and height.
    if (definition.shape == BodyDefinition::CIRCLE)
    {
        table.setNumber("radius", definition.radius);
    }
    else
    {
        table.setNumber("width", definition.width);
        table.setNumber("height", definition.height);
    }
    table.setNumber("z_order", definition.zOrder);
    // A body with a name already in objects.world replaces that entry.
    subTableOfObjects("world").setTable(definition.name, &table);
    return record;
}

void GameLua::createBox(const lang::String& name, const lang::String& sprite, float x, float y, float width,
                        float height, float density, float friction, float restitution, bool collides, bool projectile,
                        float zOrder)
{
    BodyDefinition definition =
        definitionOf(BodyDefinition::BOX, name, x, y, density, friction, restitution, projectile, zOrder);
    definition.width = width;
    definition.height = height;
    definition.collides = collides;
    RenderObjectData* record = createObject(definition, sprite, "box");
    // An empty sprite name gives no sprite. An unknown name leaves the sprite null without the log
    // message that polygons print.
    record->sprite = sprite.isEmpty() ? nullptr : spriteNamed(sprite);
}

void GameLua::createCircle(const lang::String& name, const lang::String& sprite, float x, float y, float radius,
                           float density, float friction, float restitution, bool projectile, float zOrder)
{
    BodyDefinition definition =
        definitionOf(BodyDefinition::CIRCLE, name, x, y, density, friction, restitution, projectile, zOrder);
    definition.radius = radius;
    RenderObjectData* record = createObject(definition, sprite, "circle");
    record->sprite = sprite.isEmpty() ? nullptr : spriteNamed(sprite);
}

void GameLua::createPolygon(const lang::String& name, const lang::String& sprite, float x, float y, float width,
                            float height, float density, float friction, float restitution, bool collides,
                            bool projectile, float zOrder)
{
    BodyDefinition definition =
        definitionOf(BodyDefinition::POLYGON, name, x, y, density, friction, restitution, projectile, zOrder);
    definition.width = width;
    definition.height = height;
    // The vertices collected by addVertex are not cleared here, so the next polygon uses the same
    // list unless clearVertices runs first.
    definition.vertices = m_polygonVertices;
    definition.collides = collides;
    RenderObjectData* record = createObject(definition, sprite, "polygon");
    if (!sprite.isEmpty())
    {
        record->sprite = spriteNamed(sprite);
        if (!record->sprite)
            lang::debugPrint("Sprite not found: %s\n", sprite.c_str());
    }
}

void GameLua::clearVertices()
{
    m_polygonVertices.clear();
}

void GameLua::addVertex(float x, float y)
{
    // Each coordinate passes the finite check before the vertex is added.
    ArgumentCheck("addVertex").finite("x", x).finite("y", y);
    m_polygonVertices.add(math::float2(x, y));
}

game::SpriteProvider* GameLua::spriteProvider() const
{
    // An explicitly set provider takes precedence over the resources.
    if (m_spriteProvider)
        return m_spriteProvider;
    return m_resources;
}

void GameLua::setObjectParameter(const lang::String& name, float parameter, float value)
{
    RenderObjectData* object = namedObject(name);
    // An unknown name does nothing.
    if (!object)
        return;
    switch (toInteger(parameter))
    {
    case LATE_DRAWN:
        // Only a value that toInteger turns into 1 turns the flag on; 2, for example, turns it
        // off.
        object->lateDrawn = toInteger(value) == 1;
        break;
    case BODY_TYPE:
        // Any nonzero value makes the body dynamic, and 0 makes it static.
        m_scene->setBodyDynamic(name, value != 0);
        break;
    case DRAWING_SCALE:
        // Every drawing scale gets the same value.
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
    // The arguments are the name, then the impulse's x and y at positions 2 and 3.
    math::float2 impulse = readPoint(state, 2);
    // With five or more arguments, positions 4 and 5 give the point of application;
    // applyImpulse("ball", 0, 10) uses the overload without a point.
    if (lua_gettop(state->getLua()) >= 5)
        m_scene->applyImpulse(name, impulse, readPoint(state, 4));
    else
        m_scene->applyImpulse(name, impulse);
    return 0;
}

void GameLua::applyForceNative(const lang::String& name, float fx, float fy, float px, float py)
{
    m_scene->applyForce(name, math::float2(fx, fy), math::float2(px, py));
}

void GameLua::setVelocity(const lang::String& name, float vx, float vy)
{
    m_scene->setVelocity(name, math::float2(vx, vy));
}

void GameLua::setLinearDamping(const lang::String& name, float damping)
{
    if (!m_scene->setLinearDamping(name, damping))
        lang::debugPrint("Body name : %s", name.c_str());
}

float GameLua::getAngle(const lang::String& name)
{
    RenderObjectData* object = namedObject(name);
    // A missing body reports an angle of 0.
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
    // The name is at position 1 and the point at positions 2 and 3.
    math::float2 point = readPoint(state, 2);
    math::float2 converted = toWorld ? m_scene->worldPoint(name, point) : m_scene->localPoint(name, point);
    lua_pushnumber(state->getLua(), converted.x);
    lua_pushnumber(state->getLua(), converted.y);
    // Two Lua results are returned, x then y.
    return 2;
}

void GameLua::setSprite(const lang::String& name, const lang::String& spriteName)
{
    RenderObjectData* object = namedObject(name);
    // The sprite is replaced even when spriteNamed finds nothing, which leaves the body without a
    // sprite.
    if (object)
        object->sprite = spriteNamed(spriteName);
}

void GameLua::setRollingSound(const lang::String& name, const lang::String& sound)
{
    RenderObjectData* object = namedObject(name);
    if (!object)
        return;
    object->rollingSound = sound;
    // The flag follows the name, so an empty sound turns rolling sound off.
    object->hasRollingSound = !sound.isEmpty();
}

void GameLua::setTexture(const lang::String& name, const lang::String& sheetName)
{
    RenderObjectData* object = namedObject(name);
    // With no resources there is no sheet, and the texture changes only when both the body and the
    // sheet exist.
    game::SpriteSheet* sheet = m_resources ? m_resources->getSpriteSheet(sheetName) : nullptr;
    if (object && sheet)
        object->maskedTexture = sheet->getImage();
}

void GameLua::setLevelLimits(float left, float, float right, float)
{
    // Only the left and right limits reach the scene; the second and fourth arguments are ignored.
    m_scene->setLevelLimits(left, right);
}
