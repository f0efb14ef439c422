-- A stand-in for the engine's side of the scripts, for running the sample's
-- scripts from their sources without the engine: the host table with its
-- entries and fields, "res" and "particles", and a crude world in which
-- projectiles fly under gravity, stop on the ground and break what they
-- touch. It checks the scripts' own logic (every screen, the sling, the
-- scripted player, the saved tables), not the engine's.
--
-- Globals expected: EXAMPLES (the examples folder) and SAMPLE (the staged
-- sample, whose sheets and composite set name the sprites that exist).
-- run(profile, frames, walk, savesFail) plays; its result is the host table.

local GRAVITY = 20

local function readFile(path)
    local f = assert(io.open(path, "rb"))
    local text = f:read("*a")
    f:close()
    return text
end

-- The language file's texts by locale, from the text sources.
local TEXTS = {}
for locale, file in pairs({ en_EN = "english.txt", de_DE = "german.txt" }) do
    TEXTS[locale] = {}
    for id, text in string.gmatch(readFile(EXAMPLES .. "/texts/" .. file), "([%w_]+)=([^\r\n]*)") do
        TEXTS[locale][id] = text
    end
end

-- Content names ("data/scripts/x.lua") to their sources under examples/.
local function sourceOf(name)
    local folder, file = string.match(name, "data/(%a+)/([%w_]+%.lua)$")
    assert(folder, "not a content name: " .. tostring(name))
    return EXAMPLES .. "/" .. folder .. "/" .. file
end

local function runInto(path, environment, chunkName)
    local chunk = assert(loadstring(readFile(path), chunkName or path))
    setfenv(chunk, environment)
    chunk()
    return environment
end

-- A "BRIX" file's chunks, read by a callback per tag with readers of its
-- big-endian numbers and strings.
local function readChunks(path, readers)
    local bytes = readFile(path)
    local at = 9
    local r = {}
    function r.u16()
        local a, b = bytes:byte(at, at + 1)
        at = at + 2
        return a * 256 + b
    end
    function r.s16()
        local v = r.u16()
        return v >= 32768 and v - 65536 or v
    end
    function r.text()
        local n = r.u16()
        at = at + n
        return bytes:sub(at - n, at - 1)
    end
    while at < #bytes do
        local tag = bytes:sub(at, at + 3)
        local a, b, c, d = bytes:byte(at + 4, at + 7)
        local stop = at + 8 + ((a * 256 + b) * 256 + c) * 256 + d
        at = at + 8
        if readers[tag] then
            readers[tag](r)
        end
        at = stop
    end
end

-- The sheets' sprites by name (x, y, w, h and pivot), and the composites'
-- parts (sprite, x, y).
local SPRITES, COMPOSITES = {}, {}
local function readSheet(path)
    readChunks(path, {
        SPRT = function(r)
            r.u16()
            r.text()
            for _ = 1, r.u16() do
                local name = r.text()
                local x, y, w, h, px, py = r.s16(), r.s16(), r.s16(), r.s16(), r.s16(), r.s16()
                SPRITES[name] = { w = w, h = h, px = px, py = py }
            end
        end,
        COMP = function(r)
            r.u16()
            for _ = 1, r.u16() do
                local name = r.text()
                local parts = {}
                for _ = 1, r.u16() do
                    table.insert(parts, { sprite = r.text(), x = r.s16(), y = r.s16() })
                end
                COMPOSITES[name] = parts
            end
        end,
    })
end

for _, file in ipairs({ "blocks.spr", "theme.spr", "ui.spr", "sprites.comp" }) do
    readSheet(SAMPLE .. "/data/images/" .. file)
end

-- The staged fonts as the engine measures them: a text's width is its
-- glyphs' widths and the tracking between them, a line's height the
-- tallest glyph's rise above the baseline and the deepest one's fall below.
local FONTS = {}
for _, name in ipairs({ "FONT_SMALL", "FONT_BASIC", "FONT_MEDIUM", "FONT_BIG" }) do
    local font = { widths = {}, ascent = 0, descent = 0 }
    readChunks(SAMPLE .. "/data/fonts/" .. name .. ".fnt", {
        FONT = function(r)
            r.u16()
            r.text()
            r.s16()
            font.tracking = r.s16()
            for _ = 1, r.u16() do
                local code = r.u16()
                local _, _, w, h, baseline = r.s16(), r.s16(), r.s16(), r.s16(), r.s16()
                font.widths[code] = w
                font.ascent = math.max(font.ascent, baseline)
                font.descent = math.max(font.descent, h - baseline)
            end
        end,
    })
    FONTS[name] = font
end

-- The code points of a UTF-8 text.
local function codePoints(text)
    local codes = {}
    for char in string.gmatch(text, "[%z\1-\127\194-\244][\128-\191]*") do
        local first = char:byte(1)
        local code = first
        if #char > 1 then
            code = first % (2 ^ (7 - #char))
            for i = 2, #char do
                code = code * 64 + char:byte(i) % 64
            end
        end
        table.insert(codes, code)
    end
    return codes
end

local function stringWidth(font, text)
    local codes = codePoints(text)
    if #codes == 0 then
        return 0
    end
    local width = (#codes - 1) * font.tracking
    for _, code in ipairs(codes) do
        width = width + (font.widths[code] or 0)
    end
    return width
end

local function checkSprite(name)
    if name ~= "" and not SPRITES[name] and not COMPOSITES[name] then
        error("no sprite " .. tostring(name) .. " in the sample's sheets", 3)
    end
end

local function checkArgs(name, ...)
    local types = { ... }
    return function(...)
        local args = { ... }
        for i, t in ipairs(types) do
            if type(args[i]) ~= t then
                error(string.format("%s: argument %d must be a %s, not %s", name, i, t, type(args[i])), 2)
            end
        end
    end
end

function makeHost(profile)
    local host = { _G = _G }
    host.this = host
    local calls = {}
    host.mockCalls = calls
    local function note(name)
        calls[name] = (calls[name] or 0) + 1
    end
    local bodies = {}
    host.mockBodies = bodies

    host.settings, host.highscores, host.bi_data, host.nuked = {}, {}, {}, {}
    host.objects, host.clippedText = {}, {}
    host.cursor = { x = 0, y = 0 }
    host.keyPressed, host.keyReleased, host.keyHold = {}, {}, {}
    host.touches, host.touchcount = {}, 0
    host.screenWidth, host.screenHeight = 800, 600
    host.imagePath, host.fontPath, host.audioPath = "data/images", "data/fonts", "data/sounds"
    host.localizationPath, host.levelPath = "data/texts", "data/levels"
    host.scriptPath, host.commonScriptPath = "data/scripts", "data/scripts"
    host.deviceModel = profile and (profile .. " shots") or ""

    function host.loadLuaFile(file, tableName)
        note("loadLuaFile")
        if tableName == "" then
            runInto(sourceOf(file), host)
        else
            host[tableName] = runInto(sourceOf(file), {})
        end
    end
    function host.checkForLuaFile(file)
        return file:match("%.mp3$") ~= nil
    end
    function host.loadParticleFile()
        host.loadLuaFile(host.scriptPath .. "/particles.lua", "particleTable")
    end
    function host.loadLevel(name)
        note("loadLevel")
        assert(type(host.objects.world) == "table" and type(host.deadBlocks) == "table")
        host.loadLuaFile(host.scriptPath .. "/blocks.lua", "blockTable")
        host.loadParticleFile()
        for key in pairs(bodies) do
            bodies[key] = nil
        end
        local ok, level = pcall(runInto, sourceOf(name .. ".lua"), {})
        if ok and level.filename == string.match(name, "[%w_]+$") .. ".lua" then
            host.loadedObjects = level
        end
    end
    function host.saveLuaFile(file, tableName, toAppData)
        checkArgs("saveLuaFile", "string", "string", "boolean")(file, tableName, toAppData)
        note("save " .. file)
        if host.mockSavesFail then
            error("Failed to open " .. file .. ".tmp with errno 28", 0)
        end
    end

    local function addBody(name, t)
        t.name, t.angle, t.xVel, t.yVel = name, 0, 0, 0
        host.objects.world[name] = t
        bodies[name] = t
    end
    function host.createBox(name, sprite, x, y, w, h, density, friction, restitution, collides, projectile, z)
        checkArgs("createBox", "string", "string", "number", "number", "number", "number", "number", "number",
                  "number", "boolean", "boolean", "number")(name, sprite, x, y, w, h, density, friction, restitution,
                                                           collides, projectile, z)
        checkSprite(sprite)
        addBody(name, { type = "box", x = x, y = y, width = w, height = h, static = density == 0 })
    end
    function host.createCircle(name, sprite, x, y, radius, density, friction, restitution, projectile, z)
        checkArgs("createCircle", "string", "string", "number", "number", "number", "number", "number", "number",
                  "boolean", "number")(name, sprite, x, y, radius, density, friction, restitution, projectile, z)
        checkSprite(sprite)
        addBody(name, { type = "circle", x = x, y = y, radius = radius, projectile = projectile, mass = density })
    end
    function host.setVelocity(name, vx, vy)
        checkArgs("setVelocity", "string", "number", "number")(name, vx, vy)
        if bodies[name] then
            bodies[name].xVel, bodies[name].yVel = vx, vy
        end
    end
    function host.setAngularVelocity(name, w)
        checkArgs("setAngularVelocity", "string", "number")(name, w)
    end
    function host.applyForceNative(name, fx, fy, px, py)
        checkArgs("applyForceNative", "string", "number", "number", "number", "number")(name, fx, fy, px, py)
        local b = bodies[name]
        if b and b.mass and b.mass > 0 then
            b.xVel, b.yVel = b.xVel + fx / b.mass / 30, b.yVel + fy / b.mass / 30
        end
    end
    function host.removeObject(name)
        checkArgs("removeObject", "string")(name)
        bodies[name] = nil
    end
    function host.requestExit()
        host.mockExited = true
    end
    function host.setResolution(w, h)
        checkArgs("setResolution", "number", "number")(w, h)
        host.mockResolution = string.format("%d %d", w, h)
    end
    function host.captureScreen(name)
        checkArgs("captureScreen", "string")(name)
        host.mockCaptures = (host.mockCaptures or "") .. name .. " "
    end
    function host.print(text)
        checkArgs("print", "string")(text)
        host.mockLog = (host.mockLog or "") .. text
    end
    function host.setTheme(name)
        local theme = assert(host.blockTable.themes[name], "no theme " .. tostring(name))
        for _, layers in ipairs({ theme.bgLayers, theme.fgLayers }) do
            for _, layer in ipairs(layers) do
                if not layer.rect then
                    checkSprite(layer[2])
                end
            end
        end
    end
    -- The world steps only while it is enabled, as the engine's does.
    function host.setPhysicsEnabled(enabled)
        checkArgs("setPhysicsEnabled", "boolean")(enabled)
        note("setPhysicsEnabled")
        host.mockPhysicsEnabled = enabled
    end
    function host.setSprite(name, sprite)
        checkArgs("setSprite", "string", "string")(name, sprite)
        checkSprite(sprite)
    end
    for name, types in pairs({
        setRotation = { "string", "number" },
        setPhysicsSimulationScale = { "number" }, setTopLeft = { "number", "number" }, setWorldScale = { "number" },
        startNewTrajectory = {}, addToTrajectory = { "number", "number", "number" },
        addPuffToTrajectory = { "number", "number", "number" }, drawBackgroundNative = {}, drawGameNative = {},
        drawForegroundNative = {}, getCurrentLocale = {},
        drawSlingScopeNative = { "number", "number", "number" }, drawMenuParticlesInAdvance = {},
    }) do
        local check = checkArgs(name, unpack(types))
        host[name] = function(...)
            check(...)
            note(name)
            if name:match("^draw") then
                table.insert(host.mockDraws, name)
            end
        end
    end

    -- What a frame draws, in order: the names of the drawing entries, sprite
    -- names, and "line" for drawLine2D; the sprites drawn at a size and the
    -- boxes (by their pieces' prefix, over the whole box); and what is drawn
    -- on the screen over the scene (mockScreen: sprites and boxes with the
    -- rectangle they cover on the screen).
    host.mockDraws = {}
    host.mockRects = {}
    host.mockScreen = {}
    -- The render state: translation and scale (the drawing lands at
    -- (x + tx) * s). Between the scripts' useWorldState and useScreenState
    -- the drawing is the scene's, not one of the screen's widgets.
    local state = { tx = 0, ty = 0, sx = 1, sy = 1 }
    local checkState = checkArgs("setRenderState", "number", "number", "number", "number", "number", "number",
                                 "number", "number")
    function host.setRenderState(...)
        checkState(...)
        note("setRenderState")
        state.tx, state.ty, state.sx, state.sy = ...
    end
    local function onScreen(name, x, y, w, h)
        if not host.mockWorldDrawing then
            table.insert(host.mockScreen, { name = name, x = (x + state.tx) * state.sx, y = (y + state.ty) * state.sy,
                                            w = w * state.sx, h = h * state.sy })
        end
    end
    -- Where a sprite lands: by its anchors ("TOP", "VCENTER", "BOTTOM";
    -- "LEFT", "HCENTER", "RIGHT"), else by its pivot.
    local function placed(sprite, x, y, v, hz, w, h)
        local left = hz == "LEFT" and x or hz == "HCENTER" and x - w / 2 or hz == "RIGHT" and x - w or x - sprite.px
        local top = v == "TOP" and y or v == "VCENTER" and y - h / 2 or v == "BOTTOM" and y - h or y - sprite.py
        return left, top
    end
    local function spriteBounds(name, x, y, v, hz, w, h)
        local parts = COMPOSITES[name]
        if not parts then
            local sprite = SPRITES[name]
            local left, top = placed(sprite, x, y, v, hz, w or sprite.w, h or sprite.h)
            return left, top, w or sprite.w, h or sprite.h
        end
        local x1, y1, x2, y2 = math.huge, math.huge, -math.huge, -math.huge
        for _, part in ipairs(parts) do
            local sprite = SPRITES[part.sprite]
            local left, top = x + part.x - sprite.px, y + part.y - sprite.py
            x1, y1 = math.min(x1, left), math.min(y1, top)
            x2, y2 = math.max(x2, left + sprite.w), math.max(y2, top + sprite.h)
        end
        return x1, y1, x2 - x1, y2 - y1
    end
    local checkBox = checkArgs("drawBoxNative", "table", "number", "number", "number", "number", "string", "string")
    function host.drawBoxNative(pieces, x, y, w, h, horizontal, vertical)
        checkBox(pieces, x, y, w, h, horizontal, vertical)
        assert(horizontal == "LEFT" and vertical == "TOP", "the sample's boxes are placed by their top left")
        note("drawBoxNative")
        state.tx, state.ty, state.sx, state.sy = 0, 0, 1, 1
        for _, piece in pairs(pieces) do
            checkSprite(piece)
        end
        -- The edges and corners lie outside the rectangle given.
        local left, top = SPRITES[pieces.left].w, SPRITES[pieces.topMiddle].h
        local right, bottom = SPRITES[pieces.right].w, SPRITES[pieces.bottomMiddle].h
        local name = string.match(pieces.center, "^(.*)_C$")
        table.insert(host.mockDraws, name)
        local box = { name = name, x = x - left, y = y - top, w = w + left + right, h = h + top + bottom, box = true }
        table.insert(host.mockRects, box)
        table.insert(host.mockScreen, box)
    end
    -- How many frames drew each text id (or each text drawn as it is).
    host.mockTexts = {}
    local checkLine = checkArgs("drawLine2D", "number", "number", "number", "number", "number", "number", "number",
                                "number", "number")
    function host.drawLine2D(...)
        checkLine(...)
        note("drawLine2D")
        table.insert(host.mockDraws, "line")
    end

    local locale = "en_EN"
    local font = FONTS.FONT_BASIC
    res = setmetatable({
        useFont = function(name)
            font = assert(FONTS[name], "no font " .. tostring(name))
        end,
        getStringWidth = function(text)
            checkArgs("getStringWidth", "string")(text)
            return stringWidth(font, text)
        end,
        getFontHeight = function() return font.ascent + font.descent end,
        getLocale = function() return locale end,
        useLocale = function(l) locale = l end,
        isAudioPlaying = function() return false end,
        playAudio = function(name, volume, loop, track)
            checkArgs("playAudio", "string", "number", "boolean", "number")(name, volume, loop, track)
            return 1
        end,
        drawString = function(set, id, x, y, v, h)
            checkArgs("drawString", "string", "string", "number", "number")(set, id, x, y)
        end,
        getString = function(set, id)
            return (assert(TEXTS[locale][id], "no text " .. tostring(id)))
        end,
        drawSprite = function(name, x, y, v, h, w, hh)
            checkArgs("drawSprite", "string", "number", "number")(name, x, y)
            checkSprite(name)
            table.insert(host.mockDraws, name)
            if w then
                table.insert(host.mockRects, { name = name, x = x, y = y, w = w, h = hh })
            end
            onScreen(name, spriteBounds(name, x, y, v, h, w, hh))
        end,
    }, { __index = function() return function() end end })
    res.drawCompoSprite = res.drawSprite
    particles = {
        -- Called with a dot, as the engine's typed methods are.
        addParticles = function(name, count, x, y, w, h, angle, ignoreLimits, menu)
            checkArgs("addParticles", "string", "number", "number", "number", "number", "number", "number",
                      "boolean", "boolean")(name, count, x, y, w, h, angle, ignoreLimits, menu)
            local system = assert(host.particleTable.particles[name], "no particle system " .. name)
            for _, sprite in ipairs(system.sprites) do
                checkSprite(sprite)
            end
        end,
        clear = function(list)
            checkArgs("clear", "string")(list)
        end,
    }
    return host
end

-- One fixed step of the crude world: projectiles fly, stop on the ground
-- and break any block they overlap (the first contact only).
local function step(host, dt)
    host.applyForcesAtPhysicsStep()
    local moving = false
    for name, p in pairs(host.mockBodies) do
        if p.projectile then
            p.yVel = p.yVel + GRAVITY * dt
            p.x, p.y = p.x + p.xVel * dt, p.y + p.yVel * dt
            if p.y > -p.radius then
                p.y, p.xVel, p.yVel = -p.radius, 0, 0
            end
            moving = moving or math.abs(p.xVel) + math.abs(p.yVel) > 0.1
            for other, b in pairs(host.mockBodies) do
                if other ~= name and not b.projectile and not b.static and type(b.strength) == "number" then
                    local hw = (b.width or b.radius * 2) / 2 + p.radius
                    local hh = (b.height or b.radius * 2) / 2 + p.radius
                    if math.abs(p.x - b.x) < hw and math.abs(p.y - b.y) < hh then
                        local damage = math.sqrt(p.xVel ^ 2 + p.yVel ^ 2) * 2
                        b.strength = b.strength - damage
                        host.projectileCollision(name, other, damage, math.floor(damage))
                        if b.strength <= 0 then
                            host.deadBlocks[other] = b
                        end
                        p.xVel, p.yVel = p.xVel * 0.5, p.yVel * 0.5
                    end
                end
            end
        end
    end
    host.hasMovingObjects = moving
    host.removeBlocks()
end

-- A click at a point, over three frames: press, hold, release; a tap is
-- pressed and released between two frames, so the one frame that sees it
-- has the button's edges but not the button held.
local function clickFrames(x, y, tap)
    if tap then
        return { { x = x, y = y, down = false }, { x = x, y = y, down = false, tapped = true } }
    end
    return { { x = x, y = y, down = false }, { x = x, y = y, down = true }, { x = x, y = y, down = false } }
end

-- run's result keeps, for each state of a level, what the last frame in
-- that state drew (mockDrawsByState), and the frames at which the state
-- changed (mockStates). A walk's points are clicks { x, y [, tap = true] }
-- or { button = text id [, tap = true] }, drags { drag = { x1, y1, x2, y2 } }
-- (over ten frames), presses held while they move
-- { hold = { x1, y1, x2, y2, frames } }, { key = name }, { wait = frames }
-- and { call = function(host) } (in that frame, before the world's step).
function run(profile, frames, walk, savesFail)
    local host = makeHost(profile)
    host.mockDrawsByState = {}
    host.mockSavesFail = savesFail
    host.starTable = runInto(EXAMPLES .. "/scripts/starLimits.lua", {})
    runInto(EXAMPLES .. "/scripts/gamelogic.lua", host, "gamelogic.lua")
    local useWorld, useScreen = host.useWorldState, host.useScreenState
    function host.useWorldState()
        useWorld()
        host.mockWorldDrawing = true
    end
    function host.useScreenState()
        useScreen()
        host.mockWorldDrawing = false
    end
    host.updateValues()
    host.blockTable = runInto(EXAMPLES .. "/scripts/blocks.lua", {})
    host.createStartUpAssets()
    local script = {}
    for _, point in ipairs(walk or {}) do
        if point.wait then
            for _ = 1, point.wait do
                table.insert(script, false)
            end
        elseif point.key then
            table.insert(script, { key = point.key })
        elseif point.call then
            table.insert(script, { call = point.call })
        elseif point.hold then
            local x1, y1, x2, y2, count = unpack(point.hold)
            table.insert(script, { x = x1, y = y1, down = false })
            for i = 0, count do
                table.insert(script, { x = x1 + (x2 - x1) * i / count, y = y1 + (y2 - y1) * i / count, down = true })
            end
            table.insert(script, { x = x2, y = y2, down = false })
        elseif point.drag then
            -- Pressed at the first point, moved to the second over ten
            -- frames, released there.
            local x1, y1, x2, y2 = unpack(point.drag)
            table.insert(script, { x = x1, y = y1, down = false })
            for i = 0, 10 do
                table.insert(script, { x = x1 + (x2 - x1) * i / 10, y = y1 + (y2 - y1) * i / 10, down = true })
            end
            table.insert(script, { x = x2, y = y2, down = false })
        else
            for _, f in ipairs(clickFrames(point[1], point[2], point.tap)) do
                f.button = point.button
                table.insert(script, f)
            end
        end
    end
    -- A click on a button by its text id lands on the middle of the button
    -- of that id the frame before drew (before the press, that frame may
    -- still have shown the screen before).
    local buttons = {}
    local function aimAtButton(input)
        if input and input.button then
            input.x, input.y = host.cursor.x, host.cursor.y
            local found = false
            for _, b in ipairs(buttons) do
                if b.id == input.button then
                    input.x, input.y, found = b.x + b.w / 2, b.y + b.h / 2, true
                end
            end
            assert(found or not (input.down or input.tapped),
                   "no button " .. input.button .. " on the screen " .. tostring(host.game.screen))
        end
    end
    local dt = 1 / 60
    -- "frame state" for each change of the level's state.
    host.mockStates = {}
    local lastState
    for frame = 1, frames do
        local input = script[frame]
        aimAtButton(input)
        for _, keys in ipairs({ host.keyPressed, host.keyReleased }) do
            for key in pairs(keys) do
                keys[key] = false
            end
        end
        if input and input.key then
            host.keyPressed[input.key] = true
        elseif input and input.call then
            input.call(host)
        elseif input then
            local was = host.keyHold.LBUTTON == true
            host.cursor.x, host.cursor.y, host.keyHold.LBUTTON = input.x, input.y, input.down
            host.keyPressed.LBUTTON = input.tapped or (input.down and not was)
            host.keyReleased.LBUTTON = input.tapped or (was and not input.down)
        end
        if host.game.level and host.game.level.state ~= "result" and host.mockPhysicsEnabled then
            step(host, dt)
        end
        host.mockDraws = {}
        host.mockRects = {}
        host.mockScreen = {}
        host.ui.drawn = {}
        host.update(dt, dt)
        buttons = host.ui.drawn.buttons or {}
        local seen = {}
        for _, line in ipairs(host.ui.drawn) do
            if not seen[line.id] then
                seen[line.id] = true
                host.mockTexts[line.id] = (host.mockTexts[line.id] or 0) + 1
            end
        end
        if host.game.level then
            host.mockDrawsByState[host.game.level.state] = host.mockDraws
            if host.game.level.state ~= lastState then
                lastState = host.game.level.state
                table.insert(host.mockStates, string.format("%d %s", frame, lastState))
            end
        end
        if host.mockExited then
            break
        end
    end
    host.calculatePlaytime()
    return host
end

-- What is wrong with the layout of the frame the host drew last (run with
-- ui.drawn a table): a text line, sprite or box beyond the screen, a line
-- beyond its box, or two of them overlapping without one holding the other
-- (a button its label, a panel its stars, a plate its lines); with
-- clearance, also a text line nearer than that to a box or sprite it
-- neither holds nor stands in (a label on its neighbour's border). One line
-- per fault.
function screenFaults(host, clearance)
    local W, H = host.screenWidth, host.screenHeight
    local things = {}
    for _, line in ipairs(host.ui.drawn) do
        table.insert(things, { name = string.format("%q", line.text), x = line.x, y = line.y, w = line.w, h = line.h,
                               box = line.box, text = true })
    end
    for _, s in ipairs(host.mockScreen) do
        table.insert(things, { name = s.name, x = s.x, y = s.y, w = s.w, h = s.h })
    end
    local faults = {}
    local function where(t)
        return string.format("%s at %d,%d %dx%d", t.name, t.x, t.y, t.w, t.h)
    end
    local function holds(a, b)
        return b.x >= a.x and b.y >= a.y and b.x + b.w <= a.x + a.w and b.y + b.h <= a.y + a.h
    end
    local screen = { x = 0, y = 0, w = W, h = H }
    for i, a in ipairs(things) do
        if not holds(screen, a) then
            table.insert(faults, where(a) .. " leaves the screen")
        end
        if a.box and not holds(a.box, a) then
            table.insert(faults, string.format("%s leaves its box %d,%d %dx%d", where(a), a.box.x, a.box.y, a.box.w,
                                               a.box.h))
        end
        for j = i + 1, #things do
            local b = things[j]
            local apart = a.x + a.w <= b.x or b.x + b.w <= a.x or a.y + a.h <= b.y or b.y + b.h <= a.y
            if not (apart or holds(a, b) or holds(b, a)) then
                table.insert(faults, where(a) .. " overlaps " .. where(b))
            elseif clearance and apart and (a.text or b.text) and not (a.text and b.text) then
                local gap = math.max(b.x - a.x - a.w, a.x - b.x - b.w, b.y - a.y - a.h, a.y - b.y - b.h)
                if gap < clearance then
                    table.insert(faults, string.format("%s is %d px from %s", where(a), gap, where(b)))
                end
            end
        end
    end
    return table.concat(faults, "\n")
end
