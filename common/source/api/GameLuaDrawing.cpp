// The scripts' drawing entries: the clear colour and the 2D render state,
// rectangles and lines, nine-part boxes, localised texts, the sling's aiming
// dots, the flight trails, the particle lists and the clipped texts (over text/).
#include "GameLua.h"

#include "LuaParticles.h"
#include "RenderObjectData.h"
#include "physics/PhysicsScene.h"
#include "scene/FlightTrails.h"
#include "scene/MaskedImage.h"
#include "scene/Particles.h"
#include "scene/SceneRenderer.h"
#include "scene/SceneThemes.h"
#include "scene/drawRect.h"
#include "text/ClippedLine.h"
#include "text/LineBreaker.h"

#include <game/Resources.h>
#include <game/Sprite.h>
#include <game/SpriteSheet.h>
#include <game/parseAnchor.h>
#include <gr/Context.h>
#include <gr/Image.h>
#include <gr/RenderState.h>
#include <gr/Texture.h>
#include <lang/toInt32.h>
#include <lua/LuaState.h>

#include <box2d/box2d.h>
#include <lauxlib.h>

#include <cmath>

namespace
{

int truncated(float value)
{
    return lang::clampToInt32(value);
}

} // namespace

void GameLua::createSceneObjects()
{
    m_maskedImage = new MaskedImage(m_context);
    m_luaParticles.reset(new LuaParticles(this, m_resources, &m_view));
    m_particles = &m_luaParticles->getParticles();
    m_themes.reset(new SceneThemes(m_context, m_resources, &m_view));
    m_trails.reset(new FlightTrails);
    m_renderer.reset(
        new SceneRenderer(m_context, m_resources, &m_view, m_maskedImage.get(), m_trails.get(), m_particles));
}

void GameLua::updateParticles(float dt)
{
    if (m_physicsEnabled)
    {
        m_themes->moveSprites(dt, m_simulationScale);
        m_particles->updateList(m_particles->getIngame(), dt, false);
        m_particles->updateList(m_particles->getLevel(), dt, false);
    }
    m_particles->updateList(m_particles->getMenu(), dt, true);
    if (!m_menuParticlesDrawn)
    {
        gr::RenderState& rs = m_context->getRenderState();
        rs.translationX = 0;
        rs.translationY = 0;
        rs.scaleX = 1;
        rs.scaleY = 1;
        m_particles->draw(m_context, true, getNumber("g_menu_particle_scale"));
    }
}

void GameLua::setBGColor(float red, float green, float blue)
{
    m_clearColour = colourByte(red) << 16 | colourByte(green) << 8 | colourByte(blue);
}

int GameLua::setRenderState(lua::LuaState* state)
{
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
    gr::RenderState::restoreDefaults(m_context->getRenderState());
    game::Sprite* sprite = m_resources->getSprite(spriteName);
    if (!sprite)
        return;
    gr::Image* image = sprite->getSheet()->getImage();
    const gr::Texture* texture = image->getTexture();
    const float source[4] = {static_cast<float>(texture ? texture->getWidth() : image->getWidth()),
                             static_cast<float>(texture ? texture->getHeight() : image->getHeight()),
                             m_view.getTopLeftX() - static_cast<float>(sprite->getX()),
                             m_view.getTopLeftY() - static_cast<float>(sprite->getY())};
    m_context->drawImage(image, source, truncated(x1), truncated(y1), truncated(x2 - x1), truncated(y2 - y1));
}

void GameLua::drawLine2D(float x1, float y1, float x2, float y2, float width, float red, float green, float blue,
                         float alpha)
{
    uint32_t colour = colourByte(alpha) << 24 | colourByte(red) << 16 | colourByte(green) << 8 | colourByte(blue);
    m_context->drawLine(colour, truncated(x1), truncated(y1), truncated(x2), truncated(y2), truncated(width));
}

void GameLua::drawRectLines(float x1, float y1, float x2, float y2, float width, float red, float green, float blue,
                            float alpha)
{
    drawLine2D(x1, y1, x2, y1, width, red, green, blue, alpha);
    drawLine2D(x1, y1, x1, y2, width, red, green, blue, alpha);
    drawLine2D(x1, y2, x2, y2, width, red, green, blue, alpha);
    drawLine2D(x2, y1, x2, y2, width, red, green, blue, alpha);
}

int GameLua::drawBoxNative(lua::LuaState* state)
{
    gr::RenderState& rs = m_context->getRenderState();
    rs.translationX = 0;
    rs.translationY = 0;
    rs.scaleX = 1;
    rs.scaleY = 1;
    rs.setRotation(0);

    lua::LuaTable pieces = state->toTable(1);
    const float x = state->toNumber(2);
    const float y = state->toNumber(3);
    const float w = state->toNumber(4);
    const float h = state->toNumber(5);
    lang::String horizontal;
    lang::String vertical;
    state->toString(6, horizontal);
    state->toString(7, vertical);

    auto piece = [&](const char* key) { return pieces.isString(key) ? pieces.getString(key) : lang::String(); };
    const lang::String topMiddle = piece("topMiddle");
    const lang::String bottomMiddle = piece("bottomMiddle");
    const lang::String left = piece("left");
    const lang::String right = piece("right");
    const float topHeight = static_cast<float>(m_resources->getSpriteHeight(topMiddle));
    const float leftWidth = static_cast<float>(m_resources->getSpriteWidth(left));
    const float rightWidth = static_cast<float>(m_resources->getSpriteWidth(right));
    const float bottomHeight = static_cast<float>(m_resources->getSpriteHeight(bottomMiddle));

    const float dx = horizontal == "HCENTER" ? -w / 2 : horizontal == "RIGHT" ? -w : 0;
    const float dy = vertical == "VCENTER" ? -h / 2 : vertical == "BOTTOM" ? -h : 0;
    const float X = std::floor(x + dx);
    const float Y = std::floor(y + dy);
    const float R = std::floor(x + w + dx);
    const float B = std::floor(y + h + dy);

    if (static_cast<float>(m_context->getHeight()) < std::floor(Y - topHeight) || std::floor(B + bottomHeight) < 0)
        return 0;

    if (!topMiddle.isEmpty())
        m_resources->drawSpriteScaled(topMiddle, X, Y - topHeight, w, topHeight, 0, 0);
    if (!bottomMiddle.isEmpty())
        m_resources->drawSpriteScaled(bottomMiddle, X, B, w, bottomHeight, 0, 0);
    if (!left.isEmpty())
        m_resources->drawSpriteScaled(left, X - leftWidth, Y, leftWidth, h, 0, 0);
    if (!right.isEmpty())
        m_resources->drawSpriteScaled(right, R, Y, rightWidth, h, 0, 0);

    struct Corner
    {
        const char* key;
        float x, y;
        int vertical, horizontal;
    };
    const Corner corners[] = {
        {"topLeft", X, Y, 2, 2}, {"topRight", R, Y, 2, 0}, {"bottomLeft", X, B, 0, 2}, {"bottomRight", R, B, 0, 0}};
    for (const Corner& corner : corners)
    {
        lang::String name = piece(corner.key);
        if (!name.isEmpty())
            m_resources->drawSprite(name, corner.x, corner.y, corner.vertical, corner.horizontal);
    }

    if (lua_gettop(state->getLua()) >= 8 && lua_istable(state->getLua(), 8))
    {
        lua::LuaTable colour = state->toTable(8);
        drawRect(colour.getNumberOr("red", 1), colour.getNumberOr("green", 1), colour.getNumberOr("blue", 1),
                 colour.getNumberOr("alpha", 1), X, Y, R - 1, B - 1, false);
    }
    else
    {
        lang::String center = piece("center");
        if (!center.isEmpty())
            m_resources->drawSpriteScaled(center, X, Y, w, h, 0, 0);
    }
    return 0;
}

int GameLua::drawUITextNative(lua::LuaState* state)
{
    lua_State* lua = state->getLua();
    const int n = lua_gettop(lua);
    lua::LuaTable text = state->toTable(1);
    const float ox = state->toNumber(2);
    const float oy = state->toNumber(3);
    float sx = 1;
    float sy = 1;
    float angle = 0;
    float s = 1;
    if (n >= 5)
    {
        sx = state->toNumber(4);
        sy = state->toNumber(5);
    }
    if (n >= 6)
        angle = state->toNumber(6);
    if (n >= 7)
        s = state->toNumber(7);
    if (!text.getBoolean("visible"))
        return 0;

    sx = text.getNumber("scaleX") * s * sx;
    sy = text.getNumber("scaleY") * s * sy;

    lang::String fontName = text.isString("font") ? text.getString("font") : lang::String("FONT_BASIC");
    if (m_resources->getFont(fontName))
        m_resources->useFont(fontName);

    const float textX = text.getNumber("x");
    const float textY = text.getNumber("y");
    if (text.isBoolean("clipped") && text.getBoolean("clipped"))
    {
        lua::LuaTable lines = text.getTable("lines");
        const float screenWidth = static_cast<float>(m_context->getWidth());
        const float screenHeight = static_cast<float>(m_context->getHeight());
        for (int i = 1; !lines.isNil(i); ++i)
        {
            lua::LuaTable line = lines.getTable(i);
            const float x = (line.getNumber("x") + textX) * s + ox;
            const float y = (line.getNumber("y") + textY) * s + oy;
            int vertical = 0;
            int horizontal = 0;
            game::parseAnchor(line.getString("hanchor").c_str(), vertical, horizontal);
            game::parseAnchor(line.getString("vanchor").c_str(), vertical, horizontal);

            const lang::String shown = m_resources->getString(line.getString("group"), line.getString("text"));
            const float ascent = static_cast<float>(m_resources->getFontMaxAscending()) * sy;
            const float descent = static_cast<float>(m_resources->getFontMaxDescending()) * sy;
            const ClippedLine rows = ClippedLine::at(y, vertical, ascent, descent);
            if (!ClippedLine::meetsScreen(rows.top, rows.bottom, screenHeight))
                continue;
            const float rightEdge = x + static_cast<float>(m_resources->getStringWidth(shown, 0, shown.length())) * sx;
            if (!ClippedLine::meetsScreen(x, rightEdge, screenWidth))
                continue;

            lua::StackGuard guard(lua);
            lua::LuaState::ensureStack(lua, 8);
            line.pushField("draw");
            state->pushTable(&line);
            lua_pushnumber(lua, textX * s + ox);
            lua_pushnumber(lua, textY * s + oy);
            lua_pushnumber(lua, sx);
            lua_pushnumber(lua, sy);
            lua_pushnumber(lua, angle);
            state->call(6, 0);
        }
        return 0;
    }

    // A plain text without a scale (or with a broken one) has no size to draw
    // at, nor one to divide its position by; the lines of a clipped text draw
    // themselves and take the scale as it is.
    if (sx == 0 || sy == 0 || !std::isfinite(sx) || !std::isfinite(sy))
        return 0;
    float x = (textX * s + ox) / sx;
    float y = (textY * s + oy) / sy;
    if (text.getBoolean("floorCoordinates"))
    {
        x = std::floor(x);
        y = std::floor(y);
    }
    gr::RenderState& rs = m_context->getRenderState();
    if (text.isNumber("rotationPivotX") && text.isNumber("rotationPivotY"))
    {
        rs.originX = text.getNumber("rotationPivotX");
        rs.originY = text.getNumber("rotationPivotY");
    }
    else
    {
        rs.originX = 0;
        rs.originY = 0;
    }
    const bool faded = text.isNumber("alpha") && text.getNumber("alpha") < 1;
    if (faded)
        rs.alpha = text.getNumber("alpha");
    rs.setRotation(angle);
    rs.scaleX = sx;
    rs.scaleY = sy;
    int vertical = 0;
    int horizontal = 0;
    game::parseAnchor(text.getString("hanchor").c_str(), vertical, horizontal);
    game::parseAnchor(text.getString("vanchor").c_str(), vertical, horizontal);
    m_resources->drawString(text.getString("group"), text.getString("text"), x, y, vertical, horizontal);
    if (faded)
        m_context->getRenderState().alpha = 1;
    return 0;
}

void GameLua::drawSlingScopeNative(float vx, float vy, float force)
{
    const float maxSpeed = m_scene->getMaxTranslation() * 30;
    const float speed = std::sqrt(vx * vx + vy * vy);
    if (speed > maxSpeed)
    {
        vx = vx / speed * maxSpeed;
        vy = vy / speed * maxSpeed;
    }
    const float u = vx / 30;
    const float v = vy / 30;

    lua::LuaTable band = getTable("rubberBandPos");
    const float x0 = band.getNumber("x");
    const float y0 = band.getNumber("y");
    const float gravityStep = m_scene->getWorld()->GetGravity().y / 900;
    float extra = 0;
    if (std::fabs(force) > 0.01f)
    {
        RenderObjectData* projectile = findObject(getString("currentProjectileName"));
        // A static projectile has no mass to push: no extra pull.
        if (projectile && projectile->body->GetMass() != 0)
            extra = force / 900 / projectile->body->GetMass();
    }
    const float phase = std::fmod(getNumber("g_sling_scope_animation") * 0.2f, 0.2f);
    const float k = getNumber("physicsToWorld");

    gr::RenderState& rs = m_context->getRenderState();
    const float savedX = rs.translationX;
    const float savedY = rs.translationY;
    const float savedScaleX = rs.scaleX;
    const float savedScaleY = rs.scaleY;
    auto xAt = [&](float step) { return x0 + step * u; };
    auto yAt = [&](float step) { return y0 + step * v + (step + step * step) / 2 * (gravityStep + extra); };
    for (int i = 0;; ++i)
    {
        const float t = phase + 0.2f * static_cast<float>(i);
        if (!(t < 3))
            break;
        const float steps = t * 30;
        const float whole = std::floor(steps);
        const float fraction = steps - whole;
        const float x = xAt(whole) + (xAt(whole + 1) - xAt(whole)) * fraction;
        const float y = yAt(whole) + (yAt(whole + 1) - yAt(whole)) * fraction;
        const float q = 1 - t / 3;
        rs.translationX = savedX / q;
        rs.translationY = savedY / q;
        rs.scaleX = savedScaleX * q;
        rs.scaleY = savedScaleY * q;
        m_resources->drawSprite("PARTICLE_SLINGDOT", x * k / q, y * k / q, 4, 3);
    }
    rs.translationX = savedX;
    rs.translationY = savedY;
    rs.scaleX = savedScaleX;
    rs.scaleY = savedScaleY;
}

void GameLua::startNewTrajectory()
{
    m_trails->startNew();
}

void GameLua::addToTrajectory(float trail, float x, float y)
{
    m_trails->addDot(trail, x, y);
}

void GameLua::addPuffToTrajectory(float trail, float x, float y)
{
    m_trails->addPuff(trail, x, y);
}

void GameLua::clipText(const lang::String& setName, const lang::String& id, float maxWidth)
{
    const lang::String text = m_resources->getString(setName, id);
    LineBreaker breaker([&](int begin, int count) { return m_resources->getStringWidth(text, begin, count); },
                        maxWidth);
    const LineBreaker::Lines broken = breaker.breakText(text);
    lua::LuaTable lines(getState());
    for (int i = 0; i < broken.lines.size(); ++i)
        lines.setString(i + 1, broken.lines[i]);
    m_clippedText.setNumber("widestLine", static_cast<float>(broken.widestLine));
    m_clippedText.setTable("lines", &lines);
}

void GameLua::drawLevelParticlesNative(float layer)
{
    m_particles->drawList(m_context, m_particles->getLevel(), true, truncated(layer));
}

void GameLua::drawParticlesNative()
{
    m_particles->draw(m_context, false);
}

void GameLua::drawMenuParticlesInAdvance()
{
    m_menuParticlesDrawn = true;
    m_particles->draw(m_context, true, getNumber("g_menu_particle_scale"));
}
