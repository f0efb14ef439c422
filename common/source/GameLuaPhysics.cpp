// The script entries of the physics world: named boxes, circles and polygons
// with their Lua body tables, their removal together with the joints that
// name them, and the entries that push, move, turn and query them.
#include "GameLua.h"

#include "GameApp.h"
#include "JointData.h"
#include "RenderObjectData.h"

#include <game/Resources.h>
#include <game/SpriteSheet.h>
#include <lang/Exception.h>
#include <lang/Format.h>
#include <lang/debugPrint.h>
#include <lua/LuaState.h>

#include <cmath>

namespace
{

// The full turn that setRotation reduces angles into.
const float TWO_PI = 6.2831855f;
// Points nearer than this are one point to the physics library's hull.
const float WELD_DISTANCE = 0.5f * b2_linearSlop;

// A z order that converts to the integer 999 sets a circle's farLayer flag.
bool isFarLayer(float zOrder)
{
    return lua::LuaObject::toInteger(zOrder) == 999;
}

// Whether the vertices make a polygon the physics library keeps as given:
// at least three distinct points that span an area. (The library would
// otherwise put a 2 x 2 box in its place.)
bool spansPolygon(const lang::Array<b2Vec2>& points)
{
    // A point within WELD_DISTANCE of a point already kept is dropped, so the first point of each
    // cluster survives.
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
    // The loop tries every triple of distinct points and returns true at the first whose cross
    // product, twice the triangle's area, exceeds 2ε. Example: (0, 0), (1, 0) and (2, 0) give 0,
    // so the result is false. Adding (0, 1) gives a cross product of 1, so it becomes true.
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

// Throws for the entries that create things, before any record or body exists.
void GameLua::checkNotStepping(const char* what, const lang::String& name) const
{
    if (m_world->IsLocked())
        throw lang::Exception(lang::Format(
            "{0}: cannot create \"{1}\" while the physics world steps; create it after the step", what, name));
}

// Returns true when the caller must stop, having logged why.
bool GameLua::refuseWhileStepping(const char* what, const char* verb, const lang::String& name) const
{
    if (!m_world->IsLocked())
        return false;
    // For entries that log their failures rather than throw; nothing has changed yet.
    lang::debugPrint("%s: cannot %s \"%s\" while the physics world steps; %s it after the step\n", what, verb,
                     name.c_str(), verb);
    return true;
}

// The queued closure calls the same entry again after the step, when IsLocked is false, so that
// later call goes straight through.
bool GameLua::deferWhileStepping(std::function<void()> change)
{
    if (!m_world->IsLocked())
        return false;
    m_afterStep.push_back(std::move(change));
    return true;
}

void GameLua::runAfterStepChanges()
{
    // A change may queue nothing further (the world is unlocked now), but it
    // may throw: the rest is dropped with the queue.
    std::vector<std::function<void()>> changes;
    // Swapping empties m_afterStep before any change runs, so a change that throws leaves an empty
    // queue behind, not one that would run again.
    changes.swap(m_afterStep);
    for (std::function<void()>& change : changes)
        change();
}

// Creates the sub-table under the objects table on first use. Later calls return that same table.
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

// Shared by boxes, circles and polygons. The record is added by name before its body exists. A
// density of zero makes a static body, any other value a dynamic one. The fixture's user data
// points back to the record.
GameLua::RenderObjectData* GameLua::createBody(const lang::String& name, const lang::String& sprite, const char* type,
                                               float x, float y, float density, const b2Shape& shape, float friction,
                                               float restitution)
{
    RenderObjectData* record = new RenderObjectData;
    addObject(name, record);

    b2BodyDef definition;
    definition.type = density != 0 ? b2_dynamicBody : b2_staticBody;
    definition.position.Set(x, y);
    definition.angularDamping = 1.0f;
    record->body = m_world->CreateBody(&definition);

    b2FixtureDef fixture;
    fixture.shape = &shape;
    fixture.density = density;
    fixture.friction = friction;
    fixture.restitution = restitution;
    fixture.userData.pointer = reinterpret_cast<uintptr_t>(record);
    record->body->CreateFixture(&fixture);

    record->name = name;
    record->spriteName = sprite;
    // Every snapshot starts at the spawn point, as do x and y.
    for (RenderObjectData::Snapshot& snapshot : record->snapshots)
    {
        snapshot.x = x;
        snapshot.y = y;
    }
    record->x = x;
    record->y = y;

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
    // The mass is read after the fixture exists, so it reflects the density; a static body reports
    // 0.
    table.setNumber("mass", record->body->GetMass());
    table.setNumber("xVel", 0);
    table.setNumber("yVel", 0);
    // The body table is stored as objects.world[name].
    subTableOfObjects("world").setTable(name, &table);
    return record;
}

void GameLua::createBox(const lang::String& name, const lang::String& sprite, float x, float y, float width,
                        float height, float density, float friction, float restitution, bool collides, bool projectile,
                        float zOrder)
{
    checkNotStepping("createBox", name);
    b2PolygonShape box;
    // SetAsBox takes half extents, so the box spans the full width and height.
    box.SetAsBox(width / 2, height / 2);
    RenderObjectData* record = createBody(name, sprite, "box", x, y, density, box, friction, restitution);
    record->table.setNumber("width", width);
    record->table.setNumber("height", height);
    record->table.setNumber("z_order", zOrder);
    // An empty sprite name leaves the record with no sprite.
    record->sprite = sprite.isEmpty() ? nullptr : spriteProvider()->getSprite(sprite);
    record->zOrder = zOrder;
    record->collides = collides;
    record->isProjectile = projectile;
}

void GameLua::createCircle(const lang::String& name, const lang::String& sprite, float x, float y, float radius,
                           float density, float friction, float restitution, bool projectile, float zOrder)
{
    checkNotStepping("createCircle", name);
    b2CircleShape circle;
    circle.m_radius = radius;
    // Only circles go into the projectile list (addObject has run while the
    // record was no projectile yet).
    RenderObjectData* record = createBody(name, sprite, "circle", x, y, density, circle, friction, restitution);
    record->table.setNumber("radius", radius);
    record->table.setNumber("z_order", zOrder);
    record->sprite = sprite.isEmpty() ? nullptr : spriteProvider()->getSprite(sprite);
    record->radius = radius;
    record->zOrder = zOrder;
    record->isCircle = true;
    // Only circles get a farLayer flag, from the z order.
    record->farLayer = isFarLayer(zOrder);
    if (projectile)
    {
        record->isProjectile = true;
        // Projectiles get an angular damping of 2 in place of the 1 set in createBody.
        record->body->SetAngularDamping(2.0f);
        m_projectileList.add(record);
    }
}

void GameLua::createPolygon(const lang::String& name, const lang::String& sprite, float x, float y, float width,
                            float height, float density, float friction, float restitution, bool collides,
                            bool projectile, float zOrder)
{
    checkNotStepping("createPolygon", name);
    // The vertices are the ones gathered by clearVertices and addVertex before this call. They are
    // not cleared afterwards, so the next polygon reuses them unless cleared again.
    int count = m_polygonVertices.size();
    if (count < 3 || count > b2_maxPolygonVertices)
        throw lang::Exception(lang::Format("createPolygon: body \"{0}\" has {1} vertices; a polygon takes 3 to {2}",
                                           name, count, b2_maxPolygonVertices));
    if (!spansPolygon(m_polygonVertices))
        throw lang::Exception(lang::Format("createPolygon: the vertices of body \"{0}\" span no area", name));
    b2PolygonShape polygon;
    polygon.Set(m_polygonVertices.data(), count);
    RenderObjectData* record = createBody(name, sprite, "polygon", x, y, density, polygon, friction, restitution);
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
        record->body->SetAngularDamping(2.0f);
}

void GameLua::clearVertices()
{
    m_polygonVertices.clear();
}

void GameLua::addVertex(float x, float y)
{
    m_polygonVertices.add(b2Vec2(x, y));
}

// The dedicated provider wins when it is set; the resources are the fallback.
game::SpriteProvider* GameLua::spriteProvider() const
{
    if (m_spriteProvider)
        return m_spriteProvider;
    return m_resources;
}

// Joint records and mirrors naming the object are dropped before its body is destroyed. The
// physics library destroys the joints attached to a body together with it.
void GameLua::destroyObject(const lang::String& name, RenderObjectData* object)
{
    int index = m_projectileList.indexOf(object);
    if (index >= 0)
        m_projectileList.remove(index);
    removeJointsOf(name);
    if (object->body)
        m_world->DestroyBody(object->body);
    delete object;
}

void GameLua::removeObject(const lang::String& name)
{
    if (deferWhileStepping([this, name] { removeObject(name); }))
        return;

    // The projectile entries are matched by name from the end, and the loop runs only for a
    // projectile record.
    RenderObjectData** found = m_objects.find(name);
    if (found)
    {
        RenderObjectData* object = *found;
        for (int i = m_projectileList.size() - 1; object->isProjectile && i >= 0; --i)
        {
            if (m_projectileList[i]->name == name)
                m_projectileList.remove(i);
        }
        if (object->body)
            m_world->DestroyBody(object->body);
        m_objects.remove(name);
        delete object;
    }

    lua::LuaTable joints = subTableOfObjects("joints");
    // A timed link whose end1 is the removed object starts the destroy timer of the end2 object,
    // using the mirror's destroyTimer, or 0 when the mirror is gone. A link naming it as end2 is
    // only dropped. Either way the link and its mirror go, and i then stays in place.
    for (int i = 0; i < m_timedLinks.size();)
    {
        const JointData& link = m_timedLinks[i];
        if (link.end1 == name)
        {
            RenderObjectData* other = findObject(link.end2);
            if (other)
            {
                other->destroyTimerActive = true;
                other->destroyTimer =
                    joints.isTable(link.name) ? joints.getTable(link.name).getNumber("destroyTimer") : 0;
            }
        }
        else if (link.end2 != name)
        {
            ++i;
            continue;
        }
        joints.remove(link.name);
        m_timedLinks.remove(i);
    }
    // The body is already gone, and with it its joints. This drops their records and mirrors.
    removeJointsOf(name);
}

void GameLua::removeJointsOf(const lang::String& name)
{
    lua::LuaTable joints = subTableOfObjects("joints");
    // Every record with the name at either end is removed, and the index advances only past
    // records that are kept.
    for (int i = 0; i < m_joints.size();)
    {
        const JointData& record = m_joints[i];
        if (record.end1 != name && record.end2 != name)
        {
            ++i;
            continue;
        }
        joints.remove(record.name);
        m_joints.remove(i);
    }
}

void GameLua::removeAllPhysicsObjects()
{
    // Inside the step the world destroys no body: the records stay until it
    // has ended, as a single body's removal does.
    if (deferWhileStepping([this] { removeAllPhysicsObjects(); }))
        return;
    // Each body is destroyed along with its joints, so the joint lists are cleared after the loop
    // with nothing left to destroy.
    for (lang::Hashtable<lang::String, RenderObjectData*>::Iterator it(m_objects); it.next();)
    {
        RenderObjectData* object = it.value();
        if (object->body)
            m_world->DestroyBody(object->body);
        delete object;
    }
    m_joints.clear();
    m_timedLinks.clear();
    m_objects.clear();
    m_projectileList.clear();
}

void GameLua::setObjectParameter(const lang::String& name, float parameter, float value)
{
    RenderObjectData* object = findObject(name);
    if (!object)
        return;
    // Codes 1, 2, 5 and 6 are handled, and any other code is ignored. Only code 2 changes the
    // physics body, and it alone is deferred while the world steps.
    switch (toInteger(parameter))
    {
    case 1:
        object->lateDrawn = toInteger(value) == 1;
        break;
    case 2:
        if (deferWhileStepping([this, name, parameter, value] { setObjectParameter(name, parameter, value); }))
            return;
        // A nonzero value makes the body dynamic and zero makes it static, the same rule
        // createBody applies to density.
        object->body->SetType(value != 0 ? b2_dynamicBody : b2_staticBody);
        break;
    case 5:
        for (float& scale : object->drawingScales)
            scale = value;
        break;
    case 6:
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
    // With five or more arguments (name, impulse x and y, point x and y) the impulse acts at that
    // world point, otherwise at the body's origin.
    bool atPoint = lua_gettop(state->getLua()) >= 5;
    b2Vec2 point = atPoint ? readPoint(state, 4) : b2Vec2(0, 0);
    RenderObjectData* object = findObject(name);
    if (object && object->body)
        object->body->ApplyLinearImpulse(impulse, atPoint ? point : object->body->GetPosition(), true);
    return 0;
}

// The point is in world coordinates, and the body is woken.
void GameLua::applyForceNative(const lang::String& name, float fx, float fy, float px, float py)
{
    RenderObjectData* object = findObject(name);
    if (object && object->body)
        object->body->ApplyForce(b2Vec2(fx, fy), b2Vec2(px, py), true);
}

void GameLua::setPosition(const lang::String& name, float x, float y)
{
    if (deferWhileStepping([this, name, x, y] { setPosition(name, x, y); }))
        return;
    RenderObjectData* object = findObject(name);
    if (!object || !object->body)
        return;
    // The body keeps its angle. The table, the snapshots and x, y all take the new position, so
    // drawing starts there.
    object->body->SetTransform(b2Vec2(x, y), object->body->GetAngle());
    object->table.setNumber("x", x);
    object->table.setNumber("y", y);
    for (RenderObjectData::Snapshot& snapshot : object->snapshots)
    {
        snapshot.x = x;
        snapshot.y = y;
    }
    object->x = x;
    object->y = y;
}

void GameLua::setRotation(const lang::String& name, float angle)
{
    if (deferWhileStepping([this, name, angle] { setRotation(name, angle); }))
        return;
    RenderObjectData* object = findObject(name);
    if (!object || !object->body)
        return;
    // Reduces the angle into [0, 2π). Example: −1 gives fmod −1, plus 2π ≈ 5.283.
    float reduced = std::fmod(angle, TWO_PI);
    if (reduced < 0)
        reduced += TWO_PI;
    object->body->SetTransform(object->body->GetPosition(), reduced);
    object->table.setNumber("angle", reduced);
    for (RenderObjectData::Snapshot& snapshot : object->snapshots)
        snapshot.angle = reduced;
    object->angle = reduced;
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
    // Reads the angle cached in the record, not the body's, and returns 0 for an unknown name.
    return object ? object->angle : 0.0f;
}

int GameLua::getWorldPoint(lua::LuaState* state)
{
    return pushConvertedPoint(state,
                              [](const b2Body* body, const b2Vec2& point) { return body->GetWorldPoint(point); });
}

int GameLua::getLocalPoint(lua::LuaState* state)
{
    return pushConvertedPoint(state,
                              [](const b2Body* body, const b2Vec2& point) { return body->GetLocalPoint(point); });
}

// Arguments are a name and x, y. Two numbers are pushed, (0, 0) when the name has no body. The
// capture-free lambdas above convert to this function pointer.
int GameLua::pushConvertedPoint(lua::LuaState* state, b2Vec2 (*convert)(const b2Body*, const b2Vec2&))
{
    lang::String name;
    state->toString(1, name);
    b2Vec2 point = readPoint(state, 2);
    RenderObjectData* object = findObject(name);
    b2Vec2 converted = object && object->body ? convert(object->body, point) : b2Vec2(0, 0);
    lua_pushnumber(state->getLua(), converted.x);
    lua_pushnumber(state->getLua(), converted.y);
    return 2;
}

void GameLua::setWorldGravity(float x, float y)
{
    m_world->SetGravity(b2Vec2(x, y));
}

void GameLua::setTopLeft(float x, float y)
{
    m_topLeftX = x;
    m_topLeftY = y;
}

void GameLua::setWorldScale(float scale)
{
    // minWorldScale is read from the Lua global of that name, defaulting to 1.
    m_minWorldScale = isNumber("minWorldScale") ? getNumber("minWorldScale") : 1.0f;
    m_worldScale = scale;
    // The frame update then sees no zoom change for this frame.
    m_app->setZoom(scale);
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

// The two unnamed parameters are ignored, and left and right are converted to integers.
void GameLua::setLevelLimits(float left, float, float right, float)
{
    setLevelLimits(toInteger(left), toInteger(right));
}

void GameLua::setMaxTranslation(float distance)
{
    b2_maxTranslation = distance;
    // The squared value is kept in step with the distance.
    b2_maxTranslationSquared = distance * distance;
}

void GameLua::bindLevelTables()
{
    // Reads the world table directly rather than through subTableOfObjects, so no empty table is
    // created here.
    m_worldTable = m_objectsTable.getTable("world");
    m_deadBlocksTable = getTable("deadBlocks");
    m_blockTableCopy = getTable("blockTable");
}
