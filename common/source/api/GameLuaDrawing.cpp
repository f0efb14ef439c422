// The scripts' drawing entries: the clear colour and the 2D render state,
// rectangles and lines, nine-part boxes, localised texts and the sling's
// aiming dots (read into the parts of scene/ and text/ that draw them), the
// particle lists and the clipped texts. The flight trails' entries are bound
// to the trails themselves.
#include "GameLua.h"

#include "RenderObjectData.h"
#include "physics/PhysicsScene.h"
#include "scene/NinePartBox.h"
#include "scene/Particles.h"
#include "scene/SlingScope.h"
#include "scene/drawRect.h"
#include "text/LineBreaker.h"
#include "text/UIText.h"

#include <game/Resources.h>
#include <game/Sprite.h>
#include <game/SpriteSheet.h>
#include <gr/Context.h>
#include <gr/Image.h>
#include <gr/RenderState.h>
#include <gr/Texture.h>
#include <lang/toInt32.h>
#include <lua/LuaState.h>

#include <lauxlib.h>

namespace
{

int truncated(float value)
{
    // Every pixel coordinate, width and particle layer in this file goes through this one
    // conversion to int.
    return lang::clampToInt32(value);
}

} // namespace

void GameLua::setBGColor(float red, float green, float blue)
{
    // Packs 0xRRGGBB with no alpha byte: red goes to bits 16 to 23, green to 8 to 15 and blue to 0
    // to 7.
    m_clearColour = colourByte(red) << 16 | colourByte(green) << 8 | colourByte(blue);
}

int GameLua::setRenderState(lua::LuaState* state)
{
    // Arguments apply in groups by count: 2 or more set translation, 4 add scale, 5 rotation, 7
    // origin, 8 alpha. With 6 arguments the sixth is ignored because origin needs both 6 and 7.
    // Fields outside the groups reached keep their previous values.
    const int n = lua_gettop(state->getLua());
    gr::RenderState& rs = m_context->getRenderState();
    if (n >= 2)
    {
        rs.translationX = state->toNumber(1);
        rs.translationY = state->toNumber(2);
    }
    if (n >= 4)
    {
        rs.scaleX = state->toNumber(3);
        rs.scaleY = state->toNumber(4);
    }
    if (n >= 5)
        rs.setRotation(state->toNumber(5));
    if (n >= 7)
    {
        rs.originX = state->toNumber(6);
        rs.originY = state->toNumber(7);
    }
    if (n >= 8)
        rs.alpha = state->toNumber(8);
    return 0;
}

void GameLua::setAlpha(float alpha)
{
    m_context->getRenderState().alpha = alpha;
}

void GameLua::drawRect(float red, float green, float blue, float alpha, float x1, float y1, float x2, float y2,
                       bool keepState)
{
    ::drawRect(m_context, red, green, blue, alpha, x1, y1, x2, y2, keepState);
}

void GameLua::drawTexturedRect(const lang::String& spriteName, float x1, float y1, float x2, float y2, bool)
{
    // The render state goes back to its defaults before anything else, so a translation or alpha
    // left by earlier calls does not affect this draw, even when the sprite is missing and nothing
    // is drawn.
    gr::RenderState::restoreDefaults(m_context->getRenderState());
    game::Sprite* sprite = m_resources->getSprite(spriteName);
    if (!sprite)
        return;
    gr::Image* image = sprite->getSheet()->getImage();
    const gr::Texture* texture = image->getTexture();
    // The first two values are the texture's size when the image has a texture, or else the
    // image's size; the last two are the view's top-left less the sprite's position.
    const float source[4] = {static_cast<float>(texture ? texture->getWidth() : image->getWidth()),
                             static_cast<float>(texture ? texture->getHeight() : image->getHeight()),
                             m_view.getTopLeftX() - static_cast<float>(sprite->getX()),
                             m_view.getTopLeftY() - static_cast<float>(sprite->getY())};
    // The destination is given as a corner plus a size, so x2 - x1 and y2 - y1 become the width
    // and height.
    m_context->drawImage(image, source, truncated(x1), truncated(y1), truncated(x2 - x1), truncated(y2 - y1));
}

void GameLua::drawLine2D(float x1, float y1, float x2, float y2, float width, float red, float green, float blue,
                         float alpha)
{
    // Unlike the clear colour, line colours carry alpha in the top byte, as 0xAARRGGBB.
    uint32_t colour = colourByte(alpha) << 24 | colourByte(red) << 16 | colourByte(green) << 8 | colourByte(blue);
    m_context->drawLine(colour, truncated(x1), truncated(y1), truncated(x2), truncated(y2), truncated(width));
}

void GameLua::drawRectLines(float x1, float y1, float x2, float y2, float width, float red, float green, float blue,
                            float alpha)
{
    // Draws the top, left, bottom and right edges in that order; each edge spans the full
    // rectangle, so the corners are drawn twice.
    drawLine2D(x1, y1, x2, y1, width, red, green, blue, alpha);
    drawLine2D(x1, y1, x1, y2, width, red, green, blue, alpha);
    drawLine2D(x1, y2, x2, y2, width, red, green, blue, alpha);
    drawLine2D(x2, y1, x2, y2, width, red, green, blue, alpha);
}

int GameLua::drawBoxNative(lua::LuaState* state)
{
    // Argument 1 is the table of piece names, 2 to 5 the frame, and 6 and 7 the horizontal and
    // vertical modes.
    lua::LuaTable pieces = state->toTable(1);
    NinePartBox::Frame frame;
    frame.x = state->toNumber(2);
    frame.y = state->toNumber(3);
    frame.width = state->toNumber(4);
    frame.height = state->toNumber(5);
    state->toString(6, frame.horizontal);
    state->toString(7, frame.vertical);
    // A piece whose key is missing or is not a string becomes an empty name.
    auto piece = [&](const char* key) { return pieces.isString(key) ? pieces.getString(key) : lang::String(); };
    NinePartBox::Pieces names;
    names.topLeft = piece("topLeft");
    names.topMiddle = piece("topMiddle");
    names.topRight = piece("topRight");
    names.left = piece("left");
    names.right = piece("right");
    names.bottomLeft = piece("bottomLeft");
    names.bottomMiddle = piece("bottomMiddle");
    names.bottomRight = piece("bottomRight");
    names.center = piece("center");
    NinePartBox::Fill fill;
    // The fill applies only when an eighth argument exists and is a table; each channel it lacks
    // defaults to 1.
    if (lua_gettop(state->getLua()) >= 8 && lua_istable(state->getLua(), 8))
    {
        lua::LuaTable colour = state->toTable(8);
        fill.filled = true;
        fill.red = colour.getNumberOr("red", 1);
        fill.green = colour.getNumberOr("green", 1);
        fill.blue = colour.getNumberOr("blue", 1);
        fill.alpha = colour.getNumberOr("alpha", 1);
    }
    NinePartBox(m_context, m_resources).draw(names, frame, fill);
    return 0;
}

namespace
{

// A clipped text's "lines", each read as the text reaches it and drawn by
// its own "draw" method.
class ScriptLines : public UIText::Lines
{
public:
    // The text is kept by reference, so an instance must not outlive the table it was built from;
    // drawUITextNative keeps both on its own stack frame.
    ScriptLines(lua::LuaState* state, const lua::LuaTable& text) : m_state(state), m_text(text) {}

    bool read(int number, UIText::Line& line) override
    {
        if (number == 1)
            m_lines = m_text.getTable("lines");
        // The first nil index ends the text: with lines at 1, 2 and 4, only 1 and 2 are read.
        if (m_lines.isNil(number))
            return false;
        // The line just read is kept for draw, which ignores its number and always calls the most
        // recently read line.
        m_line = m_lines.getTable(number);
        line.x = m_line.getNumber("x");
        line.y = m_line.getNumber("y");
        line.horizontalAnchor = m_line.getString("hanchor");
        line.verticalAnchor = m_line.getString("vanchor");
        line.group = m_line.getString("group");
        line.text = m_line.getString("text");
        return true;
    }

    void draw(int, float x, float y, float scaleX, float scaleY, float angle) override
    {
        lua_State* lua = m_state->getLua();
        lua::StackGuard guard(lua);
        lua::LuaState::ensureStack(lua, 8);
        // Pushes the function, the line table as self and five numbers, then calls with 6
        // arguments and no results; the guard restores the stack afterwards.
        m_line.pushField("draw");
        m_state->pushTable(&m_line);
        lua_pushnumber(lua, x);
        lua_pushnumber(lua, y);
        lua_pushnumber(lua, scaleX);
        lua_pushnumber(lua, scaleY);
        lua_pushnumber(lua, angle);
        m_state->call(6, 0);
    }

private:
    lua::LuaState* m_state;
    const lua::LuaTable& m_text;
    lua::LuaTable m_lines;
    lua::LuaTable m_line;
};

} // namespace

int GameLua::drawUITextNative(lua::LuaState* state)
{
    const int n = lua_gettop(state->getLua());
    lua::LuaTable table = state->toTable(1);
    UIText::Placement placement;
    placement.x = state->toNumber(2);
    placement.y = state->toNumber(3);
    // Scale is read only when both 4 and 5 are present; with exactly 4 arguments the fourth is
    // ignored.
    if (n >= 5)
    {
        placement.scaleX = state->toNumber(4);
        placement.scaleY = state->toNumber(5);
    }
    if (n >= 6)
        placement.angle = state->toNumber(6);
    if (n >= 7)
        placement.scale = state->toNumber(7);

    UIText::Text text;
    text.visible = table.getBoolean("visible");
    text.x = table.getNumber("x");
    text.y = table.getNumber("y");
    text.scaleX = table.getNumber("scaleX");
    text.scaleY = table.getNumber("scaleY");
    if (table.isString("font"))
        text.font = table.getString("font");
    // A missing or non-boolean "clipped" counts as false.
    text.clipped = table.isBoolean("clipped") && table.getBoolean("clipped");
    text.group = table.getString("group");
    text.text = table.getString("text");
    text.horizontalAnchor = table.getString("hanchor");
    text.verticalAnchor = table.getString("vanchor");
    text.floorCoordinates = table.getBoolean("floorCoordinates");
    // The pivot is used only when both coordinates are numbers; one alone leaves the text
    // unpivoted.
    text.pivoted = table.isNumber("rotationPivotX") && table.isNumber("rotationPivotY");
    text.pivotX = table.getNumber("rotationPivotX");
    text.pivotY = table.getNumber("rotationPivotY");
    text.hasAlpha = table.isNumber("alpha");
    text.alpha = table.getNumber("alpha");
    ScriptLines lines(state, table);
    UIText(m_context, m_resources).draw(text, placement, &lines);
    return 0;
}

void GameLua::drawSlingScopeNative(float vx, float vy, float force)
{
    SlingScope::Aim aim;
    aim.velocityX = vx;
    aim.velocityY = vy;
    aim.force = force;
    aim.maxTranslation = m_scene->getMaxTranslation();
    lua::LuaTable band = getTable("rubberBandPos");
    aim.startX = band.getNumber("x");
    aim.startY = band.getNumber("y");
    aim.gravityY = m_scene->getGravity().y;
    // The mass is set only when an object with the current projectile's name exists; otherwise the
    // Aim keeps its own value.
    if (RenderObjectData* projectile = findObject(getString("currentProjectileName")))
        aim.projectileMass = projectile->getMass();
    aim.animation = getNumber("g_sling_scope_animation");
    aim.physicsToWorld = getNumber("physicsToWorld");
    SlingScope(m_context, m_resources).draw(aim);
}

void GameLua::clipText(const lang::String& setName, const lang::String& id, float maxWidth)
{
    const lang::String text = m_resources->getString(setName, id);
    LineBreaker::Measure measure;
    // The lambda captures this and is used only within this call, while the breaker runs.
    measure.unitWidth = [this](uint16_t unit) { return m_resources->getUnitWidth(unit); };
    // Without a font the first unit's width fails, an empty text not at all.
    game::IFont* font = m_resources->getCurrentFont();
    measure.tracking = font ? font->getTracking() : 0;
    LineBreaker breaker(measure, maxWidth);
    const LineBreaker::Lines broken = breaker.breakText(text);
    lua::LuaTable lines(getState());
    // The broken lines are stored from Lua index 1, as scripts expect of a sequence.
    for (int i = 0; i < broken.lines.size(); ++i)
        lines.setString(i + 1, broken.lines[i]);
    // Nothing is returned; scripts read the result from the clipped-text table, whose widestLine
    // and lines replace those from the previous call.
    m_clippedText.setNumber("widestLine", static_cast<float>(broken.widestLine));
    m_clippedText.setTable("lines", &lines);
}

void GameLua::drawLevelParticlesNative(float layer)
{
    // Draws only the level's list for the given layer, with the layer converted to int the same
    // way as the coordinates.
    m_particles->drawList(m_context, m_particles->getLevel(), true, truncated(layer));
}

void GameLua::drawParticlesNative()
{
    m_particles->draw(m_context, false);
}

void GameLua::drawMenuParticlesInAdvance()
{
    // The flag is set before drawing, and the scale comes from the script global
    // g_menu_particle_scale.
    m_menuParticlesDrawn = true;
    m_particles->draw(m_context, true, getNumber("g_menu_particle_scale"));
}
