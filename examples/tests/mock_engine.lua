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

-- The names of a "BRIX" file's sprites ("SPRT") or composites ("COMP").
local function chunkNames(path, names)
    local bytes = readFile(path)
    local at = 9
    local function u16()
        local a, b = bytes:byte(at, at + 1)
        at = at + 2
        return a * 256 + b
    end
    local function text()
        local n = u16()
        at = at + n
        return bytes:sub(at - n, at - 1)
    end
    while at < #bytes do
        local tag = bytes:sub(at, at + 3)
        local a, b, c, d = bytes:byte(at + 4, at + 7)
        local stop = at + 8 + ((a * 256 + b) * 256 + c) * 256 + d
        at = at + 8
        if tag == "SPRT" then
            u16()
            text()
            for _ = 1, u16() do
                names[text()] = true
                at = at + 12
            end
        elseif tag == "COMP" then
            u16()
            for _ = 1, u16() do
                names[text()] = true
                for _ = 1, u16() do
                    text()
                    at = at + 4
                end
            end
        end
        at = stop
    end
    return names
end

local SPRITES = {}
for _, file in ipairs({ "blocks.spr", "theme.spr", "ui.spr", "sprites.comp" }) do
    chunkNames(SAMPLE .. "/data/images/" .. file, SPRITES)
end

local function checkSprite(name)
    if name ~= "" and not SPRITES[name] then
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
        drawSlingScopeNative = { "number", "number", "number" },
        setRenderState = { "number", "number", "number", "number", "number", "number", "number", "number" },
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
    -- names, and "line" for drawLine2D; and the sprites drawn at a size.
    host.mockDraws = {}
    host.mockRects = {}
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
    -- The staged fonts' sizes: a glyph's advance and the line's height.
    local fonts = { FONT_SMALL = { 13, 15 }, FONT_BASIC = { 18, 22 }, FONT_MEDIUM = { 24, 29 }, FONT_BIG = { 29, 36 } }
    local font = fonts.FONT_BASIC
    res = setmetatable({
        useFont = function(name)
            font = assert(fonts[name], "no font " .. tostring(name))
        end,
        getStringWidth = function(text)
            checkArgs("getStringWidth", "string")(text)
            return #text * font[1]
        end,
        getFontHeight = function() return font[2] end,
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
-- changed (mockStates). A walk's points are clicks { x, y [, tap = true] },
-- drags { drag = { x1, y1, x2, y2 } } (over ten frames), presses held while
-- they move { hold = { x1, y1, x2, y2, frames } }, { key = name },
-- { wait = frames } and { call = function(host) } (in that frame, before the
-- world's step).
function run(profile, frames, walk, savesFail)
    local host = makeHost(profile)
    host.mockDrawsByState = {}
    host.mockSavesFail = savesFail
    host.starTable = runInto(EXAMPLES .. "/scripts/starLimits.lua", {})
    runInto(EXAMPLES .. "/scripts/gamelogic.lua", host, "gamelogic.lua")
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
                table.insert(script, f)
            end
        end
    end
    local dt = 1 / 60
    -- "frame state" for each change of the level's state.
    host.mockStates = {}
    local lastState
    for frame = 1, frames do
        local input = script[frame]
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
        host.ui.drawn = {}
        host.update(dt, dt)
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
